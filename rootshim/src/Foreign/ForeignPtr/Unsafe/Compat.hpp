#pragma once
// Foreign.ForeignPtr.Unsafe.Compat: the companion of the standard module Foreign.ForeignPtr.Unsafe; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
