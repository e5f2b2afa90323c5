#pragma once
// System.IO.Compat.Repl: the twin of System.IO.Compat for interactive use; it declares nothing itself.
#include "System/IO/Compat.hpp"
