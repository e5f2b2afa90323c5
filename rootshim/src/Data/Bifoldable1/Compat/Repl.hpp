#pragma once
// Data.Bifoldable1.Compat.Repl: the twin of Data.Bifoldable1.Compat for interactive use; it declares nothing itself.
#include "Data/Bifoldable1/Compat.hpp"
