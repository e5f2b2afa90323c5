#pragma once
// Data.Zipmesh.Indexed: the index-passing forms ialignWith, izipWith and irepeat.
#include "Data/Zipmesh/Internal.hpp"
