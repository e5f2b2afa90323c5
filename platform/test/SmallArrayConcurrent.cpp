// Handles of one array copied and dropped from many threads: the reference count must stay
// exact and the elements must be destroyed once, by whichever thread drops the last handle.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/SmallArray.hpp"

namespace {

struct SharedTracked {
  static inline std::atomic<int> live{0};
  int v;
  explicit SharedTracked(int x) : v(x) { live.fetch_add(1, std::memory_order_relaxed); }
  SharedTracked(const SharedTracked& o) : v(o.v) { live.fetch_add(1, std::memory_order_relaxed); }
  ~SharedTracked() { live.fetch_sub(1, std::memory_order_relaxed); }
};

TEST(SmallArrayConcurrent, CopiesAndDropsFromManyThreads) {
  constexpr int threads = 8;
  constexpr int rounds = 20000;
  {
    auto shared = platform::SmallArray<SharedTracked>::filled(16, SharedTracked(3));
    std::vector<std::thread> ts;
    std::atomic<long> sum{0};
    for (int t = 0; t < threads; ++t) {
      ts.emplace_back([shared, &sum] {  // each thread starts with its own handle
        std::vector<platform::SmallArray<SharedTracked>> held;
        long local = 0;
        for (int i = 0; i < rounds; ++i) {
          held.push_back(shared);
          if (held.size() > 8) held.erase(held.begin());
          local += held.back()[static_cast<std::size_t>(i % 16)].v;
        }
        sum.fetch_add(local);
      });
    }
    for (auto& t : ts) t.join();
    EXPECT_EQ(sum.load(), 3L * threads * rounds);
    EXPECT_TRUE(shared.unique());
    EXPECT_EQ(SharedTracked::live.load(), 16);
  }
  EXPECT_EQ(SharedTracked::live.load(), 0);

  // The last handle dropped on another thread destroys the elements there.
  for (int round = 0; round < 200; ++round) {
    auto a = platform::SmallArray<SharedTracked>::filled(4, SharedTracked(1));
    std::thread t1([b = a] { (void)b[0].v; });
    std::thread t2([c = std::move(a)] { (void)c[1].v; });
    t1.join();
    t2.join();
  }
  EXPECT_EQ(SharedTracked::live.load(), 0);
}
}  // namespace
