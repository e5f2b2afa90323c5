#pragma once
// Data.IORef.Compat: the companion of the standard module Data.IORef; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
