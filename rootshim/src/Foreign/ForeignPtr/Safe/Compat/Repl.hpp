#pragma once
// Foreign.ForeignPtr.Safe.Compat.Repl: the twin of Foreign.ForeignPtr.Safe.Compat for interactive use; it declares nothing itself.
#include "Foreign/ForeignPtr/Safe/Compat.hpp"
