#pragma once
// Control.Monad.ST.Unsafe.Compat.Repl: the twin of Control.Monad.ST.Unsafe.Compat for interactive use; it declares nothing itself.
#include "Control/Monad/ST/Unsafe/Compat.hpp"
