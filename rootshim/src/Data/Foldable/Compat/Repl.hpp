#pragma once
// Data.Foldable.Compat.Repl: the twin of Data.Foldable.Compat for interactive use; it declares nothing itself.
#include "Data/Foldable/Compat.hpp"
