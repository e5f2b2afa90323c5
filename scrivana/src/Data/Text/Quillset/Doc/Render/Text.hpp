#pragma once
// Data.Text.Quillset.Doc.Render.Text: the same module as Scrivana.Render.Text.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Render/Text.hpp"
