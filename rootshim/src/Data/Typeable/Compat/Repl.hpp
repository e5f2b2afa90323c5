#pragma once
// Data.Typeable.Compat.Repl: the twin of Data.Typeable.Compat for interactive use; it declares nothing itself.
#include "Data/Typeable/Compat.hpp"
