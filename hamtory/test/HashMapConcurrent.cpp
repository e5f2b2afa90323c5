#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Debug.hpp"

namespace {
// Keys that all share one hash word (a large, indexed Collision).
struct Crowd {
  std::int64_t id = 0;
  bool operator==(const Crowd&) const = default;
};
}  // namespace
template <>
struct platform::HashableInstance<Crowd> {
  static std::int64_t hash(const Crowd&) { return 42; }
  static std::int64_t hashWithSalt(std::int64_t s, const Crowd& k) { return hashWord(s, static_cast<std::uint64_t>(k.id)); }
};

namespace hm = data::hashmap::internal;
using IMap = hm::HashMap<std::int64_t, std::int64_t>;

namespace {

// One map shared by several threads: each reads it, derives its own versions (including
// moved-in updates of its private copies) and drops them, while the shared map stays intact.
TEST(HashMapConcurrent, SharedMapsStayIntact) {
  std::vector<std::pair<std::int64_t, std::int64_t>> kvs;
  for (std::int64_t i = 0; i < 4000; ++i) kvs.push_back({i, i * 2});
  const IMap shared = hm::fromList(kvs);
  std::vector<std::thread> threads;
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      IMap mine = shared;  // shared nodes: updates must copy
      // The second round rewrites leaves and nodes this thread made itself, in place.
      for (int round = 0; round < 2; ++round)
        for (std::int64_t i = 0; i < 4000; i += 3) mine = hm::insert(i, -t - round, std::move(mine));
      for (std::int64_t i = 1; i < 4000; i += 7) mine = hm::delete_(i, mine);
      bool good = true;
      for (std::int64_t i = 0; i < 4000; ++i) good = good && hm::lookup(i, shared) == std::optional<std::int64_t>(i * 2);
      good = good && hm::size(mine) > 0 && hm::lookup(std::int64_t{3}, mine) == std::optional<std::int64_t>(-t - 1);
      ok[static_cast<std::size_t>(t)] = good ? 1 : 0;
    });
  }
  for (auto& th : threads) th.join();
  for (int v : ok) EXPECT_EQ(v, 1);
  EXPECT_EQ(hm::size(shared), 4000);
  EXPECT_TRUE(std::holds_alternative<hm::debug::Valid>(hm::debug::valid(shared)));
  for (std::int64_t i = 0; i < 4000; ++i) ASSERT_EQ(hm::lookup(i, shared), std::optional<std::int64_t>(i * 2));
}

// Every writer given a copy of a shared map by rvalue, from several threads at once, including
// in-place appends to a large Collision the thread made its own: the shared map never changes.
TEST(HashMapConcurrent, RvalueWritersOnSharedMaps) {
  using CMap = hm::HashMap<Crowd, std::int64_t>;
  std::vector<std::pair<Crowd, std::int64_t>> kvs;
  for (std::int64_t i = 0; i < 500; ++i) kvs.push_back({Crowd{i}, i});
  const CMap shared = hm::fromList(kvs);
  std::vector<int> ok(4, 0);
  std::vector<std::thread> threads;
  auto plus = [](std::int64_t a, std::int64_t b) { return a + b; };
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      CMap mine = shared;
      for (std::int64_t i = 0; i < 500; i += 5) mine = hm::adjust([](std::int64_t v) { return v + 1000; }, Crowd{i}, std::move(mine));
      for (std::int64_t i = 500; i < 700; ++i) mine = hm::insertWith(plus, Crowd{i}, std::int64_t{t}, std::move(mine));
      for (std::int64_t i = 1; i < 500; i += 5) mine = hm::delete_(Crowd{i}, std::move(mine));
      mine = hm::union_(std::move(mine), shared);
      bool good = hm::size(mine) == 700 - 100 + 100 && *hm::lookup(Crowd{0}, mine) == 1000 && *hm::lookup(Crowd{1}, mine) == 1 &&
                  *hm::lookup(Crowd{650}, mine) == t;
      for (std::int64_t i = 0; i < 500; ++i) good = good && *hm::lookup(Crowd{i}, shared) == i;
      ok[static_cast<std::size_t>(t)] = good ? 1 : 0;
    });
  }
  for (auto& th : threads) th.join();
  for (int v : ok) EXPECT_EQ(v, 1);
  EXPECT_EQ(hm::size(shared), 500);
}

}  // namespace
