#pragma once
// Data.Functor.Sum.Compat.Repl: the twin of Data.Functor.Sum.Compat for interactive use; it declares nothing itself.
#include "Data/Functor/Sum/Compat.hpp"
