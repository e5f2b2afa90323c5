#pragma once
// The persistent hash set: a HashMap from the elements to the unit value, sharing its structure
// (converting between a set and its map copies nothing).
#include <cstdint>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"

namespace data::hashset::internal {

namespace hm = data::hashmap::internal;

template <class A>
struct HashSet {
  hm::HashMap<A, platform::Unit> asMap;
};

template <class A> HashSet<A> empty() noexcept { return {}; }
inline constexpr auto singleton = []<class A>(A x) { return HashSet<A>{hm::singleton(std::move(x), platform::unit)}; };
inline constexpr auto toMap = []<class A>(const HashSet<A>& s) { return s.asMap; };
inline constexpr auto fromMap = []<class A>(hm::HashMap<A, platform::Unit> m) { return HashSet<A>{std::move(m)}; };
inline constexpr auto keysSet = []<class K, class V>(const hm::HashMap<K, V>& m) {
  return HashSet<K>{hm::replaceAll(platform::unit, m)};
};
inline constexpr auto null = []<class A>(const HashSet<A>& s) noexcept { return s.asMap.isEmpty(); };
inline constexpr auto size = []<class A>(const HashSet<A>& s) { return s.asMap.size(); };
inline constexpr auto member = []<class A>(const hm::Id<A>& x, const HashSet<A>& s) { return hm::member(x, s.asMap); };
// An element equal to one held in a Leaf leaves the set itself (the stored element stays).
inline constexpr auto insert = []<class A>(const hm::Id<A>& x, HashSet<A> s) {
  return HashSet<A>{hm::insert(x, platform::unit, std::move(s.asMap))};
};
inline constexpr auto delete_ = []<class A>(const hm::Id<A>& x, const HashSet<A>& s) {
  return HashSet<A>{hm::delete_(x, s.asMap)};
};
inline constexpr auto union_ = []<class A>(const HashSet<A>& a, const HashSet<A>& b) {
  return HashSet<A>{hm::union_(a.asMap, b.asMap)};
};
// A left fold of `union_` in list order: the earliest set's element survives.
inline constexpr auto unions = []<std::ranges::input_range R>(R&& sets) {
  using S = std::ranges::range_value_t<R>;
  S acc;
  for (const auto& t : sets) acc = union_(acc, t);
  return acc;
};
inline constexpr auto difference = []<class A>(const HashSet<A>& a, const HashSet<A>& b) {
  return HashSet<A>{hm::difference(a.asMap, b.asMap)};
};
inline constexpr auto intersection = []<class A>(const HashSet<A>& a, const HashSet<A>& b) {
  return HashSet<A>{hm::intersection(a.asMap, b.asMap)};
};
inline constexpr auto isSubsetOf = []<class A>(const HashSet<A>& a, const HashSet<A>& b) {
  return hm::isSubmapOfBy([](platform::Unit, platform::Unit) { return true; }, a.asMap, b.asMap);
};
inline constexpr auto filter = []<class A, class P>(const P& p, const HashSet<A>& s) {
  return HashSet<A>{hm::filterWithKey([&p](const A& x, platform::Unit) { return static_cast<bool>(p(x)); }, s.asMap)};
};
// The images of the elements, inserted in trie order.
inline constexpr auto map = []<class A, class F>(const F& f, const HashSet<A>& s) {
  using B = std::decay_t<std::invoke_result_t<const F&, const A&>>;
  hm::HashMap<B, platform::Unit> acc;
  hm::forEachWithKey(s.asMap, [&](const A& x, platform::Unit) { acc = hm::insert(f(x), platform::unit, std::move(acc)); });
  return HashSet<B>{std::move(acc)};
};
inline constexpr auto toList = []<class A>(const HashSet<A>& s) { return hm::keys(s.asMap); };
// Persistent inserts in list order.
inline constexpr auto fromList = []<std::ranges::input_range R>(R&& xs) {
  using A = std::decay_t<std::ranges::range_value_t<R>>;
  hm::HashMap<A, platform::Unit> acc;
  for (const auto& x : xs) acc = hm::insert(x, platform::unit, acc);
  return HashSet<A>{std::move(acc)};
};
inline constexpr auto foldr_ = []<class A, class Acc, class F>(const F& f, Acc z, const HashSet<A>& s) {
  return hm::foldrWithKey([&f](const A& x, platform::Unit, Acc&& acc) { return f(x, std::move(acc)); }, std::move(z), s.asMap);
};
inline constexpr auto foldr = foldr_;
inline constexpr auto foldl_ = []<class A, class Acc, class F>(const F& f, Acc z, const HashSet<A>& s) {
  return hm::foldlWithKey([&f](Acc&& acc, const A& x, platform::Unit) { return f(std::move(acc), x); }, std::move(z), s.asMap);
};
inline constexpr auto foldl = foldl_;

template <class A>
bool operator==(const HashSet<A>& a, const HashSet<A>& b) {
  return hm::equalKeys(a.asMap, b.asMap);
}
template <class A>
platform::Ordering compare(const HashSet<A>& a, const HashSet<A>& b) {
  auto c = [](const auto& x, const auto& y) { return platform::detail::compareValues(x, y); };
  return hm::cmp(c, [](platform::Unit, platform::Unit) { return platform::Ordering::EQ; }, a.asMap, b.asMap);
}

}  // namespace data::hashset::internal

template <class A>
  requires platform::Hashable<A>
struct platform::HashableInstance<data::hashset::internal::HashSet<A>> {
  static std::int64_t hashWithSalt(std::int64_t s, const data::hashset::internal::HashSet<A>& x) {
    return platform::hashWithSalt(s, x.asMap);
  }
};
template <class A>
  requires platform::Show<A>
struct platform::ShowInstance<data::hashset::internal::HashSet<A>> {
  static void showsPrec(int d, const data::hashset::internal::HashSet<A>& s, std::string& out) {
    if (d > 10) out.push_back('(');
    out.append("fromList ");
    platform::showList(data::hashset::internal::toList(s), out);
    if (d > 10) out.push_back(')');
  }
};
template <class A>
  requires platform::NFData<A>
struct platform::NFDataInstance<data::hashset::internal::HashSet<A>> {
  static void rnf(const data::hashset::internal::HashSet<A>& s) { platform::rnf(s.asMap); }
};
