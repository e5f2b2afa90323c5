#pragma once
// Numeric.Compat: the companion of the standard module Numeric; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
