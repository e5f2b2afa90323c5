#pragma once
// System.IO.Error.Compat.Repl: the twin of System.IO.Error.Compat for interactive use; it declares nothing itself.
#include "System/IO/Error/Compat.hpp"
