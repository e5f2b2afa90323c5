#pragma once
// Type.Reflection.Compat.Repl: the twin of Type.Reflection.Compat for interactive use; it declares nothing itself.
#include "Type/Reflection/Compat.hpp"
