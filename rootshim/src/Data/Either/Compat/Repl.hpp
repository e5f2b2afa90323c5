#pragma once
// Data.Either.Compat.Repl: the twin of Data.Either.Compat for interactive use; it declares nothing itself.
#include "Data/Either/Compat.hpp"
