// The free and cofree constructions, and the contravariant instances.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "Data/Profunctor.hpp"
#include "Data/Profunctor/Closure.hpp"
#include "Data/Profunctor/Tambara.hpp"
#include "Platform/Error.hpp"
#include "Platform/Lazy.hpp"
#include "Support.hpp"

namespace pf = data::profunctor;
namespace st = data::profunctor::strong;
namespace pm = data::profunctor::monad;
namespace pa = data::profunctor::adjunction;
namespace cl = data::profunctor::closed;
using FA = platform::FunctionArrowBrand;
using S = std::string;

namespace {
const auto identityNat = [](auto x) { return x; };

// A predicate: contravariant in what it tests.
struct PredBrand;
template <class A>
struct Pred {
  std::function<bool(A)> test;
  using Brand1 = PredBrand;
};
struct PredBrand {
  template <class A>
  using apply = Pred<A>;
};
}  // namespace

namespace platform {
template <>
struct ContravariantInstance<PredBrand> {
  template <class B, class H, class A>
  static Pred<B> contramap(H h, const Pred<A>& p) {
    return {[h = std::move(h), t = p.test](B b) { return t(h(std::move(b))); }};
  }
};
}  // namespace platform

static_assert(pf::Strong<st::TambaraBrand<FA>> && pf::Choice<st::TambaraBrand<FA>> && platform::Arrow<st::TambaraBrand<FA>>);
static_assert(pf::Strong<st::PastroBrand<FA, int, int>>);
static_assert(pf::Closed<cl::ClosureBrand<FA>> && pf::Strong<cl::ClosureBrand<FA>> && platform::Arrow<cl::ClosureBrand<FA>> &&
              pf::Closed<cl::EnvironmentBrand<FA, int, int>>);
static_assert(pf::Costrong<platform::bifunctor::ClownBrand<PredBrand>>);

TEST(Contravariant, ClownStarForget) {
  using Clown = platform::bifunctor::Clown<PredBrand, int, S>;
  Clown even{{[](int n) { return n % 2 == 0; }}};
  // dimap runs the input function into the predicate and ignores the output one.
  auto c = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](S) -> int { throw test::Boom(); }, even);
  EXPECT_TRUE(c.runClown.test("ab"));
  EXPECT_FALSE(c.runClown.test("abc"));
  EXPECT_TRUE(pf::unsafe::rmap([](S) { return 0; }, even).runClown.test(4));
  // unfirst pairs the input with a component that has no source.
  platform::bifunctor::Clown<PredBrand, std::pair<int, platform::Lazy<int>>, std::pair<S, platform::Lazy<int>>> usesFirst{
      {[](std::pair<int, platform::Lazy<int>> p) { return p.first > 0; }}};
  EXPECT_TRUE(st::unfirst(usesFirst).runClown.test(1));
  platform::bifunctor::Clown<PredBrand, std::pair<int, platform::Lazy<int>>, std::pair<S, platform::Lazy<int>>> forces{
      {[](std::pair<int, platform::Lazy<int>> p) { return p.second.force() > 0; }}};
  EXPECT_EQ(test::failure([&] { st::unfirst(forces).runClown.test(1); }), "unfirst: Clown has no output to feed back");
  platform::bifunctor::Clown<PredBrand, std::pair<platform::Lazy<int>, int>, std::pair<platform::Lazy<int>, S>> second{
      {[](std::pair<platform::Lazy<int>, int> p) { return p.second > 0; }}};
  EXPECT_FALSE(st::unsecond(second).runClown.test(0));

  // Star over a contravariant functor; Forget is contravariant by retyping.
  pf::Star<PredBrand, int, int> above{[](int n) { return Pred<int>{[n](int m) { return m > n; }}; }};
  auto s = platform::contramap([](S t) { return int(t.size()); }, above);
  EXPECT_TRUE(s.runStar(1).test("abc"));
  EXPECT_FALSE(s.runStar(3).test("abc"));
  pf::Forget<int, int, int> f{inc};
  EXPECT_EQ(platform::contramap([](S) -> int { throw test::Boom(); }, f).runForget(4), 5);
}

TEST(Tambara, ConversionsAndInstances) {
  auto t = st::tambara(identityNat, inc);
  // The held value carries the component through unexamined.
  EXPECT_EQ(st::runTambaraAt<S>(t)({1, "kept"}), (std::pair<int, S>{2, "kept"}));
  for (int a : {-3, 0, 7}) EXPECT_EQ(st::untambara([](auto x) { return st::tambara(identityNat, x); }, inc)(a), inc(a));
  EXPECT_EQ(pm::proextract(t)(4), 5);
  // produplicate and first_ carry two components, each its own.
  auto d = st::runTambaraAt<S>(st::runTambaraAt<int>(pm::produplicate(t)));
  EXPECT_EQ(d({{1, 5}, "c"}), (std::pair<std::pair<int, int>, S>{{2, 5}, "c"}));
  auto f = st::runTambaraAt<S>(pf::strong::first_<int>(t));
  EXPECT_EQ(f({{1, 5}, "c"}), (std::pair<std::pair<int, int>, S>{{2, 5}, "c"}));
  // dimap maps the first component only; left_ passes a Right through with its component.
  auto m = st::runTambaraAt<S>(pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, t));
  EXPECT_EQ(m({"abc", "k"}), (std::pair<S, S>{"4", "k"}));
  auto l = st::runTambaraAt<S>(pf::choice::left_<S>(t));
  using E = platform::Either<int, S>;
  EXPECT_EQ(l({E::left(1), "k"}), (std::pair<E, S>{E::left(2), "k"}));
  EXPECT_EQ(l({E::right("r"), "k"}), (std::pair<E, S>{E::right("r"), "k"}));
  // Category and Arrow: composition, arr, and first regrouping the carried component.
  auto c = platform::CategoryInstance<st::TambaraBrand<FA>>::compose(st::tambara(identityNat, twice), t);
  EXPECT_EQ(pm::proextract(c)(3), 8);
  auto arrow = platform::ArrowInstance<st::TambaraBrand<FA>>::arr<int>(twice);
  EXPECT_EQ(pm::proextract(arrow)(5), 10);
  auto af = st::runTambaraAt<S>(platform::ArrowInstance<st::TambaraBrand<FA>>::first<int>(t));
  EXPECT_EQ(af({{1, 9}, "c"}), (std::pair<std::pair<int, int>, S>{{2, 9}, "c"}));
}

TEST(Pastro, ConversionsAndInstances) {
  const auto asFunction = [](auto p) { return st::pastro(identityNat, std::move(p)); };
  auto p = pm::proreturn<st::PastroT>(inc);
  EXPECT_EQ(asFunction(p)(1), 2);
  EXPECT_EQ(st::unpastro(asFunction, twice)(21), 42);
  // dimap composes around the split; first_ carries its component past l and r.
  auto q = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, p);
  EXPECT_EQ(asFunction(q)("abc"), "4");
  auto f = asFunction(pf::strong::first_<S>(q));
  EXPECT_EQ(f({"ab", "k"}), (std::pair<S, S>{"3", "k"}));
  auto g = asFunction(pf::strong::second_<S>(q));
  EXPECT_EQ(g({"k", "ab"}), (std::pair<S, S>{"k", "3"}));
  // projoin agrees with running the inner Pastro first: l (m (n c, g), f).
  using H = st::Hidden;
  st::Pastro<FA, int, int, int, int> innerP{[](std::pair<int, H> v) { return v.first * 100 + std::any_cast<int>(v.second); }, inc,
                                             [](int b) { return std::pair<int, H>(b + 1, H(b)); }};
  st::Pastro<st::PastroBrand<FA, int, int>, int, int, int, int> outer{[](std::pair<int, H> v) { return v.first - std::any_cast<int>(v.second); }, innerP,
                                                                       [](int a) { return std::pair<int, H>(a * 2, H(a)); }};
  auto joined = asFunction(pm::projoin(outer));
  auto viaInner = asFunction(st::Pastro<FA, int, int, int, int>{outer.l, asFunction(innerP), outer.r});
  for (int a : {0, 1, 5}) EXPECT_EQ(joined(a), viaInner(a));
  EXPECT_EQ(joined(5), (10 + 1 + 1) * 100 + 10 - 5);
  // The adjoint pair: counit of unit is the value itself.
  auto u = pa::unit<st::PastroT, st::TambaraT>(inc);
  st::Pastro<st::TambaraBrand<FA>, int, int, int, int> overT{[](std::pair<int, H> v) { return v.first; }, st::tambara(identityNat, twice),
                                                             [](int a) { return std::pair<int, H>(a, H()); }};
  auto counit = pa::counit<st::PastroT, st::TambaraT>(overT);
  EXPECT_EQ(counit(4), 8);
  EXPECT_EQ(asFunction(pm::proextract(u))(6), 7);
}

TEST(Tambara, AThousandLayers) {
  auto t = st::tambara(identityNat, inc);
  for (int i = 0; i < 1000; ++i) t = pf::unsafe::dimap([](int x) { return x; }, [](int x) { return x + 1; }, t);
  EXPECT_EQ(pm::proextract(t)(0), 1001);
  auto p = pm::proreturn<st::PastroT>(inc);
  for (int i = 0; i < 1000; ++i)
    p = pf::unsafe::dimap([](int a) { return std::pair<int, st::Hidden>(a, st::Hidden()); }, [](std::pair<int, st::Hidden> v) { return v.first + 1; },
                          pf::strong::first_<st::Hidden>(p));
  EXPECT_EQ(st::pastro(identityNat, p)(0), 1001);
}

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
