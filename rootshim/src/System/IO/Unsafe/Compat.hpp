#pragma once
// System.IO.Unsafe.Compat: the companion of the standard module System.IO.Unsafe; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
