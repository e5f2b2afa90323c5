#pragma once
// Data.Text.Quillset.Doc.Internal: the same module as Scrivana.Internal.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Internal.hpp"
