#pragma once
// Data.Text.Quillset.Doc.Render.Terminal.Internal: the same module as
// Scrivana.Render.Terminal.Internal.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Render/Terminal/Internal.hpp"
