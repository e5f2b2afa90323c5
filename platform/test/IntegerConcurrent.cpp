#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/Integer.hpp"

namespace {
using platform::Integer;

// A big value's GMP number is shared by its copies; threads that copy, use and drop copies
// of one value must neither race on the count nor free it early.
TEST(IntegerConcurrent, CopiesOfOneBigValueAcrossThreads) {
  const Integer shared = Integer::fromString("-123456789012345678901234567890123456789");
  std::vector<std::thread> threads;
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      int good = 0;
      for (int i = 0; i < 20000; ++i) {
        Integer copy = shared;
        Integer moved = std::move(copy);
        if ((moved + 1) - 1 == shared) ++good;
      }
      ok[t] = good;
    });
  }
  for (auto& th : threads) th.join();
  for (int good : ok) EXPECT_EQ(good, 20000);
  EXPECT_EQ(shared.toString(), "-123456789012345678901234567890123456789");
}

}  // namespace
