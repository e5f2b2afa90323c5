#pragma once
// Data.String.Compat: the companion of the standard module Data.String; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
