#pragma once
// Data.Word.Compat.Repl: the twin of Data.Word.Compat for interactive use; it declares nothing itself.
#include "Data/Word/Compat.hpp"
