#pragma once
// Foreign.Marshal.Alloc.Compat.Repl: the twin of Foreign.Marshal.Alloc.Compat for interactive use; it declares nothing itself.
#include "Foreign/Marshal/Alloc/Compat.hpp"
