#pragma once
// Data.Functor.Compat.Repl: the twin of Data.Functor.Compat for interactive use; it declares nothing itself.
#include "Data/Functor/Compat.hpp"
