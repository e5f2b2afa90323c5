#pragma once
// Text.Read.Lex.Compat: the companion of the standard module Text.Read.Lex; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
