// Data.Primitive.Array: boxed arrays, Array<T> and its mutable twin MutableArray<T>, over the
// platform's small array. Effects are direct: an operation on a mutable array runs when it is
// called. Every index, offset, count and size is checked; a failure throws
// platform::FatalError with "Data.Primitive.Array.<operation>: <problem>".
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

namespace data::primitive::array {

namespace detail {
struct Policy {
  // "Data.Primitive.Array." + op + ": " + problem, with the module's call-site entry.
  [[noreturn]] static void die(const char* op, const char* problem);
  static constexpr const char* emptyProblem = "empty array";
  static constexpr const char* fromListNName = "fromListN";
  static constexpr const char* mfixProblem = "mfix for Data.Primitive.Array applied to strict function.";
};
using Ops = internal::boxed::Boxed<Policy>;
}  // namespace detail

template <class T> class Array;
template <class T> class MutableArray;

struct ArrayBrand {
  template <class A> using apply = Array<A>;
};

// An immutable array; copies share the storage. The default value is the shared empty array.
template <class T> class Array {
 public:
  using value_type = T;
  using Brand1 = ArrayBrand;
  using Rep = internal::boxed::Rep<T>;

  Array() noexcept = default;
  // The `Array` constructor over the platform array (`array#`).
  explicit Array(Rep r) noexcept : r_(std::move(r)) {}
  const Rep& rep() const noexcept { return r_; }

  std::size_t size() const noexcept { return r_.size(); }
  bool empty() const noexcept { return r_.empty(); }
  const T* begin() const noexcept { return r_.begin(); }
  const T* end() const noexcept { return r_.end(); }

  // Equality: sizes first, then the elements from the last to the first.
  friend bool operator==(const Array& a, const Array& b)
    requires requires(const T& x) { x == x; }
  {
    auto eq = [](const T& x, const T& y) { return static_cast<bool>(x == y); };
    return detail::Ops::liftEq(eq, a.r_, b.r_);
  }
  // The list order; a proper prefix is smaller.
  friend platform::Ordering compare(const Array& a, const Array& b)
    requires requires(const T& x) { internal::boxed::compareElements(x, x); }
  {
    auto cmp = [](const T& x, const T& y) { return internal::boxed::compareElements(x, y); };
    return detail::Ops::liftCompare(cmp, a.r_, b.r_);
  }
  friend bool operator<(const Array& a, const Array& b) requires requires { compare(a, b); } { return compare(b, a) == platform::Ordering::GT; }
  friend bool operator<=(const Array& a, const Array& b) requires requires { compare(a, b); } { return compare(a, b) != platform::Ordering::GT; }
  friend bool operator>(const Array& a, const Array& b) requires requires { compare(a, b); } { return compare(a, b) == platform::Ordering::GT; }
  friend bool operator>=(const Array& a, const Array& b) requires requires { compare(a, b); } { return b <= a; }

 private:
  Rep r_;
};

// A mutable array. Copies of the handle denote one array; handles are equal when they do.
template <class T> class MutableArray {
 public:
  using value_type = T;
  using Rep = internal::boxed::MRep<T>;

  explicit MutableArray(Rep r) noexcept : r_(std::move(r)) {}
  const Rep& rep() const noexcept { return r_; }
  std::size_t size() const noexcept { return r_.size(); }

  friend bool operator==(const MutableArray& a, const MutableArray& b) noexcept { return sameArray(a.r_, b.r_); }

 private:
  Rep r_;
};

// ---- Creation, size and identity ---------------------------------------------------------------

// newArray: n slots, each holding x.
template <class T> MutableArray<T> newArray(std::int64_t n, const T& x) {
  return MutableArray<T>(detail::Ops::filled("newArray", n, x));
}
template <class T> std::int64_t sizeofArray(const Array<T>& a) noexcept { return static_cast<std::int64_t>(a.size()); }
template <class T> std::int64_t sizeofMutableArray(const MutableArray<T>& m) noexcept { return static_cast<std::int64_t>(m.size()); }
template <class T> bool sameMutableArray(const MutableArray<T>& a, const MutableArray<T>& b) noexcept { return a == b; }
// emptyArray: the shared empty array (the array without storage, one identity for all).
template <class T> Array<T> emptyArray() noexcept { return Array<T>(); }
// emptyArray#: its platform array.
template <class T> internal::boxed::Rep<T> emptyArrayU() noexcept { return internal::boxed::Rep<T>(); }

// ---- Element access --------------------------------------------------------------------------

template <class T> T readArray(const MutableArray<T>& m, std::int64_t i) {
  return m.rep()[detail::Ops::checkIndex("readArray", m.size(), i)];
}
template <class T, class U> void writeArray(const MutableArray<T>& m, std::int64_t i, U&& x) {
  m.rep()[detail::Ops::checkIndex("writeArray", m.size(), i)] = std::forward<U>(x);
}
template <class T> const T& indexArray(const Array<T>& a, std::int64_t i) { return detail::Ops::indexIn("indexArray", a.rep(), i); }
// indexArray##: the element in a one-field tuple (a Lazy element is not forced).
template <class T> std::tuple<T> indexArrayUU(const Array<T>& a, std::int64_t i) {
  return std::tuple<T>(detail::Ops::indexIn("indexArray##", a.rep(), i));
}
// indexArrayM<G>: the element read at once, as pure<G> of it.
template <class G, class T> auto indexArrayM(const Array<T>& a, std::int64_t i) {
  return platform::pure<G>(detail::Ops::indexIn("indexArrayM", a.rep(), i));
}

// ---- Freezing, thawing, cloning and copying --------------------------------------------------

template <class T> Array<T> freezeArray(const MutableArray<T>& m, std::int64_t off, std::int64_t n) {
  detail::Ops::checkRange("freezeArray", m.size(), off, n);
  return Array<T>(platform::unsafeFreeze(detail::Ops::cloneMutable("freezeArray", m.rep(), off, n)));
}
// unsafeFreezeArray: the same storage as an immutable array, no copy. Later writes through m
// show through the result (safe, but the result is then no unchanging value).
template <class T> Array<T> unsafeFreezeArray(const MutableArray<T>& m) {
  auto r = m.rep();
  return Array<T>(platform::unsafeFreeze(std::move(r)));
}
template <class T> MutableArray<T> thawArray(const Array<T>& a, std::int64_t off, std::int64_t n) {
  return MutableArray<T>(detail::Ops::thaw("thawArray", a.rep(), off, n));
}
// unsafeThawArray: the same storage as a mutable array, no copy; writes show through a.
template <class T> MutableArray<T> unsafeThawArray(const Array<T>& a) {
  auto r = a.rep();
  return MutableArray<T>(platform::unsafeThaw(std::move(r)));
}
template <class T> Array<T> cloneArray(const Array<T>& a, std::int64_t off, std::int64_t n) {
  return Array<T>(detail::Ops::clone("cloneArray", a.rep(), off, n));
}
template <class T> MutableArray<T> cloneMutableArray(const MutableArray<T>& m, std::int64_t off, std::int64_t n) {
  return MutableArray<T>(detail::Ops::cloneMutable("cloneMutableArray", m.rep(), off, n));
}
template <class T>
void copyArray(const MutableArray<T>& dst, std::int64_t doff, const Array<T>& src, std::int64_t soff, std::int64_t n) {
  detail::Ops::copy("copyArray", dst.rep(), doff, src.rep(), soff, n);
}
// Overlapping ranges of one array come out as if copied through a temporary.
template <class T>
void copyMutableArray(const MutableArray<T>& dst, std::int64_t doff, const MutableArray<T>& src, std::int64_t soff, std::int64_t n) {
  detail::Ops::copyMutable("copyMutableArray", dst.rep(), doff, src.rep(), soff, n);
}

// ---- Building whole arrays -------------------------------------------------------------------

// runArray: runs f, which returns a mutable array, and freezes that array in place.
template <class F> auto runArray(F&& f) {
  auto m = platform::invoke(std::forward<F>(f));
  return unsafeFreezeArray(m);
}
// createArray: n = 0 gives the shared empty array without running f; otherwise n slots of x,
// f(m) run on them, frozen in place.
template <class T, class F> Array<T> createArray(std::int64_t n, const T& x, F&& f) {
  if (n == 0) return Array<T>();
  MutableArray<T> m = newArray(n, x);
  platform::invoke(std::forward<F>(f), m);
  return unsafeFreezeArray(m);
}
// arrayFromListN: exactly n elements of xs, else "fromListN: list length less than specified
// size" / "... greater than specified size". n = 0 gives the shared empty array whatever xs is.
// Any input range; at most n + 1 of its elements are looked at.
template <class R> auto arrayFromListN(std::int64_t n, R&& xs) {
  using T = std::remove_cvref_t<std::ranges::range_value_t<R>>;
  return Array<T>(detail::Ops::fromListN<T>("fromListN", n, std::forward<R>(xs)));
}
template <class T> Array<T> arrayFromListN(std::int64_t n, std::initializer_list<T> xs) {
  return Array<T>(detail::Ops::fromListN<T>("fromListN", n, xs));
}
template <class R> auto arrayFromList(R&& xs) {
  using T = std::remove_cvref_t<std::ranges::range_value_t<R>>;
  return Array<T>(detail::Ops::fromList<T>("fromListN", std::forward<R>(xs)));
}
template <class T> Array<T> arrayFromList(std::initializer_list<T> xs) { return Array<T>(detail::Ops::fromList<T>("fromListN", xs)); }

// mapArray': f of each element, each result evaluated (a Lazy result forced) before it is stored.
template <class F, class T> auto mapArray_(F&& f, const Array<T>& a) {
  auto r = detail::Ops::mapStrict(f, a.rep());
  return Array<typename decltype(r)::value_type>(std::move(r));
}
// traverseArrayP: f on the elements in index order (direct effects), the results collected in
// a fresh array (also when empty).
template <class F, class T> auto traverseArrayP(F&& f, const Array<T>& a) {
  using B = internal::boxed::Result<F, const T&>;
  auto m = detail::Ops::template fresh<B>(a.size());
  for (const T& x : a) m.construct(platform::invoke(f, x));
  return Array<B>(detail::Ops::done(std::move(m)));
}
// traverseArray: the traversal in the applicative of f's result, effects in index order.
template <class F, class T> auto traverseArray(F&& f, const Array<T>& a) {
  return internal::boxed::TraversableBase<Array, detail::Policy>::traverse(std::forward<F>(f), a);
}
// unsafeArrayFromListN': [y, ys...] in n slots, the elements of ys evaluated. Precondition: ys
// holds n - 1 elements; a shorter ys leaves y in the slots it does not reach, and elements past
// slot n - 1 are not stored (never outside the array).
template <class T, class R> Array<T> unsafeArrayFromListN_(std::int64_t n, const T& y, R&& ys) {
  return Array<T>(detail::Ops::unsafeFromListNPrime("unsafeArrayFromListN'", n, y, std::forward<R>(ys)));
}
template <class T> Array<T> unsafeArrayFromListN_(std::int64_t n, const T& y, std::initializer_list<T> ys) {
  return Array<T>(detail::Ops::unsafeFromListNPrime("unsafeArrayFromListN'", n, y, ys));
}

// ---- Alternative extras --------------------------------------------------------------------

// some: the empty array for an empty array, else fails ("infinite arrays are not well defined").
template <class T> Array<std::vector<T>> some(const Array<T>& a) {
  if (!a.empty()) detail::Policy::die("some", "infinite arrays are not well defined");
  return Array<std::vector<T>>();
}
// many: one empty list for an empty array, else fails.
template <class T> Array<std::vector<T>> many(const Array<T>& a) {
  if (!a.empty()) detail::Policy::die("many", "infinite arrays are not well defined");
  return Array<std::vector<T>>(detail::Ops::pure(std::vector<T>{}));
}

// ---- Lifted comparisons, text and reading ----------------------------------------------------

template <class E, class A, class B> bool arrayLiftEq(E&& eq, const Array<A>& a, const Array<B>& b) {
  return detail::Ops::liftEq(eq, a.rep(), b.rep());
}
template <class C, class A, class B> platform::Ordering arrayLiftCompare(C&& cmp, const Array<A>& a, const Array<B>& b) {
  return detail::Ops::liftCompare(cmp, a.rep(), b.rep());
}
// sl of the element list; sp and d are not used.
template <class SP, class SL, class A> void arrayLiftShowsPrec(SP&& sp, SL&& sl, int d, const Array<A>& a, std::string& out) {
  internal::boxed::Show1Base<Array>::liftShowsPrec(sp, sl, d, a, out);
}
template <class A> platform::ReadPrec<Array<A>> arrayLiftReadPrec(platform::ReadPrec<A> rp, platform::ReadPrec<std::vector<A>> rl) {
  return internal::boxed::liftReadPrec<Array, detail::Policy, A>("fromListN", std::move(rp), std::move(rl));
}

// ---- Reflection ------------------------------------------------------------------------------

// "Data.Primitive.Array.Array" with the one constructor "fromList".
const platform::DataType& arrayDataType();
const platform::Constr& fromListConstr();
// "Data.Primitive.Array.MutableArray", without representation.
const platform::DataType& mutableArrayDataType();

// An array with a text form writes it to a stream (`std::cout << array`).
using platform::operator<<;

}  // namespace data::primitive::array

// ---- Instances -------------------------------------------------------------------------------

namespace platform {

namespace detail_array {
template <class T> using A = data::primitive::array::Array<T>;
using P = data::primitive::array::detail::Policy;
}  // namespace detail_array

template <> struct FunctorInstance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::FunctorBase<data::primitive::array::Array, detail_array::P> {};
template <> struct ApplicativeInstance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::ApplicativeBase<data::primitive::array::Array, detail_array::P> {};
template <> struct MonadInstance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::MonadBase<data::primitive::array::Array, detail_array::P> {};
template <> struct AlternativeInstance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::AlternativeBase<data::primitive::array::Array, detail_array::P> {};
template <> struct MonadPlusInstance<data::primitive::array::ArrayBrand> {};
template <> struct MonadFailInstance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::MonadFailBase<data::primitive::array::Array> {};
template <> struct MonadZipInstance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::MonadZipBase<data::primitive::array::Array, detail_array::P> {};
template <> struct MonadFixInstance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::MonadFixBase<data::primitive::array::Array, detail_array::P> {};
template <> struct FoldableInstance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::FoldableBase<data::primitive::array::Array, detail_array::P> {};
template <> struct TraversableInstance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::TraversableBase<data::primitive::array::Array, detail_array::P> {};
template <> struct Eq1Instance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::Eq1Base<data::primitive::array::Array, detail_array::P> {};
template <> struct Ord1Instance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::Ord1Base<data::primitive::array::Array, detail_array::P> {};
template <> struct Show1Instance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::Show1Base<data::primitive::array::Array> {};
template <> struct Read1Instance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::Read1Base<data::primitive::array::Array, detail_array::P> {};
template <> struct NFData1Instance<data::primitive::array::ArrayBrand>
    : data::primitive::internal::boxed::NFData1Base<data::primitive::array::Array> {};

// The text of an array is exactly that of its element list, at every precedence.
template <Show T> struct ShowInstance<data::primitive::array::Array<T>> {
  static void showsPrec(int, const data::primitive::array::Array<T>& a, std::string& out) { showList(a, out); }
};
template <class T> struct ReadInstance<data::primitive::array::Array<T>> {
  static ReadPrec<data::primitive::array::Array<T>> readPrec() {
    return data::primitive::array::arrayLiftReadPrec<T>(platform::readPrec<T>(), platform::readListPrec<T>());
  }
};
template <class T> struct SemigroupInstance<data::primitive::array::Array<T>> {
  using A = data::primitive::array::Array<T>;
  static A sappend(const A& a, const A& b) { return A(data::primitive::array::detail::Ops::alt(a.rep(), b.rep())); }
  static A sconcat(const NonEmpty<A>& xs) {
    std::vector<A> all;
    all.reserve(xs.tail.size() + 1);
    all.push_back(xs.head);
    all.insert(all.end(), xs.tail.begin(), xs.tail.end());
    return A(data::primitive::array::detail::Ops::concat("mconcat", all, [](const A& w) -> const auto& { return w.rep(); }));
  }
  // Negative: "stimes: negative multiplier"; 0: the shared empty array.
  template <class N> static A stimes(N n, const A& a) { return A(data::primitive::array::detail::Ops::stimes(n, a.rep())); }
};
template <class T> struct MonoidInstance<data::primitive::array::Array<T>> {
  using A = data::primitive::array::Array<T>;
  static A mempty() { return A(); }
  template <class R> static A mconcat(const R& xs) {
    return A(data::primitive::array::detail::Ops::concat("mconcat", xs, [](const A& w) -> const auto& { return w.rep(); }));
  }
};
template <class T> struct IsListInstance<data::primitive::array::Array<T>> {
  using Item = T;
  static data::primitive::array::Array<T> fromList(std::vector<T> xs) {
    return data::primitive::array::Array<T>(data::primitive::array::detail::Ops::fromVector(std::move(xs)));
  }
  static data::primitive::array::Array<T> fromListN(std::int64_t n, std::vector<T> xs) {
    return data::primitive::array::arrayFromListN(n, xs);
  }
  static std::vector<T> toList(const data::primitive::array::Array<T>& a) { return std::vector<T>(a.begin(), a.end()); }
};
template <NFData T> struct NFDataInstance<data::primitive::array::Array<T>> {
  static void rnf(const data::primitive::array::Array<T>& a) {
    for (const T& x : a) platform::rnf(x);
  }
};

// Reflection: the constructor "fromList" applied to one field, the element list.
template <class T> struct DataInstance<data::primitive::array::Array<T>> {
  using A = data::primitive::array::Array<T>;
  static DataType dataTypeOf(const A&) { return data::primitive::array::arrayDataType(); }
  static Constr toConstr(const A&) { return data::primitive::array::fromListConstr(); }
  // The constructor function of the one field.
  static A fromListFn(const std::vector<T>& xs) { return data::primitive::array::arrayFromList(xs); }
  // gfoldl(k, z, a) = k(z(fromList), elements).
  template <class K, class Z> static auto gfoldl(K&& k, Z&& z, const A& a) {
    return platform::invoke(k, platform::invoke(z, &fromListFn), std::vector<T>(a.begin(), a.end()));
  }
  // gunfold(k, z, c) = k(z(fromList)) for constructor index 1, else fails with "gunfold".
  template <class K, class Z> static auto gunfold(K&& k, Z&& z, const Constr& c) {
    if (constrIndex(c) != 1) fatal("gunfold");
    return platform::invoke(k, platform::invoke(z, &fromListFn));
  }
  template <class F> static A gmapT(F&& f, const A& a) {
    return data::primitive::array::arrayFromList(std::vector<T>(platform::invoke(f, std::vector<T>(a.begin(), a.end()))));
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
    return platform::fmap([](const std::vector<T>& xs) { return data::primitive::array::arrayFromList(xs); },
                          platform::invoke(f, std::vector<T>(a.begin(), a.end())));
  }
  // In a monad with a choice: the same; a failure of f is the whole result.
  template <class F> static auto gmapMp(F&& f, const A& a) { return gmapM(std::forward<F>(f), a); }
  template <class F> static auto gmapMo(F&& f, const A& a) { return gmapM(std::forward<F>(f), a); }
};
// A mutable array reflects as an opaque value: no constructor, no fields.
template <class T> struct DataInstance<data::primitive::array::MutableArray<T>> {
  using M = data::primitive::array::MutableArray<T>;
  static DataType dataTypeOf(const M&) { return data::primitive::array::mutableArrayDataType(); }
  [[noreturn]] static Constr toConstr(const M&) { fatal("toConstr"); }
  template <class K, class Z> static auto gfoldl(K&&, Z&& z, const M& m) { return platform::invoke(z, m); }
  template <class K, class Z> [[noreturn]] static M gunfold(K&&, Z&&, const Constr&) { fatal("gunfold"); }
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

template <class T> struct TypeName<data::primitive::array::Array<T>> {
  static constexpr std::string_view package = "primitive";
  static constexpr std::string_view module = "Data.Primitive.Array";
  static constexpr std::string_view name = "Array";
  using arguments = TypeList<T>;
};
template <class T> struct TypeName<data::primitive::array::MutableArray<T>> {
  static constexpr std::string_view package = "primitive";
  static constexpr std::string_view module = "Data.Primitive.Array";
  static constexpr std::string_view name = "MutableArray";
  using arguments = TypeList<T>;
};

}  // namespace platform
