#pragma once
// Data.Traversable.Compat: the companion of the standard module Data.Traversable; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
