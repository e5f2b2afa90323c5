// Tries deeper than any hash allows, built through the checked node factories (a chain of
// one-child BitmapIndexed nodes, which `valid` rejects): no walk and no destructor may crash
// on one, on a small stack. A walk either gives its answer or refuses the trie with the
// error the iterator gives, and dropping the trie frees it without recursion.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Internal/Instances.hpp"
#include "Data/HashMap/Internal/Ops.hpp"
#include "Data/HashMap/Internal/Strict.hpp"
#include "FamilyTest/SmallStack.hpp"
#include "Platform/Show.hpp"

namespace hm = data::hashmap::internal;
namespace dbg = data::hashmap::internal::debug;
namespace ops = data::hashmap::internal::ops;
namespace st = data::hashmap::internal::strict;
using Map = hm::HashMap<std::int64_t, std::int64_t>;

namespace {

constexpr std::int64_t levels = 1'000'000;

// Two leaves at the bottom (keys 0 and 1, at indices 0 and 1), under `levels` one-child nodes.
Map chain() {
  Map t = Map::BitmapIndexed(0b11, hm::array::pair(Map::Leaf(0, 0, 10), Map::Leaf(1, 1, 11)));
  for (std::int64_t i = 0; i < levels; ++i) t = Map::BitmapIndexed(0b1, hm::array::singleton(std::move(t)));
  return t;
}

// Runs f; a refusal of the trie (a platform error naming the depth) is a clean outcome.
void walks(const std::string& name, const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("deeper than its hash allows"), std::string::npos) << name << ": " << e.what();
  }
}

TEST(DeepTrie, WalksAndDropsWithoutGrowingTheStack) {
  family_test::onSmallStack([] {
    const Map a = chain(), b = chain();
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"size", [&] { EXPECT_EQ(hm::size(a), 2); }},
        {"==", [&] { EXPECT_TRUE(a == b); }},
        {"== of one map", [&] { EXPECT_TRUE(a == a); }},
        {"compare", [&] { (void)hm::compare(a, b); }},
        {"hash", [&] { (void)platform::hash(a); }},
        {"show", [&] { (void)platform::show(a); }},
        {"toList", [&] { (void)hm::toList(a); }},
        {"keys", [&] { (void)hm::keys(a); }},
        {"elems", [&] { (void)hm::elems(a); }},
        {"foldr", [&] { (void)hm::foldr([](std::int64_t x, std::int64_t acc) { return x + acc; }, std::int64_t{0}, a); }},
        {"foldl'", [&] { (void)hm::foldl_([](std::int64_t acc, std::int64_t x) { return x + acc; }, std::int64_t{0}, a); }},
        {"iteration", [&] { for (const auto& p : a) (void)p; }},
        {"map", [&] { (void)hm::map([](std::int64_t x) { return x + 1; }, a); }},
        {"valid", [&] { (void)dbg::valid(a); }},
        {"rnf", [&] { platform::rnf(a); }},
        {"union", [&] { (void)hm::union_(a, b); }},
        {"difference", [&] { (void)hm::difference(a, b); }},
        {"intersection", [&] { (void)ops::intersection(a, b); }},
        {"isSubmapOf", [&] { (void)ops::isSubmapOf(a, b); }},
        {"filter", [&] { (void)ops::filter([](std::int64_t x) { return x > 10; }, a); }},
        {"mapMaybe", [&] { (void)hm::mapMaybe([](std::int64_t x) { return std::optional<std::int64_t>(x); }, a); }},
        {"strict map", [&] { (void)st::map([](std::int64_t x) { return x + 1; }, a); }},
        {"strict unionWith", [&] { (void)st::unionWith([](std::int64_t x, std::int64_t) { return x; }, a, b); }},
    };
    for (const auto& [name, f] : cases) walks(name, f);
  });
}

}  // namespace
