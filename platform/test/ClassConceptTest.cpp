// Each class's concept accepts an instance with its minimal definition and rejects one without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Classes.hpp"

namespace {
template <class A> struct Box;
struct BoxBrand {
  template <class A> using apply = Box<A>;
};
template <class A> struct Box {
  using Brand1 = BoxBrand;
  A value;
  bool operator==(const Box&) const = default;
};
// A second brand over the same values, for the incomplete instances.
template <class A> struct Bare;
struct BareBrand {
  template <class A> using apply = Bare<A>;
};
template <class A> struct Bare {
  using Brand1 = BareBrand;
  A value;
};
template <class A, class B> struct Two;
struct TwoBrand {
  template <class A, class B> using apply = Two<A, B>;
};
template <class A, class B> struct Two {
  using Brand2 = TwoBrand;
  A a;
  B b;
  bool operator==(const Two&) const = default;
};
struct Half {};   // first only
struct Value {};  // Semigroup without Monoid's mempty
struct NoOp {};   // an instance with no methods
}  // namespace

namespace platform {
template <> struct FunctorInstance<BoxBrand> {
  template <class F, class A> static auto fmap(F&& f, const Box<A>& b) { return Box<std::decay_t<std::invoke_result_t<F&, const A&>>>{f(b.value)}; }
};
template <> struct FunctorInstance<BareBrand> {};
// Applicative by pure and ap only: liftA2, apLeft, apRight come from the defaults.
template <> struct ApplicativeInstance<BoxBrand> {
  template <class A> static Box<std::decay_t<A>> pure(A&& x) { return {std::forward<A>(x)}; }
  template <class F, class A> static auto ap(const Box<F>& f, const Box<A>& x) {
    return Box<std::decay_t<std::invoke_result_t<const F&, const A&>>>{f.value(x.value)};
  }
};
template <> struct MonadInstance<BoxBrand> {};  // no bind
template <> struct FoldableInstance<BoxBrand> {
  template <class F, class A> static auto foldMap(F&& f, const Box<A>& b) { return f(b.value); }
};
template <> struct FoldableInstance<BareBrand> {};
template <> struct TraversableInstance<BoxBrand> {
  // sequenceA only: traverse is fmap then sequenceA.
  template <class FA> static auto sequenceA(const Box<FA>& b) {
    return fmap([](const auto& a) { return Box<std::decay_t<decltype(a)>>{a}; }, b.value);
  }
};
template <> struct AlternativeInstance<BoxBrand> {
  template <class A> static Box<A> empty() { return {}; }
};  // no alt
// Bifunctor by first and second: bimap comes from them.
template <> struct BifunctorInstance<TwoBrand> {
  template <class F, class A, class B> static auto first(F&& f, const Two<A, B>& t) {
    return Two<std::decay_t<std::invoke_result_t<F&, const A&>>, B>{f(t.a), t.b};
  }
  template <class G, class A, class B> static auto second(G&& g, const Two<A, B>& t) {
    return Two<A, std::decay_t<std::invoke_result_t<G&, const B&>>>{t.a, g(t.b)};
  }
};
template <> struct BifoldableInstance<TwoBrand> {};
template <> struct SemigroupInstance<Value> {
  static Value sappend(Value, Value) { return {}; }
};
template <> struct MonoidInstance<Value> {};
template <> struct SemigroupInstance<NoOp> {};
template <> struct BoundedInstance<Half> {
  static Half minBound() { return {}; }
};
template <> struct EnumInstance<Half> {
  static Half toEnum(std::int64_t) { return {}; }
};
template <> struct IxInstance<Half> {
  static std::vector<Half> range(const std::pair<Half, Half>&) { return {}; }
  static bool inRange(const std::pair<Half, Half>&, const Half&) { return true; }
};  // neither index nor unsafeIndex
template <> struct IsListInstance<Half> {
  using Item = int;
  static Half fromList(std::vector<int>) { return {}; }
};  // no toList
}  // namespace platform

namespace {
using namespace platform;

static_assert(Functor<BoxBrand> && !Functor<BareBrand>);
static_assert(!Functor<ProxyBrand> == false);
static_assert(Applicative<BoxBrand> && !Applicative<BareBrand>);
static_assert(!Monad<BoxBrand>);
static_assert(!Alternative<BoxBrand>);
static_assert(Foldable<BoxBrand> && !Foldable<BareBrand>);
static_assert(Traversable<BoxBrand> && !Traversable<BareBrand>);
static_assert(Bifunctor<TwoBrand> && !Bifoldable<TwoBrand> && !Bitraversable<TwoBrand>);
static_assert(Semigroup<Value> && !Monoid<Value>);
static_assert(!Semigroup<NoOp> && !Semigroup<int> && !Monoid<int>);
static_assert(!Bounded<Half> && !Enum<Half> && !Ix<Half> && !IsList<Half>);
// Types without instances at all.
static_assert(!Semigroup<char> && !Bounded<char> && !Enum<char> && !Ix<double> && !IsList<int>);
static_assert(!Monoid<First<int>> && !Monoid<Min<double>> && !Semigroup<Sum<bool>> && !Semigroup<Sum<std::string>>);
static_assert(!Applicative<PairFirstBrand<int>> && !Applicative<ConstBrand<int>> && !Monad<ConstBrand<std::string>>);
// The operations are constrained by the classes, so a missing instance is an unsatisfied call.
using IntFn = int (*)(int);
static_assert(std::invocable<FmapFn, IntFn, Box<int>> && !std::invocable<FmapFn, IntFn, Bare<int>> && !std::invocable<FmapFn, IntFn, int>);
static_assert(!std::invocable<FoldrFn, int (*)(int, int), int, Bare<int>> && std::invocable<LengthFn, Box<int>>);
static_assert(!std::invocable<BindFn, Box<int>, Box<int> (*)(int)> && !std::invocable<TraverseFn, IntFn, Bare<int>>);
static_assert(!std::invocable<AltFn, Box<int>, Box<int>> && std::invocable<AltFn, std::vector<int>, std::vector<int>>);
static_assert(std::invocable<BimapFn, IntFn, IntFn, Two<int, int>> && !std::invocable<BifoldMapFn, IntFn, IntFn, Two<int, int>>);
static_assert(!std::invocable<SappendFn, NoOp, NoOp> && !std::invocable<SappendFn, std::string, std::vector<char>>);

TEST(ClassConcept, DefaultsFillTheRest) {
  // Applicative from pure and ap.
  auto both = liftA2([](int a, int b) { return a * b; }, Box<int>{6}, Box<int>{7});
  EXPECT_EQ(both, Box<int>{42});
  EXPECT_EQ(apRight(Box<int>{1}, Box<char>{'x'}), Box<char>{'x'});
  EXPECT_EQ(apLeft(Box<int>{1}, Box<char>{'x'}), Box<int>{1});
  // Traversable from sequenceA.
  EXPECT_EQ(traverse([](int x) { return std::optional<int>(x + 1); }, Box<int>{1}), std::optional<Box<int>>(Box<int>{2}));
  EXPECT_EQ(traverse([](int x) { return std::vector<int>{x, x}; }, Box<int>{3}), (std::vector<Box<int>>{{3}, {3}}));
  // Foldable from foldMap.
  EXPECT_EQ(length(Box<int>{5}), 1);
  EXPECT_EQ(foldr([](int x, int acc) { return x - acc; }, 1, Box<int>{5}), 4);
  // Bifunctor from first and second.
  EXPECT_EQ(bimap([](int a) { return a + 1; }, [](char c) { return c == 'x'; }, Two<int, char>{1, 'x'}), (Two<int, bool>{2, true}));
}
}  // namespace
