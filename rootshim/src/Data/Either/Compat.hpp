#pragma once
// Data.Either.Compat: the companion of the standard module Data.Either; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
