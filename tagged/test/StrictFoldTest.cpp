// The strict folds of a Tagged evaluate a Lazy start before the value is combined with it (foldr'
// never did); the lazy folds leave it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Data/Tagged.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Lazy.hpp"

namespace tagged_strict_folds {
struct Meters;
using M = data::tagged::Tagged<Meters, int>;
using platform::Lazy;

TEST(TaggedStrictFolds, EvaluateTheStartFirst) {
  int forced = 0;
  // Builds a fresh deferred start on each call, so one fold cannot reuse another's evaluated
  // value; forced counts evaluations across all of them.
  auto start = [&forced] {
    return Lazy<int>::defer([&forced] {
      ++forced;
      return 1;
    });
  };
  bool startSeenEvaluated = false;
  // Records whether the start was already evaluated on arrival, before anything in the body could
  // force it.
  auto right = [&startSeenEvaluated](int x, Lazy<int> acc) {
    startSeenEvaluated = acc.isEvaluated();
    return Lazy<int>::defer([x, acc] { return x + acc.force(); });
  };
  auto left = [&startSeenEvaluated](Lazy<int> acc, int x) {
    startSeenEvaluated = acc.isEvaluated();
    return Lazy<int>::defer([x, acc] { return acc.force() + x; });
  };
  const M m{5};

  auto r = platform::foldr_(right, start(), m);
  EXPECT_TRUE(startSeenEvaluated);
  EXPECT_EQ(forced, 1);
  // The step returned a deferred value, so foldr_ must have evaluated the result as well.
  EXPECT_TRUE(r.isEvaluated());
  EXPECT_EQ(r.force(), 6);

  auto l = platform::foldl_(left, start(), m);
  EXPECT_TRUE(startSeenEvaluated);
  EXPECT_EQ(forced, 2);
  EXPECT_EQ(l.force(), 6);

  auto lazy = platform::foldl(left, start(), m);
  EXPECT_FALSE(startSeenEvaluated);
  // Still 2: the lazy fold has not run the start, which happens only when the result is forced
  // below.
  EXPECT_EQ(forced, 2);
  EXPECT_EQ(lazy.force(), 6);

  // The exception has to leave the fold call itself, since neither result is forced here.
  auto failing = Lazy<int>::defer([]() -> int { throw std::runtime_error("start"); });
  EXPECT_THROW((void)platform::foldr_(right, failing, m), std::runtime_error);
  EXPECT_THROW((void)platform::foldl_(left, failing, m), std::runtime_error);
}

}  // namespace tagged_strict_folds
