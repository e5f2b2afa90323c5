#pragma once
// Data.Functor.Identity.Compat.Repl: the twin of Data.Functor.Identity.Compat for interactive use; it declares nothing itself.
#include "Data/Functor/Identity/Compat.hpp"
