#pragma once
// Data.Traversable.Compat.Repl: the twin of Data.Traversable.Compat for interactive use; it declares nothing itself.
#include "Data/Traversable/Compat.hpp"
