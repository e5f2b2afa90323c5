// HiddenYoneda's Costrong, Cochoice and Category instances, and the refinement shared by runs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "YonedaSupport.hpp"

namespace {
using V = std::vector<int>;
using O = std::optional<int>;
}  // namespace

// Checked at compile time, so losing one of these instances breaks the build before any test runs.
static_assert(pf::Costrong<yo::YonedaBrand<FA>> && pf::Cochoice<yo::YonedaBrand<FA>> && platform::Category<yo::YonedaBrand<FA>>);

TEST(Yoneda, CostrongCochoiceCategoryAndSharedRefinement) {
  auto y = hiddenLift(inc);
  using L = platform::Lazy<int>;
  // The lazy second half is the feedback. This function ignores the one it gets and returns a
  // ready 0, so unfirst can close the loop without waiting on itself, and 2 gives 2 * 3 = 6.
  std::function<std::pair<int, L>(std::pair<int, L>)> fed = [](std::pair<int, L> p) { return std::pair<int, L>(p.first * 3, L::value(0)); };
  EXPECT_EQ(yo::extractYoneda(pf::unfirst(hiddenLift(fed)))(2), 6);
  using E = platform::Either<int, int>;
  // unleft feeds 7 in as a Left, which comes back unchanged and ends the loop at once. The Right
  // branch, which counts down to 0 and then leaves with Left 100, is not entered by this input.
  std::function<E(E)> down = [](E e) { return e.isLeft() ? e : (e.fromRight() > 0 ? E::right(e.fromRight() - 1) : E::left(100)); };
  EXPECT_EQ(yo::extractYoneda(pf::unleft(hiddenLift(down)))(7), 7);
  using Y = yo::YonedaBrand<FA>;
  // The expected 8 is (3 + 1) * 2, which pins the order: y runs first. The other order would give
  // 3 * 2 + 1 = 7.
  EXPECT_EQ(yo::extractYoneda(platform::CategoryInstance<Y>::compose(hiddenLift(twice), y))(3), 8);
  EXPECT_EQ(yo::extractYoneda(platform::CategoryInstance<Y>::id<int>())(3), 3);

  // The refinement's value is computed on the first run and shared by later runs.
  auto f = pf::first_<int>(hiddenLift(Counted<int, int>{inc}));
  // Cleared after f is built, so that first holds only the dimaps of the first extraction and run.
  dimapCalls = 0;
  EXPECT_EQ(yo::extractYoneda(f).run({1, 0}), (std::pair<int, int>(2, 0)));
  const int first = dimapCalls;
  dimapCalls = 0;
  EXPECT_EQ(yo::extractYoneda(f).run({5, 0}), (std::pair<int, int>(6, 0)));
  // Only fewer calls are required, not zero, so work repeated by each extraction is allowed.
  EXPECT_LT(dimapCalls, first);
}
