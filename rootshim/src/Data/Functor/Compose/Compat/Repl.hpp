#pragma once
// Data.Functor.Compose.Compat.Repl: the twin of Data.Functor.Compose.Compat for interactive use; it declares nothing itself.
#include "Data/Functor/Compose/Compat.hpp"
