#pragma once
// Data.String.Compat.Repl: the twin of Data.String.Compat for interactive use; it declares nothing itself.
#include "Data/String/Compat.hpp"
