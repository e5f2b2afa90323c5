#pragma once
// Control.Exception.Compat: the companion of the standard module Control.Exception; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
