#pragma once
// Data.IORef.Compat.Repl: the twin of Data.IORef.Compat for interactive use; it declares nothing itself.
#include "Data/IORef/Compat.hpp"
