// Closure's loop, ArrowPlus and applicative lifting.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Closure.hpp"
#include "Platform/Lazy.hpp"
#include "ConstructionSupport.hpp"

namespace {
using V = std::vector<int>;
}  // namespace
using namespace test::kleisli;

static_assert(platform::ArrowLoop<cl::ClosureBrand<FA>> && platform::ArrowPlus<cl::ClosureBrand<KV>>);
// The monoid comes from the output type: S supports appending, which lets closures ending in it be
// combined pointwise.
static_assert(platform::Alternative<pf::unsafe::OutputFunctorBrand<cl::ClosureBrand<KV>, int>> && platform::Monoid<cl::Closure<FA, int, S>>);

TEST(Closure, LoopPlusAndApplicative) {
  using L = platform::Lazy<int>;
  using In = std::pair<int, L>;
  using Out = std::pair<L, L>;
  // The output reads the fed-back value (once the use returned), computed from the input alone.
  auto c = cl::close(identityNat, std::function<Out(In)>([](In p) {
    // The sum is deferred because the fed-back cell has no definition until this function returns.
    // The pair is captured by value so that the later force can still read it. For 5 the cell
    // holds 10, so the sum is 15.
    return Out(L::defer([p] { return p.first + p.second.force(); }), L::value(p.first * 2));
  }));
  auto l = platform::arrow::loop(c);
  EXPECT_EQ(cl::extractClosure(l)(5).force(), 15);
  // Each use under an argument ties its own knot.
  auto under = cl::runClosureAt<S>(l)([](S s) { return int(s.size()); });
  // Both results are built before either is forced, so a shared knot would mix them. Sizes 3 and 1
  // give 3 + 6 = 9 and 1 + 2 = 3.
  auto three = under("abc");
  auto one = under("a");
  EXPECT_EQ(three.force(), 9);
  EXPECT_EQ(one.force(), 3);
  // Forcing the fed-back value while the use runs, or feeding it back itself, is the loop error.
  auto forced = cl::close(identityNat, std::function<In(In)>([](In p) { return In(p.second.force(), L::value(1)); }));
  // Here the call itself fails, as the value is forced during the use. In the next case the call
  // returns and the failure waits for the final force.
  EXPECT_EQ(test::failure([&] { cl::extractClosure(platform::arrow::loop(forced))(1); }), "<<loop>>");
  auto self = cl::close(identityNat, std::function<Out(In)>([](In p) { return Out(p.second, p.second); }));
  EXPECT_EQ(test::failure([&] { cl::extractClosure(platform::arrow::loop(self))(1).force(); }), "<<loop>>");
  auto unused = cl::close(identityNat, std::function<In(In)>([](In p) { return p; }));
  // Feeding the value back unchanged is harmless as long as nothing forces it, so the plain first
  // component 1 is returned.
  EXPECT_EQ(cl::extractClosure(platform::arrow::loop(unused))(1), 1);

  // Applicative and monoid over functions: pointwise in the argument and the input.
  using F = pf::unsafe::OutputFunctorBrand<cl::ClosureBrand<FA>, int>;
  auto sum = platform::liftA2([](int x, int y) { return x + y; }, cl::close(identityNat, inc), cl::close(identityNat, twice));
  auto h = [](S s) { return int(s.size()); };
  EXPECT_EQ(cl::runClosureAt<S>(sum)(h)("abc"), inc(3) + twice(3));
  EXPECT_EQ(cl::runClosureAt<S>(platform::pure<F>(7))(h)("abc"), 7);
  std::function<S(int)> show = [](int n) { return std::to_string(n); };
  auto shown = cl::close(identityNat, show);
  EXPECT_EQ(cl::extractClosure(platform::sappend(shown, shown))(4), "44");
  EXPECT_EQ(cl::extractClosure(platform::mconcat(std::vector<cl::Closure<FA, int, S>>{}))(4), "");
  EXPECT_EQ(cl::extractClosure(platform::mconcat(std::vector<cl::Closure<FA, int, S>>{shown}))(4), "4");

  // Over Kleisli arrows into vectors: zeroArrow and <+> are P's.
  using KC = cl::Closure<KV, int, int>;
  using FnH = cl::Fn<cl::Hidden, int>;
  // This builds a closure from a Kleisli arrow by making one function for each result position.
  // The number of results is measured on input 0, so k must give the same number for every input;
  // otherwise the index i would not fit.
  const auto lift = [](KVi k) {
    return KC{{[k](FnH f) {
      std::vector<FnH> out;
      for (std::size_t i = 0; i < k.runKleisli(0).size(); ++i) out.push_back([k, f, i](cl::Hidden x) { return k.runKleisli(f(std::move(x)))[i]; });
      return out;
    }}};
  };
  const auto runK = [](const KC& x, int n) {
    V out;
    // The input function ignores its hidden argument and returns n, so a default Hidden is enough
    // to read each output.
    for (const FnH& g : x.runClosure.runKleisli([n](cl::Hidden) { return n; })) out.push_back(g(cl::Hidden()));
    return out;
  };
  // The results of the left operand come first: 2 and 3 from both, then 20 from tens.
  EXPECT_EQ(runK(platform::arrow::plus(lift(both), lift(tens)), 2), (V{2, 3, 20}));
  EXPECT_EQ(runK(platform::empty<pf::unsafe::OutputFunctorBrand<cl::ClosureBrand<KV>, int>, int>(), 2), V{});
  // The error is raised when the repetition is requested, before any closure is run.
  EXPECT_EQ(test::failure([&] { cl::some(shown); }), "some: the repetition of a Closure is built eagerly and never ends");
  EXPECT_EQ(test::failure([&] { cl::many(shown); }), "many: the repetition of a Closure is built eagerly and never ends");
}
