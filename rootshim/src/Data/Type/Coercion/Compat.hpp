#pragma once
// Data.Type.Coercion.Compat: the companion of the standard module Data.Type.Coercion; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
