#pragma once
// Foreign.Marshal.Utils.Compat.Repl: the twin of Foreign.Marshal.Utils.Compat for interactive use; it declares nothing itself.
#include "Foreign/Marshal/Utils/Compat.hpp"
