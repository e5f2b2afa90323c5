#pragma once
// Data.Type.Coercion.Compat.Repl: the twin of Data.Type.Coercion.Compat for interactive use; it declares nothing itself.
#include "Data/Type/Coercion/Compat.hpp"
