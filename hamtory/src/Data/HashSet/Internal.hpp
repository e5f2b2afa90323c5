/*
 * Adapts the map operations to sets: a call takes `asMap` out of its arguments, runs the map
 * function with unit values, and wraps the resulting map again. The named operations are function
 * objects, so argument-dependent lookup does not find them and they can be passed on as plain
 * values. Overloads taking a set by rvalue move its map along, which lets a chain of updates reuse
 * nodes nobody else holds. The platform instances at the end mostly call back into these
 * operations, so the rules on duplicates and trie order hold there too.
 */
#pragma once
// The persistent hash set: a HashMap from the elements to the unit value, sharing its structure
// (converting between a set and its map copies nothing). Every operation is a map operation on
// `asMap`; the class instances follow at the end.
#include <cstdint>
#include <iterator>
#include <ostream>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Instances.hpp"
#include "Data/HashMap/Internal/Ops.hpp"
#include "Platform/Data.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/IsList.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Read.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/TypeName.hpp"

namespace data::hashset::internal {

namespace hm = data::hashmap::internal;

// Declared ahead of its definition because the brand's alias already names it.
template <class A> struct HashSet;
// The brand of HashSet (the type constructor, for Foldable and the lifted classes).
struct HashSetBrand {
  // Turns the brand back into a full type: `apply<int>` is `HashSet<int>`.
  template <class A> using apply = HashSet<A>;
};

using hm::HashableKey;

// A forward iterator over the elements in the trie order of `toList`.
template <class A>
class HashSetIterator {
 public:
  using value_type = A;
  using reference = const A&;
  using pointer = const A*;
  using difference_type = std::ptrdiff_t;
  using iterator_category = std::forward_iterator_tag;
  using iterator_concept = std::forward_iterator_tag;
  // A default iterator is also the end position, as `end()` returns one, so a finished walk must
  // compare equal to it.
  HashSetIterator() noexcept = default;
  explicit HashSetIterator(hm::HashMapIterator<A, platform::Unit> it) noexcept : it_(it) {}
  // Only the key of the pair is shown, and as const: an element changed in place would no longer
  // match the hash it is stored under.
  reference operator*() const noexcept { return it_->key; }
  pointer operator->() const noexcept { return &it_->key; }
  HashSetIterator& operator++() {
    ++it_;
    return *this;
  }
  HashSetIterator operator++(int) {
    HashSetIterator t = *this;
    ++it_;
    return t;
  }
  friend bool operator==(const HashSetIterator& a, const HashSetIterator& b) noexcept { return a.it_ == b.it_; }

 private:
  hm::HashMapIterator<A, platform::Unit> it_;
};

template <class A>
struct HashSet {
  using Brand1 = HashSetBrand;
  using value_type = A;
  using iterator = HashSetIterator<A>;
  using const_iterator = iterator;
  // The set's whole state. A default-made map is empty, so `HashSet<A>{}` is the empty set, and
  // the unit values carry no information.
  hm::HashMap<A, platform::Unit> asMap;
  // The elements in trie order (a forward range).
  iterator begin() const { return iterator(asMap.begin()); }
  // The end mark does not depend on `asMap`, so it is the same value for each set of this type.
  iterator end() const noexcept { return iterator(); }
};

template <class A> HashSet<A> empty() noexcept { return {}; }
inline constexpr struct SingletonFn {
  template <class A>
    requires HashableKey<A>
  auto operator()(A x) const { return HashSet<A>{hm::singleton(std::move(x), platform::unit)}; }
} singleton{};
inline constexpr struct ToMapFn {
  template <class A>
  auto operator()(const HashSet<A>& s) const { return s.asMap; }
} toMap{};
inline constexpr struct FromMapFn {
  template <class A>
  auto operator()(hm::HashMap<A, platform::Unit> m) const { return HashSet<A>{std::move(m)}; }
} fromMap{};
// Replaces the values by unit and keeps the keys where they are. No key is hashed or inserted
// again, which is why `HashableKey` is not required here.
inline constexpr struct KeysSetFn {
  template <class K, class V>
  auto operator()(const hm::HashMap<K, V>& m) const {
    return HashSet<K>{hm::replaceAll(platform::unit, m)};
  }
} keysSet{};
inline constexpr struct NullFn {
  template <class A>
  auto operator()(const HashSet<A>& s) const noexcept { return s.asMap.isEmpty(); }
} null{};
inline constexpr struct SizeFn {
  template <class A>
  auto operator()(const HashSet<A>& s) const { return s.asMap.size(); }
} size{};
inline constexpr struct MemberFn {
  template <class A>
    requires HashableKey<A>
  auto operator()(const hm::Id<A>& x, const HashSet<A>& s) const { return hm::member(x, s.asMap); }
} member{};
// An element equal to one held in a Leaf leaves the set itself (the stored element stays).
inline constexpr struct InsertFn {
  template <class A>
    requires HashableKey<A>
  HashSet<A> operator()(const hm::Id<A>& x, const HashSet<A>& s) const {
    return HashSet<A>{hm::insert(x, platform::unit, s.asMap)};
  }
  // Moving the set in gives up the caller's hold on the map, so nodes with no other owner can be
  // updated in place, while nodes shared with another set are still copied. Use it as `s =
  // insert(x, std::move(s))` and read only the returned set afterwards.
  template <class A>
    requires HashableKey<A>
  HashSet<A> operator()(const hm::Id<A>& x, HashSet<A>&& s) const {
    return HashSet<A>{hm::insert(x, platform::unit, std::move(s.asMap))};
  }
} insert{};
inline constexpr struct DeleteFn {
  template <class A>
    requires HashableKey<A>
  HashSet<A> operator()(const hm::Id<A>& x, const HashSet<A>& s) const {
    return HashSet<A>{hm::delete_(x, s.asMap)};
  }
  // Follows the same ownership rule as the moved-in `insert`: other sets sharing the nodes keep
  // their elements, and the argument is spent.
  template <class A>
    requires HashableKey<A>
  HashSet<A> operator()(const hm::Id<A>& x, HashSet<A>&& s) const {
    return HashSet<A>{hm::delete_(x, std::move(s.asMap))};
  }
} delete_{};
// Left-biased: where both sets hold equal elements, the object from `a` is kept. This shows only
// when equal elements can still be told apart. Only the left operand has a moved-in form, which
// suits an accumulator.
inline constexpr struct UnionFn {
  template <class A>
  HashSet<A> operator()(const HashSet<A>& a, const HashSet<A>& b) const {
    return HashSet<A>{hm::union_(a.asMap, b.asMap)};
  }
  template <class A>
  HashSet<A> operator()(HashSet<A>&& a, const HashSet<A>& b) const {
    return HashSet<A>{hm::union_(std::move(a.asMap), b.asMap)};
  }
} union_{};
// A left fold of `union_` in list order: the earliest set's element survives.
inline constexpr struct UnionsFn {
  template <std::ranges::input_range R>
  auto operator()(R&& sets) const {
    using S = std::decay_t<std::ranges::range_value_t<R>>;
    // Starts from the empty set, so an empty range gives the empty set. For {1,2}, {2,3} the
    // accumulator becomes {1,2} and then {1,2,3}, with the 2 of the first set. The range is walked
    // once, so a single-pass one will do.
    S acc;
    for (const auto& t : sets) acc = union_(acc, t);
    return acc;
  }
} unions{};
// Keeps the elements of `a` that are not in `b`: {1,2,3} and {2,4} give {1,3}.
inline constexpr struct DifferenceFn {
  template <class A>
  auto operator()(const HashSet<A>& a, const HashSet<A>& b) const {
    return HashSet<A>{hm::difference(a.asMap, b.asMap)};
  }
} difference{};
// The element object comes from the first Leaf the joint descent meets (a's where a has one).
inline constexpr struct IntersectionFn {
  template <class A>
  auto operator()(const HashSet<A>& a, const HashSet<A>& b) const {
    return HashSet<A>{hm::ops::intersection(a.asMap, b.asMap)};
  }
} intersection{};
inline constexpr struct IsSubsetOfFn {
  template <class A>
  auto operator()(const HashSet<A>& a, const HashSet<A>& b) const {
    // The predicate compares the two unit values, so it is constantly true and only the presence
    // of the elements decides. {1,2} against {1,2,3} gives true, the reverse gives false, and an
    // empty `a` is a subset of any `b`.
    return hm::ops::isSubmapOfBy([](platform::Unit, platform::Unit) { return true; }, a.asMap, b.asMap);
  }
} isSubsetOf{};
// The filtering rebuild: surviving Leaf nodes are the input's own.
inline constexpr struct FilterFn {
  template <class A, class P>
  auto operator()(const P& p, const HashSet<A>& s) const {
    // The cast lets `p` return any type that converts to bool, even one with an explicit
    // conversion.
    return HashSet<A>{hm::ops::filterWithKey([&p](const A& x, platform::Unit) { return static_cast<bool>(p(x)); }, s.asMap)};
  }
} filter{};
// The images of the elements, inserted in trie order.
inline constexpr struct MapFn {
  template <class A, class F>
  auto operator()(const F& f, const HashSet<A>& s) const {
    using B = std::decay_t<std::invoke_result_t<const F&, const A&>>;
    // Images hash differently from their sources, so the trie is built afresh and `B` must be
    // hashable itself. Equal images merge: `x % 2` over {1,2,3} yields the two elements 0 and 1,
    // so the result may be smaller than the input.
    hm::HashMap<B, platform::Unit> acc;
    // The accumulator is moved into each insert and assigned back at once, so it is the sole owner
    // of its new nodes and is never read while moved from.
    hm::forEachWithKey(s.asMap, [&](const A& x, platform::Unit) { acc = hm::insert(f(x), platform::unit, std::move(acc)); });
    return HashSet<B>{std::move(acc)};
  }
} map{};
inline constexpr struct ToListFn {
  // The vector follows the trie, which is neither sorted order nor the order of insertion.
  template <class A>
  auto operator()(const HashSet<A>& s) const { return hm::keys(s.asMap); }
} toList{};
// Persistent inserts in list order.
inline constexpr struct FromListFn {
  template <std::ranges::input_range R>
    requires HashableKey<std::decay_t<std::ranges::range_value_t<R>>>
  auto operator()(R&& xs) const {
    using A = std::decay_t<std::ranges::range_value_t<R>>;
    // Repeated elements collapse, so the list 3, 1, 3 gives a set of size 2.
    hm::HashMap<A, platform::Unit> acc;
    for (const auto& x : xs) acc = hm::insert(x, platform::unit, acc);
    return HashSet<A>{std::move(acc)};
  }
} fromList{};
// The primed folds are strict loops; the unprimed ones are too, unless the start is a
// platform::Lazy<B> (then lazy, as the map's: f gets the rest, or the earlier accumulator, as a
// Lazy<B>, and the result is a Lazy<B> that keeps its own copy of f).
inline constexpr struct FoldrPrimeFn {
  // Works from the last element back: for x1, x2, x3 the result is f(x1, f(x2, f(x3, z))). With
  // elements met as 1, 2, 3, z = 0 and f(x, acc) = x + 10 * acc, the accumulator goes 3, 32, 321.
  // Each result is converted to `Acc`, so `f` may return another type that converts to it.
  template <class A, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashSet<A>& s) const {
    return hm::foldrWithKey_([&f](const A& x, platform::Unit, Acc&& acc) { return Acc(f(x, std::move(acc))); }, std::move(z), s.asMap);
  }
} foldr_{};
inline constexpr struct FoldrFn {
  template <class A, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashSet<A>& s) const {
    // `f` is captured by copy, unlike in `foldr_`: with a lazy start the steps can run after this
    // call has returned, when a reference to the caller's function could dangle.
    return hm::foldrWithKey([f](const A& x, platform::Unit, Acc acc) { return Acc(f(x, std::move(acc))); }, std::move(z), s.asMap);
  }
} foldr{};
inline constexpr struct FoldlPrimeFn {
  // Works from the first element on: f(f(f(z, x1), x2), x3). With elements met as 1, 2, 3, z = 0
  // and f(acc, x) = 10 * acc + x, the accumulator goes 1, 12, 123. Capturing `f` by reference is
  // enough because the loop ends before the call returns.
  template <class A, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashSet<A>& s) const {
    return hm::foldlWithKey_([&f](Acc&& acc, const A& x, platform::Unit) { return Acc(f(std::move(acc), x)); }, std::move(z), s.asMap);
  }
} foldl_{};
inline constexpr struct FoldlFn {
  template <class A, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashSet<A>& s) const {
    // The copy of `f` is needed for the same reason as in `foldr`.
    return hm::foldlWithKey([f](Acc acc, const A& x, platform::Unit) { return Acc(f(std::move(acc), x)); }, std::move(z), s.asMap);
  }
} foldl{};

// Equal elements, whatever the insertion history.
template <class A>
bool operator==(const HashSet<A>& a, const HashSet<A>& b) {
  // Values are left out of the comparison, since a set's are all unit.
  return hm::equalKeys(a.asMap, b.asMap);
}
// The trie order of the maps: stored hashes, then elements (not the sorted element lists).
template <class A>
  requires hm::detail::Orderable<A>
platform::Ordering compare(const HashSet<A>& a, const HashSet<A>& b) {
  auto c = [](const auto& x, const auto& y) { return platform::detail::compareValues(x, y); };
  // The value comparison answers EQ each time, so the elements alone decide the order.
  return hm::cmp(c, [](platform::Unit, platform::Unit) { return platform::Ordering::EQ; }, a.asMap, b.asMap);
}
// The four operators all test for GT alone, swapping the arguments where needed: x < y asks
// whether y is greater than x. When `compare` gives EQ, `<=` and `>=` are therefore true and `<`
// and `>` false.
template <class A>
  requires hm::detail::Orderable<A>
bool operator<(const HashSet<A>& x, const HashSet<A>& y) { return compare(y, x) == platform::Ordering::GT; }
template <class A>
  requires hm::detail::Orderable<A>
bool operator<=(const HashSet<A>& x, const HashSet<A>& y) { return compare(x, y) != platform::Ordering::GT; }
template <class A>
  requires hm::detail::Orderable<A>
bool operator>(const HashSet<A>& x, const HashSet<A>& y) { return compare(x, y) == platform::Ordering::GT; }
template <class A>
  requires hm::detail::Orderable<A>
bool operator>=(const HashSet<A>& x, const HashSet<A>& y) { return y <= x; }

// `<>`, `stimes`, `mconcat` of the set semigroup and monoid.
template <class A>
HashSet<A> mappend(const HashSet<A>& a, const HashSet<A>& b) {
  return union_(a, b);
}
template <class A>
HashSet<A> operator+(const HashSet<A>& a, const HashSet<A>& b) {
  return union_(a, b);
}
// An empty list gives the empty set; otherwise the head's union with the tail's combination.
template <class A>
HashSet<A> mconcat(const std::vector<HashSet<A>>& ss) {
  HashSet<A> acc;
  // Runs from the last set to the first with the earlier set as left operand, so the earliest of
  // several equal elements survives, as in `unions`. The unsigned index is tested before 1 is
  // taken off, so it cannot wrap: for three sets the positions are 2, 1, 0.
  for (std::size_t i = ss.size(); i > 0; --i) acc = union_(ss[i - 1], acc);
  return acc;
}
template <std::integral N, class A>
HashSet<A> stimes(N n, const HashSet<A>& x) {
  // `n` goes to the map's `stimes` unchanged, so that function decides how zero and negative
  // counts are treated.
  return HashSet<A>{hm::stimes(n, x.asMap)};
}

// The reflection descriptors: data type "Data.HashSet.Internal.HashSet", its one constructor
// `fromList` (out of line in Internal.cpp).
const platform::DataType& hashSetDataType();
const platform::Constr& fromListConstr();
[[noreturn]] void gunfoldFailure();

// The set as `fromList` applied to its element list.
template <class A>
struct SetReflection {
  using Set = HashSet<A>;
  using Field = std::vector<A>;
  // A captureless object rather than a function template, so that it can be handed to `z` as a
  // value. Duplicates in the field collapse: the list 1, 1, 2 builds a set of two elements.
  static constexpr auto build = [](const Field& xs) { return internal::fromList(xs); };
  template <class Kf, class Z>
  static auto gfoldl(Kf&& k, Z&& z, const Set& s) {
    // `z` wraps the building function first, then `k` applies the result to the single field, the
    // whole element list. The elements are not visited one by one at this level.
    return k(z(build), toList(s));
  }
  template <class Kf, class Z>
  static auto gunfold(Kf&& k, Z&& z, const platform::Constr& c) {
    // Constructors are numbered from 1 and the set has just one, so any other index ends in the
    // failure exit. After the check `k` receives only the wrapped builder and has to supply the
    // field itself.
    if (c.index() != 1) gunfoldFailure();
    return k(z(build));
  }
  template <class F>
  static Set gmapT(F&& f, const Set& s) {
    // `f` transforms the list as a whole, and the set is rebuilt from what it returns. Changed
    // elements thus get their proper places, and any that became equal merge.
    return build(Field(f(toList(s))));
  }
  template <class F>
  static auto gmapQ(F&& f, const Set& s) {
    using R = std::decay_t<std::invoke_result_t<F&, const Field&>>;
    // One field gives one answer, so the vector has a single entry, even for an empty set.
    return std::vector<R>{f(toList(s))};
  }
  template <class F>
  static auto gmapQi(std::int64_t i, F&& f, const Set& s) {
    // Field 0 is the element list; any other index, negative ones included, goes to the failure
    // call.
    if (i != 0) hm::gmapQiFailure();
    return f(toList(s));
  }
  template <class O, class R, class F>
  static auto gmapQl(O&& o, R r, F&& f, const Set& s) {
    // With one field the fold is a single step, and the start value is the left argument of `o`.
    // `gmapQr` passes the same two values the other way round.
    return o(std::move(r), f(toList(s)));
  }
  template <class O, class R, class F>
  static auto gmapQr(O&& o, R r, F&& f, const Set& s) {
    return o(f(toList(s)), std::move(r));
  }
  template <class F>
  static auto gmapM(F&& f, const Set& s) {
    // The rebuild happens inside whatever `f` returns, through `fmap`. Copying by iterators allows
    // the inner list to be a range type other than `std::vector<A>`.
    return platform::fmap([](const auto& xs) { return build(Field(xs.begin(), xs.end())); }, f(toList(s)));
  }
  template <class F>
  static auto gmapMp(F&& f, const Set& s) {
    // There is a single field to transform, so this and `gmapMo` both give exactly the result of
    // `gmapM`.
    return gmapM(std::forward<F>(f), s);
  }
  template <class F>
  static auto gmapMo(F&& f, const Set& s) {
    return gmapM(std::forward<F>(f), s);
  }
};

}  // namespace data::hashset::internal

namespace platform {

template <class A>
  requires Hashable<A>
struct HashableInstance<data::hashset::internal::HashSet<A>> {
  static std::int64_t hashWithSalt(std::int64_t s, const data::hashset::internal::HashSet<A>& x) {
    // A set hashes exactly as its `toMap` does under the same salt. Changing the map's hash
    // changes the set's as well.
    return platform::hashWithSalt(s, x.asMap);
  }
};
template <>
struct Hashable1Instance<data::hashset::internal::HashSetBrand> {
  template <class H, class A>
  static std::int64_t liftHashWithSalt(H&& h, std::int64_t s, const data::hashset::internal::HashSet<A>& x) {
    // The caller's `h` hashes the elements, and the unit values go through their ordinary hash.
    return Hashable2Instance<data::hashmap::internal::HashMap2Brand>::liftHashWithSalt2(
        h, [](std::int64_t salt, const Unit& u) { return platform::hashWithSalt(salt, u); }, s, x.asMap);
  }
};

// "fromList " and the element list in the element type's list form; in parentheses above 10.
template <class A>
  requires Show<A>
struct ShowInstance<data::hashset::internal::HashSet<A>> {
  // Text is appended to `out`, and what it already holds is kept. Precedence 11, the argument of
  // another constructor, gives "(fromList [...])", while 10 gives the same without parentheses.
  static void showsPrec(int d, const data::hashset::internal::HashSet<A>& s, std::string& out) {
    if (d > 10) out.push_back('(');
    out.append("fromList ");
    platform::showList(data::hashset::internal::toList(s), out);
    if (d > 10) out.push_back(')');
  }
};
template <>
struct Show1Instance<data::hashset::internal::HashSetBrand> {
  // Only the list printer `sl` is used; the element printer stays unnamed because the elements are
  // printed as one list.
  template <class SP, class SL, class A>
  static void liftShowsPrec(SP&, SL& sl, int d, const data::hashset::internal::HashSet<A>& s, std::string& out) {
    if (d > 10) out.push_back('(');
    out.append("fromList ");
    sl(data::hashset::internal::toList(s), out);
    if (d > 10) out.push_back(')');
  }
};
template <>
struct Eq1Instance<data::hashset::internal::HashSetBrand> {
  // `eq` compares an `A` with a `B`, so the two sets may have different element types.
  template <class E, class A, class B>
  static bool liftEq(E& eq, const data::hashset::internal::HashSet<A>& a, const data::hashset::internal::HashSet<B>& b) {
    return data::hashmap::internal::equalKeys1(eq, a.asMap, b.asMap);
  }
};
template <>
struct Ord1Instance<data::hashset::internal::HashSetBrand> {
  template <class C, class A, class B>
  static Ordering liftCompare(C& c, const data::hashset::internal::HashSet<A>& a, const data::hashset::internal::HashSet<B>& b) {
    // As in `compare`, unit values tie, and `c` alone ranks the elements, which may be of two
    // types.
    return data::hashmap::internal::cmp(c, [](Unit, Unit) { return Ordering::EQ; }, a.asMap, b.asMap);
  }
};

// "fromList" and an element list, at precedence at most 10, inside any parentheses; built with
// fromList, so duplicates follow its rules.
template <class A>
  requires Hashable<A> && Read<A>
struct ReadInstance<data::hashset::internal::HashSet<A>> {
  static ReadPrec<data::hashset::internal::HashSet<A>> readPrec() {
    // The element list is parsed completely before `fmap` turns it into a set, so a text that
    // fails halfway yields no partial set.
    return parens(prec(10, expectIdent("fromList").then(step(platform::readListPrec<A>())).fmap([](std::vector<A> xs) {
      return data::hashset::internal::fromList(xs);
    })));
  }
};

template <>
struct FoldableInstance<data::hashset::internal::HashSetBrand> {
  // Goes through the primed fold, so this is a strict loop whatever the type of `z`. The
  // accumulator is moved from step to step and not copied.
  template <class F, class B, class A>
  static B foldr(F&& f, B z, const data::hashset::internal::HashSet<A>& s) {
    return data::hashset::internal::foldr_([&f](const A& x, B acc) { return B(f(x, std::move(acc))); }, std::move(z), s);
  }
  template <class F, class B, class A>
  static B foldl(F&& f, B z, const data::hashset::internal::HashSet<A>& s) {
    return data::hashset::internal::foldl_([&f](B acc, const A& x) { return B(f(std::move(acc), x)); }, std::move(z), s);
  }
  // Nested as the trie, like the map's.
  template <class F, class A>
  static auto foldMap(F&& f, const data::hashset::internal::HashSet<A>& s) {
    using M = std::decay_t<std::invoke_result_t<F&, const A&>>;
    // Partial results are combined along the trie's nodes and not in one chain from the left or
    // right, so the outcome relies on `sappend` being associative. An empty set gives `mempty`.
    return data::hashmap::internal::foldMapWithKey([](const M& a, M b) { return M(sappend(a, std::move(b))); }, mempty<M>(),
                                                   [&f](const A& x, const Unit&) { return M(f(x)); }, s.asMap);
  }
  template <class A>
  static std::vector<A> toList(const data::hashset::internal::HashSet<A>& s) {
    return data::hashset::internal::toList(s);
  }
  template <class A>
  static std::int64_t length(const data::hashset::internal::HashSet<A>& s) {
    return s.asMap.size();
  }
  template <class A>
  static bool null(const data::hashset::internal::HashSet<A>& s) {
    return s.asMap.isEmpty();
  }
  template <class P, class A>
  static bool any(P&& p, const data::hashset::internal::HashSet<A>& s) {
    bool found = false;
    // The callback's result says whether to go on, so a hit returns false and ends the walk. With
    // elements met as 1, 2, 3 and a test for 2, the first call returns true, the second sets
    // `found` and returns false, and 3 is not tested. An empty set leaves `found` false.
    data::hashmap::internal::forEachWithKey(s.asMap, [&](const A& x, const Unit&) { return !(found = static_cast<bool>(p(x))); });
    return found;
  }
  template <class P, class A>
  static bool all(P&& p, const data::hashset::internal::HashSet<A>& s) {
    // All pass exactly when none fails, so the walk stops at the first failing element, and an
    // empty set gives true.
    return !any([&p](const A& x) { return !static_cast<bool>(p(x)); }, s);
  }
};

template <class A>
  requires NFData<A>
struct NFDataInstance<data::hashset::internal::HashSet<A>> {
  static void rnf(const data::hashset::internal::HashSet<A>& s) { platform::rnf(s.asMap); }
};
template <>
struct NFData1Instance<data::hashset::internal::HashSetBrand> {
  template <class R, class A>
  static void liftRnf(R& r, const data::hashset::internal::HashSet<A>& s) {
    // This callback returns nothing, unlike the one in `any`, so no element is skipped. `r` forces
    // the element, the platform's own `rnf` the unit.
    data::hashmap::internal::forEachWithKey(s.asMap, [&r](const A& x, const Unit& u) {
      r(x);
      platform::rnf(u);
    });
  }
};

template <class A>
  requires Hashable<A>
struct SemigroupInstance<data::hashset::internal::HashSet<A>> {
  using Set = data::hashset::internal::HashSet<A>;
  static Set sappend(const Set& a, const Set& b) { return data::hashset::internal::union_(a, b); }
  // s1 <> (s2 <> (... <> sn)).
  static Set sconcat(const NonEmpty<Set>& xs) {
    // The head must come first, because `mconcat` prefers the element objects of earlier sets.
    // Copying a set into the vector shares its nodes and does not duplicate the elements.
    std::vector<Set> all{xs.head};
    all.insert(all.end(), xs.tail.begin(), xs.tail.end());
    return data::hashset::internal::mconcat(all);
  }
  template <std::integral N>
  static Set stimes(N n, const Set& x) {
    // The qualified name is needed: a plain `stimes` would find this member and call itself.
    return data::hashset::internal::stimes(n, x);
  }
};
template <class A>
  requires Hashable<A>
struct MonoidInstance<data::hashset::internal::HashSet<A>> {
  using Set = data::hashset::internal::HashSet<A>;
  // The identity of `sappend`: a union with the empty set has the other operand's elements.
  static Set mempty() { return Set(); }
  template <class R>
  static Set mconcat(R&& ss) {
    // Gathers the range into the vector that the set's `mconcat` takes. The vector constructor
    // needs `begin` and `end` of one type, and an empty range gives the empty set.
    std::vector<Set> all(std::ranges::begin(ss), std::ranges::end(ss));
    return data::hashset::internal::mconcat(all);
  }
};

template <class A>
  requires Hashable<A>
struct IsListInstance<data::hashset::internal::HashSet<A>> {
  using Item = A;
  using Set = data::hashset::internal::HashSet<A>;
  static Set fromList(std::vector<A> xs) { return data::hashset::internal::fromList(xs); }
  // The count is ignored.
  static Set fromListN(std::int64_t, std::vector<A> xs) { return data::hashset::internal::fromList(xs); }
  // Converting a list to a set and back may shorten and reorder it, while going from a set to a
  // list and back gives an equal set.
  static std::vector<A> toList(const Set& s) { return data::hashset::internal::toList(s); }
};

template <class A>
  requires Hashable<A>
struct DataInstance<data::hashset::internal::HashSet<A>> : data::hashset::internal::SetReflection<A> {
  // The argument is ignored, as the descriptor depends on the type alone. The traversals come from
  // the `SetReflection` base, and these two functions complete the instance.
  static DataType dataTypeOf(const data::hashset::internal::HashSet<A>&) { return data::hashset::internal::hashSetDataType(); }
  static Constr toConstr(const data::hashset::internal::HashSet<A>&) { return data::hashset::internal::fromListConstr(); }
};

template <class A>
struct TypeName<data::hashset::internal::HashSet<A>> {
  static constexpr std::string_view package = "hamtory";
  // Module and name joined by a dot spell the data type name given in `hashSetDataType`, so a
  // rename has to change both places.
  static constexpr std::string_view module = "Data.HashSet.Internal";
  static constexpr std::string_view name = "HashSet";
  using arguments = TypeList<A>;
};

}  // namespace platform

namespace data::hashset::internal {
// The text form ("fromList [...]") on a stream.
template <class A>
  requires platform::Show<HashSet<A>>
std::ostream& operator<<(std::ostream& os, const HashSet<A>& s) {
  // The operator sits in the set's own namespace, so argument-dependent lookup finds it wherever a
  // set is streamed. It comes after the `ShowInstance` specialisation that its constraint depends
  // on.
  return os << platform::show(s);
}
}  // namespace data::hashset::internal
