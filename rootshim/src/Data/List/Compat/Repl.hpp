#pragma once
// Data.List.Compat.Repl: the twin of Data.List.Compat for interactive use; it declares nothing itself.
#include "Data/List/Compat.hpp"
