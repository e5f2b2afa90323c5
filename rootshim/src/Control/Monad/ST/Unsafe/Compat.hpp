#pragma once
// Control.Monad.ST.Unsafe.Compat: the companion of the standard module Control.Monad.ST.Unsafe; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
