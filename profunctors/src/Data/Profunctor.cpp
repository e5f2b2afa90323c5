// The profunctor library is all templates; this unit checks that its headers stand alone.
#include "Data/Profunctor.hpp"
#include "Data/Profunctor/Adjunction.hpp"
#include "Data/Profunctor/Cayley.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Data/Profunctor/Rep.hpp"
#include "Data/Profunctor/Sieve.hpp"
