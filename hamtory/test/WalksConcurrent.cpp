/*
 * Runs whole-map operations on the same two maps from four threads at once and compares the
 * results with ones computed beforehand on the main thread. The threads read the shared maps and
 * write one flag each; the main thread joins them before it reads the flags, so the flags need no
 * lock.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Lazy.hpp"
#include "Data/HashMap/Strict.hpp"
#include "Data/HashSet.hpp"
#include "Platform/Functors.hpp"

namespace hm = data::hashmap::internal;
namespace S = data::hashmap::strict;
namespace L = data::hashmap::lazy;
using IMap = hm::HashMap<std::int64_t, std::int64_t>;

namespace {

// Whole-map walks over maps that several threads share: each thread derives the same results
// (sharing Leaf nodes and subtrees with the inputs) while the inputs stay intact.
TEST(WalksConcurrent, SharedInputs) {
  // Keys 0 to 2999 and 1500 to 4499 overlap in 1500 to 2999, hence the 1500 entries expected of
  // the intersection.
  std::vector<std::pair<std::int64_t, std::int64_t>> xs, ys;
  for (std::int64_t i = 0; i < 3000; ++i) xs.push_back({i, i});
  for (std::int64_t i = 1500; i < 4500; ++i) ys.push_back({i, -i});
  const IMap a = hm::fromList(xs), b = hm::fromList(ys);
  auto plus = [](std::int64_t x, std::int64_t y) { return x + y; };
  const IMap wantI = L::intersection(a, b), wantU = S::unionWith(plus, a, b);
  const IMap wantF = L::filter([](std::int64_t v) { return v % 2 == 0; }, a);
  // One int per thread rather than vector<bool>, which packs flags into shared words, so that
  // writes to different elements would race.
  std::vector<int> ok(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it; the captured references stay good until
    // the join below.
    threads.emplace_back([&, t] {
      bool good = L::intersection(a, b) == wantI && S::unionWith(plus, a, b) == wantU;
      good = good && L::filter([](std::int64_t v) { return v % 2 == 0; }, a) == wantF;
      good = good && S::intersectionWith(plus, a, b).size() == 1500;
      auto traversed = L::traverseWithKey([](std::int64_t, std::int64_t v) { return std::optional<std::int64_t>(v + 1); }, a);
      good = good && traversed && traversed->size() == 3000;
      good = good && L::isSubmapOf(wantI, a) && S::mapMaybe([](std::int64_t v) { return std::optional<std::int64_t>(v); }, b) == b;
      auto set = data::hashset::keysSet(a);
      good = good && data::hashset::size(data::hashset::filter([](std::int64_t x) { return x < 10; }, set)) == 10;
      ok[static_cast<std::size_t>(t)] = good ? 1 : 0;
    });
  }
  for (auto& th : threads) th.join();
  for (int v : ok) EXPECT_EQ(v, 1);
  EXPECT_EQ(a, hm::fromList(xs));
  EXPECT_TRUE(std::holds_alternative<hm::debug::Valid>(hm::debug::valid(wantU)));
}

}  // namespace
