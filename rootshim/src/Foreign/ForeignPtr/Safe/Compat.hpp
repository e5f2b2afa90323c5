#pragma once
// Foreign.ForeignPtr.Safe.Compat: the companion of the standard module Foreign.ForeignPtr.Safe; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
