#pragma once
// Data.Complex.Compat.Repl: the twin of Data.Complex.Compat for interactive use; it declares nothing itself.
#include "Data/Complex/Compat.hpp"
