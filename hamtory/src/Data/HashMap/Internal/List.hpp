#pragma once
// Lists compared as multisets under a caller's relation or comparison; the equality and order
// of maps apply them to the pairs of Collision nodes, which keep their arrival order.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"

namespace data::hashmap::internal::list {

// xs against ys, independent of the order of their elements: both are sorted (stably) by the
// rank of each element against the other list, then compared element by element.
template <class A, class B, class C>
platform::Ordering unorderedCompare(const C& c, const std::vector<A>& as, const std::vector<B>& bs) {
  using platform::Ordering;
  using Rank = std::pair<std::int64_t, std::int64_t>;
  auto rankA = [&](const A& a) {
    std::int64_t g = 0, l = 0;
    for (const B& b : bs) {
      const Ordering o = c(a, b);
      if (o == Ordering::GT) ++g;
      else if (o == Ordering::LT) ++l;
    }
    return Rank{g, -l};
  };
  auto rankB = [&](const B& b) {
    std::int64_t l = 0, g = 0;
    for (const A& a : as) {
      const Ordering o = c(a, b);
      if (o == Ordering::LT) ++l;
      else if (o == Ordering::GT) ++g;
    }
    return Rank{l, -g};
  };
  std::vector<const A*> sa;
  std::vector<const B*> sb;
  for (const A& a : as) sa.push_back(&a);
  for (const B& b : bs) sb.push_back(&b);
  std::stable_sort(sa.begin(), sa.end(), [&](const A* x, const A* y) { return rankA(*x) < rankA(*y); });
  std::stable_sort(sb.begin(), sb.end(), [&](const B* x, const B* y) { return rankB(*x) < rankB(*y); });
  std::size_t i = 0;
  for (; i < sa.size() && i < sb.size(); ++i) {
    const Ordering o = c(*sa[i], *sb[i]);
    if (o != Ordering::EQ) return o;
  }
  if (sa.size() == sb.size()) return Ordering::EQ;
  return i == sa.size() ? Ordering::LT : Ordering::GT;
}

// ys without its first element y with eq(x, y); nothing when there is none.
template <class A, class B, class Eq>
std::optional<std::vector<B>> deleteBy(const Eq& eq, const A& x, const std::vector<B>& ys) {
  for (std::size_t i = 0; i < ys.size(); ++i) {
    if (eq(x, ys[i])) {
      std::vector<B> out;
      out.reserve(ys.size() - 1);
      for (std::size_t j = 0; j < ys.size(); ++j)
        if (j != i) out.push_back(ys[j]);
      return out;
    }
  }
  return std::nullopt;
}

// Whether ys matches xs one to one under f (always applied as f(x, y)), by greedy matching.
template <class A, class B, class F>
bool isPermutationBy(const F& f, const std::vector<A>& xs0, const std::vector<B>& ys0) {
  std::vector<const A*> xs;
  std::vector<const B*> ys;
  for (const A& x : xs0) xs.push_back(&x);
  for (const B& y : ys0) ys.push_back(&y);
  std::size_t xi = 0, yi = 0;  // heads; removed elements are erased from the vectors
  while (true) {
    const bool xe = xi == xs.size(), ye = yi == ys.size();
    if (xe || ye) return xe && ye;
    const A& x = *xs[xi];
    const B& y = *ys[yi];
    ++xi;
    ++yi;
    if (f(x, y)) continue;
    auto x2 = std::find_if(xs.begin() + static_cast<std::ptrdiff_t>(xi), xs.end(), [&](const A* a) { return f(*a, y); });
    if (x2 == xs.end()) return false;
    xs.erase(x2);
    auto y2 = std::find_if(ys.begin() + static_cast<std::ptrdiff_t>(yi), ys.end(), [&](const B* b) { return f(x, *b); });
    if (y2 == ys.end()) return false;
    ys.erase(y2);
  }
}

}  // namespace data::hashmap::internal::list
