#pragma once
// Data.STRef.Compat: the companion of the standard module Data.STRef; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
