#pragma once
// System.IO.Compat: the companion of the standard module System.IO; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
