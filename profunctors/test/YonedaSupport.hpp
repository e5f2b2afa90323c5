#pragma once
// What the tests of Yoneda's class instances share: a value lifted into a HiddenYoneda.
#include <utility>

#include "Data/Profunctor/Yoneda.hpp"
#include "ConstructionSupport.hpp"

namespace test {
template <class X>
auto hiddenLift(X x) {
  return yo::hideYoneda(yo::lift(std::move(x)));
}
}  // namespace test
using test::hiddenLift;
