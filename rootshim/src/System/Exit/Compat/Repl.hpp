#pragma once
// System.Exit.Compat.Repl: the twin of System.Exit.Compat for interactive use; it declares nothing itself.
#include "System/Exit/Compat.hpp"
