// Closure and Environment: the cofree and free closed constructions.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Closure.hpp"
#include "ConstructionSupport.hpp"

static_assert(pf::Closed<cl::ClosureBrand<FA>> && pf::Strong<cl::ClosureBrand<FA>> && platform::Arrow<cl::ClosureBrand<FA>> &&
              pf::Closed<cl::EnvironmentBrand<FA, int, int>>);
static_assert(platform::Functor<pf::unsafe::OutputFunctorBrand<cl::ClosureBrand<FA>, int>>);

TEST(Closure, ConversionsAndInstances) {
  using IS = std::function<int(S)>;
  const IS len = [](S t) { return int(t.size()); };
  auto c = cl::close(identityNat, inc);
  EXPECT_EQ(cl::runClosureAt<S>(c)(len)("ab"), 3);
  for (int a : {-1, 0, 9}) EXPECT_EQ(cl::unclose([](auto x) { return cl::close(identityNat, x); }, inc)(a), inc(a));
  // proextract applies the held function to the constant function, then to the unit value.
  EXPECT_EQ(pm::proextract(c)(4), 5);
  auto d = pf::unsafe::dimap([](S t) { return int(t.size()); }, [](int n) { return std::to_string(n); }, c);
  EXPECT_EQ(cl::runClosureAt<int>(d)([](int n) { return S(n, 'x'); })(3), "4");
  // closed and produplicate: two arguments, each its own.
  auto two = cl::runClosureAt<S>(cl::closed<int>(c));
  std::function<std::function<int(int)>(S)> add = [](S t) { return std::function<int(int)>([t](int n) { return int(t.size()) * n; }); };
  EXPECT_EQ(two(add)("abc")(5), 16);
  EXPECT_EQ(cl::runClosureAt<S>(cl::runClosureAt<int>(pm::produplicate(c)))(add)("abc")(5), 16);
  // first_ splits the function into pairs and joins it again.
  std::function<std::pair<int, S>(S)> split = [](S t) { return std::pair<int, S>(int(t.size()), t + "!"); };
  EXPECT_EQ(cl::runClosureAt<S>(pf::strong::first_<S>(c))(split)("ab"), (std::pair<int, S>{3, "ab!"}));
  // Category and Arrow.
  auto both = platform::CategoryInstance<cl::ClosureBrand<FA>>::compose(cl::close(identityNat, twice), c);
  EXPECT_EQ(cl::runClosureAt<S>(both)(len)("ab"), 6);
  auto arrow = platform::ArrowInstance<cl::ClosureBrand<FA>>::arr<int>(twice);
  EXPECT_EQ(pm::proextract(arrow)(7), 14);
  auto af = platform::ArrowInstance<cl::ClosureBrand<FA>>::first<S>(c);
  EXPECT_EQ(pm::proextract(af)({1, "k"}), (std::pair<int, S>{2, "k"}));
}

TEST(Environment, ConversionsAndInstances) {
  using H = cl::Hidden;
  const auto run = [](auto e) { return pa::counit<cl::EnvironmentT, cl::ClosureT>(pm::promap([](auto x) { return cl::close(identityNat, x); }, std::move(e))); };
  // proreturn: the unit value as the environment, the input map ignores it.
  auto e = pm::proreturn<cl::EnvironmentT>(inc);
  EXPECT_EQ(e.r(5, H(S("ignored"))), 5);
  EXPECT_EQ(e.l([](H h) { return h.has_value() ? -1 : 1; }), 1);
  EXPECT_EQ(run(e)(4), 5);
  // closed: the input map reads (z, v), the output map hands l a function of z.
  cl::Environment<FA, int, int, int, int> tagged{[](cl::Fn<H, int> k) { return k(H(100)); }, inc, [](int a, H z) { return a + std::any_cast<int>(z); }};
  auto ce = cl::closed<S>(tagged);
  EXPECT_EQ(ce.r([](S s) { return int(s.size()); }, H(std::pair<H, S>(H(10), "abc"))), 13);
  EXPECT_EQ(ce.l([](H h) { return std::any_cast<int>(std::any_cast<std::pair<H, S>>(h).first); })("v"), 100);
  EXPECT_EQ(run(pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return n * 2; }, tagged))("ab"), 206);
  // projoin agrees with the inner Environment run first.
  cl::Environment<cl::EnvironmentBrand<FA, int, int>, int, int, int, int> outer{[](cl::Fn<H, int> k) { return k(H(1000)); }, tagged,
                                                                               [](int a, H z) { return a * std::any_cast<int>(z); }};
  auto innerRun = run(tagged);
  EXPECT_EQ(run(pm::projoin(outer))(3), innerRun(3 * 1000));
  // The adjoint pair: counit of unit is the value itself.
  EXPECT_EQ(pm::proextract(pa::unit<cl::EnvironmentT, cl::ClosureT>(inc)).l([](H) { return 8; }), 8);
  EXPECT_EQ(run(pm::proextract(pa::unit<cl::EnvironmentT, cl::ClosureT>(inc)))(1), 2);
}
