#pragma once
// Numeric.Natural.Compat: the companion of the standard module Numeric.Natural; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
