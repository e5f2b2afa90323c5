#pragma once
// Text.Read.Compat.Repl: the twin of Text.Read.Compat for interactive use; it declares nothing itself.
#include "Text/Read/Compat.hpp"
