#pragma once
// Data.Semigroup.Compat.Repl: the twin of Data.Semigroup.Compat for interactive use; it declares nothing itself.
#include "Data/Semigroup/Compat.hpp"
