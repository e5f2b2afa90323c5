#pragma once
// Data.Functor.Sum.Compat: the companion of the standard module Data.Functor.Sum; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
