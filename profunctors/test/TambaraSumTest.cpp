// TambaraSum and PastroSum: the cofree and free choice constructions.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/TambaraSum.hpp"
#include "ConstructionSupport.hpp"

// Checks that a function lifted into TambaraSum or PastroSum acts on one alternative of an Either
// and lets the other pass unchanged. The first test picks the type of the passing alternative with
// runTambaraSumAt; the second turns a PastroSum into a plain function by lifting its middle stage
// into TambaraSum and applying counit. Both constructions must provide Choice for this.
static_assert(pf::Choice<pf::choice::TambaraSumBrand<FA>> && pf::Choice<pf::choice::PastroSumBrand<FA, int, int>>);

TEST(TambaraSum, ConversionsAndInstances) {
  namespace ch = data::profunctor::choice;
  using E = platform::Either<int, S>;
  auto t = ch::tambaraSum(identityNat, inc);
  auto at = ch::runTambaraSumAt<S>(t);
  EXPECT_EQ(at(E::left(1)), E::left(2));
  EXPECT_EQ(at(E::right("r")), E::right("r"));
  EXPECT_EQ(pm::proextract(t)(4), 5);
  // The callback lifts twice into a TambaraSum, and untambaraSum takes it back out as a function.
  EXPECT_EQ(ch::untambaraSum([](auto x) { return ch::tambaraSum(identityNat, x); }, twice)(4), 8);
  // left_ and produplicate: two alternatives, each its own.
  using EE = platform::Either<platform::Either<int, int>, S>;
  auto l = ch::runTambaraSumAt<S>(ch::left_<int>(t));
  EXPECT_EQ(l(EE::left(platform::Either<int, int>::left(1))), EE::left(platform::Either<int, int>::left(2)));
  // The inner Right also holds an int, so a result of 2 would show that inc had reached the wrong
  // alternative.
  EXPECT_EQ(l(EE::left(platform::Either<int, int>::right(1))), EE::left(platform::Either<int, int>::right(1)));
  EXPECT_EQ(l(EE::right("r")), EE::right("r"));
  // The outer layer is run at int and the inner one at S, so each layer carries its own
  // alternative.
  auto d = ch::runTambaraSumAt<S>(ch::runTambaraSumAt<int>(pm::produplicate(t)));
  EXPECT_EQ(d(EE::left(platform::Either<int, int>::right(7))), EE::left(platform::Either<int, int>::right(7)));
  // "abc" becomes 3, inc makes it 4 and the output map 8. Both alternatives are strings going in,
  // yet only the Left is converted.
  auto m = ch::runTambaraSumAt<S>(pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return n * 2; }, t));
  EXPECT_EQ(m(platform::Either<S, S>::left("abc")), (platform::Either<int, S>::left(8)));
  // The right operand runs first: (1 + 1) * 2 is 4, while the opposite order would give 3.
  auto c = platform::CategoryInstance<ch::TambaraSumBrand<FA>>::compose(ch::tambaraSum(identityNat, twice), t);
  EXPECT_EQ(pm::proextract(c)(1), 4);
  EXPECT_EQ(ch::fromEither(platform::Either<int, int>::right(3)), 3);
}

TEST(PastroSum, ConversionsAndInstances) {
  namespace ch = data::profunctor::choice;
  using H = ch::Hidden;
  const auto run = [](auto p) { return pa::counit<ch::PastroSumT, ch::TambaraSumT>(pm::promap([](auto x) { return ch::tambaraSum(identityNat, x); }, std::move(p))); };
  auto p = pm::proreturn<ch::PastroSumT>(inc);
  EXPECT_EQ(run(p)(1), 2);
  // left_ passes a Right c past both maps unexamined.
  const std::function<int(platform::Either<int, H>)> boomL = [](platform::Either<int, H>) -> int { throw test::Boom(); };
  // Both outer maps throw, so the checks below pass only if neither is called for a carried value.
  ch::PastroSum<FA, int, int, int, int> guarded{boomL, inc, [](int) -> platform::Either<int, H> { throw test::Boom(); }};
  using E = platform::Either<int, S>;
  auto l = ch::left_<S>(guarded);
  auto in = l.r(E::right("c"));
  ASSERT_TRUE(in.isRight());
  // The carried value crosses the middle stage as a hidden Right; l.l must recover exactly what
  // l.r stored.
  EXPECT_EQ(l.l(platform::Either<int, H>::right(in.fromRight())), E::right("c"));
  auto r = ch::right_<S>(guarded);
  auto in2 = r.r(platform::Either<S, int>::left("c"));
  // right_ passes a Left instead, but it too travels as a hidden Right.
  EXPECT_EQ(r.l(platform::Either<int, H>::right(in2.fromRight())), (platform::Either<S, int>::left("c")));
  EXPECT_EQ(run(ch::left_<S>(p))(E::left(1)), E::left(2));
  EXPECT_EQ(run(ch::left_<S>(p))(E::right("x")), E::right("x"));
  // projoin: an outer Right skips the inner input map.
  ch::PastroSum<FA, int, int, int, int> inner{[](platform::Either<int, H> e) { return e.isLeft() ? e.fromLeft() * 100 : -std::any_cast<int>(e.fromRight()); }, inc,
                                             [](int b) { return b > 0 ? platform::Either<int, H>::left(b) : platform::Either<int, H>::right(H(b)); }};
  // Values of 10 and above take the Right path here, past inner altogether. Each output map must
  // cast the hidden value to the int that its own input map stored.
  ch::PastroSum<ch::PastroSumBrand<FA, int, int>, int, int, int, int> outer{
      [](platform::Either<int, H> e) { return e.isLeft() ? e.fromLeft() : 1000 + std::any_cast<int>(e.fromRight()); }, inner,
      [](int a) { return a < 10 ? platform::Either<int, H>::left(a) : platform::Either<int, H>::right(H(a)); }};
  auto joined = run(pm::projoin(outer));
  // The inputs cover the three routes: -2 skips only inc and gives 2, 3 passes through every
  // stage, and 42 skips inner. Joining must agree with running inner as a function first.
  for (int a : {-2, 3, 42}) EXPECT_EQ(joined(a), run(ch::PastroSum<FA, int, int, int, int>{outer.l, run(inner), outer.r})(a));
  EXPECT_EQ(joined(42), 1042);
  // 3 goes Left twice, inc makes it 4 and inner's output map multiplies it by 100.
  EXPECT_EQ(joined(3), 400);
  // Extracting from unit leaves a PastroSum around inc, and running that gives inc back.
  EXPECT_EQ(run(pm::proextract(pa::unit<ch::PastroSumT, ch::TambaraSumT>(inc)))(1), 2);
}
