// The powers-of-ten table forced from several threads at once: every thread sees each
// power whole (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Utils.hpp"

TEST(PowersConcurrent, EverySlotReadsTheSameFromManyThreads) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 324; ++i) {
        const int k = (i * 37 + t * 11) % 324;
        if (utils::magnitude<platform::Integer>(k) != platform::pow(platform::Integer(10), static_cast<std::uint64_t>(k)))
          ++wrong[static_cast<std::size_t>(t)];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}
