#pragma once
// Data.Type.Equality.Compat.Repl: the twin of Data.Type.Equality.Compat for interactive use; it declares nothing itself.
#include "Data/Type/Equality/Compat.hpp"
