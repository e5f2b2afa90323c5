// The profunctor class, the function wrappers, Strong/Costrong, Choice/Cochoice and Closed over
// the concrete instances; the mirrored defaults through Mirror; the feedback knots.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor.hpp"
#include "Data/Profunctor/Rep.hpp"
#include "Platform/Error.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/Monoid.hpp"
#include "Support.hpp"

using E = Either<int, std::string>;

namespace {
// Values the laws are checked on.
std::vector<int> samples() {
  std::vector<int> xs;
  // The step is odd, so the 27 values from -40 to 38 alternate between even and odd and cover both
  // signs. That way halve() is tried on inputs it accepts and on inputs it refuses.
  for (int i = -40; i <= 40; i += 3) xs.push_back(i);
  return xs;
}
// An odd input gives an empty optional and an even one its half: 6 gives 3, 7 gives nothing. For a
// negative odd number n % 2 is -1, which also counts as true, so -37 is refused like 37.
pf::Star<Opt, int, int> halve() {
  return {[](int n) { return n % 2 ? std::optional<int>() : std::optional<int>(n / 2); }};
}
}  // namespace

// Single-field wrappers have the representation of their field.
static_assert(sizeof(pf::Star<Opt, int, int>) == sizeof(std::function<std::optional<int>(int)>));
static_assert(sizeof(pf::Costar<Vec, int, int>) == sizeof(std::function<int(std::vector<int>)>));
// The last parameter of Forget exists in the type alone. No string is held or produced, so the
// size is that of the function from int to int.
static_assert(sizeof(pf::Forget<int, int, std::string>) == sizeof(std::function<int(int)>));
static_assert(sizeof(Tannen<Opt, FA, int, int>) == sizeof(std::optional<Fn>));
static_assert(sizeof(platform::bifunctor::Joker<Vec, int, int>) == sizeof(std::vector<int>));
static_assert(sizeof(platform::bifunctor::Clown<Vec, int, int>) == sizeof(std::vector<int>));
static_assert(sizeof(platform::bifunctor::Biff<FA, Opt, Opt, int, int>) == sizeof(std::function<std::optional<int>(std::optional<int>)>));

// Every class's minimal definition, and a type without one rejected.
static_assert(pf::Profunctor<FA> && pf::Profunctor<data::tagged::TaggedBrand2> && pf::Profunctor<pf::StarBrand<Opt>> &&
              pf::Profunctor<pf::CostarBrand<Vec>> && pf::Profunctor<pf::ForgetBrand<int>>);
static_assert(pf::Strong<FA> && pf::Strong<pf::StarBrand<Opt>> && pf::Strong<pf::ForgetBrand<int>> && pf::Strong<test::MirrorBrand>);
// Tagged has no input from which to take the carried component, and a Costar over vectors would
// have to find one in a context that may be empty.
static_assert(!pf::Strong<data::tagged::TaggedBrand2> && !pf::Strong<pf::CostarBrand<Vec>>);
static_assert(pf::Costrong<FA> && pf::Costrong<pf::CostarBrand<Vec>> && pf::Costrong<data::tagged::TaggedBrand2>);
// Forget qualifies here because strings form a monoid: the side without a value to fold still
// needs a result, and the monoid's identity supplies it.
static_assert(pf::Choice<FA> && pf::Choice<pf::StarBrand<Opt>> && pf::Choice<data::tagged::TaggedBrand2> && pf::Choice<pf::ForgetBrand<std::string>>);
static_assert(!pf::Choice<pf::ForgetBrand<int>>);  // int is no monoid
// Forget<int> is Cochoice although it is not Choice. Its unleft and unright only wrap the input
// before the held function runs, so no identity of the result type is needed.
static_assert(pf::Cochoice<FA> && pf::Cochoice<pf::CostarBrand<Opt>> && pf::Cochoice<pf::StarBrand<Vec>> && pf::Cochoice<pf::ForgetBrand<int>>);
static_assert(pf::Closed<FA> && pf::Closed<data::tagged::TaggedBrand2> && pf::Closed<pf::CostarBrand<Vec>> &&
              pf::Closed<pf::StarBrand<platform::IdentityBrand>>);
static_assert(!pf::Closed<pf::StarBrand<Opt>>);  // optional is not distributive
// Either holds a value of its left type instead of consuming one, so that parameter cannot be
// mapped contravariantly as lmap requires.
static_assert(!pf::Profunctor<platform::EitherBrand>);

TEST(Profunctor, Laws) {
  // dimap id id == id and dimap f g == lmap f . rmap g, over functions, Star, Costar and Forget.
  const auto f = [](int x) { return x - 3; };
  const auto g = [](int x) { return x * 5; };
  const auto id = [](int x) { return x; };
  // The input function reaches every element of the context before the sum is taken. For {2, 1,
  // 2}, f gives {-1, -2, -1}, the sum is -4 and g makes it -20.
  const pf::Costar<Vec, int, int> total{[](const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
  }};
  const pf::Forget<int, int, int> neg{[](int x) { return -x; }};
  for (int x : samples()) {
    EXPECT_EQ(pf::dimap(id, id, twice)(x), twice(x));
    EXPECT_EQ(pf::dimap(f, g, twice)(x), pf::lmap(f, pf::rmap(g, twice))(x));
    EXPECT_EQ(pf::dimap(id, id, halve()).runStar(x), halve().runStar(x));
    EXPECT_EQ(pf::dimap(f, g, halve()).runStar(x), pf::lmap(f, pf::rmap(g, halve())).runStar(x));
    const std::vector<int> v{x, 1, 2};
    EXPECT_EQ(pf::dimap(id, id, total).runCostar(v), total.runCostar(v));
    EXPECT_EQ(pf::dimap(f, g, total).runCostar(v), pf::lmap(f, pf::rmap(g, total)).runCostar(v));
    // Forget has no output for g to act on, so both sides reduce to neg(f(x)), which is 3 - x.
    EXPECT_EQ(pf::dimap(f, g, neg).runForget(x), pf::lmap(f, pf::rmap(g, neg)).runForget(x));
  }
}

TEST(Profunctor, BaseInstances) {
  // A call to this function throws, so each expectation below that passes it also proves that the
  // input side was left alone.
  const auto fails = [](int) -> int { throw test::Boom(); };
  // Tagged: the input side is a tag; the input function is never called.
  const Tagged<int, int> t{4};
  EXPECT_EQ(pf::dimap(fails, twice, t).unTagged, 8);
  EXPECT_EQ(pf::lmap(fails, t).unTagged, 4);
  // lmap changes the tag to the new input type, here std::string, while the held int stays as it
  // was.
  static_assert(std::is_same_v<decltype(pf::lmap([](std::string) { return 0; }, t)), Tagged<std::string, int>>);
  EXPECT_EQ(pf::rmap(inc, t).unTagged, 5);
  // Joker: lmap keeps the value; Biff maps through the two functors.
  const platform::bifunctor::Joker<Vec, int, int> j{{1, 2}};
  EXPECT_EQ(pf::lmap(fails, j).runJoker, (std::vector<int>{1, 2}));
  EXPECT_EQ(pf::rmap(inc, j).runJoker, (std::vector<int>{2, 3}));
  const platform::bifunctor::Biff<FA, Opt, Opt, int, int> b{[](std::optional<int> o) { return o ? std::optional<int>(*o * 10) : std::nullopt; }};
  // The functions act inside the optionals on both ends: 1 becomes 2 on the way in, the held
  // function makes it 20, and the output mapping makes it 21.
  EXPECT_EQ(pf::dimap(inc, inc, b).runBiff(std::optional<int>(1)), std::optional<int>(21));
  // Product maps both components, Sum keeps its side, Tannen maps under the functor.
  const auto pr = pf::dimap(inc, twice, Pair(inc, twice));
  // Both components share the outer functions but keep their own middle step. For 1 the input
  // becomes 2; the first then gives 3 and doubles it to 6, the second gives 4 and doubles it to 8.
  EXPECT_EQ(pr.first(1), 6);
  EXPECT_EQ(pr.second(1), 8);
  using S = Sum<FA, FA, int, int>;
  const auto l = pf::rmap(inc, S::L2(twice));
  const auto r = pf::lmap(inc, S::R2(twice));
  ASSERT_TRUE(l.isL2());
  ASSERT_TRUE(r.isR2());
  // The two sides are mapped at opposite ends, which the numbers separate: rmap gives 3 * 2 + 1 =
  // 7 and lmap gives (3 + 1) * 2 = 8.
  EXPECT_EQ(l.l2()(3), 7);
  EXPECT_EQ(r.r2()(3), 8);
  // The functor here is a vector of two functions, and each element is mapped by itself. The
  // results match those of the product above.
  const auto tn = pf::dimap(inc, twice, Tannen<Vec, FA, int, int>{{inc, twice}});
  EXPECT_EQ(tn.runTannen[0](1), 6);
  EXPECT_EQ(tn.runTannen[1](1), 8);
}

TEST(Profunctor, Coercions) {
  // The same type: the value itself. A wrapper: rmap/lmap of the conversion.
  const pf::Forget<int, int, int> k{[](int x) { return x; }};
  const auto same = pf::postCoerce(pf::unsafe::coerce<int>, k);
  // With equal source and target types the result keeps the exact wrapper type, which the
  // assertion checks after dropping the const of the local variable.
  static_assert(std::is_same_v<std::remove_const_t<decltype(same)>, pf::Forget<int, int, int>>);
  const auto wrapped = pf::postCoerce(pf::unsafe::coerce<platform::Sum<int>>, inc);
  EXPECT_EQ(wrapped(2).getSum, 3);
  // The conversion runs before the held function: Sum 4 is unwrapped to 4, and inc then gives 5.
  // The target type is named explicitly because the coercion alone does not fix its source.
  const auto unwrapped = pf::preCoerce<platform::Sum<int>>(inc, pf::unsafe::coerce<int>);
  EXPECT_EQ(unwrapped(platform::Sum<int>{4}), 5);
  EXPECT_EQ(pf::preCoerce(twice, [](int x) { return x; })(4), 8);
}

TEST(Types, StarClasses) {
  using SB = pf::types::StarFunctorBrand<Opt, int>;
  const auto s = halve();
  EXPECT_EQ(platform::fmap(inc, s).runStar(4), std::optional<int>(3));
  EXPECT_EQ(platform::replaceAll(std::string("x"), s).runStar(3), std::nullopt);
  EXPECT_EQ(platform::pure<SB>(7).runStar(0), std::optional<int>(7));
  // Both Stars receive the same input, and the subtraction exposes the order of the operands:
  // halve gives 4 for 8, pure gives 1, so the result is 3 and not -3.
  EXPECT_EQ(platform::liftA2([](int a, int b) { return a - b; }, s, platform::pure<SB>(1)).runStar(8), std::optional<int>(3));
  EXPECT_EQ((platform::empty<SB, int>().runStar(2)), std::nullopt);
  // The second Star is consulted because the first one fails on 3; for an even input the half
  // would be kept.
  EXPECT_EQ(platform::alt(s, platform::pure<SB>(0)).runStar(3), std::optional<int>(0));
  // The Star chosen by the continuation is run on the original input, not on the bound result. For
  // 10, h is 5 and the sum is 5 + 10 = 15.
  const auto b = platform::bind(s, [](int h) { return pf::Star<Opt, int, int>{[h](int x) { return std::optional<int>(h + x); }}; });
  EXPECT_EQ(b.runStar(10), std::optional<int>(15));
  // >> computes the right operand's result once per input, however often the left binds.
  int calls = 0;
  const pf::Star<Vec, int, int> many{[](int x) { return std::vector<int>{x, x, x}; }};
  const pf::Star<Vec, int, int> counted{[&calls](int x) {
    ++calls;
    return std::vector<int>{x};
  }};
  EXPECT_EQ(platform::then(many, counted).runStar(2), (std::vector<int>{2, 2, 2}));
  // The left operand produces three elements, so computing the right operand at each bind would
  // leave the counter at 3.
  EXPECT_EQ(calls, 1);
  // Distributive over Identity.
  using IB = platform::IdentityBrand;
  const std::vector<pf::Star<IB, int, int>> stars{{[](int x) { return platform::Identity<int>{x + 1}; }}, {[](int x) { return platform::Identity<int>{x * 3}; }}};
  // Distributing turns the vector of Stars into one Star whose Identity holds a vector. Both
  // functions see the same 2, giving 3 and 6 in the order of the original vector.
  EXPECT_EQ(data::distributive::distribute(stars).runStar(2).runIdentity, (std::vector<int>{3, 6}));
}

TEST(Types, CostarAndForgetClasses) {
  using CB = pf::types::CostarFunctorBrand<Vec, int>;
  const pf::Costar<Vec, int, int> size{[](const std::vector<int>& v) { return static_cast<int>(v.size()); }};
  const pf::Costar<Vec, int, int> first{[](const std::vector<int>& v) { return v.at(0); }};
  // Each operand gets the whole context. The size 2 goes in the hundreds and the first element 7
  // in the units, so 207 also fixes the operand order.
  EXPECT_EQ(platform::liftA2([](int a, int b) { return a * 100 + b; }, size, first).runCostar({7, 8}), 207);
  // *> is its right operand and <* its left one: the other is never run.
  const pf::Costar<Vec, int, int> fails{[](const std::vector<int>&) -> int { throw test::Boom(); }};
  EXPECT_EQ(platform::apRight(fails, size).runCostar({1}), 1);
  EXPECT_EQ(platform::apLeft(size, fails).runCostar({1}), 1);
  // The continuation receives the size, 2, and the Costar it returns runs on the same vector,
  // whose last element is 5: 2 + 5 = 7.
  EXPECT_EQ(platform::bind(size, [](int n) { return pf::Costar<Vec, int, int>{[n](const std::vector<int>& v) { return n + v.back(); }}; }).runCostar({1, 5}), 7);
  // The empty context is accepted because a pure Costar does not look at it.
  EXPECT_EQ(platform::pure<CB>(3).runCostar({}), 3);
  EXPECT_EQ(data::distributive::distribute(std::optional<pf::Costar<Vec, int, int>>(size)).runCostar({1, 2}), std::optional<int>(2));

  // Forget holds no element: folds give their seed, the seedless ones fail.
  const pf::Forget<int, int, int> k{[](int x) { return x; }};
  // The folds below must finish without calling this operator, since a call throws.
  const auto never = [](int, int) -> int { throw test::Boom(); };
  EXPECT_EQ(platform::foldr(never, 9, k), 9);
  EXPECT_EQ(platform::length(k), 0);
  EXPECT_TRUE(platform::null(k));
  EXPECT_TRUE(platform::toList(k).empty());
  EXPECT_EQ(platform::sum(k), 0);
  EXPECT_EQ(platform::product(k), 1);
  EXPECT_EQ(test::failure([&] { platform::foldr1(never, k); }), "foldr1: empty structure");
  EXPECT_EQ(test::failure([&] { platform::foldl1(never, k); }), "foldl1: empty structure");
  EXPECT_EQ(test::failure([&] { platform::maximum(k); }), "maximum: empty structure");
  EXPECT_EQ(test::failure([&] { platform::minimum(k); }), "minimum: empty structure");
  // With no element to visit, the effect is plain success and the throwing function is not called.
  // The held function survives the change of element type, so it still maps 5 to 5.
  const auto tr = platform::traverse([](int) -> std::optional<std::string> { throw test::Boom(); }, k);
  ASSERT_TRUE(tr.has_value());
  EXPECT_EQ(tr->runForget(5), 5);
  // The monoid pointwise; mconcat of nothing gives mempty of r for every input.
  using FS = pf::Forget<std::string, int, int>;
  const FS show{[](int x) { return std::to_string(x); }};
  EXPECT_EQ(platform::sappend(show, show).runForget(4), "44");
  EXPECT_EQ(platform::mconcat(std::vector<FS>{}).runForget(4), "");
  EXPECT_EQ(platform::mconcat(std::vector<FS>{show, show, show}).runForget(1), "111");
}

TEST(Strong, Instances) {
  // The carried component is neither evaluated nor copied into the function.
  const Lazy<int> bomb = Lazy<int>::defer([]() -> int { throw test::Boom(); });
  const auto f = pf::first_<Lazy<int>>(inc)({3, bomb});
  EXPECT_EQ(f.first, 4);
  EXPECT_TRUE(f.second.sameCell(bomb));
  EXPECT_FALSE(bomb.isEvaluated());
  EXPECT_TRUE(pf::second_<Lazy<int>>(inc)({bomb, 1}).first.sameCell(bomb));
  // Forget projects the first component and drops the carried one: 2 gives 14 with the bomb left
  // unforced.
  EXPECT_EQ(pf::first_<Lazy<int>>(pf::Forget<int, int, int>{[](int x) { return x * 7; }}).runForget({2, bomb}), 14);
  EXPECT_FALSE(bomb.isEvaluated());
  EXPECT_EQ(pf::first_<char>(halve()).runStar({6, 'x'}), (std::optional<std::pair<int, char>>({3, 'x'})));
  // The failure of the held function takes the whole pair with it: 3 is odd, so the carried 'y' is
  // not returned either.
  EXPECT_EQ(pf::second_<char>(halve()).runStar({'y', 3}), std::nullopt);
  // Product, Sum (the side kept) and Tannen.
  const auto pr = pf::first_<int>(Pair(inc, twice));
  EXPECT_EQ(pr.second({5, 1}), (std::pair<int, int>{10, 1}));
  const auto sm = pf::first_<int>(Sum<FA, FA, int, int>::L2(inc));
  ASSERT_TRUE(sm.isL2());
  EXPECT_EQ(sm.l2()({1, 2}), (std::pair<int, int>{2, 2}));
  EXPECT_EQ(pf::second_<int>(Tannen<Opt, FA, int, int>{inc}).runTannen.value()({0, 0}), (std::pair<int, int>{0, 1}));
  // The derived functions.
  EXPECT_EQ(pf::strong::strong([](int a, int b) { return a * 10 + b; }, inc)(3), 34);
  // The argument order matters for subtraction: the pair {10, 4} supplies 10 to the outer function
  // and 4 to the inner one, giving 6 and not -6.
  const std::function<std::function<int(int)>(int)> minus = [](int a) { return Fn([a](int b) { return a - b; }); };
  EXPECT_EQ(pf::uncurry_(minus)({10, 4}), 6);
}

TEST(Strong, MirroredDefaults) {
  // first_ from second_ through dimap swap swap, against the functions' own first_.
  const auto m = pf::first_<int>(test::mirror(twice));
  // The components of {x, -x} differ for these samples, so losing one of the two swaps would be
  // seen. For 2 the pair becomes {4, -2}.
  for (int x : samples()) EXPECT_EQ(m.run({x, -x}), pf::first_<int>(twice)({x, -x}));
  EXPECT_EQ(pf::second_<int>(test::mirror(twice)).run({1, 2}), (std::pair<int, int>{1, 4}));
  // unfirst from unsecond.
  using P = std::pair<int, Lazy<int>>;
  // The fed-back value is handed over but not read, so the result comes from the first component
  // alone: 6 + 1 = 7.
  const auto u = pf::unfirst(test::mirror(std::function<P(P)>([](P p) { return P{p.first + 1, Lazy<int>(p.first)}; })));
  EXPECT_EQ(u.run(6), 7);
}

TEST(Costrong, FeedbackKnots) {
  using P = std::pair<int, Lazy<int>>;
  using L = std::pair<Lazy<int>, Lazy<int>>;
  // (a, d) -> (d, a) is the identity; (a, d) -> (d, a + 1) adds one.
  const auto ident = pf::unfirst(std::function<L(P)>([](P p) { return L{p.second, Lazy<int>(p.first)}; }));
  // The output is the fed-back cell itself, whose definition is the input. It is forced only after
  // the function has returned and supplied that definition, so the knot resolves to 7.
  EXPECT_EQ(ident(7).force(), 7);
  const auto plus = pf::unfirst(std::function<L(P)>([](P p) { return L{p.second, Lazy<int>(p.first + 1)}; }));
  EXPECT_EQ(plus(7).force(), 8);
  // The mirrored form feeds back the first component: the function defines it as the input 7 and
  // returns the cell it was given as the second.
  const auto swapped = pf::unsecond(std::function<std::pair<Lazy<int>, Lazy<int>>(std::pair<Lazy<int>, int>)>(
      [](std::pair<Lazy<int>, int> p) { return std::pair<Lazy<int>, Lazy<int>>{Lazy<int>(p.second), p.first}; }));
  EXPECT_EQ(swapped(7).force(), 7);
  // Examining d before returning: the knot depends on itself.
  const auto examines = pf::unfirst(std::function<P(P)>([](P p) { return P{p.second.force() > 0 ? 1 : 0, p.second}; }));
  // The function forces d while it is still computing the pair that defines d. The failure
  // therefore comes from the call itself, before there is a result to force.
  EXPECT_EQ(test::failure([&] { examines(3); }), "<<loop>>");
  // (a, d) -> (a + d, d): the pair is built, but d is defined as itself.
  const auto selfish = pf::unfirst(std::function<L(P)>([](P p) {
    // The addition is only scheduled here, so the call succeeds. Forcing the result needs d, and d
    // is defined by the very cell that is being forced.
    return L{platform::lazyMap([a = p.first](int d) { return a + d; }, p.second), p.second};
  }));
  const Lazy<int> r = selfish(3);
  EXPECT_EQ(test::failure([&] { r.force(); }), "<<loop>>");
  // A failed force does not turn the cell into a value, so a second attempt reports the same loop.
  EXPECT_EQ(test::failure([&] { r.force(); }), "<<loop>>");
  // Tagged: the components of the held pair.
  const Tagged<std::pair<int, int>, std::pair<std::string, char>> t{{"b", 'd'}};
  EXPECT_EQ(pf::unfirst(t).unTagged, "b");
  EXPECT_EQ(pf::unsecond(t).unTagged, 'd');
  // Costar: every element paired with the one fed-back d, here the element count.
  using CP = std::pair<int, Lazy<int>>;
  // The fed-back value is the element count, 3, but the sum reads the first components alone, so
  // the result is 1 + 2 + 3 = 6.
  const pf::Costar<Vec, CP, std::pair<int, Lazy<int>>> c{[](const std::vector<CP>& v) {
    int s = 0;
    for (const auto& e : v) s += e.first;
    return std::pair<int, Lazy<int>>{s, Lazy<int>(static_cast<int>(v.size()))};
  }};
  EXPECT_EQ(pf::unfirst(c).runCostar({1, 2, 3}), 6);
  // Product and Sum delegate to each component.
  const auto pu = pf::unfirst(Pair(std::function<L(P)>([](P p) { return L{p.second, Lazy<int>(p.first)}; }),
                                   std::function<L(P)>([](P p) { return L{Lazy<int>(p.first * 2), p.second}; })));
  // The components tie separate knots. The first returns d, defined as 5. The second defines d as
  // itself but returns 5 * 2 without reading it, so its loop is not entered.
  EXPECT_EQ(pu.first(5).force(), 5);
  EXPECT_EQ(pu.second(5).force(), 10);
}

TEST(Choice, Instances) {
  const auto fails = [](int) -> int { throw test::Boom(); };
  const Fn boom = fails;
  // The other side is passed on without calling the held function.
  EXPECT_EQ(pf::left_<std::string>(boom)(E::right("r")), (Either<int, std::string>::right("r")));
  EXPECT_EQ(pf::left_<std::string>(inc)(E::left(1)), (Either<int, std::string>::left(2)));
  EXPECT_EQ(pf::right_<std::string>(boom)(Either<std::string, int>::left("l")), (Either<std::string, int>::left("l")));
  const pf::Forget<std::string, int, int> fshow{[](int) -> std::string { throw test::Boom(); }};
  EXPECT_EQ(pf::left_<std::string>(fshow).runForget(E::right("r")), "");
  const pf::Star<Opt, int, int> sboom{[](int) -> std::optional<int> { throw test::Boom(); }};
  // The untouched side is wrapped as a success, so a Right yields a filled optional although the
  // held function would throw.
  EXPECT_EQ(pf::left_<std::string>(sboom).runStar(E::right("r")), (std::optional<Either<int, std::string>>(E::right("r"))));
  // A Left does reach the held function, and its failure on 3 empties the whole result instead of
  // producing a Right.
  EXPECT_EQ(pf::left_<std::string>(halve()).runStar(E::left(3)), std::nullopt);
  EXPECT_EQ(pf::left_<std::string>(Tagged<int, int>{5}).unTagged, (Either<int, std::string>::left(5)));
  EXPECT_EQ(pf::right_<std::string>(platform::bifunctor::Joker<Vec, int, int>{{1}}).runJoker,
            (std::vector<Either<std::string, int>>{Either<std::string, int>::right(1)}));
  // Sum keeps the side; Mirror's left_ comes from its right_.
  const auto s = pf::left_<int>(Sum<FA, FA, int, int>::R2(inc));
  ASSERT_TRUE(s.isR2());
  EXPECT_EQ(s.r2()(Either<int, int>::left(1)), (Either<int, int>::left(2)));
  const auto m = pf::left_<std::string>(test::mirror(twice));
  // The default has to swap the sides on the way in and again on the way out; for 2 both forms
  // give Left 4.
  for (int x : samples()) EXPECT_EQ(m.run(E::left(x)), pf::left_<std::string>(twice)(E::left(x)));
  EXPECT_EQ(m.run(E::right("k")), (Either<int, std::string>::right("k")));
}

TEST(Cochoice, FeedbackLoops) {
  using EE = Either<int, int>;
  // unleft: a Left result ends at once; Left a -> Right d -> Left b takes two calls.
  int calls = 0;
  // The input enters as a Left, and a Right result is fed back. For 4 the steps are Left 4, Right
  // 40, then Left 41, which ends the loop.
  const auto two = pf::unleft(std::function<EE(EE)>([&calls](EE e) {
    ++calls;
    return e.isLeft() ? EE::right(e.fromLeft() * 10) : EE::left(e.fromRight() + 1);
  }));
  EXPECT_EQ(two(4), 41);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(pf::unleft(std::function<EE(EE)>([](EE e) { return EE::left(e.fromLeft()); }))(3), 3);
  // A million steps of feedback in constant stack.
  const auto countdown = pf::unright(std::function<EE(EE)>([](EE e) {
    // The value arrives on either side: the starting number as a Right, later ones as a Left
    // because they were fed back. Reading one side alone would fail on the first or the second
    // step.
    const int n = e.isRight() ? e.fromRight() : e.fromLeft();
    return n == 0 ? EE::right(-1) : EE::left(n - 1);
  }));
  EXPECT_EQ(countdown(1000000), -1);
  // Costar: the second step sees a context made by pure, not the caller's.
  std::vector<std::size_t> sizes;
  // The first call sees three Lefts and returns Right 3. That value is put in a one-element
  // context, so the second call returns Left 300, and the recorded sizes are 3 and then 1.
  const pf::Costar<Vec, EE, EE> ck{[&sizes](const std::vector<EE>& v) {
    sizes.push_back(v.size());
    return v.at(0).isLeft() ? EE::right(static_cast<int>(v.size())) : EE::left(v.at(0).fromRight() * 100);
  }};
  EXPECT_EQ(pf::unleft(ck).runCostar({1, 2, 3}), 300);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 1}));
  // Star over a traversable: the first Left in traversal order is fed back; it ends when
  // every element is a Right.
  std::vector<int> seen;
  // The log keeps the side in the sign: Rights are recorded as they are, Lefts negated. The
  // entries 2 and -7 thus show one starting call and one feedback step.
  const pf::Star<Vec, EE, EE> sk{[&seen](EE e) {
    if (e.isRight()) {
      seen.push_back(e.fromRight());
      // For 2 the first Left is 2 + 5 = 7, and it alone goes back in. The Right 1 before it and
      // the Left 99 after it are dropped, and the next result, all Rights, gives {7, 0}.
      return std::vector<EE>{EE::right(1), EE::left(e.fromRight() + 5), EE::left(99)};
    }
    seen.push_back(-e.fromLeft());
    return std::vector<EE>{EE::right(e.fromLeft()), EE::right(0)};
  }};
  EXPECT_EQ(pf::unright(sk).runStar(2), (std::vector<int>{7, 0}));
  EXPECT_EQ(seen, (std::vector<int>{2, -7}));
  // unleft of Star from the default; Forget; Product and Sum.
  EXPECT_EQ(pf::unleft(pf::Star<Opt, EE, EE>{[](EE e) { return std::optional<EE>(e.isLeft() ? EE::right(e.fromLeft() + 1) : EE::left(e.fromRight())); }}).runStar(1),
            std::optional<int>(2));
  // No loop is run: the 0 is wrapped as a Right, the held function is called on it and its string
  // is the answer.
  EXPECT_EQ(pf::unright(pf::Forget<std::string, EE, EE>{[](const EE& e) { return e.isRight() ? std::string("R") : std::string("L"); }}).runForget(0), "R");
  const auto su = pf::unleft(Sum<FA, FA, EE, EE>::R2(std::function<EE(EE)>([](EE e) { return EE::left(e.isLeft() ? e.fromLeft() : 0); })));
  ASSERT_TRUE(su.isR2());
  EXPECT_EQ(su.r2()(8), 8);
  // Feedback through the mirror takes two steps: Left 5 gives Right 5, which comes back and gives
  // Left 4.
  EXPECT_EQ(pf::unleft(test::mirror(std::function<EE(EE)>([](EE e) { return e.isLeft() ? EE::right(e.fromLeft()) : EE::left(e.fromRight() - 1); }))).run(5), 4);
}

TEST(Closed, Instances) {
  using pf::closed::closed;
  // Functions: g once, then k once.
  int gs = 0;
  const auto c = closed<std::string>(inc)([&gs](std::string s) {
    ++gs;
    return static_cast<int>(s.size());
  });
  // The given function runs first and the held one on its result: "abc" has size 3, and inc makes
  // it 4.
  EXPECT_EQ(c("abc"), 4);
  EXPECT_EQ(gs, 1);
  // Tagged: the constant function, whatever its argument.
  EXPECT_EQ(closed<Lazy<int>>(Tagged<int, int>{6}).unTagged(Lazy<int>::defer([]() -> int { throw test::Boom(); })), 6);
  // Costar: the context of functions applied to the argument; an empty context stays empty.
  const pf::Costar<Vec, int, int> size{[](const std::vector<int>& v) { return static_cast<int>(v.size()) * 10; }};
  // The result is still a function when the context holds none: the size is 0, so any argument
  // gives 0 * 10.
  EXPECT_EQ(closed<int>(size).runCostar({})(1), 0);
  // Both functions of the context receive the argument 5, giving 6 and 10, and the held function
  // adds them to 16.
  EXPECT_EQ(closed<int>(pf::Costar<Vec, int, int>{[](const std::vector<int>& v) { return v.at(0) + v.at(1); }}).runCostar({inc, twice})(5), 16);
  // Star at a distributive functor.
  const pf::Star<platform::IdentityBrand, int, int> st{[](int x) { return platform::Identity<int>{x * 3}; }};
  // The function is applied before the tripling: inc turns 4 into 5, and the Star gives 15 inside
  // Identity.
  EXPECT_EQ(closed<int>(st).runStar(inc).runIdentity(4), 15);
  // curry', hither and yon; Sum keeps the side.
  EXPECT_EQ(pf::curry_(std::function<int(std::pair<int, int>)>([](std::pair<int, int> p) { return p.first - p.second; }))(10)(4), 6);
  // One function returning a pair is split into two functions, one for each component; yon below
  // goes the other way and applies both functions to one argument.
  const auto [fa, fb] = pf::closed::hither([](int s) { return std::pair<int, std::string>{s + 1, std::to_string(s)}; });
  EXPECT_EQ(fa(1), 2);
  EXPECT_EQ(fb(1), "1");
  EXPECT_EQ(pf::closed::yon(std::pair<Fn, Fn>{inc, twice})(3), (std::pair<int, int>{4, 6}));
  const auto s = closed<int>(Sum<FA, FA, int, int>::L2(inc));
  ASSERT_TRUE(s.isL2());
  EXPECT_EQ(s.l2()(twice)(2), 5);
  EXPECT_EQ(closed<int>(test::mirror(inc)).run(twice)(2), 5);
}

TEST(Readme, DimapAndFirstOnAStar) {
  pf::Star<platform::OptionalBrand, int, int> half{[](int n) { return n % 2 ? std::optional<int>() : std::optional<int>(n / 2); }};
  // The three steps are length, half and increment: "four" gives 4, 2, 3. For "odd" the length 3
  // has no half, so the final increment has nothing to act on.
  auto sized = pf::dimap([](std::string t) { return int(t.size()); }, [](int n) { return n + 1; }, half);
  EXPECT_EQ(sized.runStar("four"), std::optional<int>(3));
  EXPECT_EQ(sized.runStar("odd"), std::nullopt);
  EXPECT_EQ(pf::first_<char>(half).runStar({6, 'x'}), (std::optional<std::pair<int, char>>({3, 'x'})));
}

// The fixed point of Identity, for the Kleisli feedback.
namespace platform {
// The specialization has to stand before the first use that would instantiate the primary template
// for IdentityBrand; the Kleisli feedback in the next test relies on it.
template <>
struct MonadFixInstance<IdentityBrand> {
  template <class A, class F>
  static Identity<Lazy<A>> mfix(F&& f) {
    // The function receives the cell that its own result will fill, so it may store that cell but
    // not force it while running. It is captured by value because the cell can outlive this call.
    return {Lazy<A>::fix([f](const Lazy<A>& self) -> A { return f(self).runIdentity.force(); })};
  }
};
}  // namespace platform

TEST(Arrows, Kleisli) {
  using K = platform::Kleisli<Opt, int, int>;
  using KB = platform::KleisliBrand<Opt>;
  // The two negatives follow from the monad: optional is not distributive, which closed needs, and
  // the feedback needs an mfix.
  static_assert(pf::Strong<KB> && pf::Choice<KB> && pf::Traversing<KB> && !pf::Closed<KB> && !pf::Costrong<KB>);
  const K half{[](int n) { return n % 2 ? std::optional<int>() : std::optional<int>(n / 2); }};
  // The input mapping decides whether half succeeds: 3 becomes 4, then 2, then 4 after doubling.
  // In the next check 2 becomes 3, which is odd, so nothing comes out.
  EXPECT_EQ(pf::dimap(inc, twice, half).runKleisli(3), std::optional<int>(4));
  EXPECT_EQ(pf::lmap(inc, half).runKleisli(2), std::nullopt);
  EXPECT_EQ(pf::first_<char>(half).runKleisli({4, 'k'}), (std::optional<std::pair<int, char>>({2, 'k'})));
  EXPECT_EQ(pf::second_<char>(half).runKleisli({'k', 3}), std::nullopt);
  using E = Either<int, std::string>;
  EXPECT_EQ(pf::left_<std::string>(half).runKleisli(E::right("r")), std::optional<E>(E::right("r")));
  EXPECT_EQ(pf::right_<int>(half).runKleisli(Either<int, int>::right(8)), (std::optional<Either<int, int>>(Either<int, int>::right(4))));
  // The effects of all elements are combined, so a single odd element empties the whole result, as
  // {2, 3} shows below.
  EXPECT_EQ(pf::traversePrime<Vec>(half).runKleisli({2, 4}), std::optional<std::vector<int>>({1, 2}));
  EXPECT_EQ(pf::traversePrime<Vec>(half).runKleisli({2, 3}), std::nullopt);
  EXPECT_EQ(data::profunctor::sieve::sieve(half, 6), std::optional<int>(3));
  EXPECT_EQ(data::profunctor::rep::tabulate<KB>([](int x) { return std::optional<int>(x); }).runKleisli(1), std::optional<int>(1));
  // At a distributive monad: closed and map'; the feedback through mfix.
  using IK = platform::KleisliBrand<platform::IdentityBrand>;
  static_assert(pf::Closed<IK> && pf::Mapping<IK> && pf::Costrong<IK>);
  const platform::Kleisli<platform::IdentityBrand, int, int> triple{[](int x) { return Identity<int>{x * 3}; }};
  EXPECT_EQ(pf::closed::closed<int>(triple).runKleisli(inc).runIdentity(1), 6);
  EXPECT_EQ(pf::map_<Vec>(triple).runKleisli({1, 2}).runIdentity, (std::vector<int>{3, 6}));
  using P = std::pair<int, Lazy<int>>;
  using L = std::pair<Lazy<int>, Lazy<int>>;
  // The first output is the fed-back cell and the second defines it as the input plus one, so an
  // input of 4 comes out as 5 through mfix.
  const platform::Kleisli<platform::IdentityBrand, P, L> swapK{[](P p) { return Identity<L>{L{p.second, Lazy<int>(p.first + 1)}}; }};
  EXPECT_EQ(pf::unfirst(swapK).runKleisli(4).runIdentity.force(), 5);
  const platform::Kleisli<platform::IdentityBrand, std::pair<Lazy<int>, int>, L> swapK2{
      [](std::pair<Lazy<int>, int> p) { return Identity<L>{L{Lazy<int>(p.second * 2), p.first}}; }};
  EXPECT_EQ(pf::unsecond(swapK2).runKleisli(4).runIdentity.force(), 8);
}

TEST(Arrows, WrappedArrowAndStarCategory) {
  using W = pf::types::WrappedArrow<FA, int, int>;
  using WB = pf::types::WrappedArrowBrand<FA>;
  static_assert(pf::Strong<WB> && pf::Choice<WB> && pf::Costrong<WB> && platform::ArrowApply<WB> && platform::ArrowLoop<WB>);
  const W w = pf::types::WrapArrow(inc);
  EXPECT_EQ(pf::dimap(twice, twice, w).unwrapArrow(3), 14);
  EXPECT_EQ(pf::first_<char>(w).unwrapArrow({1, 'c'}), (std::pair<int, char>{2, 'c'}));
  EXPECT_EQ(pf::left_<char>(w).unwrapArrow(Either<int, char>::right('c')), (Either<int, char>::right('c')));
  EXPECT_EQ(platform::arrow::fanout(w, w).unwrapArrow(1), (std::pair<int, int>{2, 2}));
  // The arrow and its input travel together in the pair, and app runs the one on the other: inc on
  // 9 gives 10.
  EXPECT_EQ((platform::arrow::app<WB, int, int>().unwrapArrow({w, 9})), 10);
  using P = std::pair<int, Lazy<int>>;
  using L = std::pair<Lazy<int>, Lazy<int>>;
  const auto looped = pf::unfirst(pf::types::WrapArrow(std::function<L(P)>([](P p) { return L{p.second, Lazy<int>(p.first)}; })));
  EXPECT_EQ(looped.unwrapArrow(7).force(), 7);
  const auto looped2 = pf::unsecond(pf::types::WrapArrow(std::function<L(std::pair<Lazy<int>, int>)>(
      [](std::pair<Lazy<int>, int> p) { return L{Lazy<int>(p.second), p.first}; })));
  EXPECT_EQ(looped2.unwrapArrow(7).force(), 7);
  // zeroArrow is the wrapped arrow's.
  using KW = pf::types::WrappedArrowBrand<platform::KleisliBrand<Vec>>;
  // Arrows into vectors have a zero because a vector can be empty; a plain function must return a
  // value, so its wrapper has none.
  static_assert(platform::ArrowZero<KW> && !platform::ArrowZero<WB>);
  EXPECT_TRUE((platform::arrow::zeroArrow<KW, int, int>().unwrapArrow(3).empty()));
  // Star's composition runs the right operand first.
  const pf::Star<Vec, int, int> both{[](int x) { return std::vector<int>{x, -x}; }};
  const pf::Star<Vec, int, int> plus{[](int x) { return std::vector<int>{x + 1}; }};
  // The two orders differ in the second element: 3 goes to {3, -3} and then {4, -2}, while
  // incrementing first gives 4 and then {4, -4}.
  EXPECT_EQ(platform::arrow::dot(plus, both).runStar(3), (std::vector<int>{4, -2}));
  EXPECT_EQ(platform::arrow::dot(both, plus).runStar(3), (std::vector<int>{4, -4}));
  EXPECT_EQ((platform::arrow::id<pf::StarBrand<Vec>, int>().runStar(5)), std::vector<int>{5});
}
