#pragma once
// Every class of the platform's class encoding, with the instances for the standard types.
#include "Platform/Alternative.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Bifunctor.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/IsList.hpp"
#include "Platform/Monad.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Traversable.hpp"
