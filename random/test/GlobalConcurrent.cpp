// The process-wide generator and the shared handles under threads: no update is lost, so the
// final state equals a sequential replay and the drawn words are exactly the replay's.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <System/Random.hpp>
#include <System/Random/Stateful.hpp>

using namespace system_::random;
using namespace system_::random::stateful;

namespace {

// With 2000 draws per thread the full test takes 16000 words; the tests that use a quarter take
// 500 per thread, 4000 in all.
constexpr int threads = 8;
constexpr int perThread = 2000;

// Runs f(t) at once in all threads and returns when they have finished. The callable is shared by
// reference, so it must write only to slots owned by t or to synchronised objects. An exception
// leaving f would end the process.
template <class F>
void inThreads(F&& f) {
  // Threads spin on this flag until all have been started, so that their work overlaps and does
  // not run one thread after another.
  std::atomic<bool> go{false};
  std::vector<std::thread> ts;
  for (int t = 0; t < threads; ++t)
    ts.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      f(t);
    });
  go = true;
  // Joining keeps go and f alive for as long as the threads use them, and makes their writes
  // visible to the caller.
  for (auto& t : ts) t.join();
}

// The words of n successive genWord64 steps from g, sorted, and the final generator.
std::pair<std::vector<std::uint64_t>, StdGen> replay(StdGen g, int n) {
  std::vector<std::uint64_t> ws;
  for (int i = 0; i < n; ++i) {
    auto [w, g2] = genWord64(g);
    ws.push_back(w);
    g = g2;
  }
  // Which thread receives which word depends on scheduling, so both sides are sorted and compared
  // as collections.
  std::sort(ws.begin(), ws.end());
  return {ws, g};
}

TEST(GlobalConcurrent, FirstUseCreatesOneGenerator) {
  std::vector<StdGen> seen(threads);
  // The vector has its full size beforehand and each thread assigns its own element, so no lock is
  // needed.
  inThreads([&](int t) { seen[t] = getStdGen(); });
  for (const StdGen& g : seen) EXPECT_EQ(g, seen[0]);
}

TEST(GlobalConcurrent, DrawsThroughTheGlobalHandleLoseNoUpdate) {
  const StdGen start = mkStdGen(11);
  setStdGen(start);
  std::vector<std::vector<std::uint64_t>> words(threads);
  inThreads([&](int t) {
    // Each thread appends to its own inner vector; the global handle is the one thing contended
    // for.
    for (int i = 0; i < perThread; ++i) words[t].push_back(uniformWord64(globalStdGen()));
  });
  std::vector<std::uint64_t> all;
  for (auto& w : words) all.insert(all.end(), w.begin(), w.end());
  std::sort(all.begin(), all.end());
  auto [expected, final] = replay(start, threads * perThread);
  // A lost update would hand the same word to two threads and leave the final state short of 16000
  // steps.
  EXPECT_EQ(all, expected);
  EXPECT_EQ(getStdGen(), final);
}

TEST(GlobalConcurrent, ProcessWideOperationsEachOneAtomicStep) {
  const StdGen start = mkStdGen(12);
  setStdGen(start);
  // Counts finished draws. Both kinds of draw advance the generator by one 64-bit step, so the
  // final state depends on this total and not on their order.
  std::atomic<int> drawn{0};
  inThreads([&](int t) {
    for (int i = 0; i < perThread / 4; ++i) {
      if (t % 2 == 0) (void)randomIO<std::uint64_t>();
      else (void)getStdRandom([](const StdGen& g) { return genWord64(g); });
      ++drawn;
      (void)getStdGen();  // plain reads never see a torn generator
    }
  });
  EXPECT_EQ(getStdGen(), replay(start, drawn.load()).second);
}

TEST(GlobalConcurrent, SharedAtomicHandleAndTransactionalHandle) {
  const StdGen start = mkStdGen(13);
  auto h = newAtomicGenM(start);
  auto tg = newTGenMIO(start);
  std::vector<std::vector<std::uint64_t>> a(threads), b(threads);
  inThreads([&](int t) {
    for (int i = 0; i < perThread / 4; ++i) {
      a[t].push_back(uniformWord64(h));
      // A transaction may run its body again after a conflict. The append stays outside it, so one
      // committed draw adds one word.
      b[t].push_back(platform::stm::atomically([&] { return uniformWord64(tg); }));
    }
  });
  // Both handles began at the same generator and served the same number of draws, so one replay
  // describes both.
  for (auto* words : {&a, &b}) {
    std::vector<std::uint64_t> all;
    for (auto& w : *words) all.insert(all.end(), w.begin(), w.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, replay(start, threads * (perThread / 4)).first);
  }
  EXPECT_EQ(freezeGen(h).unAtomicGen, replay(start, threads * (perThread / 4)).second);
  EXPECT_EQ(tg.unTGenM.readTVarIO(), replay(start, threads * (perThread / 4)).second);
}

}  // namespace
