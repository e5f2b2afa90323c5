// The assoc library is all templates; this unit checks that its headers stand alone.
#include "Data/Bifunctor/Assoc.hpp"
#include "Data/Bifunctor/Swap.hpp"
