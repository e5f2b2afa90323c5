#pragma once
// Data.Functor.Identity.Compat: the companion of the standard module Data.Functor.Identity; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
