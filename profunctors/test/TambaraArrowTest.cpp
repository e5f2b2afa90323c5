// Tambara's arrow application, ArrowPlus and applicative lifting.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Tambara.hpp"
#include "ConstructionSupport.hpp"

namespace {
using V = std::vector<int>;
}  // namespace
using namespace test::kleisli;

// Application is checked over plain functions, while ArrowPlus needs a base with a choice, here
// the Kleisli arrows of lists.
static_assert(platform::ArrowApply<st::TambaraBrand<FA>> && platform::ArrowPlus<st::TambaraBrand<KV>>);
// Alternative applies with the input type fixed to int; Monoid applies to the whole Tambara type.
static_assert(platform::Alternative<pf::unsafe::OutputFunctorBrand<st::TambaraBrand<KV>, int>> && platform::Monoid<st::Tambara<KV, int, int>>);

TEST(Tambara, ApplyPlusAndApplicative) {
  using T = st::TambaraBrand<FA>;
  // app takes a pair of an arrow and its argument, so {t, 4} runs inc on 4.
  auto app = platform::arrow::app<T, int, int>();
  auto t = st::tambara(identityNat, inc);
  EXPECT_EQ(st::extractTambara(app)({t, 4}), 5);
  // The outer pair's "kept" belongs to neither the arrow nor its argument and must come out
  // untouched.
  EXPECT_EQ(st::runTambaraAt<S>(app)({{t, 4}, "kept"}), (std::pair<int, S>(5, "kept")));

  using F = pf::unsafe::OutputFunctorBrand<st::TambaraBrand<KV>, int>;
  auto a = st::tambara(identityNat, both);
  auto b = st::tambara(identityNat, tens);
  const auto run = [](const st::Tambara<KV, int, int>& x, int n) { return st::extractTambara(x).runKleisli(n); };
  // On input 2, a gives {2, 3} and b gives {20}; plus, alt and sappend must all concatenate them
  // with the left operand first.
  EXPECT_EQ(run(platform::arrow::plus(a, b), 2), (V{2, 3, 20}));
  EXPECT_EQ(run(platform::alt(a, b), 2), (V{2, 3, 20}));
  EXPECT_EQ(run(platform::sappend(a, b), 2), (V{2, 3, 20}));
  EXPECT_EQ(run(platform::empty<F, int>(), 2), V{});
  // Folding no arrows gives the arrow without results, and folding one leaves it unchanged.
  EXPECT_EQ(run(platform::mconcat(std::vector<st::Tambara<KV, int, int>>{}), 2), V{});
  EXPECT_EQ(run(platform::mconcat(std::vector<st::Tambara<KV, int, int>>{a}), 2), (V{2, 3}));
  // pure ignores the input 2 and gives its own value once.
  EXPECT_EQ(run(platform::pure<F>(7), 2), V{7});
  // liftA2 runs both sides on the input, left effects first; the carried component survives.
  EXPECT_EQ(run(platform::liftA2([](int x, int y) { return x + y; }, a, b), 2), (V{22, 23}));
  auto sum = platform::liftA2([](int x, int y) { return x + y; }, a, b);
  // Input 1 gives {1, 2} on the left and {10} on the right, and both sums keep the one "c".
  EXPECT_EQ(st::runTambaraAt<S>(sum).runKleisli({1, "c"}), (std::vector<std::pair<int, S>>{{11, "c"}, {12, "c"}}));
  // The call must raise FatalError; returning normally would make failure give "no failure" and
  // fail the comparison.
  EXPECT_EQ(test::failure([&] { st::some(a); }), "some: the repetition of a Tambara is built eagerly and never ends");
  EXPECT_EQ(test::failure([&] { st::many(a); }), "many: the repetition of a Tambara is built eagerly and never ends");
}
