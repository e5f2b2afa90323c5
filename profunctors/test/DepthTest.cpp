// The function-holding profunctors stacked a million maps deep (Star, Costar, Forget,
// WrappedArrow, Coyoneda): built, run and dropped on a small stack; and extracting a Coyoneda
// that holds a value as it was given calls the profunctor's dimap once (counted on Mirror).
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>
#include <functional>
#include <optional>
#include <vector>

#include "Data/Profunctor.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Yoneda.hpp"
#include "Support.hpp"

namespace profunctor_depth {

namespace pu = data::profunctor::unsafe;
namespace pt = data::profunctor::types;
namespace yo = data::profunctor::yoneda;
using IntFn = std::function<int(int)>;
constexpr int million = 1000000;
const auto inc = [](int x) { return x + 1; };

TEST(ProfunctorDepth, AMillionMapsOfEachWrapperOnASmallStack) {
  family_test::onSmallStack([] {
    pt::Star<platform::OptionalBrand, int, int> star{[](int x) { return std::optional<int>(x); }};
    pt::Costar<platform::VectorBrand, int, int> costar{[](const std::vector<int>& xs) { return xs.empty() ? 0 : xs[0]; }};
    pt::Forget<int, int, int> forget{[](int x) { return x; }};
    auto arrow = pt::WrapArrow(IntFn([](int x) { return x; }));
    for (int i = 0; i < million; ++i) {
      star = pu::dimap(inc, inc, std::move(star));
      costar = pu::lmap(inc, std::move(costar));
      forget = pu::lmap(inc, std::move(forget));
      arrow = pu::rmap(inc, std::move(arrow));
    }
    EXPECT_EQ(star.runStar(0), std::optional<int>(2 * million));
    EXPECT_EQ(costar.runCostar({1, 5}), million + 1);
    EXPECT_EQ(forget.runForget(2), million + 2);
    EXPECT_EQ(arrow.unwrapArrow(3), million + 3);
    // rmap over a Star and a Costar.
    for (int i = 0; i < million; ++i) {
      star = pu::rmap(inc, std::move(star));
      costar = pu::rmap(inc, std::move(costar));
    }
    EXPECT_EQ(star.runStar(0), std::optional<int>(3 * million));
    EXPECT_EQ(costar.runCostar({1}), 2 * million + 1);
  });
}

TEST(ProfunctorDepth, StarCompositionAtAMillion) {
  using S = pt::Star<platform::OptionalBrand, int, int>;
  const S step{[](int x) { return std::optional<int>(x + 1); }};
  family_test::onSmallStack([&] {
    S s = step;
    for (int i = 0; i < million; ++i) s = platform::arrow::dot(s, step);
    EXPECT_EQ(s.runStar(0), std::optional<int>(million + 1));
  });
}

TEST(ProfunctorDepth, AMillionMapsOfACoyoneda) {
  family_test::onSmallStack([] {
    auto c = yo::returnCoyoneda(IntFn([](int x) { return x * 2; }));
    for (int i = 0; i < million; ++i) c = pu::dimap(inc, inc, std::move(c));
    EXPECT_EQ(yo::extractCoyoneda(c)(0), 2 * million + million);
    // A copy shares the maps; mapping it leaves the original as it was.
    auto d = pu::rmap([](int x) { return -x; }, c);
    EXPECT_EQ(yo::extractCoyoneda(d)(0), -3 * million);
    EXPECT_EQ(yo::extractCoyoneda(c)(0), 3 * million);
  });
}

TEST(Coyoneda, ExtractingAsGivenCallsDimapOnce) {
  test::mirrorDimaps = 0;
  const auto c = yo::returnCoyoneda(test::mirror<int, int>(inc));
  EXPECT_EQ(test::mirrorDimaps, 0);  // nothing of P is called before the value is needed
  EXPECT_EQ(yo::extractCoyoneda(c).run(4), 5);
  EXPECT_EQ(test::mirrorDimaps, 1);
  // Mapped, the value still comes out right.
  const auto mapped = pu::dimap([](int x) { return x * 10; }, [](int x) { return x - 1; }, c);
  EXPECT_EQ(yo::extractCoyoneda(mapped).run(2), 20);
}

}  // namespace profunctor_depth
