#pragma once
// Data.Functor.Product.Compat: the companion of the standard module Data.Functor.Product; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
