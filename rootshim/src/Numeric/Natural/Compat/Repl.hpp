#pragma once
// Numeric.Natural.Compat.Repl: the twin of Numeric.Natural.Compat for interactive use; it declares nothing itself.
#include "Numeric/Natural/Compat.hpp"
