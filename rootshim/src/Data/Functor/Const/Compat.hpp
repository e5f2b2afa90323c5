#pragma once
// Data.Functor.Const.Compat: the companion of the standard module Data.Functor.Const; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
