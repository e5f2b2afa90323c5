#pragma once
// Control.Monad.IO.Class.Compat: the companion of the standard module Control.Monad.IO.Class; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
