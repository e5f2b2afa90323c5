#pragma once
// Foreign.Marshal.Array.Compat.Repl: the twin of Foreign.Marshal.Array.Compat for interactive use; it declares nothing itself.
#include "Foreign/Marshal/Array/Compat.hpp"
