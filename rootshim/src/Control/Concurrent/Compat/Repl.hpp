#pragma once
// Control.Concurrent.Compat.Repl: the twin of Control.Concurrent.Compat for interactive use; it declares nothing itself.
#include "Control/Concurrent/Compat.hpp"
