#pragma once
// Data.Bits.Compat.Repl: the twin of Data.Bits.Compat for interactive use; it declares nothing itself.
#include "Data/Bits/Compat.hpp"
