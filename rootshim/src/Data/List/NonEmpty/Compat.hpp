#pragma once
// Data.List.NonEmpty.Compat: the companion of the standard module Data.List.NonEmpty; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
