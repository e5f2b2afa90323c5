#pragma once
// Data.Functor.Product.Compat.Repl: the twin of Data.Functor.Product.Compat for interactive use; it declares nothing itself.
#include "Data/Functor/Product/Compat.hpp"
