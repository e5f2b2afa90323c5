#pragma once
// Data.Bifoldable1.Compat: the companion of the standard module Data.Bifoldable1; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
