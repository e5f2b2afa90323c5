// The comonad laws over every instance, ComonadApply's pairings and defaults, the knots
// (wfix, cfix, kfix) and Cokleisli as an arrow (the walks at a million elements are in
// DepthTest.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Control/Comonad.hpp"
#include "Platform/Error.hpp"

namespace {

namespace cm = control::comonad;
using platform::Lazy;
using platform::LazyList;
using platform::LazyNonEmpty;
using platform::NonEmpty;
using platform::Tree;
using platform::makeNode;
using V = std::vector<int>;

// The three laws at w: extract . duplicate = id, fmap extract . duplicate = id,
// duplicate . duplicate = fmap duplicate . duplicate; eq compares two structures.
template <class X, class Eq>
void checkLaws(const X& w, Eq eq) {
  auto d = cm::duplicate(w);
  EXPECT_TRUE(eq(cm::extract(d), w));
  EXPECT_TRUE(eq(platform::fmap([](const X& v) { return cm::extract(v); }, d), platform::fmap([](const auto& x) { return x; }, w)));
  auto dd = cm::duplicate(d);
  auto fd = platform::fmap([](const X& v) { return cm::duplicate(v); }, d);
  EXPECT_TRUE(eq(cm::extract(cm::extract(dd)), cm::extract(cm::extract(fd))));
  // extend is fmap over duplicate.
  auto size = [](const X& v) { return cm::extract(v); };
  EXPECT_TRUE(eq(cm::extend(size, w), platform::fmap(size, d)));
}
constexpr auto equal = [](const auto& a, const auto& b) { return a == b; };

TEST(ComonadLaws, ContainersAndWrappers) {
  for (const NonEmpty<int>& xs : {NonEmpty<int>{1, {}}, NonEmpty<int>{1, {2, 3}}, NonEmpty<int>{5, {4, 3, 2, 1}}}) checkLaws(xs, equal);
  for (const Tree<int>& t : {makeNode(1), makeNode(1, {makeNode(2, {makeNode(3)}), makeNode(4)})}) checkLaws(t, equal);
  checkLaws(platform::Identity<int>{3}, equal);
  checkLaws(std::pair<std::string, int>{"e", 3}, equal);
  checkLaws(data::tagged::Tagged<char, int>{3}, [](const auto& a, const auto& b) { return a.unTagged == b.unTagged; });
  checkLaws(platform::IdentityT<platform::NonEmptyBrand, int>{{1, {2}}}, equal);
  // Arg compares by label: compare the values too.
  platform::Arg<int, int> a{1, 2};
  auto d = cm::duplicate(a);
  EXPECT_EQ(d.label, 1);
  EXPECT_EQ(d.value.value, 2);
  EXPECT_EQ(cm::extract(a), 2);
  EXPECT_EQ(cm::extend([](const platform::Arg<int, int>& x) { return x.label + x.value; }, a).value, 3);
}

// Generated values: non-empty lists of every length up to 8 and trees of pseudo-random shape.
TEST(ComonadLaws, Generated) {
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, static_cast<int>((seed >> 16) % 100); };
  for (int n = 1; n <= 8; ++n) {
    NonEmpty<int> xs{next(), {}};
    for (int i = 1; i < n; ++i) xs.tail.push_back(next());
    checkLaws(xs, equal);
    checkLaws(platform::IdentityT<platform::NonEmptyBrand, int>{xs}, equal);
    checkLaws(std::pair<NonEmpty<int>, int>{xs, n}, equal);
    // A tree of n levels, each node with up to three children.
    std::vector<Tree<int>> level{makeNode(next())};
    for (int d = 1; d < n; ++d) {
      std::vector<Tree<int>> up;
      for (std::size_t i = 0; i < level.size();) {
        std::vector<Tree<int>> kids;
        for (int k = next() % 3 + 1; k > 0 && i < level.size(); --k) kids.push_back(level[i++]);
        up.push_back(Tree<int>(next(), std::move(kids)));
      }
      level = std::move(up);
    }
    for (const Tree<int>& t : level) checkLaws(t, equal);
  }
}

// The functor sum works on the side present and keeps it.
TEST(ComonadLaws, SumOfTwoComonads) {
  using S = platform::functor::Sum<platform::NonEmptyBrand, platform::PairFirstBrand<std::string>, int>;
  for (const S& s : {S::InL({1, {2, 3}}), S::InL({4, {}}), S::InR({"e", 5})}) checkLaws(s, equal);
  EXPECT_EQ(cm::extract(S::InR({"e", 5})), 5);
  EXPECT_EQ(cm::extract(S::InL({1, {2}})), 1);
  auto sizes = [](const S& s) { return s.isInL() ? static_cast<int>(s.inL().size()) : -1; };
  EXPECT_EQ(cm::extend(sizes, S::InL({7, {8, 9}})), (platform::functor::Sum<platform::NonEmptyBrand, platform::PairFirstBrand<std::string>, int>::InL({3, {2, 1}})));
  EXPECT_EQ(cm::extend(sizes, S::InR({"e", 5})), S::InR({"e", -1}));
  // coproduct calls only the function of the side present.
  int leftCalls = 0, rightCalls = 0;
  auto onL = [&leftCalls](const NonEmpty<int>& xs) { return ++leftCalls, xs.head; };
  auto onR = [&rightCalls](const std::pair<std::string, int>& p) { return ++rightCalls, p.second; };
  EXPECT_EQ(cm::coproduct(onL, onR, S::InL({6, {}})), 6);
  EXPECT_EQ(rightCalls, 0);
  EXPECT_EQ(cm::coproduct(onL, onR, S::InR({"x", 2})), 2);
  EXPECT_EQ(leftCalls, 1);
  // A lazily built side keeps the function after extend returns.
  using LS = platform::functor::Sum<platform::LazyNonEmptyBrand, platform::IdentityBrand, int>;
  auto doubled = cm::extend([](const LS& s) { return cm::extract(s) * 2; }, LS::InL({1, LazyList<int>::fromRange({2, 3})}));
  EXPECT_EQ(doubled.inL().toVector(), (V{2, 4, 6}));
}

TEST(ComonadLaws, LazyNonEmpty) {
  LazyNonEmpty<int> xs{1, LazyList<int>::fromRange({2, 3})};
  auto d = cm::duplicate(xs);
  std::vector<std::vector<int>> got;
  for (const auto& s : d.toVector()) got.push_back(s.toVector());
  EXPECT_EQ(got, (std::vector<std::vector<int>>{{1, 2, 3}, {2, 3}, {3}}));
  EXPECT_EQ(cm::extract(d).toVector(), xs.toVector());
  EXPECT_EQ(platform::fmap([](const LazyNonEmpty<int>& s) { return cm::extract(s); }, d).toVector(), xs.toVector());
}

TEST(Comonad, EdgeCases) {
  EXPECT_EQ(cm::duplicate(NonEmpty<int>{1, {2, 3}}),
            (NonEmpty<NonEmpty<int>>{{1, {2, 3}}, {{2, {3}}, {3, {}}}}));
  EXPECT_EQ(cm::extend([](const NonEmpty<int>& s) { return s.size(); }, NonEmpty<int>{7, {}}), (NonEmpty<std::size_t>{1, {}}));
  EXPECT_EQ(cm::duplicate(makeNode(5)), makeNode(makeNode(5)));
  // Functions from lists under concatenation: duplicate g at [1] then [2] reads [1, 2].
  std::function<V(V)> g = [](V m) { return m; };
  EXPECT_EQ(cm::duplicate(g)(V{1})(V{2}), (V{1, 2}));
  EXPECT_EQ(cm::extract(g), V{});
  EXPECT_EQ(cm::extend([](const std::function<V(V)>& h) { return h(V{9}).size(); }, g)(V{1, 2}), 3u);
  // An unbounded list: extend reads only what is consumed.
  LazyNonEmpty<int> nat{0, LazyList<int>::iterate([](int x) { return x + 1; }, 1)};
  auto sums = cm::extend([](const LazyNonEmpty<int>& s) { return s.head + s.tail.head(); }, nat);
  EXPECT_EQ(sums.take(3).toVector(), (V{1, 3, 5}));
}

TEST(ComonadApply, PairingsAndDefaults) {
  using F = std::function<int(int)>;
  const F inc = [](int x) { return x + 1; }, dbl = [](int x) { return x * 2; };
  // The environments combine first argument on the left.
  auto p = cm::apW(std::pair<std::string, F>{"a", inc}, std::pair<std::string, int>{"b", 1});
  EXPECT_EQ(p, (std::pair<std::string, int>{"ab", 2}));
  EXPECT_EQ(cm::apRightW(std::pair<std::string, int>{"a", 1}, std::pair<std::string, int>{"b", 2}), (std::pair<std::string, int>{"ab", 2}));
  EXPECT_EQ(cm::apLeftW(std::pair<std::string, int>{"a", 1}, std::pair<std::string, int>{"b", 2}), (std::pair<std::string, int>{"ab", 1}));
  // Non-empty lists: functions in the outer loop.
  EXPECT_EQ(cm::apW(NonEmpty<F>{inc, {dbl}}, NonEmpty<int>{1, {2}}), (NonEmpty<int>{2, {3, 2, 4}}));
  EXPECT_EQ(cm::apRightW(NonEmpty<char>{'x', {'y'}}, NonEmpty<int>{1, {2, 3}}), (NonEmpty<int>{1, {2, 3, 1, 2, 3}}));
  EXPECT_EQ(cm::apLeftW(NonEmpty<char>{'x', {'y'}}, NonEmpty<int>{1, {2, 3}}), (NonEmpty<char>{'x', {'x', 'x', 'y', 'y', 'y'}}));
  EXPECT_EQ(cm::apFlippedW(NonEmpty<int>{1, {2}}, NonEmpty<F>{inc, {dbl}}), (NonEmpty<int>{2, {2, 3, 4}}));
  EXPECT_EQ(cm::liftW2([](int a, int b) { return a * 10 + b; }, NonEmpty<int>{1, {}}, NonEmpty<int>{2, {3}}), (NonEmpty<int>{12, {13}}));
  EXPECT_EQ(cm::liftW3([](int a, int b, int c) { return a + b + c; }, platform::Identity<int>{1}, platform::Identity<int>{2},
                       platform::Identity<int>{3}),
            platform::Identity<int>{6});
  auto lz = cm::apW(LazyNonEmpty<F>{inc, LazyList<F>::fromRange({dbl})}, LazyNonEmpty<int>{1, LazyList<int>::fromRange({2})});
  EXPECT_EQ(lz.toVector(), (V{2, 3, 2, 4}));
  // Functions from a monoid read both sides at the same argument.
  std::function<F(V)> fs = [](V m) { return F([n = static_cast<int>(m.size())](int x) { return x + n; }); };
  std::function<int(V)> xs = [](V m) { return static_cast<int>(m.size()) * 10; };
  EXPECT_EQ(cm::apW(fs, xs)(V{1, 2}), 22);
  EXPECT_EQ(cm::apW(makeNode(inc), makeNode(1, {makeNode(2)})), makeNode(2, {makeNode(3)}));
  // IdentityT takes the class defaults over the inner <@>, not the inner @>.
  using IT = platform::IdentityT<platform::NonEmptyBrand, int>;
  EXPECT_EQ(cm::apRightW(IT{{1, {2}}}, IT{{3, {4}}}).runIdentityT, (NonEmpty<int>{3, {4, 3, 4}}));
}

TEST(Knots, FixedPointsOnDemand) {
  // cfix over three positions: each is one more than the next; the last is 0.
  NonEmpty<int> shape{0, {0, 0}};
  auto x = cm::cfix<int>([](const NonEmpty<Lazy<int>>& s) { return s.tail.empty() ? 0 : s.tail.front().force() + 1; }, shape);
  EXPECT_EQ(x.head.force(), 2);
  EXPECT_EQ(x.tail[0].force(), 1);
  EXPECT_EQ(x.tail[1].force(), 0);
  // kfix over Identity: a position reading itself is the loop error.
  using LI = platform::Identity<Lazy<int>>;
  platform::Identity<std::function<int(const LI&)>> selfish{[](const LI& u) { return u.runIdentity.force() + 1; }};
  try {
    cm::kfix<int>(selfish).runIdentity.force();
    ADD_FAILURE() << "no loop error";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "<<loop>>");
  }
  platform::Identity<std::function<int(const LI&)>> seven{[](const LI&) { return 7; }};
  EXPECT_EQ(cm::kfix<int>(seven).runIdentity.force(), 7);
  // wfix over a pair: the function at the focus sees the environment through the structure.
  std::pair<int, std::function<int(const std::pair<int, Lazy<int>>&)>> w{5, [](const std::pair<int, Lazy<int>>& p) { return p.first * 2; }};
  EXPECT_EQ(cm::wfix<int>(w), 10);
}

TEST(Cokleisli, ArrowOnPairs) {
  using W = platform::PairFirstBrand<std::string>;
  using C = cm::Cokleisli<W, int, int>;
  C env{[](const std::pair<std::string, int>& p) { return static_cast<int>(p.first.size()) + p.second; }};
  std::pair<std::string, int> in{"ab", 3};
  EXPECT_EQ(env.runCokleisli(in), 5);
  EXPECT_EQ((platform::arrow::arr<cm::CokleisliBrand<W>, int>([](int a) { return a * 2; })(in)), 6);
  EXPECT_EQ((platform::arrow::id<cm::CokleisliBrand<W>, int>()(in)), 3);
  EXPECT_EQ(platform::arrow::andThen(env, env)(in), 7);
  EXPECT_EQ(cm::cokleisliL(env.runCokleisli, env.runCokleisli)(in), 7);
  auto pairs = platform::arrow::parallel(env, env)(std::pair<std::string, std::pair<int, int>>{"x", {1, 2}});
  EXPECT_EQ(pairs, (std::pair{2, 3}));
  EXPECT_EQ(platform::arrow::fanout(env, env)(in), (std::pair{5, 5}));
  EXPECT_EQ(platform::arrow::first<char>(env)(std::pair<std::string, std::pair<int, char>>{"x", {1, 'c'}}), (std::pair{2, 'c'}));
  using P = std::pair<C, int>;
  EXPECT_EQ((platform::arrow::app<cm::CokleisliBrand<W>, int, int>()(std::pair<std::string, P>{"abc", P{env, 1}})), 4);
  // Functor, applicative and monad treat the arrow as a function of the structure.
  EXPECT_EQ(platform::fmap([](int r) { return r * 10; }, env)(in), 50);
  EXPECT_EQ(platform::liftA2([](int a, int b) { return a - b; }, env, platform::pure<cm::CokleisliRBrand<W, int>>(1))(in), 4);
  EXPECT_EQ(platform::bind(env, [](int r) { return C{[r](const std::pair<std::string, int>& p) { return r * p.second; }}; })(in), 15);
}

TEST(Cokleisli, ChoiceOnLeftAndRightFoci) {
  using W = platform::NonEmptyBrand;
  using E = platform::Either<int, std::string>;
  int calls = 0;
  cm::Cokleisli<W, int, int> total{[&calls](const NonEmpty<int>& s) {
    ++calls;
    int n = 0;
    for (int x : s.toVector()) n += x;
    return n;
  }};
  cm::Cokleisli<W, std::string, std::size_t> len{[](const NonEmpty<std::string>& s) { return s.head.size() * s.size(); }};
  // The focus decides the branch; f sees b at every position of the same shape.
  NonEmpty<E> leftFocus{E::left(4), {E::right("zz"), E::left(1)}};
  NonEmpty<E> rightFocus{E::right("abc"), {E::left(9)}};
  auto l = platform::arrow::left<std::string>(total);
  EXPECT_EQ(l(leftFocus).fromLeft(), 12);
  EXPECT_EQ(l(rightFocus).fromRight(), "abc");
  EXPECT_EQ(calls, 1);
  auto r = platform::arrow::right<int>(len);
  EXPECT_EQ(r(rightFocus).fromRight(), 6u);
  EXPECT_EQ(r(leftFocus).fromLeft(), 4);
  auto both = platform::arrow::choice(total, len);
  EXPECT_EQ(both(leftFocus).fromLeft(), 12);
  EXPECT_EQ(both(rightFocus).fromRight(), 6u);
  cm::Cokleisli<W, std::string, int> lenInt{[](const NonEmpty<std::string>& s) { return static_cast<int>(s.head.size()); }};
  auto merged = platform::arrow::fanin(total, lenInt);
  EXPECT_EQ(merged(leftFocus), 12);
  EXPECT_EQ(merged(rightFocus), 3);
}

TEST(Cokleisli, LoopFeedsBackThroughTheStructure) {
  using W = platform::IdentityBrand;
  using In = std::pair<int, Lazy<int>>;
  using Out = std::pair<int, Lazy<int>>;
  // The feedback is produced from the input; the output reads it.
  cm::Cokleisli<W, In, Out> f{[](const platform::Identity<In>& w) {
    In p = w.runIdentity;
    Lazy<int> d = p.second;
    return Out{p.first + 1, Lazy<int>::defer([n = p.first] { return n * 100; })};
  }};
  EXPECT_EQ(platform::arrow::loop(f)(platform::Identity<int>{3}), 4);
  cm::Cokleisli<W, In, Out> selfish{[](const platform::Identity<In>& w) {
    int d = w.runIdentity.second.force();
    return Out{d, Lazy<int>(d)};
  }};
  try {
    platform::arrow::loop(selfish)(platform::Identity<int>{3});
    ADD_FAILURE() << "no loop error";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "<<loop>>");
  }
}

TEST(Cokleisli, LoopOverSeveralPositions) {
  using W = platform::NonEmptyBrand;
  using In = std::pair<int, Lazy<int>>;
  using Out = std::pair<int, Lazy<int>>;
  cm::Cokleisli<W, In, Out> f{[](const NonEmpty<In>& w) {
    return Out{w.head.first + static_cast<int>(w.size()), Lazy<int>::defer([n = w.head.first] { return n * 10; })};
  }};
  EXPECT_EQ(platform::arrow::loop(f)(NonEmpty<int>{1, {2, 3}}), 10);  // 1 + the 9 pairs that <@> makes
  // Feedback across positions: each reads the feedback of the next position it is paired with
  // (10 times that position's input); the last position reads none. 1 + 20, where position 1
  // (2 + 30) reads position 2 in turn.
  cm::Cokleisli<W, In, Out> chain{[](const NonEmpty<In>& w) {
    int next = w.tail.empty() ? 0 : w.tail[0].second.force();
    return Out{w.head.first + next, Lazy<int>::defer([n = w.head.first] { return n * 10; })};
  }};
  EXPECT_EQ(platform::arrow::loop(chain)(NonEmpty<int>{1, {2, 3}}), 21);
  // A feedback that demands its own position is the loop error, also among several positions.
  cm::Cokleisli<W, In, Out> selfish{[](const NonEmpty<In>& w) {
    int d = w.head.second.force();
    return Out{d, Lazy<int>(d)};
  }};
  EXPECT_THROW(platform::arrow::loop(selfish)(NonEmpty<int>{1, {2}}), platform::FatalError);
}

}  // namespace
