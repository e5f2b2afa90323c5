#pragma once
// Data.Proxy.Compat.Repl: the twin of Data.Proxy.Compat for interactive use; it declares nothing itself.
#include "Data/Proxy/Compat.hpp"
