#pragma once
// System.IO.Unsafe.Compat.Repl: the twin of System.IO.Unsafe.Compat for interactive use; it declares nothing itself.
#include "System/IO/Unsafe/Compat.hpp"
