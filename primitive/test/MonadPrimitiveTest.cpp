// Running steps as direct effects: each runs once, where it stands; the deferred forms run at
// most once, when forced.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Control/Monad/Primitive.hpp"
#include "Platform/Error.hpp"
#include "Platform/Lazy.hpp"

namespace cmp = control::monad::primitive;

namespace {

TEST(PrimitiveSteps, RunOnceInOrder) {
  std::vector<std::string> log;
  // Each run adds one log entry, so the size of the log at the end counts the runs over all the
  // calls below.
  auto step = [&] {
    log.push_back("step");
    return 5;
  };
  EXPECT_EQ(cmp::primitive(step), 5);
  cmp::primitive_(step);
  // Every conversion behaves exactly like the action it is given.
  EXPECT_EQ(cmp::primToPrim(step) + cmp::liftPrim(step) + cmp::primToIO(step) + cmp::ioToPrim(step), 20);
  // The action here itself runs step through primToST, and the nesting must still add just one
  // entry.
  EXPECT_EQ(cmp::stToPrim([&] { return cmp::primToST(step); }), 5);
  EXPECT_EQ(cmp::unsafePrimToPrim(step) + cmp::unsafePrimToST(step) + cmp::unsafePrimToIO(step) +
                cmp::unsafeSTToPrim(step) + cmp::unsafeIOToPrim(step),
            25);
  EXPECT_EQ(cmp::unsafeInlineIO(step) + cmp::unsafeInlinePrim(step) + cmp::unsafeInlineST(cmp::internal(step)), 15);
  // The runs add up as 1 + 1 + 4 + 1 + 5 + 3 = 15; a conversion that ran its step twice or not at
  // all would change the sum.
  EXPECT_EQ(log.size(), 15u);
}

TEST(PrimitiveSteps, ErrorsPropagateWhereTheStepRuns) {
  // The return type is spelled out because the body has no return statement, and it would
  // otherwise be deduced as void.
  auto failing = [] () -> int { platform::fatal("step failed"); };
  try {
    (void)cmp::primToIO(failing);
    FAIL() << "no failure";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "step failed");
  }
}

TEST(PrimitiveSteps, EvalPrimForcesWhenRunNotWhenBuilt) {
  int forced = 0;
  auto bad = platform::Lazy<int>::defer([&]() -> int {
    ++forced;
    platform::fatal("undefined value");
  });
  EXPECT_EQ(forced, 0);  // building the action evaluates nothing
  try {
    (void)cmp::evalPrim(bad);
    FAIL() << "no failure";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "undefined value");
  }
  // One evaluation, even though it ended in an error.
  EXPECT_EQ(forced, 1);
  auto good = platform::Lazy<int>::value(3);
  // For a Lazy argument the result still needs force(); a plain value, as on the next line, comes
  // back directly.
  EXPECT_EQ(cmp::evalPrim(good).force(), 3);
  EXPECT_EQ(cmp::evalPrim(std::string("plain")), "plain");
}

TEST(PrimitiveSteps, InterleaveRunsAtMostOnceOnDemand) {
  int runs = 0;
  {
    // Goes out of scope without being forced, so its action must not run, not even on destruction.
    auto never = cmp::unsafeInterleave([&] { return ++runs; });
    (void)never;
  }
  EXPECT_EQ(runs, 0);
  auto twice = cmp::unsafeInterleave([&] { return ++runs; });
  EXPECT_EQ(twice.force(), 1);
  EXPECT_EQ(twice.force(), 1);
  EXPECT_EQ(runs, 1);
  // The counter is still 1 after this line and becomes 2 only when the value is dereferenced,
  // which gives "x2".
  auto dup = cmp::unsafeDupableInterleave([&] { return std::string("x") + std::to_string(++runs); });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(*dup, "x2");
}

TEST(PrimitiveSteps, KeepAliveHoldsTheValueUntilTheActionEnds) {
  auto owner = std::make_shared<int>(7);
  std::weak_ptr<int> watch = owner;
  // Unless keepAlive holds a handle of its own, the reset would free the integer and the action
  // would return -1.
  int seen = cmp::keepAlive(owner, [&] {
    owner.reset();  // the caller drops its handle while the action runs
    return watch.expired() ? -1 : *watch.lock();
  });
  EXPECT_EQ(seen, 7);
  // The handle must also be released by the time keepAlive returns, or the value would outlive the
  // call.
  EXPECT_TRUE(watch.expired());
  auto other = std::make_shared<int>(1);
  EXPECT_EQ(cmp::keepAliveUnlifted(other, [] { return 2; }), 2);
  cmp::touch(other);
  cmp::touchUnlifted(other);
  cmp::noDuplicate();
  // A count of 1 shows that none of the four calls above kept a copy of the handle.
  EXPECT_EQ(other.use_count(), 1);
}

}  // namespace
