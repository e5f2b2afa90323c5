#pragma once
// Foreign.Marshal.Safe.Compat.Repl: the twin of Foreign.Marshal.Safe.Compat for interactive use; it declares nothing itself.
#include "Foreign/Marshal/Safe/Compat.hpp"
