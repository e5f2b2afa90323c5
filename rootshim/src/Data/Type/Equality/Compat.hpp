#pragma once
// Data.Type.Equality.Compat: the companion of the standard module Data.Type.Equality; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
