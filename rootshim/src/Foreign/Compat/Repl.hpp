#pragma once
// Foreign.Compat.Repl: the twin of Foreign.Compat for interactive use; it declares nothing itself.
#include "Foreign/Compat.hpp"
