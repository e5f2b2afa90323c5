#pragma once
// Data.Ratio.Compat: the companion of the standard module Data.Ratio; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
