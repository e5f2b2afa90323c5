// Parsers of the instances are built once, on first use; threads that read and show the same
// types at the same time share them.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/Read.hpp"
#include "Platform/Show.hpp"

namespace {

TEST(ShowReadConcurrent, FirstUseFromManyThreads) {
  using T = std::vector<std::pair<std::optional<int>, platform::Either<std::string, double>>>;
  const std::string text = "[(Just (-1),Left \"a\\n\"),(Nothing,Right 2.5e-3)]";
  std::vector<std::thread> threads;
  std::vector<std::string> shown(8);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < 50; ++k) shown[i] = platform::show(platform::read<T>(text));
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& s : shown) EXPECT_EQ(s, "[(Just (-1),Left \"a\\n\"),(Nothing,Right 2.5e-3)]");
}

}  // namespace
