#pragma once
// Data.Version.Compat: the companion of the standard module Data.Version; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
