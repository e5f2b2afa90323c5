// The distributive library is all templates; this unit checks that its header stands alone.
#include "Data/Distributive.hpp"
