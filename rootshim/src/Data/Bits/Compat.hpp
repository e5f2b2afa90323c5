#pragma once
// Data.Bits.Compat: the companion of the standard module Data.Bits; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
