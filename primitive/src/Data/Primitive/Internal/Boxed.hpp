// Data.Primitive.Internal.Boxed: the algorithms shared by the two boxed array modules
// (Data.Primitive.Array and Data.Primitive.SmallArray). Both wrap the platform's small array;
// the module only decides the failure texts (a policy P with a [[noreturn]] static
// `die(operation, problem)` and the problem text of the folds that need an element).
//
// Every index, offset, count and size is checked here, and every size product and sum is
// checked for overflow, so no input reaches memory outside an array. The shared empty array is
// the platform array without storage: every zero-size result of a builder is that array, so
// that "the shared empty array" is one identity (null) for every element type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/SmallArray.hpp"

namespace data::primitive::internal::boxed {

template <class T> using Rep = platform::SmallArray<T>;
template <class T> using MRep = platform::SmallMutableArray<T>;

// The largest array: 2^48 bytes of slots.
inline constexpr std::int64_t maxBytes = std::int64_t{1} << 48;

template <class T> struct IsLazy : std::false_type {};
template <class T> struct IsLazy<platform::Lazy<T>> : std::true_type {};

// A value evaluated to its outermost form: a Lazy is forced (and kept), anything else is
// already a value.
template <class U> U evaluated(U x) {
  if constexpr (IsLazy<U>::value) (void)x.force();
  return x;
}

template <class F, class... As> using Result = std::decay_t<std::invoke_result_t<F&, As...>>;

template <class P> struct Boxed {
  // ---- Checks -------------------------------------------------------------------------------
  template <class T> static std::size_t checkSize(const char* op, std::int64_t n) {
    if (n < 0) P::die(op, "negative size");
    if (n > maxBytes / static_cast<std::int64_t>(sizeof(T))) P::die(op, "size too large");
    return static_cast<std::size_t>(n);
  }
  static std::size_t checkIndex(const char* op, std::size_t size, std::int64_t i) {
    if (i < 0 || static_cast<std::uint64_t>(i) >= size) P::die(op, "index out of bounds");
    return static_cast<std::size_t>(i);
  }
  // [off, off + n) lies within an array of `size` elements.
  static void checkRange(const char* op, std::size_t size, std::int64_t off, std::int64_t n) {
    if (off < 0 || n < 0 || static_cast<std::uint64_t>(off) > size || static_cast<std::uint64_t>(n) > size - static_cast<std::size_t>(off))
      P::die(op, "index out of bounds");
  }
  template <class T> static const T& indexIn(const char* op, const Rep<T>& a, std::int64_t i) {
    return a[checkIndex(op, a.size(), i)];
  }
  // a * b and a + b as sizes of an array of T.
  template <class T> static std::size_t product(const char* op, std::size_t a, std::size_t b) {
    std::size_t r = 0;
    if (__builtin_mul_overflow(a, b, &r) || r > static_cast<std::size_t>(maxBytes) / sizeof(T)) P::die(op, "size too large");
    return r;
  }
  template <class T> static std::size_t sum(const char* op, std::size_t a, std::size_t b) {
    std::size_t r = 0;
    if (__builtin_add_overflow(a, b, &r) || r > static_cast<std::size_t>(maxBytes) / sizeof(T)) P::die(op, "size too large");
    return r;
  }

  // ---- Building -----------------------------------------------------------------------------
  // A builder over n uninitialised slots, constructed in order and frozen in place; a failure
  // part way destroys the slots built so far, so no half-built array is ever seen.
  template <class T> static MRep<T> fresh(std::size_t n) { return MRep<T>::uninitialized(n); }
  template <class T> static Rep<T> done(MRep<T>&& m) { return platform::unsafeFreeze(std::move(m)); }
  template <class T> static void append(const MRep<T>& m, const Rep<T>& src) {
    for (const T& x : src) m.construct(x);
  }

  template <class T> static MRep<T> filled(const char* op, std::int64_t n, const T& x) {
    return MRep<T>::filled(checkSize<T>(op, n), x);
  }

  // fromListN: exactly n elements, else the length failures of `op`. A negative count fails as
  // the walk would report it: "less than" for an empty list, "greater than" otherwise. The
  // elements are pulled one at a time, at most n + 1 of them, and storage grows with what was
  // pulled, not with n, so a huge count with a short list allocates nothing large.
  template <class T, class R> static Rep<T> fromListN(const char* op, std::int64_t n, R&& xs) {
    if (n == 0) return Rep<T>();
    if constexpr (std::ranges::sized_range<R>) {
      const auto len = static_cast<std::uint64_t>(std::ranges::size(xs));
      if (n < 0) P::die(op, len == 0 ? "list length less than specified size" : "list length greater than specified size");
      if (len < static_cast<std::uint64_t>(n)) P::die(op, "list length less than specified size");
      if (len > static_cast<std::uint64_t>(n)) P::die(op, "list length greater than specified size");
      auto m = fresh<T>(checkSize<T>(op, n));
      for (auto&& x : xs) m.construct(std::forward<decltype(x)>(x));
      return done(std::move(m));
    } else {
      std::vector<T> got;
      auto it = std::ranges::begin(xs);
      auto end = std::ranges::end(xs);
      if (n < 0) P::die(op, it == end ? "list length less than specified size" : "list length greater than specified size");
      for (; it != end; ++it) {
        if (got.size() == static_cast<std::size_t>(n)) P::die(op, "list length greater than specified size");
        got.push_back(*it);
      }
      if (got.size() < static_cast<std::size_t>(n)) P::die(op, "list length less than specified size");
      return fromVector(std::move(got));
    }
  }
  template <class T, class R> static Rep<T> fromList(const char* op, R&& xs) {
    if constexpr (std::ranges::sized_range<R>) {
      const auto len = std::ranges::size(xs);
      if (len == 0) return Rep<T>();
      auto m = fresh<T>(checkSize<T>(op, static_cast<std::int64_t>(len)));
      for (auto&& x : xs) m.construct(std::forward<decltype(x)>(x));
      return done(std::move(m));
    } else {
      std::vector<T> got;
      for (auto&& x : xs) got.push_back(std::forward<decltype(x)>(x));
      return fromVector(std::move(got));
    }
  }
  template <class T> static Rep<T> fromVector(std::vector<T>&& v) {
    if (v.empty()) return Rep<T>();
    auto m = fresh<T>(v.size());
    // By index, not by T&: std::vector<bool> hands out proxies.
    for (std::size_t i = 0; i < v.size(); ++i) m.construct(T(std::move(v[i])));
    return done(std::move(m));
  }

  // unsafeFromListN': [y, ys...] in n slots; ys's elements are evaluated. Slots that ys does not
  // reach hold y; elements of ys past slot n - 1 are not stored.
  template <class T, class R> static Rep<T> unsafeFromListNPrime(const char* op, std::int64_t n, const T& y, R&& ys) {
    if (n == 0) return Rep<T>();
    auto m = filled(op, n, y);
    std::size_t i = 1;
    for (auto&& x : ys) {
      if (i >= m.size()) break;
      m[i++] = evaluated(T(std::forward<decltype(x)>(x)));
    }
    return done(std::move(m));
  }

  template <class T> static Rep<T> clone(const char* op, const Rep<T>& a, std::int64_t off, std::int64_t n) {
    checkRange(op, a.size(), off, n);
    auto m = fresh<T>(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) m.construct(a[static_cast<std::size_t>(off) + i]);
    return done(std::move(m));
  }
  template <class T> static MRep<T> cloneMutable(const char* op, const MRep<T>& a, std::int64_t off, std::int64_t n) {
    checkRange(op, a.size(), off, n);
    auto m = fresh<T>(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) m.construct(a[static_cast<std::size_t>(off) + i]);
    return m;
  }
  template <class T> static MRep<T> thaw(const char* op, const Rep<T>& a, std::int64_t off, std::int64_t n) {
    checkRange(op, a.size(), off, n);
    auto m = fresh<T>(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) m.construct(a[static_cast<std::size_t>(off) + i]);
    return m;
  }
  // Copies between arrays; the ranges are checked against both arrays. Within one array an
  // overlapping copy comes out as if through a temporary.
  template <class T>
  static void copy(const char* op, const MRep<T>& dst, std::int64_t doff, const Rep<T>& src, std::int64_t soff, std::int64_t n) {
    checkRange(op, dst.size(), doff, n);
    checkRange(op, src.size(), soff, n);
    if (n > 0 && src.identity() == dst.identity() && doff > soff) {
      // The source is a frozen view of the destination's own storage.
      for (std::int64_t i = n; i > 0; --i) dst[static_cast<std::size_t>(doff + i - 1)] = src[static_cast<std::size_t>(soff + i - 1)];
      return;
    }
    for (std::int64_t i = 0; i < n; ++i) dst[static_cast<std::size_t>(doff + i)] = src[static_cast<std::size_t>(soff + i)];
  }
  template <class T>
  static void copyMutable(const char* op, const MRep<T>& dst, std::int64_t doff, const MRep<T>& src, std::int64_t soff,
                          std::int64_t n) {
    checkRange(op, dst.size(), doff, n);
    checkRange(op, src.size(), soff, n);
    if (n == 0) return;
    if (sameArray(dst, src) && doff > soff) {
      for (std::int64_t i = n; i > 0; --i) dst[static_cast<std::size_t>(doff + i - 1)] = src[static_cast<std::size_t>(soff + i - 1)];
    } else {
      for (std::int64_t i = 0; i < n; ++i) dst[static_cast<std::size_t>(doff + i)] = src[static_cast<std::size_t>(soff + i)];
    }
  }

  // ---- Mapping ------------------------------------------------------------------------------
  template <class F, class A> static auto map(F& f, const Rep<A>& a) {
    using B = Result<F, const A&>;
    if (a.empty()) return Rep<B>();
    auto m = fresh<B>(a.size());
    for (const A& x : a) m.construct(platform::invoke(f, x));
    return done(std::move(m));
  }
  // Each result evaluated before it is stored.
  template <class F, class A> static auto mapStrict(F& f, const Rep<A>& a) {
    using B = Result<F, const A&>;
    if (a.empty()) return Rep<B>();
    auto m = fresh<B>(a.size());
    for (const A& x : a) m.construct(evaluated(B(platform::invoke(f, x))));
    return done(std::move(m));
  }
  template <class B, class A> static Rep<B> replace(const B& x, const Rep<A>& a) {
    if (a.empty()) return Rep<B>();
    return Rep<B>::filled(a.size(), x);
  }

  // ---- Applicative, alternative, monad -------------------------------------------------------
  template <class A> static Rep<std::decay_t<A>> pure(A&& x) {
    auto m = fresh<std::decay_t<A>>(1);
    m.construct(std::forward<A>(x));
    return done(std::move(m));
  }
  // Slot i * |ys| + j holds f(xs_i, ys_j).
  template <class F, class A, class B> static auto liftA2(const char* op, F& f, const Rep<A>& xs, const Rep<B>& ys) {
    using C = Result<F, const A&, const B&>;
    const std::size_t n = product<C>(op, xs.size(), ys.size());
    if (n == 0) return Rep<C>();
    auto m = fresh<C>(n);
    for (const A& x : xs)
      for (const B& y : ys) m.construct(platform::invoke(f, x, y));
    return done(std::move(m));
  }
  template <class A, class B> static Rep<B> apRight(const Rep<A>& xs, const Rep<B>& ys) {
    const std::size_t n = product<B>("*>", xs.size(), ys.size());
    if (n == 0) return Rep<B>();
    auto m = fresh<B>(n);
    for (std::size_t i = 0; i < xs.size(); ++i) append(m, ys);
    return done(std::move(m));
  }
  template <class A, class B> static Rep<A> apLeft(const Rep<A>& xs, const Rep<B>& ys) {
    const std::size_t n = product<A>("<*", xs.size(), ys.size());
    if (n == 0) return Rep<A>();
    auto m = fresh<A>(n);
    for (const A& x : xs)
      for (std::size_t j = 0; j < ys.size(); ++j) m.construct(x);
    return done(std::move(m));
  }
  template <class A> static Rep<A> alt(const Rep<A>& xs, const Rep<A>& ys) {
    const std::size_t n = sum<A>("<|>", xs.size(), ys.size());
    if (n == 0) return Rep<A>();
    auto m = fresh<A>(n);
    append(m, xs);
    append(m, ys);
    return done(std::move(m));
  }
  // k is applied from the last element to the first, and every result is known before any is
  // copied; empty results are left out of the stack.
  template <class A, class K, class GetRep> static auto bind(const Rep<A>& xs, K& k, GetRep getRep) {
    using R = Result<K, const A&>;
    using B = typename R::value_type;
    std::vector<R> stack;
    std::size_t total = 0;
    for (std::size_t i = xs.size(); i > 0; --i) {
      R r = platform::invoke(k, xs[i - 1]);
      if (getRep(r).empty()) continue;
      total = sum<B>(">>=", total, getRep(r).size());
      stack.push_back(std::move(r));
    }
    if (total == 0) return Rep<B>();
    auto m = fresh<B>(total);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) append(m, getRep(*it));
    return done(std::move(m));
  }
  template <class R, class GetRep> static auto concat(const char* op, const R& arrays, GetRep getRep) {
    using W = std::remove_cvref_t<std::ranges::range_reference_t<const R&>>;
    using A = typename W::value_type;
    std::size_t total = 0;
    for (const auto& w : arrays) total = sum<A>(op, total, getRep(w).size());
    if (total == 0) return Rep<A>();
    auto m = fresh<A>(total);
    for (const auto& w : arrays) append(m, getRep(w));
    return done(std::move(m));
  }
  template <class N, class A> static Rep<A> stimes(N k, const Rep<A>& x) {
    if constexpr (std::is_signed_v<N>) {
      if (k < 0) P::die("stimes", "negative multiplier");
    }
    if (k == N(0)) return Rep<A>();
    // A non-negative integer of at most 64 bits fits the machine's sizes.
    static_assert(sizeof(N) <= sizeof(std::size_t));
    const auto c = static_cast<std::size_t>(k);
    const std::size_t n = product<A>("stimes", c, x.size());
    if (n == 0) return Rep<A>();
    auto m = fresh<A>(n);
    for (std::size_t i = 0; i < c; ++i) append(m, x);
    return done(std::move(m));
  }

  // ---- Zipping ------------------------------------------------------------------------------
  template <class F, class A, class B> static auto zipWith(F& f, const Rep<A>& xs, const Rep<B>& ys) {
    using C = Result<F, const A&, const B&>;
    const std::size_t n = xs.size() < ys.size() ? xs.size() : ys.size();
    if (n == 0) return Rep<C>();
    auto m = fresh<C>(n);
    for (std::size_t i = 0; i < n; ++i) m.construct(platform::invoke(f, xs[i], ys[i]));
    return done(std::move(m));
  }
  // Two fresh arrays, also when empty.
  template <class A, class B> static std::pair<Rep<A>, Rep<B>> unzip(const Rep<std::pair<A, B>>& ps) {
    auto ma = fresh<A>(ps.size());
    auto mb = fresh<B>(ps.size());
    for (const auto& p : ps) {
      ma.construct(p.first);
      mb.construct(p.second);
    }
    return {done(std::move(ma)), done(std::move(mb))};
  }

  // ---- Equality and order -------------------------------------------------------------------
  // Sizes first; then the elements from the last to the first.
  template <class E, class A, class B> static bool liftEq(E& eq, const Rep<A>& a, const Rep<B>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = a.size(); i > 0; --i)
      if (!platform::invoke(eq, a[i - 1], b[i - 1])) return false;
    return true;
  }
  // The list order: the first pair that differs, else the shorter array first.
  template <class C, class A, class B> static platform::Ordering liftCompare(C& cmp, const Rep<A>& a, const Rep<B>& b) {
    const std::size_t m = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < m; ++i) {
      platform::Ordering r = platform::invoke(cmp, a[i], b[i]);
      if (r != platform::Ordering::EQ) return r;
    }
    if (a.size() < b.size()) return platform::Ordering::LT;
    return a.size() == b.size() ? platform::Ordering::EQ : platform::Ordering::GT;
  }
};

// The order of two elements: their free compare when they have one, else < and ==.
template <class A> platform::Ordering compareElements(const A& a, const A& b) {
  if constexpr (requires { { compare(a, b) } -> std::same_as<platform::Ordering>; }) {
    return compare(a, b);
  } else {
    return a < b ? platform::Ordering::LT : (a == b ? platform::Ordering::EQ : platform::Ordering::GT);
  }
}

}  // namespace data::primitive::internal::boxed
