#pragma once
// Text.Read.Lex.Compat.Repl: the twin of Text.Read.Lex.Compat for interactive use; it declares nothing itself.
#include "Text/Read/Lex/Compat.hpp"
