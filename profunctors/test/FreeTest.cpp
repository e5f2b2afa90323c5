// The free and cofree constructions, and the contravariant instances.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "Data/Profunctor.hpp"
#include "Data/Profunctor/Closure.hpp"
#include "Data/Profunctor/Composition.hpp"
#include "Data/Profunctor/Cotambara.hpp"
#include "Data/Profunctor/FreeMapping.hpp"
#include "Data/Profunctor/FreeTraversing.hpp"
#include "Data/Profunctor/Ran.hpp"
#include "Data/Profunctor/Tambara.hpp"
#include "Data/Profunctor/TambaraSum.hpp"
#include "Data/Profunctor/Yoneda.hpp"
#include "Platform/Error.hpp"
#include "Platform/Lazy.hpp"
#include "Support.hpp"

namespace pf = data::profunctor;
namespace st = data::profunctor::strong;
namespace pm = data::profunctor::monad;
namespace pa = data::profunctor::adjunction;
namespace cl = data::profunctor::closed;
namespace yo = data::profunctor::yoneda;
namespace co = data::profunctor::composition;
using FA = platform::FunctionArrowBrand;
using S = std::string;

namespace {
// Returns whatever it is given, at its own type. Being generic, it can stand as the transformation
// from a profunctor to itself wherever a construction has to be built or run over plain functions.
const auto identityNat = [](auto x) { return x; };

// A predicate: contravariant in what it tests.
struct PredBrand;
// The Brand1 alias leads from a Pred back to the brand on which its ContravariantInstance is
// specialised. PredBrand has to be declared ahead of this struct because the alias names it.
template <class A>
struct Pred {
  std::function<bool(A)> test;
  using Brand1 = PredBrand;
};
// Completed only after Pred, since apply names that template.
struct PredBrand {
  template <class A>
  using apply = Pred<A>;
};
// Functions whose dimap is counted.
struct CountedBrand;
// Wraps a function in a type of its own, so mapping it selects the CountedBrand instance below and
// not the one for std::function. That is what makes calls of dimap observable.
template <class A, class B>
struct Counted {
  std::function<B(A)> run;
  using Brand2 = CountedBrand;
};
struct CountedBrand {
  template <class A, class B>
  using apply = Counted<A, B>;
};
// Shared by the tests of this file and never reset by the instance that raises it. A test sets it
// to zero immediately before the calls it wants to count; leaving that out would carry over counts
// from earlier work.
int dimapCalls = 0;
}  // namespace

namespace data::profunctor::unsafe {
// An explicit specialisation has to be declared before anything would instantiate the primary
// template for CountedBrand, so it stands ahead of the static assertions and tests.
template <>
struct ProfunctorInstance<CountedBrand> {
  // A is named by the caller because a generic input function does not reveal its argument type.
  // The output type is not a parameter either: it is read off the mapped function through ProOut.
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, Counted<B, C> x) {
    ++dimapCalls;
    // The work is passed on to the instance for std::function, which leaves the counter alone, so
    // one dimap of a Counted counts as exactly one.
    auto h = unsafe::dimap<A>(std::move(f), std::move(g), std::move(x.run));
    return Counted<A, platform::ProOut<decltype(h)>>{std::move(h)};
  }
};
}  // namespace data::profunctor::unsafe
namespace data::profunctor::strong {
template <>
struct StrongInstance<CountedBrand> {
  // Goes straight to the function's own first_ and leaves dimapCalls unchanged. Tests that apply
  // first_ to a Counted can therefore attribute the whole count to dimap.
  template <class C, class A, class B>
  static Counted<std::pair<A, C>, std::pair<B, C>> first_(Counted<A, B> x) {
    return {strong::first_<C>(std::move(x.run))};
  }
};
}  // namespace data::profunctor::strong

namespace platform {
template <>
struct ContravariantInstance<PredBrand> {
  // B cannot be deduced from h, so the caller names it. The arrow turns round: a function from B
  // to A carries a predicate on A back to one on B.
  template <class B, class H, class A>
  static Pred<B> contramap(H h, const Pred<A>& p) {
    // The predicate is copied out of p and h is moved in, so the result owns all it needs and may
    // outlive both arguments.
    return {[h = std::move(h), t = p.test](B b) { return t(h(std::move(b))); }};
  }
};
}  // namespace platform

// These assertions fail at compile time when a brand loses an instance. They only establish that
// the classes are there; what the operations compute is checked by the tests further down.
static_assert(pf::Strong<st::TambaraBrand<FA>> && pf::Choice<st::TambaraBrand<FA>> && platform::ArrowChoice<st::TambaraBrand<FA>> &&
              platform::ArrowLoop<st::TambaraBrand<FA>>);
static_assert(pf::Strong<st::PastroBrand<FA, int, int>>);
static_assert(pf::Closed<cl::ClosureBrand<FA>> && pf::Strong<cl::ClosureBrand<FA>> && platform::Arrow<cl::ClosureBrand<FA>> &&
              pf::Closed<cl::EnvironmentBrand<FA, int, int>>);
static_assert(pf::Strong<yo::CoyonedaBrand<FA>> && pf::Choice<yo::CoyonedaBrand<FA>> && pf::Closed<yo::CoyonedaBrand<FA>> &&
              pf::Costrong<yo::CoyonedaBrand<FA>> && pf::Cochoice<yo::CoyonedaBrand<FA>> && platform::Category<yo::CoyonedaBrand<FA>> &&
              platform::Functor<yo::CoyonedaFunctorBrand<FA, int>>);
static_assert(pf::Strong<co::ProcomposeBrand<FA, FA>> && pf::Choice<co::ProcomposeBrand<FA, FA>> && pf::Closed<co::ProcomposeBrand<FA, FA>>);
static_assert(pf::Choice<pf::choice::TambaraSumBrand<FA>> && pf::Choice<pf::choice::PastroSumBrand<FA, int, int>>);
// OutputFunctorBrand fixes the input type, here int, and leaves the output as the functor's
// argument. This is the shape fmap, pure and liftA2 need.
static_assert(platform::Functor<pf::unsafe::OutputFunctorBrand<st::TambaraBrand<FA>, int>> && platform::Functor<pf::unsafe::OutputFunctorBrand<cl::ClosureBrand<FA>, int>>);
static_assert(pf::Traversing<yo::CoyonedaBrand<FA>> && pf::Mapping<yo::CoyonedaBrand<FA>> && pf::Traversing<co::ProcomposeBrand<FA, FA>> &&
              pf::Mapping<co::ProcomposeBrand<FA, FA>>);
static_assert(pf::Costrong<platform::bifunctor::ClownBrand<PredBrand>>);

// Checks that contravariant values only ever use the input side of a map. Output functions that
// throw serve as tripwires: an instance that called one would fail the test with Boom.
TEST(Contravariant, ClownStarForget) {
  using Clown = platform::bifunctor::Clown<PredBrand, int, S>;
  // The last type argument, S, has no value behind it: the Clown holds nothing but a predicate on
  // int.
  Clown even{{[](int n) { return n % 2 == 0; }}};
  // dimap runs the input function into the predicate and ignores the output one.
  auto c = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](S) -> int { throw test::Boom(); }, even);
  // "ab" has length 2, which is even, and "abc" has length 3, which is not. The throwing output
  // function was never reached in either case.
  EXPECT_TRUE(c.runClown.test("ab"));
  EXPECT_FALSE(c.runClown.test("abc"));
  // rmap can only change the unused output type, so the predicate still sees 4 itself.
  EXPECT_TRUE(pf::unsafe::rmap([](S) { return 0; }, even).runClown.test(4));
  // unfirst pairs the input with a component that has no source.
  platform::bifunctor::Clown<PredBrand, std::pair<int, platform::Lazy<int>>, std::pair<S, platform::Lazy<int>>> usesFirst{
      {[](std::pair<int, platform::Lazy<int>> p) { return p.first > 0; }}};
  // The missing component is supplied as a deferred failure. This predicate reads only the first
  // half, 1 > 0, so the failure stays unforced and the answer is true.
  EXPECT_TRUE(st::unfirst(usesFirst).runClown.test(1));
  platform::bifunctor::Clown<PredBrand, std::pair<int, platform::Lazy<int>>, std::pair<S, platform::Lazy<int>>> forces{
      {[](std::pair<int, platform::Lazy<int>> p) { return p.second.force() > 0; }}};
  // The same unfirst, but this predicate forces the second half. The error arises at that moment,
  // inside the test call, and its text names the operation that could not supply a value.
  EXPECT_EQ(test::failure([&] { st::unfirst(forces).runClown.test(1); }), "unfirst: Clown has no output to feed back");
  platform::bifunctor::Clown<PredBrand, std::pair<platform::Lazy<int>, int>, std::pair<platform::Lazy<int>, S>> second{
      {[](std::pair<platform::Lazy<int>, int> p) { return p.second > 0; }}};
  // The mirror image, with the real input in the second position: 0 > 0 is false.
  EXPECT_FALSE(st::unsecond(second).runClown.test(0));

  // Star over a contravariant functor; Forget is contravariant by retyping.
  pf::Star<PredBrand, int, int> above{[](int n) { return Pred<int>{[n](int m) { return m > n; }}; }};
  auto s = platform::contramap([](S t) { return int(t.size()); }, above);
  EXPECT_TRUE(s.runStar(1).test("abc"));
  EXPECT_FALSE(s.runStar(3).test("abc"));
  pf::Forget<int, int, int> f{inc};
  // The mapping function would throw if it ran. The result is plain inc(4), so only the type
  // changed.
  EXPECT_EQ(platform::contramap([](S) -> int { throw test::Boom(); }, f).runForget(4), 5);
}

// A Tambara is examined by running it at a chosen component type, which gives a function on pairs.
// Strings such as "kept" or "k" mark the component, so a lost or exchanged one shows up in the
// comparison.
TEST(Tambara, ConversionsAndInstances) {
  auto t = st::tambara(identityNat, inc);
  // The held value carries the component through unexamined.
  EXPECT_EQ(st::runTambaraAt<S>(t)({1, "kept"}), (std::pair<int, S>{2, "kept"}));
  // untambara takes a function that builds a Tambara from its argument, and turns it into a plain
  // conversion. With identityNat as the transformation the round trip must give back inc.
  for (int a : {-3, 0, 7}) EXPECT_EQ(st::untambara([](auto x) { return st::tambara(identityNat, x); }, inc)(a), inc(a));
  EXPECT_EQ(pm::proextract(t)(4), 5);
  // produplicate and first_ carry two components, each its own.
  auto d = st::runTambaraAt<S>(st::runTambaraAt<int>(pm::produplicate(t)));
  // The inner component 5 belongs to the layer run at int and the outer "c" to the layer run at S.
  // Only the innermost 1 is incremented.
  EXPECT_EQ(d({{1, 5}, "c"}), (std::pair<std::pair<int, int>, S>{{2, 5}, "c"}));
  auto f = st::runTambaraAt<S>(pf::strong::first_<int>(t));
  EXPECT_EQ(f({{1, 5}, "c"}), (std::pair<std::pair<int, int>, S>{{2, 5}, "c"}));
  // dimap maps the first component only; left_ passes a Right through with its component.
  auto m = st::runTambaraAt<S>(pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, t));
  // "abc" becomes 3, inc makes it 4, and the output map prints "4". The component "k" meets none
  // of the three functions.
  EXPECT_EQ(m({"abc", "k"}), (std::pair<S, S>{"4", "k"}));
  auto l = st::runTambaraAt<S>(pf::choice::left_<S>(t));
  using E = platform::Either<int, S>;
  EXPECT_EQ(l({E::left(1), "k"}), (std::pair<E, S>{E::left(2), "k"}));
  EXPECT_EQ(l({E::right("r"), "k"}), (std::pair<E, S>{E::right("r"), "k"}));
  // Category and Arrow: composition, arr, and first regrouping the carried component.
  auto c = platform::CategoryInstance<st::TambaraBrand<FA>>::compose(st::tambara(identityNat, twice), t);
  // The second operand runs first: 3 becomes 4 through t and then 8 through twice. The opposite
  // order would give 7.
  EXPECT_EQ(pm::proextract(c)(3), 8);
  auto arrow = platform::ArrowInstance<st::TambaraBrand<FA>>::arr<int>(twice);
  EXPECT_EQ(pm::proextract(arrow)(5), 10);
  using EI = platform::Either<int, int>;
  // The ArrowChoice route has to agree with left_ above. Both alternatives are int here, so only
  // the tag of the Either tells a mapped 1 from one that must pass through unchanged.
  auto al = st::runTambaraAt<S>(platform::ArrowChoiceInstance<st::TambaraBrand<FA>>::left<int>(t));
  EXPECT_EQ(al({EI::left(1), "k"}), (std::pair<EI, S>{EI::left(2), "k"}));
  EXPECT_EQ(al({EI::right(1), "k"}), (std::pair<EI, S>{EI::right(1), "k"}));
  // loop feeds the second output back without forcing it.
  using L = platform::Lazy<int>;
  // Never reads p.second, the value fed back to it. The loop can then finish without forcing
  // anything, and 3 gives 4 with the component "k" still attached.
  std::function<std::pair<int, L>(std::pair<int, L>)> fb = [](std::pair<int, L> p) { return std::pair<int, L>(p.first + 1, L(p.first * 2)); };
  auto looped = platform::ArrowLoopInstance<st::TambaraBrand<FA>>::loop(st::tambara(identityNat, fb));
  EXPECT_EQ(st::runTambaraAt<S>(looped)({3, "k"}), (std::pair<int, S>{4, "k"}));
  auto af = st::runTambaraAt<S>(platform::ArrowInstance<st::TambaraBrand<FA>>::first<int>(t));
  // first adds the component 9 while the Tambara carries "c". The pairs are regrouped around the
  // call, so each must return to its own place.
  EXPECT_EQ(af({{1, 9}, "c"}), (std::pair<std::pair<int, int>, S>{{2, 9}, "c"}));
}

TEST(Pastro, ConversionsAndInstances) {
  // Turns a Pastro over functions into the function it stands for: split the input with r, run the
  // wrapped function on the first half, and rebuild with l.
  const auto asFunction = [](auto p) { return st::pastro(identityNat, std::move(p)); };
  auto p = pm::proreturn<st::PastroT>(inc);
  EXPECT_EQ(asFunction(p)(1), 2);
  // unpastro wraps twice as a Pastro and hands it to asFunction, so 21 comes back as 42 when
  // wrapping adds nothing of its own.
  EXPECT_EQ(st::unpastro(asFunction, twice)(21), 42);
  // dimap composes around the split; first_ carries its component past l and r.
  auto q = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, p);
  // "abc" has length 3, inc gives 4, and the output map prints it.
  EXPECT_EQ(asFunction(q)("abc"), "4");
  auto f = asFunction(pf::strong::first_<S>(q));
  // "ab" goes through q to "3" while "k" is set aside before the split and put back after the
  // rebuild. second_ does the same with the halves exchanged.
  EXPECT_EQ(f({"ab", "k"}), (std::pair<S, S>{"3", "k"}));
  auto g = asFunction(pf::strong::second_<S>(q));
  EXPECT_EQ(g({"k", "ab"}), (std::pair<S, S>{"k", "3"}));
  // projoin agrees with running the inner Pastro first: l (m (n c, g), f).
  using H = st::Hidden;
  // Splits b into (b + 1, b), increments the first half and rebuilds as first * 100 + second,
  // which is (b + 2) * 100 + b. Using both halves makes a component lost in the join visible.
  st::Pastro<FA, int, int, int, int> innerP{[](std::pair<int, H> v) { return v.first * 100 + std::any_cast<int>(v.second); }, inc,
                                             [](int b) { return std::pair<int, H>(b + 1, H(b)); }};
  st::Pastro<st::PastroBrand<FA, int, int>, int, int, int, int> outer{[](std::pair<int, H> v) { return v.first - std::any_cast<int>(v.second); }, innerP,
                                                                       [](int a) { return std::pair<int, H>(a * 2, H(a)); }};
  auto joined = asFunction(pm::projoin(outer));
  // The reference answer: the inner Pastro is first collapsed to a function and then placed
  // between the outer split and rebuild. Joining must not change what is computed.
  auto viaInner = asFunction(st::Pastro<FA, int, int, int, int>{outer.l, asFunction(innerP), outer.r});
  for (int a : {0, 1, 5}) EXPECT_EQ(joined(a), viaInner(a));
  // For 5 the outer split gives 10 and keeps 5. The inner value gives (10 + 1 + 1) * 100 + 10 =
  // 1210, and the outer rebuild subtracts 5, leaving 1205.
  EXPECT_EQ(joined(5), (10 + 1 + 1) * 100 + 10 - 5);
  // The adjoint pair: counit of unit is the value itself.
  auto u = pa::unit<st::PastroT, st::TambaraT>(inc);
  // The rebuild ignores the second half, so an empty Hidden is enough in the split. Any use of
  // std::any_cast on it would throw.
  st::Pastro<st::TambaraBrand<FA>, int, int, int, int> overT{[](std::pair<int, H> v) { return v.first; }, st::tambara(identityNat, twice),
                                                             [](int a) { return std::pair<int, H>(a, H()); }};
  auto counit = pa::counit<st::PastroT, st::TambaraT>(overT);
  EXPECT_EQ(counit(4), 8);
  // unit yields a Tambara holding a Pastro. Both layers have to be taken off before inc can be
  // applied to 6.
  EXPECT_EQ(asFunction(pm::proextract(u))(6), 7);
}

// Each loop assigns the mapped value back to the same variable. That compiles only because a map
// from int to int leaves the construction's type unchanged, however many layers have been added.
TEST(Tambara, AThousandLayers) {
  auto t = st::tambara(identityNat, inc);
  for (int i = 0; i < 1000; ++i) t = pf::unsafe::dimap([](int x) { return x; }, [](int x) { return x + 1; }, t);
  // One from inc and one from each of the thousand output maps.
  EXPECT_EQ(pm::proextract(t)(0), 1001);
  auto p = pm::proreturn<st::PastroT>(inc);
  // Adds a component with first_ and removes it again with dimap on every pass, so the type
  // returns to int on both sides. Each pass contributes 1 to the final 1001.
  for (int i = 0; i < 1000; ++i)
    p = pf::unsafe::dimap([](int a) { return std::pair<int, st::Hidden>(a, st::Hidden()); }, [](std::pair<int, st::Hidden> v) { return v.first + 1; },
                          pf::strong::first_<st::Hidden>(p));
  EXPECT_EQ(st::pastro(identityNat, p)(0), 1001);
  auto f = pm::proreturn<data::profunctor::traversing::FreeTraversingT>(inc);
  for (int i = 0; i < 1000; ++i) f = pf::unsafe::dimap([](int x) { return x; }, [](int x) { return x + 1; }, f);
  // Split, map and rebuild are written out here because the helper runFree is declared further
  // down the file.
  EXPECT_EQ(f.l(platform::fmap(f.m, f.r(0))), 1001);
  auto c = cl::close(identityNat, inc);
  for (int i = 0; i < 1000; ++i) c = pf::unsafe::dimap([](int x) { return x; }, [](int x) { return x + 1; }, c);
  // "ab" has length 2, inc gives 3, and the thousand output maps bring it to 1003.
  EXPECT_EQ(cl::runClosureAt<S>(c)([](S s) { return int(s.size()); })("ab"), 1003);
}

TEST(Profunctor, AMillionMapsOfAFunctionStayFlat) {
  // Built, run and dropped in a loop: a nested composition would overflow the stack here.
  std::function<int(int)> g = inc;
  // Moving g in leaves the call as the sole holder of the accumulated steps. A copy kept on the
  // caller's side would still share them, and mapping would have to preserve that copy's contents.
  for (int i = 0; i < 1000000; ++i) g = pf::unsafe::rmap([](int x) { return x + 1; }, std::move(g));
  EXPECT_EQ(g(0), 1000001);
  // A copy shares the steps until one of them is mapped again.
  auto h = pf::unsafe::lmap([](int x) { return x * 2; }, g);
  // g is run after h was made from it, which shows that mapping the copy left the original alone:
  // 1 + 1000001. In h the doubling comes first, so 1 becomes 2 and then 1000003.
  EXPECT_EQ(g(1), 1000002);
  EXPECT_EQ(h(1), 1000003);
}

// Both input and output maps are used, but it is the input map that grows by one step per pass. It
// takes an environment as a second argument, so it cannot be a plain function chain.
TEST(Environment, AMillionMapsStayFlat) {
  // The input map gains a step per map; a nested composition would overflow the stack here.
  const auto run = [](auto e) { return pa::counit<cl::EnvironmentT, cl::ClosureT>(pm::promap([](auto x) { return cl::close(identityNat, x); }, std::move(e))); };
  const auto step = [](int x) { return x + 1; };
  auto e = pf::unsafe::dimap(step, step, pm::proreturn<cl::EnvironmentT>(inc));
  // A copy shares the steps until one of them is mapped again.
  auto doubled = pf::unsafe::lmap([](int x) { return x * 2; }, e);
  // Read after doubled was made, so it also shows that e was not altered: 1 + 1 is 2. In doubled
  // the new map runs first, 1 * 2, and the shared step makes it 3.
  EXPECT_EQ(e.r(1, cl::Hidden()), 2);
  EXPECT_EQ(doubled.r(1, cl::Hidden()), 3);
  // Starts at 1 because the dimap above already supplied the first input step. The total is a
  // million input steps, inc, and one output step, hence 1000002 for 0.
  for (int i = 1; i < 1000000; ++i) e = pf::unsafe::lmap(step, std::move(e));
  EXPECT_EQ(run(e)(0), 1000002);
}

// Running a Closure at an argument type turns a function into that type's values into another one,
// with the held function applied to each result.
TEST(Closure, ConversionsAndInstances) {
  using IS = std::function<int(S)>;
  const IS len = [](S t) { return int(t.size()); };
  auto c = cl::close(identityNat, inc);
  // len gives 2 for "ab" and inc is applied to that result, so 3 comes back.
  EXPECT_EQ(cl::runClosureAt<S>(c)(len)("ab"), 3);
  // Building a Closure and reading it back at once must be invisible: unclose of that builder
  // behaves as inc for negative, zero and positive inputs.
  for (int a : {-1, 0, 9}) EXPECT_EQ(cl::unclose([](auto x) { return cl::close(identityNat, x); }, inc)(a), inc(a));
  // proextract applies the held function to the constant function, then to the unit value.
  EXPECT_EQ(pm::proextract(c)(4), 5);
  auto d = pf::unsafe::dimap([](S t) { return int(t.size()); }, [](int n) { return std::to_string(n); }, c);
  // 3 becomes "xxx", whose length 3 goes through inc to 4 and is printed. Both maps act on
  // results; the argument 3 is passed on untouched.
  EXPECT_EQ(cl::runClosureAt<int>(d)([](int n) { return S(n, 'x'); })(3), "4");
  // closed and produplicate: two arguments, each its own.
  auto two = cl::runClosureAt<S>(cl::closed<int>(c));
  std::function<std::function<int(int)>(S)> add = [](S t) { return std::function<int(int)>([t](int n) { return int(t.size()) * n; }); };
  // The length 3 times 5 is 15, and inc gives 16. Had the held function acted before the inner
  // argument arrived, it would have been applied to something other than 15.
  EXPECT_EQ(two(add)("abc")(5), 16);
  EXPECT_EQ(cl::runClosureAt<S>(cl::runClosureAt<int>(pm::produplicate(c)))(add)("abc")(5), 16);
  // first_ splits the function into pairs and joins it again.
  std::function<std::pair<int, S>(S)> split = [](S t) { return std::pair<int, S>(int(t.size()), t + "!"); };
  EXPECT_EQ(cl::runClosureAt<S>(pf::strong::first_<S>(c))(split)("ab"), (std::pair<int, S>{3, "ab!"}));
  // Category and Arrow.
  auto both = platform::CategoryInstance<cl::ClosureBrand<FA>>::compose(cl::close(identityNat, twice), c);
  // The right operand c runs first on the length: 2, then 3, then 6.
  EXPECT_EQ(cl::runClosureAt<S>(both)(len)("ab"), 6);
  auto arrow = platform::ArrowInstance<cl::ClosureBrand<FA>>::arr<int>(twice);
  EXPECT_EQ(pm::proextract(arrow)(7), 14);
  auto af = platform::ArrowInstance<cl::ClosureBrand<FA>>::first<S>(c);
  EXPECT_EQ(pm::proextract(af)({1, "k"}), (std::pair<int, S>{2, "k"}));
}

// l and r are called directly here as well as through run, since a wrong environment could be
// hidden by a rebuild that ignores it.
TEST(Environment, ConversionsAndInstances) {
  using H = cl::Hidden;
  const auto run = [](auto e) { return pa::counit<cl::EnvironmentT, cl::ClosureT>(pm::promap([](auto x) { return cl::close(identityNat, x); }, std::move(e))); };
  // proreturn: the unit value as the environment, the input map ignores it.
  auto e = pm::proreturn<cl::EnvironmentT>(inc);
  EXPECT_EQ(e.r(5, H(S("ignored"))), 5);
  // The function given to l reports whether it was handed a value. The 1 shows that the
  // environment supplied by proreturn is empty.
  EXPECT_EQ(e.l([](H h) { return h.has_value() ? -1 : 1; }), 1);
  EXPECT_EQ(run(e)(4), 5);
  // closed: the input map reads (z, v), the output map hands l a function of z.
  cl::Environment<FA, int, int, int, int> tagged{[](cl::Fn<H, int> k) { return k(H(100)); }, inc, [](int a, H z) { return a + std::any_cast<int>(z); }};
  auto ce = cl::closed<S>(tagged);
  // The environment is now a pair of the old one, 10, and the new argument "abc". The function
  // gives 3 for "abc", and adding 10 makes 13.
  EXPECT_EQ(ce.r([](S s) { return int(s.size()); }, H(std::pair<H, S>(H(10), "abc"))), 13);
  // The callback looks only at the old environment inside the pair. Applying the result to "v"
  // completes the pair, and the 100 supplied by tagged shows through.
  EXPECT_EQ(ce.l([](H h) { return std::any_cast<int>(std::any_cast<std::pair<H, S>>(h).first); })("v"), 100);
  // "ab" gives 2, the environment raises it to 102, inc makes 103, and the output map doubles it
  // to 206.
  EXPECT_EQ(run(pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return n * 2; }, tagged))("ab"), 206);
  // projoin agrees with the inner Environment run first.
  cl::Environment<cl::EnvironmentBrand<FA, int, int>, int, int, int, int> outer{[](cl::Fn<H, int> k) { return k(H(1000)); }, tagged,
                                                                               [](int a, H z) { return a * std::any_cast<int>(z); }};
  auto innerRun = run(tagged);
  // The outer input map gives 3 * 1000, and the inner value adds 100 and 1, so both sides come to
  // 3101.
  EXPECT_EQ(run(pm::projoin(outer))(3), innerRun(3 * 1000));
  // The adjoint pair: counit of unit is the value itself.
  EXPECT_EQ(pm::proextract(pa::unit<cl::EnvironmentT, cl::ClosureT>(inc)).l([](H) { return 8; }), 8);
  EXPECT_EQ(run(pm::proextract(pa::unit<cl::EnvironmentT, cl::ClosureT>(inc)))(1), 2);
}

// Counted makes the fusion measurable: the maps are recorded without touching the stored value,
// and the profunctor's own dimap runs only on extraction.
TEST(Coyoneda, MapsFuseIntoOneDimap) {
  Counted<int, int> c{inc};
  const auto len = [](S t) { return int(t.size()); };
  const auto show = [](int n) { return std::to_string(n); };
  // The inner pair of maps sits closest to the value. For "abc" the path is 3, 30, 31 after inc,
  // 30 after the subtraction, and finally "30".
  auto v = pf::unsafe::dimap(len, show, pf::unsafe::dimap([](int n) { return n * 10; }, [](int n) { return n - 1; }, yo::returnCoyoneda(c)));
  dimapCalls = 0;
  EXPECT_EQ(yo::extractCoyoneda(v).run("abc"), "30");
  // One call views the stored value at the hidden types, one applies every map.
  EXPECT_EQ(dimapCalls, 2);
  EXPECT_EQ(yo::extractCoyoneda(v).run("ab"), "20");
  // Only one more than before: the view at the hidden types is kept from the first extraction, and
  // just the fused maps are applied again.
  EXPECT_EQ(dimapCalls, 3);
  // Functor: fmap composes the output map; replaceAll drops it unrun.
  auto f = platform::fmap([](S t) { return t + "!"; }, v);
  // "a" has length 1 and yields "10" through the recorded maps; the new output map appends the
  // mark.
  EXPECT_EQ(pm::proextract(f).run("a"), "10!");
  auto throwing = pf::unsafe::rmap([](int) -> int { throw test::Boom(); }, yo::returnCoyoneda(inc));
  // The constant takes the place of the recorded output map, so the function that throws is gone
  // before anything is extracted.
  EXPECT_EQ(pm::proextract(platform::replaceAll(7, throwing))(0), 7);
}

TEST(Coyoneda, DeferredValues) {
  // A stored value that fails: maps, promap and the refinements succeed; extraction fails.
  yo::Coyoneda<FA, int, int> bad{{}, {}, platform::Lazy<std::function<yo::Hidden(yo::Hidden)>>::defer([]() -> std::function<yo::Hidden(yo::Hidden)> { throw test::Boom(); })};
  auto mapped = pf::unsafe::dimap([](int x) { return x; }, [](int x) { return x; }, bad);
  auto promapped = pm::promap(identityNat, mapped);
  auto first = pf::strong::first_<S>(promapped);
  auto left = pf::choice::left_<S>(mapped);
  auto closedV = cl::closed<int>(mapped);
  EXPECT_THROW(pm::proextract(first)({1, "a"}), test::Boom);
  EXPECT_THROW(pm::proextract(left), test::Boom);
  EXPECT_THROW(pm::proextract(closedV), test::Boom);
  // The refinements of a working value.
  auto good = pf::unsafe::rmap([](int n) { return n * 2; }, yo::returnCoyoneda(inc));
  EXPECT_EQ(pm::proextract(pf::strong::first_<S>(good))({1, "k"}), (std::pair<int, S>{4, "k"}));
  using E = platform::Either<S, int>;
  EXPECT_EQ(pm::proextract(pf::choice::right_<S>(good))(E::right(2)), E::right(6));
  EXPECT_EQ(pm::proextract(pf::choice::right_<S>(good))(E::left("l")), E::left("l"));
  EXPECT_EQ(pm::proextract(cl::closed<S>(good))([](S t) { return int(t.size()); })("abc"), 8);
  // Monad and comonad: join composes the maps of both layers; duplicate only wraps.
  auto nested = pf::unsafe::rmap([](int n) { return n + 100; }, pm::produplicate(good));
  EXPECT_EQ(pm::proextract(pm::projoin(nested))(1), 104);
  EXPECT_EQ(pm::proextract(pm::proextract(nested))(1), 104);
  // Category: nothing of P runs until the result is used.
  auto both = platform::CategoryInstance<yo::CoyonedaBrand<FA>>::compose(good, pf::unsafe::lmap([](S t) { return int(t.size()); }, yo::returnCoyoneda(twice)));
  // The right operand runs first: length 3, doubled to 6, and then good gives (6 + 1) * 2 = 14.
  EXPECT_EQ(pm::proextract(both)("abc"), 14);
  EXPECT_EQ(pm::proextract(platform::CategoryInstance<yo::CoyonedaBrand<FA>>::id<int>())(5), 5);
}

TEST(Coyoneda, AThousandLayers) {
  auto c = yo::returnCoyoneda(inc);
  // The input map adds 1 on every pass and the output map multiplies by 1, so the whole increase
  // comes from the input side: 1000 steps and inc.
  for (int i = 0; i < 1000; ++i) c = pf::unsafe::dimap([](int x) { return x + 1; }, [](int x) { return x * 1; }, c);
  EXPECT_EQ(pm::proextract(c)(0), 1001);
  auto nested = yo::returnCoyoneda(c);
  // A second stack of maps is built on the outer layer. projoin has to put it after the thousand
  // maps already in c, giving 1001 + 1000.
  for (int i = 0; i < 1000; ++i) nested = pf::unsafe::rmap([](int x) { return x + 1; }, nested);
  EXPECT_EQ(pm::proextract(pm::projoin(nested))(0), 2001);
}

// Unlike the class instances tested near the end of the file, these free functions work directly
// on the types that lift and the maps return.
TEST(Yoneda, FreeFunctions) {
  Counted<int, int> c{inc};
  using IFn = std::function<int(int)>;
  const IFn id = [](int x) { return x; };
  dimapCalls = 0;
  auto y = yo::lift(c);
  EXPECT_EQ(yo::extractYoneda(y).run(1), 2);
  // The counter was reset before lift, so this single call covers lifting, extracting and running
  // together.
  EXPECT_EQ(dimapCalls, 1);
  auto m = yo::dimap<S>([](S t) { return int(t.size()); }, [](int n) { return std::to_string(n); }, yo::rmap([](int n) { return n * 3; }, y));
  dimapCalls = 0;
  // "ab" has length 2, inc gives 3, the inner rmap makes 9, and the outer one prints it. The count
  // below shows that the stacked maps reached the stored value as one dimap.
  EXPECT_EQ(yo::extractYoneda(m).run("ab"), "9");
  EXPECT_EQ(dimapCalls, 1);
  // The first function goes before the value and the second after it: 4 becomes "xxxx", then 4, 5,
  // 15 and "15", whose length is 2.
  EXPECT_EQ(yo::runYoneda(m, std::function<S(int)>([](int n) { return S(n, 'x'); }), std::function<int(S)>([](S t) { return int(t.size()); })).run(4), 2);
  // compose runs y with the output map and z with the input map.
  auto f = yo::lift(inc);
  auto g = yo::lift(twice);
  auto fg = yo::compose(f, g);
  const IFn plus10 = [](int x) { return x + 10; };
  // Both sides are 33 for 1: the input map gives 11, g doubles to 22, f adds one, and the output
  // map adds ten. Neither map may be applied between the two operands.
  EXPECT_EQ(yo::runYoneda(fg, plus10, plus10)(1), yo::runYoneda(f, id, plus10)(yo::runYoneda(g, plus10, id)(1)));
  // Refinements through lift, run once and shared.
  dimapCalls = 0;
  auto first = yo::liftThrough([](auto x) { return pf::strong::first_<S>(std::move(x)); }, y);
  EXPECT_EQ(yo::extractYoneda(first).run({1, "k"}), (std::pair<int, S>{2, "k"}));
  EXPECT_EQ(yo::extractYoneda(first).run({2, "k"}), (std::pair<int, S>{3, "k"}));
  // One call obtains the value from y and is shared by both runs; the other two are one per
  // extraction. first_ on a Counted does not count.
  EXPECT_EQ(dimapCalls, 3);
  // promap, duplicate and extract.
  auto asFn = yo::promap([](Counted<int, int> x) { return x.run; }, y);
  EXPECT_EQ(yo::extractYoneda(asFn)(5), 6);
  auto dup = yo::duplicateYoneda(f);
  // Running the duplicate gives a Yoneda again, with the maps already inside it. Extracting that
  // one yields 0 + 10, plus 1, plus 10.
  EXPECT_EQ(yo::extractYoneda(yo::runYoneda(dup, plus10, plus10))(0), 21);
  // The same through the transformer classes: projoin of produplicate adds no maps.
  auto r = pm::proreturn<yo::YonedaT>(inc);
  EXPECT_EQ(pm::proextract(r)(1), 2);
  // 1 becomes 2 and plus10 makes it 12. A join that applied the recorded map once per layer would
  // give 22.
  EXPECT_EQ(yo::extractYoneda(pm::projoin(pm::produplicate(yo::rmap(plus10, r))))(1), 12);
  EXPECT_EQ(pm::proextract(pm::promap([](Counted<int, int> x) { return x.run; }, y))(5), 6);
}

// A composite keeps its two stages apart: the later one is named first, and the earlier one runs
// first. procomposed merges them when both are functions.
TEST(Procompose, InstancesAndConversions) {
  const std::function<S(int)> show = [](int n) { return std::to_string(n); };
  auto c = co::procompose(show, inc);
  EXPECT_EQ(co::procomposed(co::procompose(twice, inc))(3), 8);
  // dimap sends the output map to the later stage and the input map to the earlier one.
  auto d = pf::unsafe::dimap([](S t) { return int(t.size()); }, [](S t) { return t + "!"; }, c);
  // Composes the two stages by hand through rmap and adds an identity stage for idlForward to
  // absorb. "ab" goes through 2, 3 and "3" to "3!".
  EXPECT_EQ(co::idlForward(co::procompose(std::function<S(S)>([](S t) { return t; }), pf::unsafe::rmap(d.later, d.earlier)))("ab"), "3!");
  auto f = pf::strong::first_<S>(co::procompose(twice, inc));
  EXPECT_EQ(co::procomposed(f)({1, "k"}), (std::pair<int, S>{4, "k"}));
  using E = platform::Either<int, S>;
  auto l = pf::choice::left_<S>(co::procompose(twice, inc));
  // Both stages are lifted, so the Right has to survive two of them, not just one.
  EXPECT_EQ(co::procomposed(l)(E::right("r")), E::right("r"));
  EXPECT_EQ(co::procomposed(cl::closed<S>(co::procompose(twice, inc)))([](S t) { return int(t.size()); })("abc"), 8);
  // idl, idr and assoc, there and back.
  EXPECT_EQ(co::idlForward(co::idlBackward(inc))(1), 2);
  EXPECT_EQ(co::idrForward(co::idrBackward(inc))(1), 2);
  auto nested = co::procompose(twice, co::procomposed(co::procompose(inc, inc)));
  auto right = co::procompose(twice, co::procompose(inc, twice));
  // Regrouping moves the middle stage inc from the earlier pair into the later one. The order of
  // work stays 5, 10, 11, 22, and the same number must come out after regrouping back.
  auto left = co::assocForward(right);
  EXPECT_EQ(co::procomposed(co::procompose(co::procomposed(left.later), left.earlier))(5), 22);
  auto back = co::assocBackward(left);
  EXPECT_EQ(co::procomposed(co::procompose(back.later, co::procomposed(back.earlier)))(5), 22);
  EXPECT_EQ(co::procomposed(nested)(1), 6);
  // The monad over a Category: proreturn puts the identity after, projoin composes the later stages.
  auto r = pm::proreturn<co::ProcomposeT<FA>>(inc);
  EXPECT_EQ(co::procomposed(r)(1), 2);
  auto outer = co::procompose(twice, co::procompose(inc, inc));
  // The two nested stages are inc and inc, with twice after them: 1, 2, 3, 6.
  EXPECT_EQ(co::procomposed(pm::projoin(outer))(1), 6);
  // eta turns an ordinary function into a value of the given category, here the category of
  // functions, so it can be called directly.
  auto seven = co::eta<FA, int>([](int n) { return n * 7; });
  EXPECT_EQ(seven(2), 14);
  // stars: the earlier Star's functor outside.
  using Opt = platform::OptionalBrand;
  pf::Star<Opt, int, int> half{[](int n) { return n % 2 ? std::optional<int>() : std::optional<int>(n / 2); }};
  pf::Star<platform::VectorBrand, int, int> spread{[](int n) { return std::vector<int>{n, n + 1}; }};
  auto s = co::starsForward(co::procompose(half, spread));
  // The earlier Star spreads 4 into 4 and 5, and half acts on each: 4 gives 2 and 5 gives nothing.
  // The vector is outside, so the failure empties one element and not the whole result.
  auto out = s.runStar(4).getCompose;
  // An assertion that ends the test, because the lines below index the vector.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], std::optional<int>(2));
  EXPECT_EQ(out[1], std::nullopt);
  auto sb = co::starsBackward(s);
  // Splitting the combined Star into two stages and combining it again must keep the results: 6
  // spreads to 6 and 7, and the first halves to 3.
  EXPECT_EQ(co::starsForward(sb).runStar(6).getCompose[0], std::optional<int>(3));
}

TEST(Rift, Operations) {
  // A Rift over functions: v a function from b, the result from a.
  auto r = co::rift<FA, FA, int, int>([](auto v) { return std::function<platform::ProOut<decltype(v)>(int)>([v](int a) { return v(a * 10); }); });
  EXPECT_EQ(co::riftExtract(r)(2), 20);
  auto h = co::riftCompose(r, co::rift<FA, FA, int, int>([](auto v) { return std::function<platform::ProOut<decltype(v)>(int)>([v](int a) { return v(a + 1); }); }));
  EXPECT_EQ(h.runRift(Fn(inc))(1), 21);  // the left operand first: v (10 (a + 1))
  auto rid = co::riftId<FA, int>();
  EXPECT_EQ(rid.runRift(inc)(4), 5);
  auto dup = co::riftDuplicate(r);
  // The outer run supplies inc and the inner one twice. The 1 is first scaled to 10, then inc and
  // twice give 22.
  EXPECT_EQ(dup.runRift(inc).runRift(twice)(1), twice(inc(10)));
  // counit of unit: the composition of the two stages.
  EXPECT_EQ(co::procomposed(co::decomposeRift(Fn(twice), co::riftUnit(inc)))(3), 8);
  auto d = co::riftDimap<S>([](S t) { return int(t.size()); }, [](int n) { return n + 1; }, r);
  // "ab" has length 2, scaled to 20. The output map acts on what twice receives, not on what it
  // returns, so the answer is 21 * 2 = 42 and not 41.
  EXPECT_EQ(d.runRift(Fn(twice))("ab"), 42);
  EXPECT_EQ(co::riftPromap([](auto f) { return f; }, r).runRift(Fn(inc))(1), 11);
  // The functor of the output: k on the argument's input, before the lift.
  EXPECT_EQ(co::riftFmap([](int n) { return n + 1; }, r).runRift(Fn(twice))(2), 42);
  // The constant replaces the input of the supplied function, so inc sees 7 whatever the argument
  // was.
  EXPECT_EQ(co::riftReplaceAll(7, r).runRift(Fn(inc))(2), 8);
  // As a transformer: a comonad over a category.
  EXPECT_EQ(pm::proextract(r)(2), 20);
  EXPECT_EQ(pm::produplicate(r).runRift(inc).runRift(twice)(1), twice(inc(10)));
  // promap acts on the finished function, after inc: 1, 10, 11, -11.
  EXPECT_EQ(pm::promap([](auto f) { return pf::unsafe::rmap([](int n) { return -n; }, f); }, r).runRift(Fn(inc))(1), -11);
  // The adjoint pair with Procompose: counit of a composite over unit g is the composite with g.
  using H = co::Hidden;
  // The value between the two stages has type Hidden, because the adjunction works with composites
  // whose middle type is erased. f has to cast back to exactly the int that g stored.
  std::function<H(int)> g = [](int a) { return H(a + 1); };
  std::function<int(H)> f = [](H x) { return std::any_cast<int>(x) * 2; };
  auto u = pa::unit<co::ProcomposeT<FA>, co::RiftT<FA>>(g);
  // The earlier stage is the Rift made by unit, so it is wrapped in a brand fixed to that one
  // type. counit then gives a composite of f and g: 3, 4, 8.
  co::Procompose<FA, pm::FixedBrand<decltype(u)>, int, int> fu{f, u};
  const auto back = pa::counit<co::ProcomposeT<FA>, co::RiftT<FA>>(fu);
  EXPECT_EQ(co::procomposed(back)(3), 8);
}

// The sum counterpart of the Tambara tests: a run value works on an Either, applies the held
// function to a Left and passes a Right on.
TEST(TambaraSum, ConversionsAndInstances) {
  namespace ch = data::profunctor::choice;
  using E = platform::Either<int, S>;
  auto t = ch::tambaraSum(identityNat, inc);
  auto at = ch::runTambaraSumAt<S>(t);
  EXPECT_EQ(at(E::left(1)), E::left(2));
  EXPECT_EQ(at(E::right("r")), E::right("r"));
  EXPECT_EQ(pm::proextract(t)(4), 5);
  EXPECT_EQ(ch::untambaraSum([](auto x) { return ch::tambaraSum(identityNat, x); }, twice)(4), 8);
  // left_ and produplicate: two alternatives, each its own.
  using EE = platform::Either<platform::Either<int, int>, S>;
  auto l = ch::runTambaraSumAt<S>(ch::left_<int>(t));
  // Three places can hold a value here, and only the innermost Left is incremented. The next two
  // lines pin the inner Right and the outer Right, which belong to different layers.
  EXPECT_EQ(l(EE::left(platform::Either<int, int>::left(1))), EE::left(platform::Either<int, int>::left(2)));
  EXPECT_EQ(l(EE::left(platform::Either<int, int>::right(1))), EE::left(platform::Either<int, int>::right(1)));
  EXPECT_EQ(l(EE::right("r")), EE::right("r"));
  auto d = ch::runTambaraSumAt<S>(ch::runTambaraSumAt<int>(pm::produplicate(t)));
  EXPECT_EQ(d(EE::left(platform::Either<int, int>::right(7))), EE::left(platform::Either<int, int>::right(7)));
  auto m = ch::runTambaraSumAt<S>(pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return n * 2; }, t));
  // Both sides of the input are strings, so the Left tag alone decides that "abc" is mapped: 3, 4,
  // 8.
  EXPECT_EQ(m(platform::Either<S, S>::left("abc")), (platform::Either<int, S>::left(8)));
  auto c = platform::CategoryInstance<ch::TambaraSumBrand<FA>>::compose(ch::tambaraSum(identityNat, twice), t);
  EXPECT_EQ(pm::proextract(c)(1), 4);
  // Both alternatives have one type, so the value can be taken out without asking which side it
  // was on.
  EXPECT_EQ(ch::fromEither(platform::Either<int, int>::right(3)), 3);
}

TEST(PastroSum, ConversionsAndInstances) {
  namespace ch = data::profunctor::choice;
  using H = ch::Hidden;
  // Changes the wrapped function into a TambaraSum and lets counit fold the pair into a function
  // on plain values.
  const auto run = [](auto p) { return pa::counit<ch::PastroSumT, ch::TambaraSumT>(pm::promap([](auto x) { return ch::tambaraSum(identityNat, x); }, std::move(p))); };
  auto p = pm::proreturn<ch::PastroSumT>(inc);
  EXPECT_EQ(run(p)(1), 2);
  // left_ passes a Right c past both maps unexamined.
  const std::function<int(platform::Either<int, H>)> boomL = [](platform::Either<int, H>) -> int { throw test::Boom(); };
  // Both the rebuild and the split throw. The lifted value can handle an alternative that is not
  // its own only by leaving both of them unrun.
  ch::PastroSum<FA, int, int, int, int> guarded{boomL, inc, [](int) -> platform::Either<int, H> { throw test::Boom(); }};
  using E = platform::Either<int, S>;
  auto l = ch::left_<S>(guarded);
  auto in = l.r(E::right("c"));
  // Asserted before in is read with fromRight, which needs a Right. A Right here also means that
  // the wrapped value will be skipped.
  ASSERT_TRUE(in.isRight());
  EXPECT_EQ(l.l(platform::Either<int, H>::right(in.fromRight())), E::right("c"));
  auto r = ch::right_<S>(guarded);
  auto in2 = r.r(platform::Either<S, int>::left("c"));
  // For right_ the alternative that passes through is a Left, yet inside it still travels as a
  // Right holding a Hidden. The rebuild has to restore the Left tag.
  EXPECT_EQ(r.l(platform::Either<int, H>::right(in2.fromRight())), (platform::Either<S, int>::left("c")));
  EXPECT_EQ(run(ch::left_<S>(p))(E::left(1)), E::left(2));
  EXPECT_EQ(run(ch::left_<S>(p))(E::right("x")), E::right("x"));
  // projoin: an outer Right skips the inner input map.
  ch::PastroSum<FA, int, int, int, int> inner{[](platform::Either<int, H> e) { return e.isLeft() ? e.fromLeft() * 100 : -std::any_cast<int>(e.fromRight()); }, inc,
                                             [](int b) { return b > 0 ? platform::Either<int, H>::left(b) : platform::Either<int, H>::right(H(b)); }};
  // Inputs below 10 enter the inner value and the rest bypass it, coming back with 1000 added.
  ch::PastroSum<ch::PastroSumBrand<FA, int, int>, int, int, int, int> outer{
      [](platform::Either<int, H> e) { return e.isLeft() ? e.fromLeft() : 1000 + std::any_cast<int>(e.fromRight()); }, inner,
      [](int a) { return a < 10 ? platform::Either<int, H>::left(a) : platform::Either<int, H>::right(H(a)); }};
  auto joined = run(pm::projoin(outer));
  // The three inputs take the three routes: -2 enters the inner value and bypasses inc, giving 2;
  // 3 goes all the way through, giving 400; and 42 bypasses the inner value altogether, giving
  // 1042.
  for (int a : {-2, 3, 42}) EXPECT_EQ(joined(a), run(ch::PastroSum<FA, int, int, int, int>{outer.l, run(inner), outer.r})(a));
  EXPECT_EQ(joined(42), 1042);
  EXPECT_EQ(joined(3), 400);
  EXPECT_EQ(run(pm::proextract(pa::unit<ch::PastroSumT, ch::TambaraSumT>(inc)))(1), 2);
}

TEST(Cotambara, CofreeAndFreeForms) {
  namespace ct = data::profunctor::cotambara;
  using L = platform::Lazy<int>;
  // The cofree costrong form: extract is n of the held value; unfirst keeps n.
  auto c = ct::cotambara(identityNat, inc);
  EXPECT_EQ(pm::proextract(c)(1), 2);
  // The round trip through the cofree form must leave twice as it was.
  EXPECT_EQ(ct::uncotambara([](auto x) { return ct::cotambara(identityNat, x); }, twice)(3), 6);
  EXPECT_EQ(pm::proextract(pm::proextract(pm::produplicate(c)))(1), 2);
  // Answers with a constant in the fed-back position and never forces the one it receives, so
  // unfirst has nothing to wait for and 2 gives 6.
  std::function<std::pair<int, L>(std::pair<int, L>)> swapLike = [](std::pair<int, L> p) { return std::pair<int, L>(p.first * 3, L(0)); };
  EXPECT_EQ(pm::proextract(pf::strong::unfirst(ct::cotambara(identityNat, swapLike)))(2), 6);
  // unsecond by the default, through R's unfirst after the swap.
  std::function<std::pair<L, int>(std::pair<L, int>)> held = [](std::pair<L, int> p) { return std::pair<L, int>(L(0), p.second + 5); };
  EXPECT_EQ(pm::proextract(pf::strong::unsecond(ct::cotambara(identityNat, held)))(1), 6);
  auto mapped = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return n * 2; }, c);
  // "ab" gives 2, inc 3, and the output map 6.
  EXPECT_EQ(pm::proextract(mapped)("ab"), 6);
  EXPECT_EQ(pm::proextract(pm::promap([](auto f) { return pf::unsafe::rmap([](int n) { return -n; }, f); }, c))(1), -2);
  // The cofree cochoice form.
  using E = platform::Either<int, int>;
  // Its output is a Left for either kind of input, and a Left is what ends the feedback of unleft.
  // Starting at 1 the first pass already gives Left 2, so the result is 2.
  std::function<E(E)> loopy = [](E e) { return e.isLeft() ? E::left(e.fromLeft() + 1) : E::left(e.fromRight()); };
  EXPECT_EQ(pm::proextract(pf::choice::unleft(ct::cotambaraSum(identityNat, loopy)))(1), 2);
  // The free forms: run with a transformation into a target.
  auto p = ct::copastroReturn<0>(inc);
  EXPECT_EQ(ct::runCopastro(p, identityNat)(1), 2);
  // 3, then 4 through inc, then 8. The maps are carried out in the target when the value is run.
  EXPECT_EQ(ct::runCopastro(ct::copastroDimap<S>([](S s) { return int(s.size()); }, [](int n) { return n * 2; }, p), identityNat)("abc"), 8);
  auto promapped = ct::copastroPromap([](auto f) { return pf::unsafe::rmap([](int n) { return n * 10; }, f); }, p);
  EXPECT_EQ(ct::runCopastro(promapped, identityNat)(1), 20);
  // Builds the outer layer by hand as a function that gives p to whatever transformation arrives.
  // Joining removes that layer, so 4 gives inc(4).
  EXPECT_EQ(ct::runCopastro(ct::copastroJoin(ct::detail::cop<0, void, int, int>([p](auto n) { return n(p); })), identityNat)(4), 5);
  auto u = ct::copastroUnfirst(ct::copastroReturn<0>(swapLike));
  EXPECT_EQ(ct::runCopastro(u, identityNat)(2), 6);
  EXPECT_EQ(ct::runCopastro(ct::copastroUnleft(ct::copastroReturn<1>(loopy)), identityNat)(1), 2);
  // counit: the free form run at the cofree one with the identity.
  EXPECT_EQ(ct::copastroCounit(ct::copastroReturn<0>(c))(1), 2);
  // The functor of the output, through the target's rmap.
  EXPECT_EQ(ct::runCopastro(ct::copastroFmap([](int n) { return n * 3; }, p), identityNat)(1), 6);
  EXPECT_EQ(ct::runCopastro(ct::copastroReplaceAll(S("k"), p), identityNat)(1), "k");
  // As a transformer: proreturn, promap and projoin; projoin of proreturn runs as the value.
  auto q = pm::proreturn<ct::CopastroT>(inc);
  EXPECT_EQ(ct::runCopastro(pm::promap([](auto f) { return pf::unsafe::rmap([](int n) { return n * 10; }, f); }, q), identityNat)(1), 20);
  EXPECT_EQ(ct::runCopastro(pm::projoin(pm::proreturn<ct::CopastroT>(q)), identityNat)(4), 5);
  // The adjoint pair: unit holds proreturn x with the identity; counit of proreturn x is
  // proextract x.
  using CoT = ct::CotambaraT;
  EXPECT_EQ(ct::runCopastro(pm::proextract(pa::unit<ct::CopastroT, CoT>(inc)), identityNat)(1), 2);
  const auto counit = [](auto x) { return pa::counit<ct::CopastroT, CoT>(std::move(x)); };
  EXPECT_EQ(counit(pm::proreturn<ct::CopastroT>(c))(1), pm::proextract(c)(1));
  const auto counitSum = [](auto x) { return pa::counit<ct::CopastroSumT, ct::CotambaraSumT>(std::move(x)); };
  // The sum version is checked on a whole Either. loopy turns Right 3 into Left 3, and counit must
  // pass on that change of side as it is.
  EXPECT_EQ(counitSum(pm::proreturn<ct::CopastroSumT>(ct::cotambaraSum(identityNat, loopy)))(E::right(3)), E::left(3));
}

TEST(Ran, Operations) {
  namespace rn = data::profunctor::ran;
  // Two steps: k is fixed first, and the result is a transformation that multiplies the output of
  // any function v by k.
  const auto times = [](int k) { return [k](auto v) { return pf::unsafe::rmap([k](int n) { return n * k; }, v); }; };
  auto r2 = rn::ran<FA, FA, int, int>(times(2));
  auto r3 = rn::ran<FA, FA, int, int>([](auto v) { return pf::unsafe::rmap([](int n) { return n + 3; }, v); });
  // Extraction runs the transformation on the identity, so only the doubling is left: 4 gives 8.
  EXPECT_EQ(rn::ranExtract(r2)(4), 8);
  // Composition: the right operand first.
  EXPECT_EQ(rn::ranCompose(r2, r3).runRan(inc)(1), 10);
  auto rid = rn::ranId<FA, int>();
  EXPECT_EQ(rid.runRan(inc)(1), 2);
  auto dup = rn::ranDuplicate(r3);
  // The function given to the outer run acts after the one given to the inner run: 1, 2, 4, and
  // the held transformation adds 3 for 7.
  EXPECT_EQ(dup.runRan(twice).runRan(inc)(1), twice(inc(1)) + 3);
  auto d = rn::ranDimap<S>([](int n) { return n * 10; }, [](int n) { return std::to_string(n); }, r2);
  // The input map is applied to the result of the supplied function, not to the argument: inc
  // gives 2, the map 20, doubling 40. Applied to the argument it would have given 22.
  EXPECT_EQ(d.runRan(inc)(1), "40");
  EXPECT_EQ(rn::decomposeRan(r2, inc)(1), 4);
  auto pre = rn::precomposeRan(twice, rn::ran<FA, FA, int, int>([](auto v) { return v; }));
  // twice is put after inc before the transformation sees it, so 1 becomes 2 and then 4.
  EXPECT_EQ(pre.runRan(inc)(1), 4);
  // curry and uncurry.
  const auto t = [](auto c) { return co::procomposed(c); };
  // Currying and then uncurrying must give back what t does on the composite: 3, 4, 8. The next
  // line stops halfway and supplies the earlier stage through runRan.
  EXPECT_EQ(rn::uncurryRan([&](auto f) { return rn::curryRan(t, f); }, co::procompose(twice, inc))(3), 8);
  EXPECT_EQ(rn::curryRan(t, twice).runRan(inc)(3), 8);
  // Codensity.
  auto c2 = rn::codensity<FA, int, int>(times(2));
  auto c5 = rn::codensity<FA, int, int>(times(5));
  // The factors 2 and 5 commute, so this shows that both transformations ran exactly once, and not
  // in which order.
  EXPECT_EQ(rn::codensityCompose(c2, c5).runCodensity(inc)(1), 20);
  auto cid = rn::codensityId<FA, int>();
  EXPECT_EQ(cid.runCodensity(inc)(1), 2);
  // As for Ran, the first map acts on what inc returned: 2 becomes 3, doubled 6, and the output
  // map takes it to 5.
  EXPECT_EQ(rn::codensityDimap<int>([](int n) { return n + 1; }, [](int n) { return n - 1; }, c2).runCodensity(inc)(1), 5);
  EXPECT_EQ(rn::decomposeCodensity(c5, inc)(1), 10);
  // The functors of the output: Q's rmap on the result (P's for Codensity).
  EXPECT_EQ(rn::ranFmap([](int n) { return std::to_string(n); }, r2).runRan(inc)(1), "4");
  EXPECT_EQ(rn::ranReplaceAll(S("x"), r2).runRan(inc)(1), "x");
  // inc serves as the map here as well as the argument: 2, doubled 4, then 5.
  EXPECT_EQ(rn::codensityFmap(inc, c2).runCodensity(inc)(1), 5);
  EXPECT_EQ(rn::codensityReplaceAll(9, c2).runCodensity(inc)(1), 9);
  // Ran p as a transformer: a comonad over a category.
  EXPECT_EQ(pm::proextract(r2)(4), 8);
  EXPECT_EQ(pm::produplicate(r3).runRan(twice).runRan(inc)(1), twice(inc(1)) + 3);
  // The negation comes after the doubling and is applied to the finished function, giving -4.
  EXPECT_EQ(pm::promap([](auto f) { return pf::unsafe::rmap([](int n) { return -n; }, f); }, r2).runRan(inc)(1), -4);
}

TEST(Constructions, FunctorIsRmap) {
  // Halving undoes twice exactly, so each line but the last must return its own input. Those
  // inputs are odd on purpose: halving before doubling would turn 3 into 2, so a map on the wrong
  // side is caught.
  const auto half = [](int n) { return n / 2; };
  EXPECT_EQ(pm::proextract(platform::fmap(half, st::tambara(identityNat, twice)))(3), 3);
  EXPECT_EQ(st::pastro(identityNat, platform::fmap(half, pm::proreturn<st::PastroT>(twice)))(5), 5);
  EXPECT_EQ(pm::proextract(platform::fmap(half, cl::close(identityNat, twice)))(7), 7);
  EXPECT_EQ(pm::proextract(platform::fmap(half, data::profunctor::choice::tambaraSum(identityNat, twice)))(9), 9);
  EXPECT_EQ(pm::proextract(platform::fmap(half, data::profunctor::cotambara::cotambara(identityNat, twice)))(11), 11);
  // Two stages this time: 2 becomes 3, then 6, and the map on the output halves it to 3.
  EXPECT_EQ(co::procomposed(platform::fmap(half, co::procompose(twice, inc)))(2), 3);
}

TEST(Constructions, TraversingAndMapping) {
  using V = std::vector<int>;
  // Traversing acts on elements that already carry the output map: 1 gives 2 and then 4, 2 gives 3
  // and then 6.
  auto c = pf::traversing::traversePrime<platform::VectorBrand>(pf::unsafe::rmap([](int n) { return n * 2; }, yo::returnCoyoneda(inc)));
  EXPECT_EQ(pm::proextract(c)(V{1, 2}), (V{4, 6}));
  // The traversal is handed over as a generic lambda, since wander chooses the applicative and
  // with it the type of k.
  auto w = pf::traversing::wander<std::optional<int>>([](auto&& k, const std::optional<int>& s) { return platform::traverse(k, s); }, yo::returnCoyoneda(inc));
  EXPECT_EQ(pm::proextract(w)(std::optional<int>(4)), std::optional<int>(5));
  auto m = pf::mapping::map_<platform::OptionalBrand>(co::procompose(twice, inc));
  EXPECT_EQ(co::procomposed(m)(std::optional<int>(2)), std::optional<int>(6));
  // Both stages are lifted over the vector, so the container passes between them whole: {0, 1},
  // {1, 2}, {2, 4}.
  auto t = pf::traversing::traversePrime<platform::VectorBrand>(co::procompose(twice, inc));
  EXPECT_EQ(co::procomposed(t)(V{0, 1}), (V{2, 4}));
}

// ---- Free and cofree traversing and mapping ---------------------------------------------------
namespace {
namespace tr = data::profunctor::traversing;
namespace mp = data::profunctor::mapping;
using CR = tr::ContainerRecord;
using FR = tr::FunctorRecord;
using V = std::vector<int>;
using O = std::optional<int>;

// A free value over functions, run: split, the function on every part, rebuild.
template <class Rec, class X, class Y, class A, class B>
B runFree(const tr::Free<Rec, FA, X, Y, A, B>& x, A a) {
  // fmap is enough because the wrapped values here are plain functions. A wrapped value with
  // effects has to go through traverse, as the Star in MapsTouchOnlyTheirSide does.
  return x.l(platform::fmap(x.m, x.r(std::move(a))));
}
// The split container has a hidden type, so its contents cannot be compared directly. Listing the
// elements shows what a free value has taken out of its input.
template <class Rec>
std::vector<int> elems(const tr::Held<Rec, int>& h) {
  return platform::toList(h);
}
// The cofree value that maps f over every container; each use of the field is counted.
template <class Rec>
tr::Cofree<Rec, FA, int, int> everywhere(std::function<int(int)> f, int* calls) {
  // The counter is captured as a bare pointer, so the int has to outlive the cofree value and its
  // copies. The record goes unused because h brings its own fmap.
  return {[f, calls](std::shared_ptr<const Rec>) {
    // Counts how often a container kind is chosen, not how often the returned function is called.
    ++*calls;
    return std::function<tr::Held<Rec, int>(tr::Held<Rec, int>)>([f](const tr::Held<Rec, int>& h) { return platform::fmap(f, h); });
  }};
}
// Generic lambdas, so promap can apply them to the wrapped value whatever its types are.
const auto toFreeT = [](auto m) { return pm::proreturn<tr::FreeTraversingT>(m); };
const auto toFreeM = [](auto m) { return pm::proreturn<mp::FreeMappingT>(m); };
}  // namespace

// The two records differ in strength: containers held under CR can be traversed, while under FR
// only their functor is asserted.
static_assert(pf::Traversing<tr::FreeBrand<CR, FA, int, int>> && pf::Traversing<tr::CofreeBrand<CR, FA>> &&
              platform::Traversable<tr::HeldBrand<CR>> && platform::Functor<tr::HeldBrand<FR>>);
static_assert(pf::Mapping<tr::FreeBrand<FR, FA, int, int>> && pf::Mapping<tr::CofreeBrand<FR, FA>>);

TEST(FreeTraversing, ReturnJoinAndLifts) {
  auto x = pm::proreturn<tr::FreeTraversingT>(inc);
  // One element in, one out.
  for (int a : {-2, 0, 9}) {
    // Looks at the split alone, before any function has run: the part taken out is the input
    // itself.
    EXPECT_EQ(elems(x.r(a)), V{a});
    EXPECT_EQ(runFree(x, a), inc(a));
  }
  // projoin of either unit is the value itself; the first joins two one-element layers.
  auto j = pm::projoin(pm::proreturn<tr::FreeTraversingT>(x));
  EXPECT_EQ(elems(j.r(3)), V{3});
  EXPECT_EQ(runFree(j, 3), 4);
  // The unit is applied to the inside of x here, and to the outside in j. Either nesting must
  // collapse to inc.
  EXPECT_EQ(runFree(pm::projoin(pm::promap(toFreeT, x)), 3), 4);
  // The later lift is the outer layer.
  auto g = tr::traversePrime<platform::OptionalBrand>(tr::traversePrime<platform::VectorBrand>(x));
  // The nested containers are listed as one sequence, so the split reaches through both layers.
  EXPECT_EQ(elems(g.r(std::optional<V>(V{1, 2, 3}))), (V{1, 2, 3}));
  EXPECT_EQ(runFree(g, std::optional<V>(V{1, 2})), std::optional<V>(V{2, 3}));
  EXPECT_EQ(runFree(g, std::optional<V>()), std::optional<V>());
  // The class defaults: first_, left_, and wander through Baz.
  EXPECT_EQ(runFree(pf::first_<S>(x), std::pair<int, S>(1, "c")), (std::pair<int, S>(2, "c")));
  EXPECT_EQ(runFree(pf::second_<S>(x), std::pair<S, int>("c", 1)), (std::pair<S, int>("c", 2)));
  int used = 0;
  // Counts every application, which lets the test tell a Right that was skipped from one that was
  // mapped and then discarded.
  auto counted = pm::proreturn<tr::FreeTraversingT>(std::function<int(int)>([&used](int n) { return ++used, n * 10; }));
  auto l = pf::left_<S>(counted);
  EXPECT_EQ(runFree(l, platform::Either<int, S>::right("r")).fromRight(), "r");
  // Checked before the Left cases below, which do apply the function and would raise the counter.
  EXPECT_EQ(used, 0);
  EXPECT_EQ(runFree(l, platform::Either<int, S>::left(2)).fromLeft(), 20);
  EXPECT_EQ(runFree(pf::right_<S>(counted), platform::Either<S, int>::right(3)).fromRight(), 30);
  auto w = tr::wander<V>(tr::Traverse{}, x);
  EXPECT_EQ(runFree(w, V{1, 2, 3}), (V{2, 3, 4}));
  // With no elements there is nothing to map, and the rebuild must still return a vector.
  EXPECT_EQ(runFree(w, V{}), V{});
}

TEST(FreeTraversing, MapsTouchOnlyTheirSide) {
  Counted<int, int> c{inc};
  auto x = pm::proreturn<tr::FreeTraversingT>(c);
  dimapCalls = 0;
  auto d = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, x);
  auto f = platform::fmap([](int n) { return n * 2; }, x);
  // Both maps were built without touching the wrapped Counted: they change only the split and the
  // rebuild.
  EXPECT_EQ(dimapCalls, 0);
  // Run by hand, since runFree accepts only wrapped functions and this one is a Counted. "abc"
  // gives 3, then 4, then "4".
  EXPECT_EQ(d.l(platform::fmap(d.m.run, d.r("abc"))), "4");
  EXPECT_EQ(f.l(platform::fmap(f.m.run, f.r(1))), 4);
  // promap changes the wrapped value only.
  auto p = pm::promap([](Counted<int, int> v) { return v.run; }, pf::first_<S>(x));
  // Unwrapping the Counted happens after first_, and the component "k" lives in the split and
  // rebuild, so promap cannot disturb it.
  EXPECT_EQ(runFree(p, std::pair<int, S>(5, "k")), (std::pair<int, S>(6, "k")));
  // The hidden container is traversable: p's effects run in its order.
  pf::Star<platform::OptionalBrand, int, int> pos{[](int n) { return n > 0 ? O(n) : O(); }};
  auto s = tr::traversePrime<platform::VectorBrand>(pm::proreturn<tr::FreeTraversingT>(pos));
  // The Star is run over the split container with traverse, and the rebuild is mapped inside the
  // optional. If any element fails there is no container to rebuild, so {1, 0} gives an empty
  // optional.
  auto run = [&s](const V& v) { return platform::fmap(s.l, platform::traverse(s.m.runStar, s.r(v))); };
  EXPECT_EQ(run(V{1, 2}), std::optional<V>(V{1, 2}));
  EXPECT_EQ(run(V{1, 0}), std::optional<V>());
}

TEST(CofreeTraversing, ExtractDuplicateAndLifts) {
  int calls = 0;
  auto c = everywhere<CR>(inc, &calls);
  EXPECT_EQ(tr::runCofreeAt<platform::VectorBrand>(c)(V{1, 2}), (V{2, 3}));
  EXPECT_EQ(pm::proextract(c)(4), 5);
  // One use for the vector and one for proextract, which also has to pick a container.
  EXPECT_EQ(calls, 2);
  // produplicate: the field is used once, at the second record over the first.
  calls = 0;
  auto d = pm::produplicate(c);
  // The container chosen first, the vector, is the inner one, so at works on an optional vector.
  auto at = tr::runCofreeAt<platform::OptionalBrand>(tr::runCofreeAt<platform::VectorBrand>(d));
  EXPECT_EQ(at(std::optional<V>(V{1, 2})), std::optional<V>(V{2, 3}));
  EXPECT_EQ(calls, 1);
  // Extracting removes the layer that produplicate added. The result must still be a full cofree
  // value that can be run at a container of choice.
  EXPECT_EQ(tr::runCofreeAt<platform::VectorBrand>(pm::proextract(d))(V{7}), V{8});
  EXPECT_EQ(tr::runCofreeAt<platform::VectorBrand>(pm::promap(identityNat, pm::proextract(d)))(V{7}), V{8});
  // traversePrime's container is the inner layer.
  auto t = tr::traversePrime<platform::VectorBrand>(c);
  // The lift has fixed a vector inside, so choosing the optional now gives a function on optional
  // vectors.
  EXPECT_EQ(tr::runCofreeAt<platform::OptionalBrand>(t)(std::optional<V>(V{0, 1})), std::optional<V>(V{1, 2}));
  // dimap maps inside every container; the defaults of Strong, Choice and wander.
  auto m = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, c);
  // "ab" gives 2, inc 3, and the output map prints it.
  EXPECT_EQ(pm::proextract(m)("ab"), "3");
  EXPECT_EQ(pm::proextract(pf::first_<S>(c))({1, "k"}), (std::pair<int, S>(2, "k")));
  EXPECT_EQ(pm::proextract(pf::left_<S>(c))(platform::Either<int, S>::right("r")).fromRight(), "r");
  EXPECT_EQ(pm::proextract(pf::left_<S>(c))(platform::Either<int, S>::left(1)).fromLeft(), 2);
  EXPECT_EQ(pm::proextract(tr::wander<V>(tr::Traverse{}, c))(V{1, 2}), (V{2, 3}));
}

TEST(FreeMapping, ReturnJoinClosedAndWander) {
  auto x = pm::proreturn<mp::FreeMappingT>(inc);
  for (int a : {-1, 4}) EXPECT_EQ(runFree(x, a), inc(a));
  // Both units of the join again, now with mapping as the structure: wrapping from outside here,
  // and from inside on the next line.
  EXPECT_EQ(runFree(pm::projoin(pm::proreturn<mp::FreeMappingT>(x)), 3), 4);
  EXPECT_EQ(runFree(pm::projoin(pm::promap(toFreeM, x)), 3), 4);
  // closed works pointwise: the result, at x0, is the value at u(x0).
  auto c = cl::closed<int>(x);
  auto h = runFree(c, cl::Fn<int, int>([](int n) { return n * 2; }));
  // h is a function, so it is compared at sample points. At 0 it gives 1, and at 5 it gives
  // inc(10) = 11.
  for (int x0 : {0, 5}) EXPECT_EQ(h(x0), x0 * 2 + 1);
  EXPECT_EQ(runFree(mp::map_<platform::OptionalBrand>(x), O(1)), O(2));
  EXPECT_EQ(runFree(mp::roam<V>(mp::Fmap{}, x), V{1, 2}), (V{2, 3}));
  // wander runs the traversal at Identity, and only there.
  int runs = 0;
  auto onlyIdentity = [&runs](auto&& k, const V& s) {
    ++runs;
    // Decided from the type that k returns. Versions for other applicatives may be instantiated,
    // but running one would throw, so a passing test shows that Identity alone was used.
    if constexpr (!std::is_same_v<std::decay_t<decltype(k(0))>, platform::Identity<int>>) throw test::Boom();
    return platform::traverse(k, s);
  };
  EXPECT_EQ(runFree(tr::wander<V>(onlyIdentity, x), V{1, 2}), (V{2, 3}));
  EXPECT_EQ(runs, 1);
}

TEST(CofreeMapping, ExtractDuplicateRoamAndClosed) {
  int calls = 0;
  auto c = everywhere<FR>(inc, &calls);
  EXPECT_EQ(mp::runCofreeAt<platform::OptionalBrand>(c)(O(1)), O(2));
  EXPECT_EQ(pm::proextract(c)(1), 2);
  // Restarted because the uses above have raised it; the 1 expected below belongs to the
  // duplicated value.
  calls = 0;
  auto d = pm::produplicate(c);
  // The optional is chosen first and so lies inside the vector. An empty element stays empty while
  // its neighbour is incremented.
  auto at = mp::runCofreeAt<platform::VectorBrand>(mp::runCofreeAt<platform::OptionalBrand>(d));
  EXPECT_EQ(at(std::vector<O>{O(1), O()}), (std::vector<O>{O(2), O()}));
  EXPECT_EQ(calls, 1);
  auto fn = pm::proextract(cl::closed<S>(c));
  // Extraction leaves a function that post-composes inc: the length 3 becomes 4.
  EXPECT_EQ(fn([](S s) { return int(s.size()); })("abc"), 4);
  EXPECT_EQ(pm::proextract(mp::roam<V>(mp::Fmap{}, c))(V{1, 2}), (V{2, 3}));
  int runs = 0;
  auto onlyIdentity = [&runs](auto&& k, const V& s) {
    ++runs;
    if constexpr (!std::is_same_v<std::decay_t<decltype(k(0))>, platform::Identity<int>>) throw test::Boom();
    return platform::traverse(k, s);
  };
  EXPECT_EQ(pm::proextract(tr::wander<V>(onlyIdentity, c))(V{5}), V{6});
  EXPECT_EQ(runs, 1);
  // roam calls P's dimap once, at the composition over Bar.
  tr::Cofree<FR, CountedBrand, int, int> counted{[](std::shared_ptr<const FR>) {
    return Counted<tr::Held<FR, int>, tr::Held<FR, int>>{[](const tr::Held<FR, int>& h) { return platform::fmap(inc, h); }};
  }};
  dimapCalls = 0;
  auto r = pm::proextract(mp::roam<V>(mp::Fmap{}, counted));
  EXPECT_EQ(r.run(V{1}), V{2});
  EXPECT_EQ(dimapCalls, 2);  // roam's own and proextract's
}

// ---- Arrow and applicative lifting of Tambara and Closure ------------------------------------
namespace {
using KV = platform::KleisliBrand<platform::VectorBrand>;
using KVi = platform::Kleisli<platform::VectorBrand, int, int>;
// Arrows with several results, and different numbers of them: for 2 this one gives 2 and 3, and
// tens gives only 20. Combined results thus show which side each value came from.
const KVi both{[](int a) { return V{a, a + 1}; }};
const KVi tens{[](int a) { return V{a * 10}; }};
}  // namespace

// The plus instances are asserted over arrows into vectors, where an empty vector can serve as the
// zero. Function application and loops are asserted over plain functions.
static_assert(platform::ArrowApply<st::TambaraBrand<FA>> && platform::ArrowPlus<st::TambaraBrand<KV>> && platform::ArrowLoop<cl::ClosureBrand<FA>> &&
              platform::ArrowPlus<cl::ClosureBrand<KV>>);
// The Closure over functions is a monoid through its output type S, whereas the Tambara over
// vector arrows joins result lists.
static_assert(platform::Alternative<pf::unsafe::OutputFunctorBrand<st::TambaraBrand<KV>, int>> &&
              platform::Alternative<pf::unsafe::OutputFunctorBrand<cl::ClosureBrand<KV>, int>> &&
              platform::Monoid<st::Tambara<KV, int, int>> && platform::Monoid<cl::Closure<FA, int, S>>);

TEST(Tambara, ApplyPlusAndApplicative) {
  using T = st::TambaraBrand<FA>;
  // An arrow whose input is a pair of an arrow and its argument, so the arrow to run is chosen by
  // the data.
  auto app = platform::arrow::app<T, int, int>();
  auto t = st::tambara(identityNat, inc);
  EXPECT_EQ(st::extractTambara(app)({t, 4}), 5);
  // The arrow to be applied sits inside the carried pair, and "kept" must still come out beside
  // its result.
  EXPECT_EQ(st::runTambaraAt<S>(app)({{t, 4}, "kept"}), (std::pair<int, S>(5, "kept")));

  using F = pf::unsafe::OutputFunctorBrand<st::TambaraBrand<KV>, int>;
  auto a = st::tambara(identityNat, both);
  auto b = st::tambara(identityNat, tens);
  // Drops the Tambara layer with extractTambara and runs the arrow at n, so results can be
  // compared as plain vectors.
  const auto run = [](const st::Tambara<KV, int, int>& x, int n) { return st::extractTambara(x).runKleisli(n); };
  // plus, alt and sappend are three ways to the same choice: all the results of a, then all those
  // of b.
  EXPECT_EQ(run(platform::arrow::plus(a, b), 2), (V{2, 3, 20}));
  EXPECT_EQ(run(platform::alt(a, b), 2), (V{2, 3, 20}));
  EXPECT_EQ(run(platform::sappend(a, b), 2), (V{2, 3, 20}));
  EXPECT_EQ(run(platform::empty<F, int>(), 2), V{});
  // The result type cannot be found from an empty list's elements at run time, but its static type
  // is enough to give the monoid's identity, an arrow without results.
  EXPECT_EQ(run(platform::mconcat(std::vector<st::Tambara<KV, int, int>>{}), 2), V{});
  EXPECT_EQ(run(platform::mconcat(std::vector<st::Tambara<KV, int, int>>{a}), 2), (V{2, 3}));
  EXPECT_EQ(run(platform::pure<F>(7), 2), V{7});
  // liftA2 runs both sides on the input, left effects first; the carried component survives.
  EXPECT_EQ(run(platform::liftA2([](int x, int y) { return x + y; }, a, b), 2), (V{22, 23}));
  auto sum = platform::liftA2([](int x, int y) { return x + y; }, a, b);
  // For 1 the left side gives 1 and 2 and the right side 10. Each sum is paired with its own copy
  // of "c", so the component is not combined or dropped.
  EXPECT_EQ(st::runTambaraAt<S>(sum).runKleisli({1, "c"}), (std::vector<std::pair<int, S>>{{11, "c"}, {12, "c"}}));
  // Repetition reports an error instead of starting a construction that would not end. The text
  // names the operation, which is why some and many are checked separately.
  EXPECT_EQ(test::failure([&] { st::some(a); }), "some: the repetition of a Tambara is built eagerly and never ends");
  EXPECT_EQ(test::failure([&] { st::many(a); }), "many: the repetition of a Tambara is built eagerly and never ends");
}

TEST(Closure, LoopPlusAndApplicative) {
  using L = platform::Lazy<int>;
  using In = std::pair<int, L>;
  using Out = std::pair<L, L>;
  // The output reads the fed-back value (once the use returned), computed from the input alone.
  auto c = cl::close(identityNat, std::function<Out(In)>([](In p) {
    // The first output waits for the fed-back value and the second depends on the input only.
    // Deferring the first is necessary, because the fed-back value does not exist until this
    // function has returned.
    return Out(L::defer([p] { return p.first + p.second.force(); }), L::value(p.first * 2));
  }));
  auto l = platform::arrow::loop(c);
  // For 5 the second output is 10 and is fed back, so forcing the first gives 5 + 10.
  EXPECT_EQ(cl::extractClosure(l)(5).force(), 15);
  // Each use under an argument ties its own knot.
  auto under = cl::runClosureAt<S>(l)([](S s) { return int(s.size()); });
  auto three = under("abc");
  auto one = under("a");
  // Both results are made before either is forced. Their answers, 3 + 6 and 1 + 2, would run into
  // each other if the uses shared one fed-back value.
  EXPECT_EQ(three.force(), 9);
  EXPECT_EQ(one.force(), 3);
  // Forcing the fed-back value while the use runs, or feeding it back itself, is the loop error.
  auto forced = cl::close(identityNat, std::function<In(In)>([](In p) { return In(p.second.force(), L::value(1)); }));
  EXPECT_EQ(test::failure([&] { cl::extractClosure(platform::arrow::loop(forced))(1); }), "<<loop>>");
  auto self = cl::close(identityNat, std::function<Out(In)>([](In p) { return Out(p.second, p.second); }));
  // Here the call itself succeeds, since nothing is forced while the pair is built. The error
  // appears only when the value is asked for and is found to depend on itself.
  EXPECT_EQ(test::failure([&] { cl::extractClosure(platform::arrow::loop(self))(1).force(); }), "<<loop>>");
  auto unused = cl::close(identityNat, std::function<In(In)>([](In p) { return p; }));
  // The fed-back value is passed along and never read, so a self-referring second component does
  // no harm.
  EXPECT_EQ(cl::extractClosure(platform::arrow::loop(unused))(1), 1);

  // Applicative and monoid over functions: pointwise in the argument and the input.
  using F = pf::unsafe::OutputFunctorBrand<cl::ClosureBrand<FA>, int>;
  auto sum = platform::liftA2([](int x, int y) { return x + y; }, cl::close(identityNat, inc), cl::close(identityNat, twice));
  auto h = [](S s) { return int(s.size()); };
  // Both operands see the same length 3, and their results 4 and 6 are added to give 10.
  EXPECT_EQ(cl::runClosureAt<S>(sum)(h)("abc"), inc(3) + twice(3));
  EXPECT_EQ(cl::runClosureAt<S>(platform::pure<F>(7))(h)("abc"), 7);
  std::function<S(int)> show = [](int n) { return std::to_string(n); };
  auto shown = cl::close(identityNat, show);
  // Each copy prints the same input, and the outputs are appended, not the functions run one after
  // the other.
  EXPECT_EQ(cl::extractClosure(platform::sappend(shown, shown))(4), "44");
  EXPECT_EQ(cl::extractClosure(platform::mconcat(std::vector<cl::Closure<FA, int, S>>{}))(4), "");
  EXPECT_EQ(cl::extractClosure(platform::mconcat(std::vector<cl::Closure<FA, int, S>>{shown}))(4), "4");

  // Over Kleisli arrows into vectors: zeroArrow and <+> are P's.
  using KC = cl::Closure<KV, int, int>;
  using FnH = cl::Fn<cl::Hidden, int>;
  // A Closure over vector arrows has to return a list of functions before any argument is known.
  // Each function in the list picks out one result position of k.
  const auto lift = [](KVi k) {
    return KC{{[k](FnH f) {
      std::vector<FnH> out;
      // The number of results is measured at input 0, so k must give equally many for every input;
      // otherwise the index i could run past the end. both always gives two and tens one.
      for (std::size_t i = 0; i < k.runKleisli(0).size(); ++i) out.push_back([k, f, i](cl::Hidden x) { return k.runKleisli(f(std::move(x)))[i]; });
      return out;
    }}};
  };
  // Feeds in a function that ignores its argument and returns n, then calls every function that
  // comes back with an empty Hidden. This reads the Closure as an ordinary arrow at n.
  const auto runK = [](const KC& x, int n) {
    V out;
    for (const FnH& g : x.runClosure.runKleisli([n](cl::Hidden) { return n; })) out.push_back(g(cl::Hidden()));
    return out;
  };
  EXPECT_EQ(runK(platform::arrow::plus(lift(both), lift(tens)), 2), (V{2, 3, 20}));
  EXPECT_EQ(runK(platform::empty<pf::unsafe::OutputFunctorBrand<cl::ClosureBrand<KV>, int>, int>(), 2), V{});
  // The same guard as for Tambara, checked here on a Closure over functions whose output is a
  // string.
  EXPECT_EQ(test::failure([&] { cl::some(shown); }), "some: the repetition of a Closure is built eagerly and never ends");
  EXPECT_EQ(test::failure([&] { cl::many(shown); }), "many: the repetition of a Closure is built eagerly and never ends");
}

// ---- Procompose: sieves, representations, Costrong and the wrapper conversions ----------------
namespace {
using SO = pf::Star<platform::OptionalBrand, int, int>;
using SV = pf::Star<platform::VectorBrand, int, int>;
using CVi = pf::Costar<platform::VectorBrand, int, int>;
using COi = pf::Costar<platform::OptionalBrand, int, int>;
// Fails on odd numbers, so paired with andNext, which yields neighbours, exactly one of two
// results is present.
const SO halfEven{[](int n) { return n % 2 ? O() : O(n / 2); }};
const SV andNext{[](int n) { return V{n, n + 1}; }};
// Starts from 0, so a vector without elements sums to 0.
const CVi total{[](const V& v) {
  int s = 0;
  for (int x : v) s += x;
  return s;
}};
// Counts a missing value as 0, which lets total add up a vector with gaps.
const COi orZero{[](const O& o) { return o.value_or(0); }};
using VO = std::vector<O>;
}  // namespace

static_assert(pf::rep::Representable<co::ProcomposeBrand<SO::Brand2, SV::Brand2>> && pf::rep::Corepresentable<co::ProcomposeBrand<CVi::Brand2, COi::Brand2>> &&
              pf::Costrong<co::ProcomposeBrand<FA, FA>>);

TEST(Procompose, SievesAndRepresentations) {
  // The earlier stage's functor is the outer layer of the sieve.
  auto c = co::procompose(halfEven, andNext);
  // andNext spreads 4 to 4 and 5, and halfEven gives 2 for the first and nothing for the second.
  // The gap stays inside the vector.
  EXPECT_EQ(pf::sieve::sieve(c, 4).getCompose, (VO{O(2), O()}));
  using PB = co::ProcomposeBrand<SO::Brand2, SV::Brand2>;
  // tabulate goes the other way, from a function into the composed container to a pair of stages.
  // Sieving it at 3 must return what the function gives there.
  auto t = pf::rep::tabulate<PB, int>([](int d) { return platform::Compose<platform::VectorBrand, platform::OptionalBrand, int>{{O(d), O()}}; });
  EXPECT_EQ(pf::sieve::sieve(t, 3).getCompose, (VO{O(3), O()}));
  // The later stage's functor is the outer layer of the cosieve.
  using W = platform::Compose<platform::VectorBrand, platform::OptionalBrand, int>;
  auto k = co::procompose(total, orZero);
  // orZero closes the gap inside, giving 1, 0 and 3, and total adds them to 4.
  EXPECT_EQ(pf::sieve::cosieve(k, W{{O(1), O(), O(3)}}), 4);
  using QB = co::ProcomposeBrand<CVi::Brand2, COi::Brand2>;
  // Looks only at the number of outer elements, empty ones included, so two slots give 2 although
  // one of them holds nothing.
  auto u = pf::rep::cotabulate<QB, int>([](const W& w) { return int(w.getCompose.size()); });
  EXPECT_EQ(pf::sieve::cosieve(u, W{{O(1), O()}}), 2);

  // Costrong through the corepresentation: the output's component fed back.
  using L = platform::Lazy<int>;
  // Passes its pair on unforced, so the lazy component reaches the later stage still waiting for
  // its value.
  std::function<std::pair<int, L>(std::pair<int, L>)> early = [](std::pair<int, L> p) { return p; };
  std::function<std::pair<L, L>(std::pair<int, L>)> late = [](std::pair<int, L> p) {
    return std::pair<L, L>(L::defer([d = p.second] { return d.force() + 1; }), L::value(p.first * 10));
  };
  // The later stage returns 30 as the component to feed back. The deferred output reads it after
  // the call has returned, and adds 1.
  EXPECT_EQ(co::procomposed(pf::unfirst(co::procompose(late, early)))(3).force(), 31);
  std::function<std::pair<L, L>(std::pair<L, int>)> lateR = [](std::pair<L, int> p) {
    return std::pair<L, L>(L::value(p.second * 2), L::defer([d = p.first] { return d.force() - 1; }));
  };
  std::function<std::pair<L, int>(std::pair<L, int>)> earlyR = [](std::pair<L, int> p) { return p; };
  // With the feedback in the first position, 4 gives 8 there, and the deferred output subtracts 1.
  EXPECT_EQ(co::procomposed(pf::unsecond(co::procompose(lateR, earlyR)))(4).force(), 7);
}

TEST(Procompose, WrapperConversionsRoundTrip) {
  using W = platform::Compose<platform::VectorBrand, platform::OptionalBrand, int>;
  const W w{{O(1), O(), O(5)}};
  auto cs = co::costarsForward(co::procompose(total, orZero));
  // The vector is outside and the optional inside: the elements become 1, 0 and 5 and are summed
  // to 6.
  EXPECT_EQ(cs.runCostar(w), 6);
  // Splitting the combined Costar into two stages and combining them again must give the same
  // function.
  EXPECT_EQ(co::costarsForward(co::costarsBackward(cs)).runCostar(w), 6);

  using KO = platform::Kleisli<platform::OptionalBrand, int, int>;
  using KVv = platform::Kleisli<platform::VectorBrand, int, int>;
  KO half{[](int n) { return n % 2 ? O() : O(n / 2); }};
  KVv around{[](int n) { return V{n - 1, n + 1}; }};
  auto ks = co::kleislisForward(co::procompose(half, around));
  EXPECT_EQ(ks.runKleisli(3).getCompose, (VO{O(1), O(2)}));
  EXPECT_EQ(co::kleislisForward(co::kleislisBackward(ks)).runKleisli(4).getCompose, (VO{O(), O()}));

  using CkV = control::comonad::Cokleisli<platform::VectorBrand, int, int>;
  using CkO = control::comonad::Cokleisli<platform::OptionalBrand, int, int>;
  // Built from the functions held by the two Costars, so the answer has to agree with the Costar
  // conversion above.
  auto ck = co::cokleislisForward(co::procompose(CkV{total.runCostar}, CkO{orZero.runCostar}));
  EXPECT_EQ(ck.runCokleisli(w), 6);
  EXPECT_EQ(co::cokleislisForward(co::cokleislisBackward(ck)).runCokleisli(w), 6);
}

// ---- Yoneda's class instances ------------------------------------------------------------------
namespace {
// Lifts a value and puts it in the hidden form. The class instances below are all called on that
// form, which keeps one type however the value is mapped.
template <class X>
auto hiddenLift(X x) {
  return yo::hideYoneda(yo::lift(std::move(x)));
}
}  // namespace

// Mapping is the strongest lifting asserted here; Costrong, Cochoice and Category are separate
// capabilities and are asserted one by one.
static_assert(pf::Mapping<yo::YonedaBrand<FA>> && pf::Costrong<yo::YonedaBrand<FA>> && pf::Cochoice<yo::YonedaBrand<FA>> &&
              platform::Category<yo::YonedaBrand<FA>>);

TEST(Yoneda, ClassInstances) {
  auto y = hiddenLift(inc);
  EXPECT_EQ(yo::extractYoneda(pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, y))("abc"), "4");
  // From here each lifting is extracted at once and compared with what it does to plain inc, so
  // the Yoneda layer itself must not be noticeable.
  EXPECT_EQ(yo::extractYoneda(pf::first_<S>(y))({1, "k"}), (std::pair<int, S>(2, "k")));
  EXPECT_EQ(yo::extractYoneda(pf::second_<S>(y))({"k", 1}), (std::pair<S, int>("k", 2)));
  EXPECT_EQ(yo::extractYoneda(pf::left_<S>(y))(platform::Either<int, S>::right("r")).fromRight(), "r");
  EXPECT_EQ(yo::extractYoneda(pf::right_<S>(y))(platform::Either<S, int>::right(1)).fromRight(), 2);
  EXPECT_EQ(yo::extractYoneda(cl::closed<S>(y))([](S s) { return int(s.size()); })("ab"), 3);
  EXPECT_EQ(yo::extractYoneda(pf::traversePrime<platform::VectorBrand>(y))(V{1, 2}), (V{2, 3}));
  EXPECT_EQ(yo::extractYoneda(pf::wander<V>(pf::traversing::Traverse{}, y))(V{1}), V{2});
  EXPECT_EQ(yo::extractYoneda(pf::map_<platform::OptionalBrand>(y))(O(1)), O(2));
  EXPECT_EQ(yo::extractYoneda(pf::roam<V>(pf::mapping::Fmap{}, y))(V{4}), V{5});
  using L = platform::Lazy<int>;
  std::function<std::pair<int, L>(std::pair<int, L>)> fed = [](std::pair<int, L> p) { return std::pair<int, L>(p.first * 3, L::value(0)); };
  // fed never reads its lazy component, so the feedback is trivial and the result is 2 * 3.
  EXPECT_EQ(yo::extractYoneda(pf::unfirst(hiddenLift(fed)))(2), 6);
  using E = platform::Either<int, int>;
  // A Right counts down and leaves as Left 100 at zero, while a Left is returned unchanged. unleft
  // starts with a Left, so 7 comes straight back; 100 would mean it had started on the wrong side.
  std::function<E(E)> down = [](E e) { return e.isLeft() ? e : (e.fromRight() > 0 ? E::right(e.fromRight() - 1) : E::left(100)); };
  EXPECT_EQ(yo::extractYoneda(pf::unleft(hiddenLift(down)))(7), 7);
  using Y = yo::YonedaBrand<FA>;
  // y is the right operand and runs first: 3, 4, 8.
  EXPECT_EQ(yo::extractYoneda(platform::CategoryInstance<Y>::compose(hiddenLift(twice), y))(3), 8);
  EXPECT_EQ(yo::extractYoneda(platform::CategoryInstance<Y>::id<int>())(3), 3);

  // The refinement's value is computed on the first run and shared by later runs.
  auto f = pf::first_<int>(hiddenLift(Counted<int, int>{inc}));
  dimapCalls = 0;
  EXPECT_EQ(yo::extractYoneda(f).run({1, 0}), (std::pair<int, int>(2, 0)));
  const int first = dimapCalls;
  dimapCalls = 0;
  EXPECT_EQ(yo::extractYoneda(f).run({5, 0}), (std::pair<int, int>(6, 0)));
  // Only the relation is checked, not the exact counts: the second extraction has to get by with
  // fewer calls, because the refined value was kept from the first.
  EXPECT_LT(dimapCalls, first);
}
