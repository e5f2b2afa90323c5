// The module is all templates; compiling its headers once here checks they stand alone.
#include "Data/Orphans.hpp"
#include "Data/Orphans/Prelude.hpp"
