#pragma once
// Data.Text.Quillset.Doc.Render.Util.StackMachine: the same module as
// Scrivana.Render.Util.StackMachine.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Render/Util/StackMachine.hpp"
