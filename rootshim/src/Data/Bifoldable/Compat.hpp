#pragma once
// Data.Bifoldable.Compat: the companion of the standard module Data.Bifoldable; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
