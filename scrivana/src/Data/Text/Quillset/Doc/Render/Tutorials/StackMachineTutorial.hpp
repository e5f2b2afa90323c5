#pragma once
// Data.Text.Quillset.Doc.Render.Tutorials.StackMachineTutorial: the same module as
// Scrivana.Render.Tutorials.StackMachineTutorial.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Render/Tutorials/StackMachineTutorial.hpp"
