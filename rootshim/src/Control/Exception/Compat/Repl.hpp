#pragma once
// Control.Exception.Compat.Repl: the twin of Control.Exception.Compat for interactive use; it declares nothing itself.
#include "Control/Exception/Compat.hpp"
