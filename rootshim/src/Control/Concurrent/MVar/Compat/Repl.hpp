#pragma once
// Control.Concurrent.MVar.Compat.Repl: the twin of Control.Concurrent.MVar.Compat for interactive use; it declares nothing itself.
#include "Control/Concurrent/MVar/Compat.hpp"
