#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "System/ProgressBar.hpp"

namespace pb = system_::progressbar;

namespace {

// Eight threads add to one bar; every change applies to the one before, the final count is
// exact, and drawings never interleave: the output is whole lines, one of them final.
TEST(ProgressBarConcurrent, EightThreadsReachTheExactTotal) {
  constexpr int threads = 8, perThread = 2000;
  auto h = platform::Handle::memory();
  pb::Style<std::monostate> s = pb::defStyle();
  s.styleWidth = pb::ConstantWidth{20};
  s.stylePostfix = pb::exact();
  auto bar = pb::hNewProgressBar(h, s, 1000.0, pb::Progress<std::monostate>{0, threads * perThread, {}});
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i)
    pool.emplace_back([bar] {
      for (int k = 0; k < perThread; ++k) pb::incProgress(bar, 1);
    });
  for (auto& t : pool) t.join();
  EXPECT_EQ(bar.pbStateMv->state.stProgress.progressDone, threads * perThread);
  std::string out = h.contents();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(out.find('\n'), out.size() - 1);  // exactly one final line
  const std::string last = "[======] 16000/16000\n";
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  // Every drawing is a whole line of the same width (nothing interleaved).
  std::size_t start = 0, drawings = 0;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] == '\r' || out[i] == '\n') {
      EXPECT_EQ(i - start, last.size() - 1);
      start = i + 1;
      ++drawings;
    }
  EXPECT_EQ(h.flushCount(), drawings);
}

}  // namespace
