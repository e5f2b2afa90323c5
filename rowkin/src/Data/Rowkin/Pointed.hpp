#pragma once
// Pointed of boxed vectors: a one-element vector (part of Data/Rowkin.hpp, which users include).
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Pointed.hpp"
#include "Platform/Functor/Vector.hpp"
#include "Platform/Vector.hpp"

namespace data::pointed {
template <> struct PointedInstance<platform::BoxedVectorBrand> {
  template <class A>
  static platform::Vector<std::decay_t<A>> point(A&& a) {
    std::vector<std::decay_t<A>> out;
    out.push_back(std::forward<A>(a));
    return platform::Vector<std::decay_t<A>>(std::move(out));
  }
};
}  // namespace data::pointed
