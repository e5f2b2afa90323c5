#pragma once
// Data.Bifunctor.Compat: the companion of the standard module Data.Bifunctor; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
