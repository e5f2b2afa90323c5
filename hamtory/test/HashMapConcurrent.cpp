#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Debug.hpp"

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

}  // namespace
