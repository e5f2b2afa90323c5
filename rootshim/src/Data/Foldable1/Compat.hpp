#pragma once
// Data.Foldable1.Compat: the companion of the standard module Data.Foldable1; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
