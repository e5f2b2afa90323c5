#pragma once
// Data.Text.Quillset.Doc.Internal.Debug: the same module as Scrivana.Internal.Debug.
#include "Data/Text/Quillset/Doc.hpp"
#include "Scrivana/Internal/Debug.hpp"
