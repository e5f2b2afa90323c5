#pragma once
// Foreign.Marshal.Compat.Repl: the twin of Foreign.Marshal.Compat for interactive use; it declares nothing itself.
#include "Foreign/Marshal/Compat.hpp"
