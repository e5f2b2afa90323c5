#pragma once
// Data.Text.Quillset.Doc.Render.Terminal: the same module as Scrivana.Render.Terminal.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Render/Terminal.hpp"
