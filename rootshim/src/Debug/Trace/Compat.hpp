#pragma once
// Debug.Trace.Compat: the companion of the standard module Debug.Trace; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
