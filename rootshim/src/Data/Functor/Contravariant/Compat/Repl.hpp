#pragma once
// Data.Functor.Contravariant.Compat.Repl: the twin of Data.Functor.Contravariant.Compat for interactive use; it declares nothing itself.
#include "Data/Functor/Contravariant/Compat.hpp"
