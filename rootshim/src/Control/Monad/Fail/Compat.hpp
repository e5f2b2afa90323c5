#pragma once
// Control.Monad.Fail.Compat: the companion of the standard module Control.Monad.Fail; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
