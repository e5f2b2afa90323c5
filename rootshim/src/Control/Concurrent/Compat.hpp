#pragma once
// Control.Concurrent.Compat: the companion of the standard module Control.Concurrent; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
