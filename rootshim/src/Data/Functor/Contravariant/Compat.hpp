#pragma once
// Data.Functor.Contravariant.Compat: the companion of the standard module Data.Functor.Contravariant; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
