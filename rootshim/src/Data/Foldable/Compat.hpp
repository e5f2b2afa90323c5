#pragma once
// Data.Foldable.Compat: the companion of the standard module Data.Foldable; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
