#pragma once
// Data.STRef.Compat.Repl: the twin of Data.STRef.Compat for interactive use; it declares nothing itself.
#include "Data/STRef/Compat.hpp"
