#pragma once
// Data.Text.Quillset.Doc.Symbols.Unicode: the same module as Scrivana.Symbols.Unicode.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Symbols/Unicode.hpp"
