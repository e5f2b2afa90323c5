#pragma once
// Data.Bitraversable.Compat: the companion of the standard module Data.Bitraversable; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
