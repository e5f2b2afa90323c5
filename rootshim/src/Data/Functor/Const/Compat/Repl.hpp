#pragma once
// Data.Functor.Const.Compat.Repl: the twin of Data.Functor.Const.Compat for interactive use; it declares nothing itself.
#include "Data/Functor/Const/Compat.hpp"
