#pragma once
// What the tests of the free and cofree traversing and mapping constructions share: running a
// free value over functions, the elements of a held container, and a cofree value that maps a
// function over every container.
#include <functional>
#include <memory>
#include <vector>

#include "Data/Profunctor/FreeMapping.hpp"
#include "Data/Profunctor/FreeTraversing.hpp"
#include "ConstructionSupport.hpp"

namespace tr = data::profunctor::traversing;
namespace mp = data::profunctor::mapping;
using CR = tr::ContainerRecord;
using FR = tr::FunctorRecord;

namespace test {
// A free value over functions, run: split, the function on every part, rebuild.
template <class Rec, class X, class Y, class A, class B>
B runFree(const tr::Free<Rec, FA, X, Y, A, B>& x, A a) {
  return x.l(platform::fmap(x.m, x.r(std::move(a))));
}
template <class Rec>
std::vector<int> elems(const tr::Held<Rec, int>& h) {
  return platform::toList(h);
}
// The cofree value that maps f over every container; each use of the field is counted.
template <class Rec>
tr::Cofree<Rec, FA, int, int> everywhere(std::function<int(int)> f, int* calls) {
  return {[f, calls](std::shared_ptr<const Rec>) {
    ++*calls;
    return std::function<tr::Held<Rec, int>(tr::Held<Rec, int>)>([f](const tr::Held<Rec, int>& h) { return platform::fmap(f, h); });
  }};
}
}  // namespace test
using test::elems;
using test::everywhere;
using test::runFree;
