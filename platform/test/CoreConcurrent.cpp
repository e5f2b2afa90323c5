// Tests of concurrent code; this file also forms the ThreadSanitizer executable.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(Concurrency, Placeholder) {
  std::atomic<int> n{0};
  std::vector<std::thread> ts;
  for (int i = 0; i < 4; ++i) ts.emplace_back([&] { n.fetch_add(1); });
  for (auto& t : ts) t.join();
  EXPECT_EQ(n.load(), 4);
}
