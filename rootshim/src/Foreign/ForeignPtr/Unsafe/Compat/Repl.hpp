#pragma once
// Foreign.ForeignPtr.Unsafe.Compat.Repl: the twin of Foreign.ForeignPtr.Unsafe.Compat for interactive use; it declares nothing itself.
#include "Foreign/ForeignPtr/Unsafe/Compat.hpp"
