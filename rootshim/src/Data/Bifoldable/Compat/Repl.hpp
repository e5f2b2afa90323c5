#pragma once
// Data.Bifoldable.Compat.Repl: the twin of Data.Bifoldable.Compat for interactive use; it declares nothing itself.
#include "Data/Bifoldable/Compat.hpp"
