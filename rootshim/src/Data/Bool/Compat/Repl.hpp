#pragma once
// Data.Bool.Compat.Repl: the twin of Data.Bool.Compat for interactive use; it declares nothing itself.
#include "Data/Bool/Compat.hpp"
