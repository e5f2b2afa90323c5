#pragma once
// Foreign.Compat: the companion of the standard module Foreign; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
