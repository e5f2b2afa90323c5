#pragma once
// Data.Proxy.Compat: the companion of the standard module Data.Proxy; it adds nothing of its own.
#include "Platform/Cxx20.hpp"
