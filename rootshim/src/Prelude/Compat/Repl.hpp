#pragma once
// Prelude.Compat.Repl: the twin of Prelude.Compat for interactive use; it declares nothing itself.
#include "Prelude/Compat.hpp"
