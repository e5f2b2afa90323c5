#pragma once
// Prelude.Compat: the companion of the standard module Prelude; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
