#pragma once
// Control.Monad.Fail.Compat.Repl: the twin of Control.Monad.Fail.Compat for interactive use; it declares nothing itself.
#include "Control/Monad/Fail/Compat.hpp"
