#pragma once
// Foreign.ForeignPtr.Compat: the companion of the standard module Foreign.ForeignPtr; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
