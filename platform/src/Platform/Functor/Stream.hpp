#pragma once
// Streams and bundles: a stream is a step function over seeds, the building block of the
// one-pass vector builders. Stepping a seed gives Yield (an element and the next seed), Skip
// (only the next seed) or Done. The step is a plain callable; a step with effects (a counter,
// a one-shot source) has them each time it is called. A bundle is a stream with a size hint
// (Exact n, at most n, or unknown) telling a builder how much to allocate.
//
//   auto s = platform::stream::fromVector(platform::Vector<int>{1, 2, 3});
//   platform::stream::toVector(s);                              // [1, 2, 3]
//   platform::stream::larger(Size::exact(2), Size::exact(3));   // Exact 3
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Vector.hpp"

namespace platform::stream {

template <class A, class S> struct Yield {
  A value;
  S seed;
};
template <class S> struct Skip {
  S seed;
};
struct Done {};
template <class A, class S> using Step = std::variant<Yield<A, S>, Skip<S>, Done>;

// A stream of A over seeds S: step(seed) is a Step<A, S>.
template <class A, class S, class F>
struct Stream {
  using value_type = A;
  using Seed = S;
  F step;
  S seed;
};
template <class A, class S, class F> Stream<A, S, F> makeStream(F f, S s) { return {std::move(f), std::move(s)}; }

// The size hint of a bundle.
struct Size {
  enum class Kind : std::uint8_t { Exact, Max, Unknown };
  Kind kind = Kind::Unknown;
  std::size_t n = 0;
  static Size exact(std::size_t n) { return {Kind::Exact, n}; }
  static Size atMost(std::size_t n) { return {Kind::Max, n}; }
  static Size unknown() { return {}; }
  bool operator==(const Size&) const = default;
};
// A hint for a stream as long as the longer of two: exact when both are exact.
inline Size larger(Size a, Size b) {
  using K = Size::Kind;
  if (a.kind == K::Unknown || b.kind == K::Unknown) return Size::unknown();
  const std::size_t n = std::max(a.n, b.n);
  return a.kind == K::Exact && b.kind == K::Exact ? Size::exact(n) : Size::atMost(n);
}
// A hint for a stream as long as the shorter of two.
inline Size smaller(Size a, Size b) {
  using K = Size::Kind;
  if (a.kind == K::Exact && b.kind == K::Exact) return Size::exact(std::min(a.n, b.n));
  if (a.kind == K::Unknown && b.kind == K::Unknown) return Size::unknown();
  if (a.kind == K::Unknown) return Size::atMost(b.n);
  if (b.kind == K::Unknown) return Size::atMost(a.n);
  return Size::atMost(std::min(a.n, b.n));
}

template <class St>
struct Bundle {
  St elems;
  Size size;
};
template <class St> Bundle<St> bundle(St s, Size n) { return {std::move(s), n}; }

// The elements of a vector from index 0.
template <class A>
auto fromVector(Vector<A> v) {
  const std::size_t n = v.size();
  auto step = [v = std::move(v), n](std::size_t i) -> Step<A, std::size_t> {
    if (i < n) return Yield<A, std::size_t>{v[i], i + 1};
    return Done{};
  };
  return makeStream<A, std::size_t>(std::move(step), std::size_t{0});
}

// The empty stream.
template <class A>
auto empty() {
  return makeStream<A, std::monostate>([](std::monostate) -> Step<A, std::monostate> { return Done{}; }, std::monostate{});
}

// The elements in order, in a vector allocated once when the hint is exact or a bound.
template <class St>
std::vector<typename St::value_type> toStdVector(const St& s, Size hint = Size::unknown()) {
  using A = typename St::value_type;
  std::vector<A> out;
  if (hint.kind != Size::Kind::Unknown) out.reserve(hint.n);
  auto seed = s.seed;
  for (;;) {
    auto r = s.step(seed);
    if (auto* y = std::get_if<0>(&r)) {
      out.push_back(std::move(y->value));
      seed = std::move(y->seed);
    } else if (auto* k = std::get_if<1>(&r)) {
      seed = std::move(k->seed);
    } else {
      return out;
    }
  }
}
template <class St> Vector<typename St::value_type> toVector(const St& s, Size hint = Size::unknown()) {
  return Vector<typename St::value_type>(toStdVector(s, hint));
}
template <class St> Vector<typename St::value_type> toVector(const Bundle<St>& b) { return toVector(b.elems, b.size); }

}  // namespace platform::stream
