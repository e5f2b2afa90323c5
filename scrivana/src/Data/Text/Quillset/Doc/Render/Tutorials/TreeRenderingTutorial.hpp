#pragma once
// Data.Text.Quillset.Doc.Render.Tutorials.TreeRenderingTutorial: the same module as
// Scrivana.Render.Tutorials.TreeRenderingTutorial.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Render/Tutorials/TreeRenderingTutorial.hpp"
