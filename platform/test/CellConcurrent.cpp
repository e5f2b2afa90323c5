// Atomic reference cells and transactional variables under threads.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <Platform/Cell/Ref.hpp>
#include <Platform/Cell/TVar.hpp>
#include <Platform/Error.hpp>

namespace {

template <class F>
void inThreads(int n, F&& f) {
  std::vector<std::thread> ts;
  for (int t = 0; t < n; ++t) ts.emplace_back([&, t] { f(t); });
  for (auto& t : ts) t.join();
}

TEST(CellConcurrent, AtomicModifiesAreSerialised) {
  platform::AtomicRef<long> counter(0);
  inThreads(8, [&](int) {
    for (int i = 0; i < 5000; ++i) counter.modify([](const long& v) { return std::pair<int, long>{0, v + 1}; });
  });
  EXPECT_EQ(counter.read(), 8 * 5000);
}

TEST(CellConcurrent, TransactionsCommitTogetherAndAbandonOnThrow) {
  platform::stm::TVar<long> a(1000), b(0);
  inThreads(8, [&](int t) {
    for (int i = 0; i < 500; ++i) {
      if (t == 0 && i % 50 == 0) {
        EXPECT_THROW(platform::stm::atomically([&] {
                       a.write(a.read() - 1);
                       throw std::runtime_error("abandon");
                     }),
                     std::runtime_error);
      }
      platform::stm::atomically([&] {
        const long x = a.read();
        a.write(x - 1);
        b.write(b.read() + 1);
        EXPECT_EQ(a.read() + b.read(), 1000);  // never a mixture of two commits
      });
    }
  });
  EXPECT_EQ(b.readTVarIO(), 8 * 500);
  EXPECT_EQ(a.readTVarIO(), 1000 - 8 * 500);
  EXPECT_THROW(a.read(), platform::FatalError);
}

}  // namespace
