#pragma once
// Data.Bool.Compat: the companion of the standard module Data.Bool; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
