#pragma once
// Foreign.Marshal.Safe.Compat: the companion of the standard module Foreign.Marshal.Safe; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
