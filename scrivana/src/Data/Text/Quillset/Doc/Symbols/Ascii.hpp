#pragma once
// Data.Text.Quillset.Doc.Symbols.Ascii: the same module as Scrivana.Symbols.Ascii.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Symbols/Ascii.hpp"
