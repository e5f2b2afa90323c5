#pragma once
// The keyed, Apply, Alt, Plus, Bind, Extend and hashing instances of the platform's vectors (part of Data/Rowkin.hpp,
// which users include).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key/Class.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Semigroupoid.hpp"
#include "Platform/Functor/Vector.hpp"
#include "Platform/Hashable.hpp"
#include "Platform/Vector.hpp"

namespace data::rowkin::detail {

template <class Fn, class... A> using Res = std::decay_t<std::invoke_result_t<Fn&, const A&...>>;
template <class T> platform::Vector<T> vectorOf(std::vector<T>&& xs) { return platform::Vector<T>(std::move(xs)); }
inline bool inRange(std::int64_t k, std::size_t n) noexcept { return static_cast<std::uint64_t>(k) < n; }

// The keyed operations of boxed vectors; each result is one new array of its length.
struct VectorKeyed {
  template <class H, class A>
  static auto mapWithKey(H&& h, const platform::Vector<A>& v) {
    std::vector<Res<H, std::int64_t, A>> out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(platform::invoke(h, static_cast<std::int64_t>(i), v[i]));
    return vectorOf(std::move(out));
  }
  template <class H, class A, class B>
  static auto zipWith(H&& h, const platform::Vector<A>& a, const platform::Vector<B>& b) {
    return zipWithKey([&h](std::int64_t, const A& x, const B& y) { return platform::invoke(h, x, y); }, a, b);
  }
  template <class A, class B>
  static auto zip(const platform::Vector<A>& a, const platform::Vector<B>& b) {
    return zipWith([](const A& x, const B& y) { return std::pair<A, B>(x, y); }, a, b);
  }
  template <class G, class A>
  static auto zap(const platform::Vector<G>& fs, const platform::Vector<A>& xs) {
    return zipWith([](const G& g, const A& x) { return platform::invoke(g, x); }, fs, xs);
  }
  template <class H, class A, class B>
  static auto zipWithKey(H&& h, const platform::Vector<A>& a, const platform::Vector<B>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::vector<Res<H, std::int64_t, A, B>> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(platform::invoke(h, static_cast<std::int64_t>(i), a[i], b[i]));
    return vectorOf(std::move(out));
  }
  template <class G, class A>
  static auto zapWithKey(const platform::Vector<G>& fs, const platform::Vector<A>& xs) {
    return zipWithKey([](std::int64_t k, const G& g, const A& x) { return platform::invoke(g, k, x); }, fs, xs);
  }
  // A key compared as an unsigned number with the length: negative keys are out of range.
  template <class A>
  static std::optional<A> lookup(std::int64_t k, const platform::Vector<A>& v) {
    if (!inRange(k, v.size())) return std::nullopt;
    return v[static_cast<std::size_t>(k)];
  }
  // Out of range: std::out_of_range "Vector::at: index K out of range for size N".
  template <class A>
  static A index(const platform::Vector<A>& v, std::int64_t k) { return v.at(static_cast<std::size_t>(k)); }
  // Out of range: the argument itself.
  template <class H, class A>
  static platform::Vector<A> adjust(H&& h, std::int64_t k, const platform::Vector<A>& v) {
    if (!inRange(k, v.size())) return v;
    std::vector<A> out(v.begin(), v.end());
    out[static_cast<std::size_t>(k)] = platform::invoke(h, v[static_cast<std::size_t>(k)]);
    return vectorOf(std::move(out));
  }
  // Out of range: std::out_of_range "Vector::update: index K out of range for size N".
  template <class A>
  static platform::Vector<A> replace(std::int64_t k, const A& x, const platform::Vector<A>& v) {
    if (!inRange(k, v.size())) platform::detail::throwVectorIndex("Vector", "update", static_cast<std::size_t>(k), v.size());
    std::vector<A> out(v.begin(), v.end());
    out[static_cast<std::size_t>(k)] = x;
    return vectorOf(std::move(out));
  }
  template <class A>
  static std::vector<std::pair<std::int64_t, A>> toKeyedList(const platform::Vector<A>& v) {
    std::vector<std::pair<std::int64_t, A>> out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out.emplace_back(static_cast<std::int64_t>(i), v[i]);
    return out;
  }
  // f 0 x0 <> (f 1 x1 <> (... <> mempty)).
  template <class H, class A>
  static auto foldMapWithKey(H&& h, const platform::Vector<A>& v) {
    using M = Res<H, std::int64_t, A>;
    M acc = platform::mempty<M>();
    for (std::size_t i = v.size(); i-- > 0;) acc = platform::mappend(M(platform::invoke(h, static_cast<std::int64_t>(i), v[i])), std::move(acc));
    return acc;
  }
  template <class H, class Z, class A>
  static Z foldrWithKey(H&& h, Z z, const platform::Vector<A>& v) {
    for (std::size_t i = v.size(); i-- > 0;) z = platform::invoke(h, static_cast<std::int64_t>(i), v[i], std::move(z));
    return z;
  }
  template <class H, class Z, class A>
  static Z foldlWithKey(H&& h, Z z, const platform::Vector<A>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) z = platform::invoke(h, std::move(z), static_cast<std::int64_t>(i), v[i]);
    return z;
  }
  // Effects in key order from 0, the results made a vector.
  template <class H, class A>
  static auto traverseWithKey(H&& h, const platform::Vector<A>& v) {
    using GB = Res<H, std::int64_t, A>;
    using G = platform::Brand1<GB>;
    using B = platform::ElementType<GB>;
    using Out = std::vector<B>;
    Out start;
    start.reserve(v.size());
    platform::Apply<G, Out> acc = platform::pure<G>(std::move(start));
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (platform::detail::shortCircuits(acc)) break;
      acc = platform::liftA2([](Out xs, B b) { xs.push_back(std::move(b)); return xs; }, std::move(acc),
                             platform::invoke(h, static_cast<std::int64_t>(i), v[i]));
    }
    return platform::fmap([](Out xs) { return vectorOf(std::move(xs)); }, std::move(acc));
  }
};

// Elements from index 0 mixed into the salt one after another, then the count.
template <class H, class R>
std::int64_t hashElements(H& h, std::int64_t s, const R& xs) {
  std::uint64_t count = 0;
  for (const auto& x : xs) {
    s = platform::invoke(h, s, x);
    ++count;
  }
  return platform::hashWord(s, count);
}

}  // namespace data::rowkin::detail

namespace data::key {
template <> struct KeyOfInstance<platform::BoxedVectorBrand> { using type = std::int64_t; };
template <> struct KeyedInstance<platform::BoxedVectorBrand> : data::rowkin::detail::VectorKeyed {};
template <> struct ZipInstance<platform::BoxedVectorBrand> : data::rowkin::detail::VectorKeyed {};
template <> struct ZipWithKeyInstance<platform::BoxedVectorBrand> : data::rowkin::detail::VectorKeyed {};
template <> struct LookupInstance<platform::BoxedVectorBrand> : data::rowkin::detail::VectorKeyed {};
template <> struct IndexableInstance<platform::BoxedVectorBrand> : data::rowkin::detail::VectorKeyed {};
template <> struct AdjustableInstance<platform::BoxedVectorBrand> : data::rowkin::detail::VectorKeyed {};
template <> struct FoldableWithKeyInstance<platform::BoxedVectorBrand> : data::rowkin::detail::VectorKeyed {};
template <> struct TraversableWithKeyInstance<platform::BoxedVectorBrand> : data::rowkin::detail::VectorKeyed {};
}  // namespace data::key


namespace platform {

// Every function with every argument: slot i * m + j holds f(first[i], second[j]).
template <> struct ApplyInstance<BoxedVectorBrand> {
  template <class Fn, class A, class B>
  static auto liftF2(Fn&& f, const Vector<A>& as, const Vector<B>& bs) {
    using C = std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>;
    std::vector<C> out;
    if (!bs.empty() && as.size() > out.max_size() / bs.size()) throw std::length_error("liftF2: vector too long");
    out.reserve(as.size() * bs.size());
    for (const A& a : as)
      for (const B& b : bs) out.push_back(platform::invoke(f, a, b));
    return Vector<C>(std::move(out));
  }
};

// Alt: the first vector's elements, then the second's. some and many of the empty vector are
// the empty vector and the vector of one empty list; of any other vector they have no finite
// result, which is a fatal error raised at once.
template <> struct AltInstance<BoxedVectorBrand> {
  template <class A>
  static Vector<A> alt(const Vector<A>& a, const Vector<A>& b) {
    if (b.empty()) return a;
    if (a.empty()) return b;
    std::vector<A> out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return Vector<A>(std::move(out));
  }
  template <class A>
  static Vector<std::vector<A>> some(const Vector<A>& v) {
    if (!v.empty()) platform::fatal("some: a non-empty vector has no finite result");
    return {};
  }
  template <class A>
  static Vector<std::vector<A>> many(const Vector<A>& v) {
    if (!v.empty()) platform::fatal("many: a non-empty vector has no finite result");
    return Vector<std::vector<A>>(std::vector<std::vector<A>>(1));
  }
};
template <> struct PlusInstance<BoxedVectorBrand> {
  template <class A> static Vector<A> zero() { return {}; }
};
// Bind: the vectors f gives for the elements in order, one after another.
template <> struct BindInstance<BoxedVectorBrand> {
  template <class A, class Fn>
  static auto bind(const Vector<A>& m, Fn&& f) {
    using R = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
    std::vector<ElementType<R>> out;
    for (const A& a : m) {
      const R chunk = platform::invoke(f, a);
      const std::size_t need = out.size() + chunk.size();
      if (need > out.capacity()) {
        // Twice the capacity when that covers the chunk, else exactly what is needed.
        const std::size_t cap = out.capacity();
        out.reserve(cap > 1 && need - cap < cap ? 2 * cap : need);
      }
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return Vector<ElementType<R>>(std::move(out));
  }
  template <class A>
  static Vector<A> join(const Vector<Vector<A>>& mm) { return bind(mm, [](const Vector<A>& m) { return m; }); }
};
// Extend: slot i of duplicated is the tail from i (a view of the same array; slot 0 the vector
// itself), for every i below the length; extended applies f to each tail.
template <> struct ExtendInstance<BoxedVectorBrand> {
  template <class Fn, class A>
  static auto extended(Fn&& f, const Vector<A>& w) {
    std::vector<std::decay_t<std::invoke_result_t<Fn&, const Vector<A>&>>> out;
    out.reserve(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) out.push_back(platform::invoke(f, i == 0 ? w : w.drop(i)));
    return Vector<typename decltype(out)::value_type>(std::move(out));
  }
  template <class A>
  static Vector<Vector<A>> duplicated(const Vector<A>& w) { return extended([](const Vector<A>& t) { return t; }, w); }
};

template <Hashable T> struct HashableInstance<Vector<T>> {
  static std::int64_t hashWithSalt(std::int64_t s, const Vector<T>& v) {
    return data::rowkin::detail::hashElements(platform::hashWithSalt, s, v);
  }
};
// Unboxed, storable and primitive vectors: the same, element by element.
template <Hashable T, class L> struct HashableInstance<detail::FlatVector<T, L>> {
  static std::int64_t hashWithSalt(std::int64_t s, const detail::FlatVector<T, L>& v) {
    return data::rowkin::detail::hashElements(platform::hashWithSalt, s, v);
  }
};
template <> struct Hashable1Instance<BoxedVectorBrand> {
  template <class H, class A>
  static std::int64_t liftHashWithSalt(H& h, std::int64_t s, const Vector<A>& v) {
    return data::rowkin::detail::hashElements(h, s, v);
  }
};

}  // namespace platform
