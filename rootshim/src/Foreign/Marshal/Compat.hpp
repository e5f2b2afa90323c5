#pragma once
// Foreign.Marshal.Compat: the companion of the standard module Foreign.Marshal; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
