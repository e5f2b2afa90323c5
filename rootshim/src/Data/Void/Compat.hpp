#pragma once
// Data.Void.Compat: the companion of the standard module Data.Void; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
