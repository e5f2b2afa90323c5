// The distributive library is all templates; this unit checks that its headers stand alone.
#include "Data/Distributive.hpp"
#include "Data/Distributive/Generic.hpp"
