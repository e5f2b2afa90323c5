#pragma once
// Data.Function.Compat: the companion of the standard module Data.Function; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
