// Pointed and Copointed are all templates; this unit checks that their headers stand alone.
#include "Data/Copointed.hpp"
#include "Data/Pointed.hpp"
