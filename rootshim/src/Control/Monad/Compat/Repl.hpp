#pragma once
// Control.Monad.Compat.Repl: the twin of Control.Monad.Compat for interactive use; it declares nothing itself.
#include "Control/Monad/Compat.hpp"
