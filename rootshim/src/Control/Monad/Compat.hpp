#pragma once
// Control.Monad.Compat: the companion of the standard module Control.Monad; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
