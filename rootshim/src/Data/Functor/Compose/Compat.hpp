#pragma once
// Data.Functor.Compose.Compat: the companion of the standard module Data.Functor.Compose; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
