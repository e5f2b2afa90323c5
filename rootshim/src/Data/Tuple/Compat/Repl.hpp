#pragma once
// Data.Tuple.Compat.Repl: the twin of Data.Tuple.Compat for interactive use; it declares nothing itself.
#include "Data/Tuple/Compat.hpp"
