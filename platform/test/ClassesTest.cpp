/*
 * Checks the type-class layer from both ends: two small user types are given instances, then the
 * library's own types go through shared law checkers. A user type joins by specialising an
 * instance struct in namespace platform, keyed by the type itself or by the brand that stands for
 * its constructor, and free functions such as fmap, sum and traverse then accept it. The
 * specialisations have to precede the static_asserts and tests that rely on them. Law checkers
 * take a list of samples, plus an explicit brand where pure is called, because a plain int does
 * not tell pure which structure to build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Classes.hpp"

// ---- The worked example of docs/classes.md, verbatim ------------------------------------------
namespace geo {

// A value type with a Semigroup instance: the smallest interval covering both.
struct Interval {
  // Both ends belong to the interval, so {4, 4} covers one point. Nothing enforces lo <= hi.
  int lo, hi;
  bool operator==(const Interval&) const = default;
};

// A type constructor: three values of one type.
template <class A> struct Triple;
// A template cannot be passed where an instance struct expects a type, so this ordinary struct
// stands for Triple, and apply turns it back into Triple<A>. The forward declaration above is
// needed because apply names Triple before its definition.
struct TripleBrand {
  template <class A> using apply = Triple<A>;
};
template <class A> struct Triple {
  using Brand1 = TripleBrand;  // how the classes find the instances of Triple<A>
  // Declaration order is element order: the aggregate initialisation in fmap and the visiting
  // order of foldr and traverse all follow x, y, z.
  A x, y, z;
  bool operator==(const Triple&) const = default;
};

}  // namespace geo

namespace platform {

template <> struct SemigroupInstance<geo::Interval> {
  // Associative because min and max are. A gap between the operands is covered too: {0, 1} and {9,
  // 9} give {0, 9}.
  static geo::Interval sappend(const geo::Interval& a, const geo::Interval& b) {
    return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
  }
};

template <> struct FunctorInstance<geo::TripleBrand> {
  // The result type comes from calling f as an lvalue on a const A&, decayed so that an f
  // returning a reference still yields stored values. f is not forwarded, since it is called three
  // times and an rvalue call could use it up.
  template <class F, class A> static auto fmap(F&& f, const geo::Triple<A>& t) {
    using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
    // Braced initialisers are evaluated left to right, so f sees x, then y, then z.
    return geo::Triple<B>{f(t.x), f(t.y), f(t.z)};
  }
};

// foldr is the whole definition; foldl, length, sum, maximum, traverse_, ... are defaults.
template <> struct FoldableInstance<geo::TripleBrand> {
  // Computes f(x, f(y, f(z, acc))), which is why the last field goes first. The accumulator is
  // moved through each step, so a growing string or vector is not copied here, and its type B
  // stays fixed throughout.
  template <class F, class B, class A> static B foldr(F&& f, B acc, const geo::Triple<A>& t) {
    acc = f(t.z, std::move(acc));
    acc = f(t.y, std::move(acc));
    return f(t.x, std::move(acc));
  }
};

// The applicative is the brand of what f returns; effects run x, y, z.
template <> struct TraversableInstance<geo::TripleBrand> {
  // All three calls of f happen before any effects are combined, so f is called on y and z even
  // when the effect for x is already a failure.
  template <class F, class A> static auto traverse(F&& f, const geo::Triple<A>& t) {
    auto fx = f(t.x);  // one statement each: C++ leaves the order of arguments open
    auto fy = f(t.y);
    auto fz = f(t.z);
    // liftA2 joins two effects at a time, so the first two results wait in a pair until the third
    // arrives. Joining fx with fy before fz keeps the effects in field order.
    auto xy = liftA2([](auto a, auto b) { return std::pair{a, b}; }, fx, fy);
    // c is taken by value, so decltype(c) is a plain type and can serve as the element type of the
    // new Triple.
    return liftA2([](auto ab, auto c) { return geo::Triple<decltype(c)>{ab.first, ab.second, c}; }, xy, fz);
  }
};

}  // namespace platform

// The instance supplies sappend and no neutral element, so Interval has to count as a Semigroup
// without also passing for a Monoid.
static_assert(platform::Semigroup<geo::Interval> && !platform::Monoid<geo::Interval>);
static_assert(platform::Functor<geo::TripleBrand> && platform::Foldable<geo::TripleBrand> &&
              platform::Traversable<geo::TripleBrand>);
// ---- end of the worked example ---------------------------------------------------------------

namespace {
using namespace platform;

TEST(Classes, UserInstancesOfTheDocumentation) {
  using geo::Interval;
  using geo::Triple;
  // The expected value is in parentheses because the preprocessor would otherwise split the macro
  // arguments at the comma inside the braces.
  EXPECT_EQ(sappend(Interval{1, 3}, Interval{2, 5}), (Interval{1, 5}));
  // The hull grows step by step: {4, 4} with {0, 1} is {0, 4}, and {9, 9} then extends it to {0,
  // 9}.
  EXPECT_EQ(sconcat(NonEmpty<Interval>{{4, 4}, {{0, 1}, {9, 9}}}), (Interval{0, 9}));
  // Combining an interval with itself changes nothing, so three copies equal one.
  EXPECT_EQ(stimes(3, Interval{1, 2}), (Interval{1, 2}));
  // An empty optional acts as the neutral element, even though Interval itself has none.
  EXPECT_EQ(sappend(std::optional<Interval>(), std::optional<Interval>(Interval{1, 2})), std::optional<Interval>(Interval{1, 2}));

  Triple<int> t{1, 2, 3};
  EXPECT_EQ(fmap([](int v) { return v * 2; }, t), (Triple<int>{2, 4, 6}));
  EXPECT_EQ(replaceAll('c', t), (Triple<char>{'c', 'c', 'c'}));
  EXPECT_EQ(sum(t), 6);
  EXPECT_EQ(toList(t), (std::vector<int>{1, 2, 3}));
  // The digits expose the order of this default built on foldr: 0, 1, 12, 123. A fold from the
  // right would give 321.
  EXPECT_EQ(foldl([](int acc, int v) { return acc * 10 + v; }, 0, t), 123);
  EXPECT_EQ(maximum(t), 3);
  auto halves = traverse([](int v) -> std::optional<int> {
    if (v % 2) return std::nullopt;
    return v / 2;
  }, Triple<int>{2, 4, 6});
  EXPECT_EQ(halves, std::optional<Triple<int>>(Triple<int>{1, 2, 3}));
  // Const carries only a log and no int result. Its applicative appends the logs, so the outcome
  // lists the elements in the order their effects were combined.
  auto log = traverse([](int v) { return Const<std::vector<int>, int>{{v}}; }, t);
  EXPECT_EQ(log.getConst, (std::vector<int>{1, 2, 3}));
  // The last field varies fastest, and the number of results is the product of the sizes, 2 * 1 *
  // 2 = 4.
  EXPECT_EQ(sequenceA(Triple<std::vector<int>>{{1, 2}, {3}, {4, 5}}),
            (std::vector<Triple<int>>{{1, 3, 4}, {1, 3, 5}, {2, 3, 4}, {2, 3, 5}}));
}

// ---- Functor laws ------------------------------------------------------------------------------
template <class T>
void expectFunctorLaws(const std::vector<T>& samples) {
  // inc and twice do not commute, so the composition law also fixes the order: for 3, twice then
  // inc gives 7, while the reverse gives 8.
  auto inc = [](int x) { return x + 1; };
  auto twice = [](int x) { return x * 2; };
  for (const T& x : samples) {
    EXPECT_EQ(fmap(identity, x), x);
    EXPECT_EQ(fmap(compose(inc, twice), x), fmap(inc, fmap(twice, x)));
    EXPECT_EQ(replaceAll(0, x), fmap([](int) { return 0; }, x));
  }
}

TEST(Classes, FunctorLaws) {
  expectFunctorLaws<std::vector<int>>({{}, {1}, {1, 2, 3}});
  expectFunctorLaws<std::optional<int>>({std::nullopt, 4});
  expectFunctorLaws<Either<std::string, int>>({Left(std::string("e")), Right(5)});
  // Only the second component is mapped; the string travels along unchanged.
  expectFunctorLaws<std::pair<std::string, int>>({{"a", 1}});
  expectFunctorLaws<Identity<int>>({{3}});
  expectFunctorLaws<Const<std::string, int>>({{"k"}});
  expectFunctorLaws<Proxy<int>>({{}});
  expectFunctorLaws<NonEmpty<int>>({{1, {}}, {1, {2, 3}}});
  // Comparing lazy lists has to reach their ends, so the samples are finite.
  expectFunctorLaws<LazyList<int>>({LazyList<int>(), LazyList<int>::fromRange(std::vector<int>{1, 2, 3})});
  expectFunctorLaws<Sum<int>>({{1}});
  expectFunctorLaws<Product<int>>({{2}});
  expectFunctorLaws<Min<int>>({{3}});
  expectFunctorLaws<Max<int>>({{4}});
  expectFunctorLaws<First<int>>({{5}});
  expectFunctorLaws<Last<int>>({{6}});
  expectFunctorLaws<Dual<int>>({{7}});
  expectFunctorLaws<Down<int>>({{8}});
  expectFunctorLaws<OptionalFirst<int>>({{std::nullopt}, {9}});
  expectFunctorLaws<OptionalLast<int>>({{std::nullopt}, {9}});
}

TEST(Classes, FunctorOnLazyListIsLazy) {
  int calls = 0;
  auto nat = LazyList<int>::iterate([](int x) { return x + 1; }, 0);
  // The counter is captured by reference and the mapped list may run the function later, so calls
  // must outlive every use of sq.
  auto sq = fmap([&calls](int x) {
    ++calls;
    return x * x;
  }, nat);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(sq.take(4).toVector(), (std::vector<int>{0, 1, 4, 9}));
  // Exactly one call per element taken: reading four squares neither evaluates a fifth nor
  // computes one twice.
  EXPECT_EQ(calls, 4);
}

// ---- Applicative and Monad laws ----------------------------------------------------------------
template <class F, class T>
void expectApplicativeLaws(const std::vector<T>& samples) {
  auto inc = [](int x) { return x + 1; };
  for (const T& v : samples) {
    EXPECT_EQ(ap(pure<F>(identity), v), v);                                             // identity
    // The two operands weigh differently in a * 10 + b, so swapped arguments would show: the
    // vector {1, 2} gives 11, 12, 21, 22. The right-hand side builds the same result from a
    // curried function, typed as std::function so that it can be stored as an element.
    EXPECT_EQ(liftA2([](int a, int b) { return a * 10 + b; }, v, v),
              ap(fmap([](int a) { return std::function<int(int)>([a](int b) { return a * 10 + b; }); }, v), v));
    // The discarded operand still contributes its effects. For an empty v or a Left the result is
    // therefore that same failure, not the 1 from pure.
    EXPECT_EQ(apRight(v, pure<F>(1)), fmap([](int) { return 1; }, v));
    EXPECT_EQ(apLeft(pure<F>(1), v), fmap([](int) { return 1; }, v));
  }
  EXPECT_EQ(ap(pure<F>(inc), pure<F>(4)), pure<F>(5));  // homomorphism
}
template <class F, class T, class K>
void expectMonadLaws(const std::vector<T>& samples, K k) {
  // pure<F> is wrapped in a lambda because a function template cannot be passed to bind by name
  // alone.
  auto ret = [](int x) { return pure<F>(x); };
  // h is derived from k yet differs from it, so the associativity check chains two distinct steps.
  auto h = [k](int x) { return k(x * 3); };
  EXPECT_EQ(bind(pure<F>(2), k), k(2));  // left identity
  for (const T& m : samples) {
    EXPECT_EQ(bind(m, ret), m);  // right identity
    // The inner lambda captures by reference, which is enough because even a lazy result is
    // compared before the statement ends.
    EXPECT_EQ(bind(bind(m, k), h), bind(m, [&](int x) { return bind(k(x), h); }));  // associativity
    EXPECT_EQ(then(m, pure<F>(9)), apRight(m, pure<F>(9)));
  }
}

TEST(Classes, ApplicativeAndMonadLaws) {
  expectApplicativeLaws<VectorBrand, std::vector<int>>({{}, {1}, {1, 2}});
  expectMonadLaws<VectorBrand, std::vector<int>>({{}, {1, 2}}, [](int x) { return std::vector<int>{x, x + 1}; });
  expectApplicativeLaws<OptionalBrand, std::optional<int>>({std::nullopt, 3});
  // The limit makes the second step fail: from 3, k gives 4, and h then calls k(12), which is
  // empty. Associativity is thus checked across a failure as well as across the nullopt sample.
  expectMonadLaws<OptionalBrand, std::optional<int>>({std::nullopt, 3}, [](int x) {
    return x > 5 ? std::optional<int>() : std::optional<int>(x + 1);
  });
  using E = Either<std::string, int>;
  expectApplicativeLaws<EitherLBrand<std::string>, E>({Left(std::string("e")), Right(1)});
  expectMonadLaws<EitherLBrand<std::string>, E>({Left(std::string("e")), Right(1)},
                                                 [](int x) { return x > 2 ? E(Left(std::to_string(x))) : E(Right(x * 2)); });
  using W = std::pair<std::string, int>;
  // pure has to invent a first component and uses the empty string, which leaves the other
  // operand's string as it was.
  expectApplicativeLaws<PairFirstBrand<std::string>, W>({{"", 1}, {"ab", 2}});
  // The strings accumulate in order: starting from {"a", 1}, k adds "1" and h adds "3", so both
  // groupings end at {"a13", 3}.
  expectMonadLaws<PairFirstBrand<std::string>, W>({{"a", 1}}, [](int x) { return W{std::to_string(x), x}; });
  expectApplicativeLaws<IdentityBrand, Identity<int>>({{1}});
  expectMonadLaws<IdentityBrand, Identity<int>>({{1}}, [](int x) { return Identity<int>{x - 1}; });
  // Const gets no monad check, as it holds no int that bind could hand to a continuation.
  expectApplicativeLaws<ConstBrand<std::string>, Const<std::string, int>>({{""}, {"x"}});
  expectApplicativeLaws<ProxyBrand, Proxy<int>>({{}});
  expectMonadLaws<ProxyBrand, Proxy<int>>({{}}, [](int) { return Proxy<int>{}; });
  expectApplicativeLaws<NonEmptyBrand, NonEmpty<int>>({{1, {}}, {1, {2}}});
  expectMonadLaws<NonEmptyBrand, NonEmpty<int>>({{1, {2}}}, [](int x) { return NonEmpty<int>{x, {-x}}; });
  expectApplicativeLaws<SumBrand, Sum<int>>({{2}});
  expectMonadLaws<SumBrand, Sum<int>>({{2}}, [](int x) { return Sum<int>{x + 1}; });
  using L = LazyList<int>;
  expectApplicativeLaws<LazyListBrand, L>({L(), L::fromRange(std::vector<int>{1, 2})});
  expectMonadLaws<LazyListBrand, L>({L(), L::fromRange(std::vector<int>{1, 2})},
                                    [](int x) { return L::fromRange(std::vector<int>{x, x * 7}); });
}

TEST(Classes, ApplicativeResults) {
  // The left operand is the outer loop and the right one the inner, hence 1a, 1b before 2a.
  EXPECT_EQ(liftA2([](int a, char b) { return std::to_string(a) + b; }, std::vector<int>{1, 2}, std::vector<char>{'a', 'b'}),
            (std::vector<std::string>{"1a", "1b", "2a", "2b"}));
  using W = std::pair<std::string, int>;
  // Dropping a value does not drop its string: both sides contribute to "ab" whichever int is
  // kept.
  EXPECT_EQ(apRight(W{"a", 1}, W{"b", 2}), (W{"ab", 2}));
  EXPECT_EQ(apLeft(W{"a", 1}, W{"b", 2}), (W{"ab", 1}));
  EXPECT_EQ((ap(Const<std::string, std::function<int(int)>>{"f"}, Const<std::string, int>{"x"}).getConst), "fx");
  using E = Either<std::string, int>;
  // With two failures the left one is reported and the other is lost.
  EXPECT_EQ(liftA2([](int a, int b) { return a + b; }, E(Left(std::string("first"))), E(Left(std::string("second")))).fromLeft(),
            "first");
  EXPECT_EQ(join(std::vector<std::vector<int>>{{1}, {}, {2, 3}}), (std::vector<int>{1, 2, 3}));
  // The outer optional is engaged and holds an empty one, so this checks that an inner failure
  // empties the result.
  EXPECT_EQ(join(std::optional<std::optional<int>>(std::optional<int>())), std::nullopt);
}

TEST(Classes, LazyListMonadOnInfiniteInput) {
  auto nat = LazyList<int>::iterate([](int x) { return x + 1; }, 0);
  // Long runs of empty results are skipped in a loop.
  auto sparse = bind(nat, [](int x) { return x % 100000 == 0 ? LazyList<int>::cons(x, LazyList<int>()) : LazyList<int>(); });
  // The third hit is reached only after 200001 inputs, with 99999 empty results between
  // neighbouring hits.
  EXPECT_EQ(sparse.take(3).toVector(), (std::vector<int>{0, 100000, 200000}));
  // The infinite list is the inner loop, so the outer element stays at 1 and 2 is not reached.
  auto pairs = liftA2([](int a, int b) { return a * 10 + b; }, LazyList<int>::fromRange(std::vector<int>{1, 2}), nat);
  EXPECT_EQ(pairs.take(3).toVector(), (std::vector<int>{10, 11, 12}));
}

// ---- Alternative -----------------------------------------------------------------------------
TEST(Classes, Alternative) {
  // Nothing in the call reveals the types, so both are spelled out. The extra parentheses protect
  // the comma in the template arguments from the macro.
  EXPECT_EQ((empty<OptionalBrand, int>()), std::nullopt);
  EXPECT_EQ(alt(std::optional<int>(), std::optional<int>(2)), std::optional<int>(2));
  EXPECT_EQ(alt(std::optional<int>(1), std::optional<int>(2)), std::optional<int>(1));
  // For an optional the first value wins; for a vector alt keeps both sides and concatenates them.
  EXPECT_EQ(alt(std::vector<int>{1}, std::vector<int>{2, 3}), (std::vector<int>{1, 2, 3}));
  using L = LazyList<int>;
  for (const L& x : {L(), L::fromRange(std::vector<int>{1, 2})}) {
    EXPECT_EQ(alt(empty<LazyListBrand, int>(), x), x);
    EXPECT_EQ(alt(x, empty<LazyListBrand, int>()), x);
  }
  auto nat = L::iterate([](int x) { return x + 1; }, 0);
  EXPECT_EQ((L::fromRange(std::vector<int>{7}) | nat).take(3).toVector(), (std::vector<int>{7, 0, 1}));
}

// ---- Traversable -----------------------------------------------------------------------------
template <class T>
void expectTraversalLaws(const std::vector<T>& samples) {
  for (const T& t : samples) {
    // traverse with Identity is fmap.
    EXPECT_EQ(traverse([](int x) { return Identity<int>{x + 1}; }, t).runIdentity, fmap([](int x) { return x + 1; }, t));
    // Effects run left to right, once per element.
    EXPECT_EQ(traverse([](int x) { return Const<std::vector<int>, int>{{x}}; }, t).getConst, toList(t));
    // Wrapping every element in an engaged optional and sequencing must give back the whole
    // structure, also engaged. For the nullopt sample that means an optional holding an empty
    // optional, not an empty outer one.
    EXPECT_EQ(sequenceA(fmap([](int x) { return std::optional<int>(x); }, t)), std::optional<T>(t));
  }
}

TEST(Classes, TraversalLawsAndOrder) {
  expectTraversalLaws<std::vector<int>>({{}, {1}, {3, 1, 2}});
  expectTraversalLaws<std::optional<int>>({std::nullopt, 2});
  expectTraversalLaws<Either<std::string, int>>({Left(std::string("e")), Right(3)});
  expectTraversalLaws<std::pair<std::string, int>>({{"k", 4}});
  expectTraversalLaws<Identity<int>>({{5}});
  // There is no int to visit here, so the traversal runs no effects and the log is empty like
  // toList.
  expectTraversalLaws<Const<std::string, int>>({{"c"}});
  expectTraversalLaws<Proxy<int>>({{}});
  expectTraversalLaws<NonEmpty<int>>({{1, {}}, {1, {2, 3}}});
  expectTraversalLaws<LazyList<int>>({LazyList<int>(), LazyList<int>::fromRange(std::vector<int>{4, 5, 6})});
  expectTraversalLaws<Sum<int>>({{6}});
  expectTraversalLaws<Down<int>>({{7}});
}

TEST(Classes, TraverseStopsAtTheFirstLeft) {
  using E = Either<std::string, int>;
  std::vector<int> seen;
  auto positive = [&seen](int x) -> E {
    seen.push_back(x);
    return x > 0 ? E(Right(x)) : E(Left("bad " + std::to_string(x)));
  };
  // The vector traversal checks each effect before asking for the next, so 0 ends it and the
  // function is not called for -1 or 4.
  auto r = traverse(positive, std::vector<int>{3, 0, -1, 4});
  ASSERT_TRUE(r.isLeft());
  EXPECT_EQ(r.fromLeft(), "bad 0");
  EXPECT_EQ(seen, (std::vector<int>{3, 0}));
  // positive keeps writing to the same vector, so the earlier calls are cleared before the next
  // count.
  seen.clear();
  EXPECT_EQ(mapM(positive, NonEmpty<int>{1, {-2, -3}}).fromLeft(), "bad -2");
  EXPECT_EQ(seen, (std::vector<int>{1, -2}));
  EXPECT_EQ(forM(std::vector<int>{1, 2}, positive).fromRight(), (std::vector<int>{1, 2}));
  // The list applicative: every combination, in order.
  EXPECT_EQ(traverse([](int x) { return std::vector<int>{x, -x}; }, std::vector<int>{1, 2}),
            (std::vector<std::vector<int>>{{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}));
  // An element without choices leaves no combinations at all. With no elements, as in the next
  // check, there is exactly one combination: the empty list.
  EXPECT_EQ(traverse([](int) { return std::vector<int>{}; }, std::vector<int>{1, 2}), std::vector<std::vector<int>>{});
  EXPECT_EQ(sequenceA(std::vector<std::vector<int>>{}), (std::vector<std::vector<int>>{{}}));
}

// ---- Bifunctor, Bifoldable, Bitraversable ------------------------------------------------------
TEST(Classes, BifunctorLaws) {
  using E = Either<int, std::string>;
  using P = std::pair<int, std::string>;
  using C = Const<int, std::string>;
  // f and g take different types, so an instance that mixed up the two sides would not compile.
  auto f = [](int x) { return x * 2; };
  auto g = [](const std::string& s) { return s + "!"; };
  auto f2 = [](int x) { return x + 1; };
  auto g2 = [](const std::string& s) { return s + "?"; };
  auto check = [&](const auto& x) {
    EXPECT_EQ(bimap(identity, identity, x), x);
    EXPECT_EQ(bimap(f, g, x), first(f, second(g, x)));
    // Order matters on both sides: 3 becomes 3 * 2 + 1 = 7 and "s" becomes "s!?".
    EXPECT_EQ(bimap(compose(f2, f), compose(g2, g), x), bimap(f2, g2, bimap(f, g, x)));
  };
  check(E(Left(3)));
  check(E(Right(std::string("s"))));
  check(P{3, "s"});
  check(C{3});
  EXPECT_EQ(bimap(f, g, P{3, "s"}), (std::pair<int, std::string>{6, "s!"}));
  // second has nothing to act on in a Left and passes the 1 through.
  EXPECT_EQ(second(g, E(Left(1))).fromLeft(), 1);
}

TEST(Classes, BifoldAndBitraverse) {
  using P = std::pair<int, std::string>;
  // Both functions end in std::string, the monoid in which bifoldMap joins the two sides.
  auto showInt = [](int x) { return std::to_string(x); };
  auto same = [](const std::string& s) { return s; };
  EXPECT_EQ(bifoldMap(showInt, same, P{1, "a"}), "1a");
  EXPECT_EQ(bifoldMap(showInt, same, Either<int, std::string>(Right(std::string("r")))), "r");
  EXPECT_EQ(bifoldMap(showInt, same, Const<int, std::string>{5}), "5");
  // The right component meets the accumulator first: "a" before "." gives "a.", then 1 goes in
  // front.
  EXPECT_EQ(bifoldr([](int x, std::string acc) { return std::to_string(x) + acc; },
                    [](const std::string& s, std::string acc) { return s + acc; }, std::string("."), P{1, "a"}),
            "1a.");
  EXPECT_EQ(bifoldl([](std::string acc, int x) { return acc + std::to_string(x); },
                    [](std::string acc, const std::string& s) { return acc + s; }, std::string("."), P{1, "a"}),
            ".1a");
  // Effects of the left function, then the right one.
  auto rec = [](int x) { return Const<std::vector<int>, int>{{x}}; };
  auto rec2 = [](const std::string& s) { return Const<std::vector<int>, int>{{static_cast<int>(s.size())}}; };
  EXPECT_EQ(bitraverse(rec, rec2, P{7, "abc"}).getConst, (std::vector<int>{7, 3}));
  auto half = [](int x) { return x % 2 ? std::optional<int>() : std::optional<int>(x / 2); };
  auto nonEmpty = [](const std::string& s) { return s.empty() ? std::optional<std::string>() : std::optional<std::string>(s); };
  EXPECT_EQ(bitraverse(half, nonEmpty, P{4, "x"}), std::optional<P>(P{2, "x"}));
  EXPECT_EQ(bitraverse(half, nonEmpty, P{4, ""}), std::nullopt);
  // Only the function for the side that is present runs; nonEmpty is not consulted for a Left.
  EXPECT_EQ(bitraverse(half, nonEmpty, Either<int, std::string>(Left(8))), (std::optional<Either<int, std::string>>(Left(4))));
  EXPECT_EQ(bitraverse(half, nonEmpty, Const<int, std::string>{6}), (std::optional<Const<int, std::string>>(Const<int, std::string>{3})));
  EXPECT_EQ(bisequenceA(std::pair<std::optional<int>, std::optional<int>>{1, 2}), (std::optional<std::pair<int, int>>({1, 2})));
}

// ---- IsList ----------------------------------------------------------------------------------
TEST(Classes, IsList) {
  EXPECT_EQ(fromList<std::vector<int>>({1, 2}), (std::vector<int>{1, 2}));
  EXPECT_EQ(fromList<NonEmpty<int>>({1, 2, 3}), (NonEmpty<int>{1, {2, 3}}));
  try {
    // NonEmpty must have a head, so an empty list is a fatal error here, whereas
    // NonEmpty::fromVector reports it with an empty optional.
    fromList<NonEmpty<int>>({});
    ADD_FAILURE() << "no failure";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "NonEmpty.fromList: empty list");
  }
  EXPECT_EQ(fromList<LazyList<int>>({4, 5}).toVector(), (std::vector<int>{4, 5}));
  EXPECT_EQ(fromListN<std::u32string>(2, {U'a', U'\U0001F600'}), U"a\U0001F600");
  // std::string holds UTF-8: its items are code points.
  EXPECT_EQ(fromList<std::string>({U'h', U'\u00e9', U'\u20ac', U'\U0001F600'}), "h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  // Encoding replaces what UTF-8 cannot carry: the surrogate 0xD800 and 0x110000, one past the
  // last code point, each become U+FFFD, the bytes ef bf bd.
  EXPECT_EQ(fromList<std::string>({0xD800, 0x110000}), "\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(islist::toList(std::string("h\xc3\xa9\xf0\x9f\x98\x80")), (std::vector<char32_t>{U'h', U'\u00e9', U'\U0001F600'}));
  struct Bad {
    std::string bytes;
    std::size_t offset;
  };
  // Decoding is strict where encoding substitutes. The cases are a byte that cannot occur in
  // UTF-8, a sequence cut short, an encoded surrogate, an overlong zero and a value above
  // 0x10FFFF. The offset expected is where the bad sequence begins, not the byte at which it is
  // found out.
  for (const Bad& b : {Bad{"a\xff", 1}, Bad{"\xc3", 0}, Bad{"ab\xed\xa0\x80", 2}, Bad{"\xc0\x80", 0}, Bad{"\xf4\x90\x80\x80", 0}}) {
    try {
      islist::toList(b.bytes);
      ADD_FAILURE() << "accepted " << ::testing::PrintToString(b.bytes);
    } catch (const UnicodeException& e) {
      EXPECT_EQ(e.offset(), b.offset) << ::testing::PrintToString(b.bytes);
    }
  }
}

}  // namespace
