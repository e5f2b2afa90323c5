#pragma once
// Data.Text.Quillset.Doc.Render.Util.Panic: the same module as Scrivana.Render.Util.Panic.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Render/Util/Panic.hpp"
