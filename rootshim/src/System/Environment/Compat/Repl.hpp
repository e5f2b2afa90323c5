#pragma once
// System.Environment.Compat.Repl: the twin of System.Environment.Compat for interactive use; it declares nothing itself.
#include "System/Environment/Compat.hpp"
