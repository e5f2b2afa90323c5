#pragma once
// Data.Bifunctor.Compat.Repl: the twin of Data.Bifunctor.Compat for interactive use; it declares nothing itself.
#include "Data/Bifunctor/Compat.hpp"
