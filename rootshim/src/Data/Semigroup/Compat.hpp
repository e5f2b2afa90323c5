#pragma once
// Data.Semigroup.Compat: the companion of the standard module Data.Semigroup; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
