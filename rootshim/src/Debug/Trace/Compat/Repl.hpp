#pragma once
// Debug.Trace.Compat.Repl: the twin of Debug.Trace.Compat for interactive use; it declares nothing itself.
#include "Debug/Trace/Compat.hpp"
