#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/LazyText.hpp"
#include "Platform/Text.hpp"

namespace {
using namespace platform;

// Copies, slices and cuts of one text made and dropped on several threads at once share one
// reference count; the buffer must stay intact until the last of them is gone.
TEST(TextConcurrent, SharedStorageAcrossThreads) {
  const Text text = Text::replicate(1000, "word \xC3\xA9t\xC3\xA9 ");
  const std::size_t words = text.words().size();
  std::vector<std::thread> threads;
  std::vector<std::size_t> seen(4, 0);
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      std::vector<Text> kept;
      for (int i = 0; i < 200; ++i) {
        Text copy = text;
        kept.push_back(copy.slice(static_cast<std::size_t>(i) * 11, 11));
        if (kept.size() > 8) kept.erase(kept.begin());
      }
      const Text local = kept.back();
      kept.clear();
      seen[k] = lazyWords(text).length() + (local == Text("word \xC3\xA9t\xC3\xA9 ") ? 0 : 1);
    });
  }
  for (auto& t : threads) t.join();
  for (std::size_t n : seen) EXPECT_EQ(n, words);
}

}  // namespace
