#pragma once
// Data.Foldable1.Compat.Repl: the twin of Data.Foldable1.Compat for interactive use; it declares nothing itself.
#include "Data/Foldable1/Compat.hpp"
