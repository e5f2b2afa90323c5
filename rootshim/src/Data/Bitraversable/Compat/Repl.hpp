#pragma once
// Data.Bitraversable.Compat.Repl: the twin of Data.Bitraversable.Compat for interactive use; it declares nothing itself.
#include "Data/Bitraversable/Compat.hpp"
