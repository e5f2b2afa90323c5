/*
 * Runs the same operations through the lazy and the strict map interface and tells them apart by
 * values that throw when evaluated: a call that throws has forced the value, a call that returns
 * has stored it as it was. Both interfaces work on one map type, so a map made by one can be
 * passed to the other. Sizes, printed text and equality check the remaining results, including
 * those of a few set operations.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/HashMap/Lazy.hpp"
#include "Data/HashMap/Strict.hpp"
#include "Data/HashSet.hpp"

namespace {

// The module a caller names decides which interface runs.
TEST(PublicModules, LazyAndStrictChooseByModule) {
  namespace L = data::hashmap::lazy;
  namespace S = data::hashmap::strict;
  using platform::Lazy;
  // The body runs when the value is forced, so the exception marks the moment of evaluation.
  auto bad = Lazy<int>::defer([]() -> int { throw std::runtime_error("bad"); });
  L::HashMap<std::string, Lazy<int>> m = L::singleton(std::string("a"), Lazy<int>(1));
  EXPECT_NO_THROW((void)L::insert("b", bad, m));
  EXPECT_THROW((void)S::insert("b", bad, m), std::runtime_error);
  auto n = L::insert("c", Lazy<int>(3), m);
  EXPECT_EQ(L::size(n), 2);
  EXPECT_EQ(platform::show(data::hashset::fromList(std::vector<std::int64_t>{2})), "fromList [2]");
}

// The whole-map operations: the strict module evaluates what it stores, the lazy one defers.
TEST(PublicModules, WholeMapOperationsChooseByModule) {
  namespace L = data::hashmap::lazy;
  namespace S = data::hashmap::strict;
  using platform::Lazy;
  using M = L::HashMap<std::int64_t, Lazy<int>>;
  // Each call makes a new deferred value, so forcing one in a check cannot influence a later
  // check.
  auto bad = [] { return Lazy<int>::defer([]() -> int { throw std::runtime_error("bad"); }); };
  M m = L::fromList(std::vector<std::pair<std::int64_t, Lazy<int>>>{{1, Lazy<int>(1)}, {2, Lazy<int>(2)}});
  auto badPair = [&bad](const Lazy<int>&, const Lazy<int>&) { return bad(); };
  auto badMaybe = [&bad](const Lazy<int>&) { return std::optional<Lazy<int>>(bad()); };
  EXPECT_NO_THROW((void)L::intersectionWith(badPair, m, m));
  EXPECT_THROW((void)S::intersectionWith(badPair, m, m), std::runtime_error);
  EXPECT_NO_THROW((void)L::mapMaybe(badMaybe, m));
  EXPECT_THROW((void)S::mapMaybe(badMaybe, m), std::runtime_error);
  auto keepBad = [&bad](const Lazy<int>&, const Lazy<int>&) { return std::optional<Lazy<int>>(bad()); };
  EXPECT_NO_THROW((void)L::differenceWith(keepBad, m, m));
  EXPECT_THROW((void)S::differenceWith(keepBad, m, m), std::runtime_error);
  // Operations that store nothing new are shared by both modules.
  EXPECT_TRUE(S::isSubmapOfBy([](const Lazy<int>&, const Lazy<int>&) { return true; }, m, m));
  EXPECT_EQ(L::size(S::filter([](const Lazy<int>& v) { return *v == 2; }, m)), 1);
  EXPECT_EQ(L::size(L::unions(std::vector<M>{m, M()})), 2);
  // The inner map turns the Lazy values into plain ints before printing; mapKeys then moves keys 1
  // and 2 to 10 and 20.
  EXPECT_EQ(platform::show(L::mapKeys([](std::int64_t k) { return k * 10; }, L::map([](const Lazy<int>& v) { return *v; }, m))),
            "fromList [(10,1),(20,2)]");
  // {1, 2} and {2, 3} share just 2.
  auto set = data::hashset::intersection(data::hashset::fromList(std::vector<std::int64_t>{1, 2}),
                                         data::hashset::fromList(std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(set, data::hashset::singleton(std::int64_t{2}));
  EXPECT_EQ(platform::read<data::hashset::HashSet<std::int64_t>>("fromList [2]"), set);
}

}  // namespace
