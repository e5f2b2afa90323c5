#pragma once
// Data.Tuple.Compat: the companion of the standard module Data.Tuple; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
