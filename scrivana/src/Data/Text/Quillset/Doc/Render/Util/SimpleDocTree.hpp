#pragma once
// Data.Text.Quillset.Doc.Render.Util.SimpleDocTree: the same module as
// Scrivana.Render.Util.SimpleDocTree.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Render/Util/SimpleDocTree.hpp"
