// Atomic reference cells and transactional variables under threads.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>

#include <atomic>
#include <functional>
#include <optional>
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

// Lists linked through a million cells of each kind: the cells used to be held through
// std::shared_ptr, so dropping the head freed them one call deeper per link. The last handles
// go on several threads at once, so the count that decides which drop frees is shared.
struct RefLink {
  int value;
  platform::Ref<std::optional<RefLink>> next;
};
struct AtomicLink {
  int value;
  platform::AtomicRef<std::optional<AtomicLink>> next;
};
struct TVarLink {
  int value;
  platform::stm::TVar<std::optional<TVarLink>> next;
};

template <class Link, class Cell>
void dropAMillionLinksOnSmallStacks(const std::function<int(const Cell&)>& secondValue) {
  constexpr int n = 1'000'000;
  std::optional<Link> list;
  family_test::onSmallStack([&] {
    for (int i = 0; i < n; ++i) list = Link{i, Cell(std::move(list))};
  });
  EXPECT_EQ(list->value, n - 1);
  EXPECT_EQ(secondValue(list->next), n - 2);
  std::vector<std::optional<Link>> copies(4, list);
  list.reset();
  std::vector<std::thread> ts;
  for (std::optional<Link>& c : copies)
    ts.emplace_back([&c] { family_test::onSmallStack([&c] { c.reset(); }); });
  for (std::thread& t : ts) t.join();
}

TEST(CellConcurrent, AMillionLinkedCellsDropOnASmallStack) {
  using platform::AtomicRef;
  using platform::Ref;
  using platform::stm::TVar;
  dropAMillionLinksOnSmallStacks<RefLink, Ref<std::optional<RefLink>>>(
      [](const Ref<std::optional<RefLink>>& r) { return r.read()->value; });
  dropAMillionLinksOnSmallStacks<AtomicLink, AtomicRef<std::optional<AtomicLink>>>(
      [](const AtomicRef<std::optional<AtomicLink>>& r) { return r.read()->value; });
  dropAMillionLinksOnSmallStacks<TVarLink, TVar<std::optional<TVarLink>>>(
      [](const TVar<std::optional<TVarLink>>& v) { return v.readTVarIO()->value; });
  // A chain that transactions extend and cut: what a commit replaces and what the log copied
  // drop in a loop too.
  family_test::onSmallStack([] {
    TVar<std::optional<TVarLink>> head(std::nullopt);
    for (int i = 0; i < 1'000'000; ++i)
      platform::stm::atomically([&] { head.write(TVarLink{i, TVar<std::optional<TVarLink>>(head.read())}); });
    EXPECT_EQ(head.readTVarIO()->value, 999'999);
    platform::stm::atomically([&] { head.write(std::nullopt); });
    EXPECT_FALSE(head.readTVarIO().has_value());
  });
}

}  // namespace
