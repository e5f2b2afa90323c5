#pragma once
// Data.Word.Compat: the companion of the standard module Data.Word; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
