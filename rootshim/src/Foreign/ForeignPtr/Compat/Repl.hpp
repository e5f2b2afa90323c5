#pragma once
// Foreign.ForeignPtr.Compat.Repl: the twin of Foreign.ForeignPtr.Compat for interactive use; it declares nothing itself.
#include "Foreign/ForeignPtr/Compat.hpp"
