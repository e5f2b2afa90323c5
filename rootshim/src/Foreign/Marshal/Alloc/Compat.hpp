#pragma once
// Foreign.Marshal.Alloc.Compat: the companion of the standard module Foreign.Marshal.Alloc; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
