#pragma once
// Data.Void.Compat.Repl: the twin of Data.Void.Compat for interactive use; it declares nothing itself.
#include "Data/Void/Compat.hpp"
