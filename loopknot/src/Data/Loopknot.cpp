// Loopknot is all templates; this unit checks that its header stands alone.
#include "Data/Loopknot.hpp"
