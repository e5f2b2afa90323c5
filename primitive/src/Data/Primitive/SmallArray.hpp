// Data.Primitive.SmallArray: small boxed arrays, SmallArray<T> and its mutable twin
// SmallMutableArray<T>, over the platform's small array. A mutable small array can shrink in
// place. Effects are direct: an operation on a mutable array runs when it is called. Every
// index, offset, count and size is checked; a failure throws platform::FatalError with
// "Data.Primitive.SmallArray.<operation>: <problem>".
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ranges>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Primitive/Internal/Boxed.hpp"
#include "Data/Primitive/Internal/BoxedInstances.hpp"
#include "Platform/Data.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Show.hpp"
#include "Platform/TypeName.hpp"

namespace data::primitive::smallarray {

namespace detail {
struct Policy {
  // "Data.Primitive.SmallArray." + op + ": " + problem.
  [[noreturn]] static void die(const char* op, const char* problem);
  static constexpr const char* emptyProblem = "Empty SmallArray";
  static constexpr const char* fromListNName = "smallArrayFromListN";
  static constexpr const char* mfixProblem = "mfix for Data.Primitive.SmallArray applied to strict function.";
};
using Ops = internal::boxed::Boxed<Policy>;
}  // namespace detail

template <class T> class SmallArray;
template <class T> class SmallMutableArray;

struct SmallArrayBrand {
  template <class A> using apply = SmallArray<A>;
};

// An immutable array; copies share the storage. The default value is the shared empty array.
template <class T> class SmallArray {
 public:
  using value_type = T;
  using Brand1 = SmallArrayBrand;
  using Rep = internal::boxed::Rep<T>;

  SmallArray() noexcept = default;
  // The `SmallArray` constructor over the platform array.
  explicit SmallArray(Rep r) noexcept : r_(std::move(r)) {}
  const Rep& rep() const noexcept { return r_; }

  std::size_t size() const noexcept { return r_.size(); }
  bool empty() const noexcept { return r_.empty(); }
  const T* begin() const noexcept { return r_.begin(); }
  const T* end() const noexcept { return r_.end(); }

  // Equality: sizes first, then the elements from the last to the first.
  friend bool operator==(const SmallArray& a, const SmallArray& b)
    requires requires(const T& x) { x == x; }
  {
    auto eq = [](const T& x, const T& y) { return static_cast<bool>(x == y); };
    return detail::Ops::liftEq(eq, a.r_, b.r_);
  }
  // The list order; a proper prefix is smaller.
  friend platform::Ordering compare(const SmallArray& a, const SmallArray& b)
    requires requires(const T& x) { internal::boxed::compareElements(x, x); }
  {
    auto cmp = [](const T& x, const T& y) { return internal::boxed::compareElements(x, y); };
    return detail::Ops::liftCompare(cmp, a.r_, b.r_);
  }
  friend bool operator<(const SmallArray& a, const SmallArray& b) requires requires { compare(a, b); } { return compare(b, a) == platform::Ordering::GT; }
  friend bool operator<=(const SmallArray& a, const SmallArray& b) requires requires { compare(a, b); } { return compare(a, b) != platform::Ordering::GT; }
  friend bool operator>(const SmallArray& a, const SmallArray& b) requires requires { compare(a, b); } { return compare(a, b) == platform::Ordering::GT; }
  friend bool operator>=(const SmallArray& a, const SmallArray& b) requires requires { compare(a, b); } { return b <= a; }

 private:
  Rep r_;
};

// A mutable array. Copies of the handle denote one array; handles are equal when they do.
template <class T> class SmallMutableArray {
 public:
  using value_type = T;
  using Rep = internal::boxed::MRep<T>;

  explicit SmallMutableArray(Rep r) noexcept : r_(std::move(r)) {}
  const Rep& rep() const noexcept { return r_; }
  std::size_t size() const noexcept { return r_.size(); }

  friend bool operator==(const SmallMutableArray& a, const SmallMutableArray& b) noexcept { return sameArray(a.r_, b.r_); }

 private:
  Rep r_;
};

// ---- Creation, size and identity ---------------------------------------------------------------

// newSmallArray: n slots, each holding x.
template <class T> SmallMutableArray<T> newSmallArray(std::int64_t n, const T& x) {
  return SmallMutableArray<T>(detail::Ops::filled("newSmallArray", n, x));
}
template <class T> std::int64_t sizeofSmallArray(const SmallArray<T>& a) noexcept { return static_cast<std::int64_t>(a.size()); }
// The current size (after any shrink).
template <class T> std::int64_t sizeofSmallMutableArray(const SmallMutableArray<T>& m) noexcept {
  return static_cast<std::int64_t>(m.size());
}
template <class T> std::int64_t getSizeofSmallMutableArray(const SmallMutableArray<T>& m) noexcept {
  return static_cast<std::int64_t>(m.size());
}
// emptySmallArray: the shared empty array (the array without storage, one identity for all).
template <class T> SmallArray<T> emptySmallArray() noexcept { return SmallArray<T>(); }
// emptySmallArray#: its platform array.
template <class T> internal::boxed::Rep<T> emptySmallArrayU() noexcept { return internal::boxed::Rep<T>(); }

// ---- Element access --------------------------------------------------------------------------

template <class T> T readSmallArray(const SmallMutableArray<T>& m, std::int64_t i) {
  return m.rep()[detail::Ops::checkIndex("readSmallArray", m.size(), i)];
}
template <class T, class U> void writeSmallArray(const SmallMutableArray<T>& m, std::int64_t i, U&& x) {
  m.rep()[detail::Ops::checkIndex("writeSmallArray", m.size(), i)] = std::forward<U>(x);
}
template <class T> const T& indexSmallArray(const SmallArray<T>& a, std::int64_t i) {
  return detail::Ops::indexIn("indexSmallArray", a.rep(), i);
}
// indexSmallArray##: the element in a one-field tuple (a Lazy element is not forced).
template <class T> std::tuple<T> indexSmallArrayUU(const SmallArray<T>& a, std::int64_t i) {
  return std::tuple<T>(detail::Ops::indexIn("indexSmallArray##", a.rep(), i));
}
// indexSmallArrayM<G>: the element read at once, as pure<G> of it.
template <class G, class T> auto indexSmallArrayM(const SmallArray<T>& a, std::int64_t i) {
  return platform::pure<G>(detail::Ops::indexIn("indexSmallArrayM", a.rep(), i));
}

// ---- Cloning, freezing, thawing, copying, shrinking --------------------------------------------

template <class T> SmallArray<T> cloneSmallArray(const SmallArray<T>& a, std::int64_t off, std::int64_t n) {
  return SmallArray<T>(detail::Ops::clone("cloneSmallArray", a.rep(), off, n));
}
template <class T> SmallMutableArray<T> cloneSmallMutableArray(const SmallMutableArray<T>& m, std::int64_t off, std::int64_t n) {
  return SmallMutableArray<T>(detail::Ops::cloneMutable("cloneSmallMutableArray", m.rep(), off, n));
}
template <class T> SmallArray<T> freezeSmallArray(const SmallMutableArray<T>& m, std::int64_t off, std::int64_t n) {
  return SmallArray<T>(platform::unsafeFreeze(detail::Ops::cloneMutable("freezeSmallArray", m.rep(), off, n)));
}
// unsafeFreezeSmallArray: the same storage as an immutable array, no copy. Later writes (and
// shrinks) through m show through the result: safe, but the result is then no unchanging value.
template <class T> SmallArray<T> unsafeFreezeSmallArray(const SmallMutableArray<T>& m) {
  auto r = m.rep();
  return SmallArray<T>(platform::unsafeFreeze(std::move(r)));
}
template <class T> SmallMutableArray<T> thawSmallArray(const SmallArray<T>& a, std::int64_t off, std::int64_t n) {
  return SmallMutableArray<T>(detail::Ops::thaw("thawSmallArray", a.rep(), off, n));
}
// unsafeThawSmallArray: the same storage as a mutable array, no copy; writes show through a.
// The shared empty array thaws to a mutable array of size 0 without storage.
template <class T> SmallMutableArray<T> unsafeThawSmallArray(const SmallArray<T>& a) {
  auto r = a.rep();
  return SmallMutableArray<T>(platform::unsafeThaw(std::move(r)));
}
template <class T>
void copySmallArray(const SmallMutableArray<T>& dst, std::int64_t doff, const SmallArray<T>& src, std::int64_t soff, std::int64_t n) {
  detail::Ops::copy("copySmallArray", dst.rep(), doff, src.rep(), soff, n);
}
// Overlapping ranges of one array come out as if copied through a temporary.
template <class T>
void copySmallMutableArray(const SmallMutableArray<T>& dst, std::int64_t doff, const SmallMutableArray<T>& src, std::int64_t soff,
                           std::int64_t n) {
  detail::Ops::copyMutable("copySmallMutableArray", dst.rep(), doff, src.rep(), soff, n);
}
// shrinkSmallMutableArray: the size becomes n (0 <= n <= the current size), in place; the slots
// past n are released. Every handle of the array sees the new size.
template <class T> void shrinkSmallMutableArray(const SmallMutableArray<T>& m, std::int64_t n) {
  if (n < 0) detail::Policy::die("shrinkSmallMutableArray", "negative size");
  if (static_cast<std::uint64_t>(n) > m.size()) detail::Policy::die("shrinkSmallMutableArray", "size larger than the current size");
  m.rep().shrink(static_cast<std::size_t>(n));
}
// resizeSmallMutableArray: smaller, shrunk in place (the same array); equal, the same array;
// larger, a new array holding the old slots and then x.
template <class T> SmallMutableArray<T> resizeSmallMutableArray(const SmallMutableArray<T>& m, std::int64_t n, const T& x) {
  const auto s = static_cast<std::int64_t>(m.size());
  if (n < 0) detail::Policy::die("resizeSmallMutableArray", "negative size");
  if (n < s) {
    m.rep().shrink(static_cast<std::size_t>(n));
    return m;
  }
  if (n == s) return m;
  SmallMutableArray<T> grown = newSmallArray(n, x);
  copySmallMutableArray(grown, 0, m, 0, s);
  return grown;
}

// ---- Building whole arrays -------------------------------------------------------------------

// runSmallArray: runs f, which returns a mutable array, and freezes that array in place.
template <class F> auto runSmallArray(F&& f) {
  auto m = platform::invoke(std::forward<F>(f));
  return unsafeFreezeSmallArray(m);
}
// createSmallArray: n = 0 gives the shared empty array without running f; otherwise n slots of
// x, f(m) run on them, frozen in place.
template <class T, class F> SmallArray<T> createSmallArray(std::int64_t n, const T& x, F&& f) {
  if (n == 0) return SmallArray<T>();
  SmallMutableArray<T> m = newSmallArray(n, x);
  platform::invoke(std::forward<F>(f), m);
  return unsafeFreezeSmallArray(m);
}
// smallArrayFromListN: exactly n elements of xs, else "smallArrayFromListN: list length less
// than specified size" / "... greater than specified size". n = 0 gives the shared empty array
// whatever xs is. Any input range; at most n + 1 of its cells are looked at.
template <class R> auto smallArrayFromListN(std::int64_t n, R&& xs) {
  using T = std::remove_cvref_t<std::ranges::range_value_t<R>>;
  return SmallArray<T>(detail::Ops::fromListN<T>("smallArrayFromListN", n, std::forward<R>(xs)));
}
template <class T> SmallArray<T> smallArrayFromListN(std::int64_t n, std::initializer_list<T> xs) {
  return SmallArray<T>(detail::Ops::fromListN<T>("smallArrayFromListN", n, xs));
}
template <class R> auto smallArrayFromList(R&& xs) {
  using T = std::remove_cvref_t<std::ranges::range_value_t<R>>;
  return SmallArray<T>(detail::Ops::fromList<T>("smallArrayFromListN", std::forward<R>(xs)));
}
template <class T> SmallArray<T> smallArrayFromList(std::initializer_list<T> xs) {
  return SmallArray<T>(detail::Ops::fromList<T>("smallArrayFromListN", xs));
}
// unsafeSmallArrayFromListN': [first, rest...] in n slots, the elements of rest evaluated.
// Precondition: rest holds at most n - 1 elements; slots it does not reach hold first, and
// elements past slot n - 1 are not stored (never outside the array).
template <class T, class R> SmallArray<T> unsafeSmallArrayFromListN_(std::int64_t n, const T& first, R&& rest) {
  return SmallArray<T>(detail::Ops::unsafeFromListNPrime("unsafeSmallArrayFromListN'", n, first, std::forward<R>(rest)));
}
template <class T> SmallArray<T> unsafeSmallArrayFromListN_(std::int64_t n, const T& first, std::initializer_list<T> rest) {
  return SmallArray<T>(detail::Ops::unsafeFromListNPrime("unsafeSmallArrayFromListN'", n, first, rest));
}
// mapSmallArray': f of each element in index order, each result evaluated (a Lazy result
// forced) before it is stored.
template <class F, class T> auto mapSmallArray_(F&& f, const SmallArray<T>& a) {
  auto r = detail::Ops::mapStrict(f, a.rep());
  return SmallArray<typename decltype(r)::value_type>(std::move(r));
}
// traverseSmallArrayP: f on the elements in index order (direct effects), the results
// collected in a fresh array (also when empty).
template <class F, class T> auto traverseSmallArrayP(F&& f, const SmallArray<T>& a) {
  using B = internal::boxed::Result<F, const T&>;
  auto m = detail::Ops::template fresh<B>(a.size());
  for (const T& x : a) m.construct(platform::invoke(f, x));
  return SmallArray<B>(detail::Ops::done(std::move(m)));
}
// traverseSmallArray: the traversal in the applicative of f's result, effects in index order.
template <class F, class T> auto traverseSmallArray(F&& f, const SmallArray<T>& a) {
  return internal::boxed::TraversableBase<SmallArray, detail::Policy>::traverse(std::forward<F>(f), a);
}

// ---- Alternative extras --------------------------------------------------------------------

// some: the empty array for an empty array, else fails ("infinite arrays are not well defined").
template <class T> SmallArray<std::vector<T>> some(const SmallArray<T>& a) {
  if (!a.empty()) detail::Policy::die("some", "infinite arrays are not well defined");
  return SmallArray<std::vector<T>>();
}
// many: one empty list for an empty array, else fails.
template <class T> SmallArray<std::vector<T>> many(const SmallArray<T>& a) {
  if (!a.empty()) detail::Policy::die("many", "infinite arrays are not well defined");
  return SmallArray<std::vector<T>>(detail::Ops::pure(std::vector<T>{}));
}

// ---- Lifted comparisons, text and reading ----------------------------------------------------

template <class E, class A, class B> bool smallArrayLiftEq(E&& eq, const SmallArray<A>& a, const SmallArray<B>& b) {
  return detail::Ops::liftEq(eq, a.rep(), b.rep());
}
template <class C, class A, class B> platform::Ordering smallArrayLiftCompare(C&& cmp, const SmallArray<A>& a, const SmallArray<B>& b) {
  return detail::Ops::liftCompare(cmp, a.rep(), b.rep());
}
// sl of the element list; sp and d are not used.
template <class SP, class SL, class A>
void smallArrayLiftShowsPrec(SP&& sp, SL&& sl, int d, const SmallArray<A>& a, std::string& out) {
  internal::boxed::Show1Base<SmallArray>::liftShowsPrec(sp, sl, d, a, out);
}
template <class A>
platform::ReadPrec<SmallArray<A>> smallArrayLiftReadPrec(platform::ReadPrec<A> rp, platform::ReadPrec<std::vector<A>> rl) {
  return internal::boxed::liftReadPrec<SmallArray, detail::Policy, A>("smallArrayFromListN", std::move(rp), std::move(rl));
}

// ---- Reflection ------------------------------------------------------------------------------

// "Data.Primitive.SmallArray.SmallArray" with the one constructor "fromList".
const platform::DataType& smallArrayDataType();
const platform::Constr& fromListConstr();
// "Data.Primitive.SmallArray.SmallMutableArray", without representation.
const platform::DataType& smallMutableArrayDataType();

// An array with a text form writes it to a stream (`std::cout << array`).
using platform::operator<<;

}  // namespace data::primitive::smallarray

// ---- Instances -------------------------------------------------------------------------------

namespace platform {

namespace detail_smallarray {
template <class T> using A = data::primitive::smallarray::SmallArray<T>;
using P = data::primitive::smallarray::detail::Policy;
}  // namespace detail_smallarray

template <> struct FunctorInstance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::FunctorBase<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct ApplicativeInstance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::ApplicativeBase<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct MonadInstance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::MonadBase<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct AlternativeInstance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::AlternativeBase<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct MonadPlusInstance<data::primitive::smallarray::SmallArrayBrand> {};
template <> struct MonadFailInstance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::MonadFailBase<data::primitive::smallarray::SmallArray> {};
template <> struct MonadZipInstance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::MonadZipBase<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct MonadFixInstance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::MonadFixBase<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct FoldableInstance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::FoldableBase<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct TraversableInstance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::TraversableBase<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct Eq1Instance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::Eq1Base<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct Ord1Instance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::Ord1Base<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct Show1Instance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::Show1Base<data::primitive::smallarray::SmallArray> {};
template <> struct Read1Instance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::Read1Base<data::primitive::smallarray::SmallArray, detail_smallarray::P> {};
template <> struct NFData1Instance<data::primitive::smallarray::SmallArrayBrand>
    : data::primitive::internal::boxed::NFData1Base<data::primitive::smallarray::SmallArray> {};

// The text of an array is exactly that of its element list, at every precedence.
template <Show T> struct ShowInstance<data::primitive::smallarray::SmallArray<T>> {
  static void showsPrec(int, const data::primitive::smallarray::SmallArray<T>& a, std::string& out) { showList(a, out); }
};
template <class T> struct ReadInstance<data::primitive::smallarray::SmallArray<T>> {
  static ReadPrec<data::primitive::smallarray::SmallArray<T>> readPrec() {
    return data::primitive::smallarray::smallArrayLiftReadPrec<T>(platform::readPrec<T>(), platform::readListPrec<T>());
  }
};
template <class T> struct SemigroupInstance<data::primitive::smallarray::SmallArray<T>> {
  using A = data::primitive::smallarray::SmallArray<T>;
  static A sappend(const A& a, const A& b) { return A(data::primitive::smallarray::detail::Ops::alt(a.rep(), b.rep())); }
  static A sconcat(const NonEmpty<A>& xs) {
    std::vector<A> all;
    all.reserve(xs.tail.size() + 1);
    all.push_back(xs.head);
    all.insert(all.end(), xs.tail.begin(), xs.tail.end());
    return A(data::primitive::smallarray::detail::Ops::concat("mconcat", all, [](const A& w) -> const auto& { return w.rep(); }));
  }
  // Negative: "stimes: negative multiplier"; 0: the shared empty array.
  template <class N> static A stimes(N n, const A& a) { return A(data::primitive::smallarray::detail::Ops::stimes(n, a.rep())); }
};
template <class T> struct MonoidInstance<data::primitive::smallarray::SmallArray<T>> {
  using A = data::primitive::smallarray::SmallArray<T>;
  static A mempty() { return A(); }
  template <class R> static A mconcat(const R& xs) {
    return A(data::primitive::smallarray::detail::Ops::concat("mconcat", xs, [](const A& w) -> const auto& { return w.rep(); }));
  }
};
template <class T> struct IsListInstance<data::primitive::smallarray::SmallArray<T>> {
  using Item = T;
  static data::primitive::smallarray::SmallArray<T> fromList(std::vector<T> xs) {
    return data::primitive::smallarray::SmallArray<T>(data::primitive::smallarray::detail::Ops::fromVector(std::move(xs)));
  }
  static data::primitive::smallarray::SmallArray<T> fromListN(std::int64_t n, std::vector<T> xs) {
    return data::primitive::smallarray::smallArrayFromListN(n, xs);
  }
  static std::vector<T> toList(const data::primitive::smallarray::SmallArray<T>& a) { return std::vector<T>(a.begin(), a.end()); }
};
template <NFData T> struct NFDataInstance<data::primitive::smallarray::SmallArray<T>> {
  static void rnf(const data::primitive::smallarray::SmallArray<T>& a) {
    for (const T& x : a) platform::rnf(x);
  }
};

// Reflection: the constructor "fromList" applied to one field, the element list.
template <class T> struct DataInstance<data::primitive::smallarray::SmallArray<T>> {
  using A = data::primitive::smallarray::SmallArray<T>;
  static DataType dataTypeOf(const A&) { return data::primitive::smallarray::smallArrayDataType(); }
  static Constr toConstr(const A&) { return data::primitive::smallarray::fromListConstr(); }
  // The constructor function of the one field.
  static A fromListFn(const std::vector<T>& xs) { return data::primitive::smallarray::smallArrayFromList(xs); }
  // gfoldl(k, z, a) = k(z(fromList), elements).
  template <class K, class Z> static auto gfoldl(K&& k, Z&& z, const A& a) {
    return platform::invoke(k, platform::invoke(z, &fromListFn), std::vector<T>(a.begin(), a.end()));
  }
  // gunfold(k, z, c) = k(z(fromList)) for constructor index 1, else fails ("gunfold", "SmallArray").
  template <class K, class Z> static auto gunfold(K&& k, Z&& z, const Constr& c) {
    if (constrIndex(c) != 1) data::primitive::smallarray::detail::Policy::die("gunfold", "SmallArray");
    return platform::invoke(k, platform::invoke(z, &fromListFn));
  }
  template <class F> static A gmapT(F&& f, const A& a) {
    return data::primitive::smallarray::smallArrayFromList(std::vector<T>(platform::invoke(f, std::vector<T>(a.begin(), a.end()))));
  }
  template <class F> static auto gmapQ(F&& f, const A& a) {
    using U = std::decay_t<std::invoke_result_t<F&, const std::vector<T>&>>;
    return std::vector<U>{platform::invoke(f, std::vector<T>(a.begin(), a.end()))};
  }
  template <class Op, class R, class F> static R gmapQl(Op&& op, R r, F&& f, const A& a) {
    return platform::invoke(op, std::move(r), platform::invoke(f, std::vector<T>(a.begin(), a.end())));
  }
  template <class Op, class R, class F> static R gmapQr(Op&& op, R r, F&& f, const A& a) {
    return platform::invoke(op, platform::invoke(f, std::vector<T>(a.begin(), a.end())), std::move(r));
  }
  // Index 0 is the element list; any other index fails as taking a value out of nothing does.
  template <class F> static auto gmapQi(std::int64_t i, F&& f, const A& a) {
    if (i != 0) fatal("Maybe.fromJust: Nothing");
    return platform::invoke(f, std::vector<T>(a.begin(), a.end()));
  }
  // In a monad: f of the element list, then fromList of its result.
  template <class F> static auto gmapM(F&& f, const A& a) {
    return platform::fmap([](const std::vector<T>& xs) { return data::primitive::smallarray::smallArrayFromList(xs); },
                          platform::invoke(f, std::vector<T>(a.begin(), a.end())));
  }
  // In a monad with a choice: the same; a failure of f is the whole result.
  template <class F> static auto gmapMp(F&& f, const A& a) { return gmapM(std::forward<F>(f), a); }
  template <class F> static auto gmapMo(F&& f, const A& a) { return gmapM(std::forward<F>(f), a); }
};
// A mutable array reflects as an opaque value: no constructor, no fields.
template <class T> struct DataInstance<data::primitive::smallarray::SmallMutableArray<T>> {
  using M = data::primitive::smallarray::SmallMutableArray<T>;
  static DataType dataTypeOf(const M&) { return data::primitive::smallarray::smallMutableArrayDataType(); }
  [[noreturn]] static Constr toConstr(const M&) { data::primitive::smallarray::detail::Policy::die("toConstr", "SmallMutableArray"); }
  template <class K, class Z> static auto gfoldl(K&&, Z&& z, const M& m) { return platform::invoke(z, m); }
  template <class K, class Z> [[noreturn]] static M gunfold(K&&, Z&&, const Constr&) {
    data::primitive::smallarray::detail::Policy::die("gunfold", "SmallMutableArray");
  }
  template <class F> static M gmapT(F&&, const M& m) { return m; }
  template <class F> static auto gmapQ(F&&, const M&) { return std::vector<Unit>{}; }
  template <class Op, class R, class F> static R gmapQl(Op&&, R r, F&&, const M&) { return r; }
  template <class Op, class R, class F> static R gmapQr(Op&&, R r, F&&, const M&) { return r; }
  template <class F> [[noreturn]] static Unit gmapQi(std::int64_t, F&&, const M&) { fatal("Maybe.fromJust: Nothing"); }
  // In the monad G: the array itself; with a choice, always G's mzero.
  template <class G, class F> static auto gmapM(F&&, const M& m) { return platform::pure<G>(m); }
  template <class G, class F> static auto gmapMp(F&&, const M&) { return platform::mzero<G, M>(); }
  template <class G, class F> static auto gmapMo(F&&, const M&) { return platform::mzero<G, M>(); }
};

template <class T> struct TypeName<data::primitive::smallarray::SmallArray<T>> {
  static constexpr std::string_view package = "primitive";
  static constexpr std::string_view module = "Data.Primitive.SmallArray";
  static constexpr std::string_view name = "SmallArray";
  using arguments = TypeList<T>;
};
template <class T> struct TypeName<data::primitive::smallarray::SmallMutableArray<T>> {
  static constexpr std::string_view package = "primitive";
  static constexpr std::string_view module = "Data.Primitive.SmallArray";
  static constexpr std::string_view name = "SmallMutableArray";
  using arguments = TypeList<T>;
};

}  // namespace platform
