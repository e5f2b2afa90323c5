// The module is all templates; compiling its header once here checks it stands alone.
#include "Data/Rowkin.hpp"
