#pragma once
// Foreign.Marshal.Unsafe.Compat: the companion of the standard module Foreign.Marshal.Unsafe; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
