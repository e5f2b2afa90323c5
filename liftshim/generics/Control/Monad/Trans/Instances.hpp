#pragma once
// Control.Monad.Trans.Instances: a module of liftshim that declares nothing; including it is
// harmless, and code that names it keeps building.
#include "Platform/Cxx20.hpp"
