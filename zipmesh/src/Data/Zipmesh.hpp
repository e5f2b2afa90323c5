#pragma once
// Data.Zipmesh: the aligning and zipping classes, their instances and the padded zips.
#include "Data/Zipmesh/Internal.hpp"
