#pragma once
// Data.Complex.Compat: the companion of the standard module Data.Complex; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
