#pragma once
// System.Exit.Compat: the companion of the standard module System.Exit; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
