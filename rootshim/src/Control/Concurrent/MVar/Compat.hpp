#pragma once
// Control.Concurrent.MVar.Compat: the companion of the standard module Control.Concurrent.MVar; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
