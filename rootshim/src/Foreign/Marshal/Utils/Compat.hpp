#pragma once
// Foreign.Marshal.Utils.Compat: the companion of the standard module Foreign.Marshal.Utils; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
