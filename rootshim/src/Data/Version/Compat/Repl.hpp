#pragma once
// Data.Version.Compat.Repl: the twin of Data.Version.Compat for interactive use; it declares nothing itself.
#include "Data/Version/Compat.hpp"
