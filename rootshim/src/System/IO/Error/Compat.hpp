#pragma once
// System.IO.Error.Compat: the companion of the standard module System.IO.Error; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
