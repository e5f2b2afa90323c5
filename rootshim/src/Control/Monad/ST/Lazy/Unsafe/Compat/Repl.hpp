#pragma once
// Control.Monad.ST.Lazy.Unsafe.Compat.Repl: the twin of Control.Monad.ST.Lazy.Unsafe.Compat for interactive use; it declares nothing itself.
#include "Control/Monad/ST/Lazy/Unsafe/Compat.hpp"
