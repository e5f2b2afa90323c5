#pragma once
// Data.Monoid.Compat.Repl: the twin of Data.Monoid.Compat for interactive use; it declares nothing itself.
#include "Data/Monoid/Compat.hpp"
