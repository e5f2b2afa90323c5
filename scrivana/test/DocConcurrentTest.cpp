#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Scrivana/Internal.hpp"
#include "Scrivana/Render/String.hpp"

namespace {
using namespace scrivana::internal;
using D = Doc<>;

// A shared deferred document is computed once however many threads inspect it at once, and
// they all see the same node; constant documents likewise.
TEST(DocConcurrent, DeferredAndConstantsAreComputedOnce) {
  std::atomic<int> calls{0};
  D d = D::defer([&] {
    calls.fetch_add(1);
    return hsep(std::vector<D>{D::Char('a'), D::Char('b')});
  });
  D shared = vsep(std::vector<D>(1000, d));
  std::vector<std::thread> ts;
  std::vector<const void*> seen(8);
  std::vector<const void*> trues(8);
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&, i] {
      D cur = shared;
      while (cur.kind() == DocKind::Cat) cur = cur.second().second();
      seen[static_cast<std::size_t>(i)] = d.identity();
      trues[static_cast<std::size_t>(i)] = pretty(true).identity();
      D copy = line;  // shared primitive nodes: no counts taken
      (void)copy;
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(calls.load(), 1);
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(seen[static_cast<std::size_t>(i)], seen[0]);
    EXPECT_EQ(trues[static_cast<std::size_t>(i)], trues[0]);
  }
}
// Nodes made on threads that have ended, shared between threads and dropped anywhere (the
// sanitizer build catches a node freed too early or never).
TEST(DocConcurrent, NodesOutliveTheThreadsThatMadeThem) {
  std::vector<D> made(8);
  std::vector<std::thread> ts;
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&, i] {
      std::vector<D> words;
      for (int k = 0; k < 20000; ++k) words.push_back(D(std::to_string(i * 100000 + k)));
      made[static_cast<std::size_t>(i)] = group(vsep(words));
    });
  for (auto& t : ts) t.join();
  // Each thread lays out and drops another's document, and one made on the main thread.
  std::vector<std::string> out(8);
  D mine = hsep(std::vector<D>(1000, D("m")));
  ts.clear();
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&, i] {
      D d = std::move(made[static_cast<std::size_t>((i + 1) % 8)]) + mine;
      out[static_cast<std::size_t>(i)] = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, d));
    });
  for (auto& t : ts) t.join();
  mine = D();
  for (int i = 0; i < 8; ++i) {
    const std::string first = std::to_string(((i + 1) % 8) * 100000) + "\n";
    EXPECT_EQ(out[static_cast<std::size_t>(i)].substr(0, first.size()), first);
  }
}
// A group of a document nothing else holds lies in blocks that hold its texts too: the
// document, its parts and the texts taken out of it share the blocks between threads, and
// the blocks go with the last of them, on whichever thread drops it.
TEST(DocConcurrent, BlocksGoWithTheirLastHolderOnAnyThread) {
  std::vector<D> words;
  for (int k = 0; k < 5000; ++k) words.push_back(D("word" + std::to_string(k)));
  D shared = group(vsep(std::move(words)));
  ASSERT_TRUE(shared.second().first().node()->inBlock());
  std::vector<std::string> out(8);
  std::vector<platform::Text> texts(8);
  std::vector<D> parts(8);
  std::vector<std::thread> ts;
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&, i] {
      const auto k = static_cast<std::size_t>(i);
      D mine = shared;
      out[k] = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, mine));
      D at = mine.second();  // the choice's document: word0, then the rest
      for (int step = 0; step < i; ++step) at = at.second().second();
      texts[k] = at.first().text();
      parts[k] = at;
    });
  for (auto& t : ts) t.join();
  shared = D();
  ts.clear();
  // Half the threads drop their part first, the others their text.
  for (int i = 0; i < 8; ++i)
    ts.emplace_back([&, i] {
      const auto k = static_cast<std::size_t>(i);
      if (i % 2 == 0) parts[k] = D();
      EXPECT_EQ(texts[k], platform::Text(("word" + std::to_string(i)).c_str()));
      texts[k] = platform::Text();
      parts[k] = D();
    });
  for (auto& t : ts) t.join();
  for (const std::string& o : out) EXPECT_EQ(o.substr(0, 12), "word0\nword1\n");
}
// A group of a document given up, whose parts another thread holds too and drops while the
// blocks are being placed: what the placement decides of each part (copied into the block, or
// left where it is because it is shared) holds to the end, however the other holder's counts
// fall meanwhile. The sanitizer build catches a write past the block.
TEST(DocConcurrent, GroupOfAGivenUpDocumentWhoseSharedPartsAnotherThreadDrops) {
  constexpr int kRounds = 80;
  constexpr int kMembers = 5000;
  std::string expected;
  for (int k = 0; k < kMembers; ++k) expected += (k ? "\n" : "") + std::to_string(k);
  for (int round = 0; round < kRounds; ++round) {
    std::vector<D> items;
    for (int k = 0; k < kMembers; ++k) items.push_back(D(std::to_string(k)));
    std::vector<D> copies = items;
    std::atomic<bool> go{false};
    std::thread dropper([&] {
      while (!go.load(std::memory_order_acquire)) {
      }
      copies.clear();
    });
    D d = vsep(std::move(items));
    go.store(true, std::memory_order_release);
    D g = group(std::move(d));
    dropper.join();
    ASSERT_EQ(scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, g)), expected)
        << "round " << round;
  }
}
}  // namespace

