#pragma once
// Foreign.Marshal.Unsafe.Compat.Repl: the twin of Foreign.Marshal.Unsafe.Compat for interactive use; it declares nothing itself.
#include "Foreign/Marshal/Unsafe/Compat.hpp"
