#pragma once
// Control.Monad.ST.Lazy.Unsafe.Compat: the companion of the standard module Control.Monad.ST.Lazy.Unsafe; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
