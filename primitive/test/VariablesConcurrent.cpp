// MutVar and MVar, alone and from several threads.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Data/Primitive/MVar.hpp"
#include "Data/Primitive/MutVar.hpp"

namespace mv = data::primitive::mutvar;
namespace mb = data::primitive::mvar;

namespace {

TEST(MutVar, OperationsAndIdentity) {
  auto v = mv::newMutVar<std::string>("a");
  // The function returns the new content paired with the call's result. The size is taken from the
  // old content "a", hence 1 and not 2.
  EXPECT_EQ(mv::atomicModifyMutVar(v, [](const std::string& c) { return std::pair{c + "b", c.size()}; }), 1u);
  EXPECT_EQ(mv::readMutVar(v), "ab");
  mv::modifyMutVar_(v, [](std::string c) { return c + "c"; });
  EXPECT_EQ(mv::readMutVar(v), "abc");
  // A throwing function must leave the variable as it was, which the next read confirms.
  EXPECT_THROW(mv::modifyMutVar_(v, [](std::string) -> std::string { throw std::runtime_error("f"); }),
               std::runtime_error);
  EXPECT_EQ(mv::readMutVar(v), "abc");
  mv::writeMutVar(v, std::string("z"));
  EXPECT_EQ(mv::readMutVar(v), "z");
  auto w = mv::newMutVar<std::string>("z");
  // Both variables hold "z", so equality means being the same variable, not having equal contents.
  EXPECT_FALSE(v == w);
  EXPECT_TRUE(v == v);
}

TEST(MutVarConcurrent, AtomicModifyLosesNothing) {
  auto v = mv::newMutVar<long>(5);
  std::vector<std::thread> ts;
  for (int t = 0; t < 8; ++t)
    ts.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) mv::atomicModifyMutVar_(v, [](long c) { return std::pair{c + 1, 0}; });
    });
  // The threads use v by reference, so they must be joined before it is read or destroyed.
  for (auto& t : ts) t.join();
  EXPECT_EQ(mv::readMutVar(v), 5 + 8 * 5000);
}

TEST(MVar, States) {
  auto v = mb::newEmptyMVar<int>();
  EXPECT_TRUE(mb::isEmptyMVar(v));
  EXPECT_EQ(mb::tryTakeMVar(v), std::nullopt);
  EXPECT_EQ(mb::tryReadMVar(v), std::nullopt);
  EXPECT_TRUE(mb::tryPutMVar(v, 1));
  // A put on a full variable is refused and the new value dropped: the read below still sees 1.
  EXPECT_FALSE(mb::tryPutMVar(v, 2));
  EXPECT_EQ(mb::readMVar(v), 1);
  EXPECT_EQ(mb::takeMVar(v), 1);
  EXPECT_TRUE(mb::isEmptyMVar(v));
  auto w = mb::newMVar<int>(7);
  EXPECT_EQ(mb::tryTakeMVar(w), std::optional<int>(7));
  EXPECT_FALSE(v == w);
  EXPECT_TRUE(v == v);
}

TEST(MVarConcurrent, HandOffInOrder) {
  auto box = mb::newEmptyMVar<int>();
  std::vector<int> got;
  std::thread consumer([&] {
    // Only the consumer touches got until the join, so it needs no lock. The variable holds one
    // value at a time, which forces put and take to alternate.
    for (int i = 0; i < 1000; ++i) got.push_back(mb::takeMVar(box));
  });
  for (int i = 0; i < 1000; ++i) mb::putMVar(box, i);
  consumer.join();
  ASSERT_EQ(got.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], i);
}

}  // namespace

// A list linked through a million variables of each kind: dropping its head used to free the
// cells one call deeper per link.
struct MutLink {
  int value;
  mv::MutVar<std::optional<MutLink>> next;
};
struct MLink {
  int value;
  mb::MVar<MLink> next;
};
TEST(Variables, AMillionLinkedCellsDropOnASmallStack) {
  family_test::onSmallStack([] {
    std::optional<MutLink> list;
    // The old list moves into a new variable before list is assigned, so the newest cell is the
    // head and the first one ends in an empty optional.
    for (int i = 0; i < 1'000'000; ++i) list = MutLink{i, mv::newMutVar(std::move(list))};
    EXPECT_EQ(list->value, 999'999);
    EXPECT_EQ(mv::readMutVar(list->next)->value, 999'998);
    // The whole chain is released here, while still on the small stack.
    list.reset();
    // This cell is number 0 and its empty variable ends the chain, so the loop starts at 1 to
    // reach a million. The chain is dropped when the lambda returns, also on the small stack.
    MLink chain{0, mb::newEmptyMVar<MLink>()};
    for (int i = 1; i < 1'000'000; ++i) chain = MLink{i, mb::newMVar(std::move(chain))};
    EXPECT_EQ(chain.next.read().value, 999'998);
  });
}
