#pragma once
// Text.Read.Compat: the companion of the standard module Text.Read; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
