#pragma once
// Data.Function.Compat.Repl: the twin of Data.Function.Compat for interactive use; it declares nothing itself.
#include "Data/Function/Compat.hpp"
