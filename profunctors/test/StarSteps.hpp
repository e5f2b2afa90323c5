#pragma once
// The loop of a recursive definition in Star over F, shared by the depth tests at -O0 and the
// optimised million-level ones: on d, a step gives d and the rest is fromStep(n - 1, acc + d);
// at the end, acc. So fromStep(n, 0) gives n * d, each bind's continuation giving a further bind
// (nested to the right).
#include <type_traits>

#include "Data/Profunctor/Types.hpp"

namespace test {

template <class F, class D = int>
data::profunctor::types::Star<F, D, int> fromStep(int n, int acc) {
  const auto value = [](const D& d) -> int {
    if constexpr (std::is_same_v<D, int>)
      return d;
    else
      return d.v;
  };
  if (n == 0) return {[acc](const D&) { return platform::pure<F>(acc); }};
  const data::profunctor::types::Star<F, D, int> step{[value](const D& d) { return platform::pure<F>(value(d)); }};
  return platform::bind(step, [n, acc](int c) { return fromStep<F, D>(n - 1, acc + c); });
}

}  // namespace test
