#pragma once
// Data.Align: the aligning classes (align, alignWith, nil, unalign) and their instances.
#include "Data/Zipmesh/Internal.hpp"
