#pragma once
// Data.Text.Quillset.Doc.Render.String: the same module as Scrivana.Render.String.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Render/String.hpp"
