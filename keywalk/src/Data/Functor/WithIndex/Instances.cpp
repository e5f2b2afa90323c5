// The module is all templates; compiling its header once here checks it stands alone.
#include "Data/Functor/WithIndex/Instances.hpp"
