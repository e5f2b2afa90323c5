#pragma once
// System.Environment.Compat: the companion of the standard module System.Environment; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
