#pragma once
// Data.Text.Quillset.Doc.Util: the same module as Scrivana.Util.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Util.hpp"
