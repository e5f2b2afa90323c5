#pragma once
// Data.Monoid.Compat: the companion of the standard module Data.Monoid; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
