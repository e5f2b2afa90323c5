#pragma once
// Foreign.Marshal.Array.Compat: the companion of the standard module Foreign.Marshal.Array; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
