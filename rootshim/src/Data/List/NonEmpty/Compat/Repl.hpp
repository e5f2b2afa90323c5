#pragma once
// Data.List.NonEmpty.Compat.Repl: the twin of Data.List.NonEmpty.Compat for interactive use; it declares nothing itself.
#include "Data/List/NonEmpty/Compat.hpp"
