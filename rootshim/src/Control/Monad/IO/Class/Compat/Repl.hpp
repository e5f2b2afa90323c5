#pragma once
// Control.Monad.IO.Class.Compat.Repl: the twin of Control.Monad.IO.Class.Compat for interactive use; it declares nothing itself.
#include "Control/Monad/IO/Class/Compat.hpp"
