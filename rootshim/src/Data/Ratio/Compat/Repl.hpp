#pragma once
// Data.Ratio.Compat.Repl: the twin of Data.Ratio.Compat for interactive use; it declares nothing itself.
#include "Data/Ratio/Compat.hpp"
