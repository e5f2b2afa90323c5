#pragma once
// Numeric.Compat.Repl: the twin of Numeric.Compat for interactive use; it declares nothing itself.
#include "Numeric/Compat.hpp"
