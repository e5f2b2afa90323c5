// Generic distribution over the representation, the wrapper instances Backwards and Reverse,
// and the platform's functor sums, backwards applicatives, reversed folds and contravariant
// functors that they build on.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Data/Distributive.hpp"
#include "Data/Distributive/Generic.hpp"
#include "Platform/Functor/Contravariant.hpp"
#include "Platform/Functor/Sum.hpp"

namespace ds = data::distributive;
namespace dg = data::distributive::generic;
namespace g = platform::generic;
using Fn = std::function<int(int)>;

// Four shapes: two fields of the parameter, no fields, a function field, a nested function.
namespace shapes {
// Each brand names its template and each template names its brand as Brand1, so the templates are
// declared first to break the cycle.
template <class A> struct Pair;
template <class A> struct None;
template <class A> struct Reader;
template <class A> struct Nest;
#define SHAPE_BRAND(T)                          \
  struct T##Brand {                             \
    template <class A>                          \
    using apply = T<A>;                         \
  };
// Expands to PairBrand, whose apply<A> is Pair<A>. T is pasted unqualified, so the macro must be
// used inside the namespace that declares the template, as here and again in shapes1.
SHAPE_BRAND(Pair)
SHAPE_BRAND(None)
SHAPE_BRAND(Reader)
SHAPE_BRAND(Nest)
template <class A> struct Pair {
  A x, y;
  using Brand1 = PairBrand;
};
template <class A> struct None {
  using Brand1 = NoneBrand;
};
// The parameter occurs only as the function's result, so many readers can merge into one that
// hands its argument to each.
template <class A> struct Reader {
  std::function<A(int)> run;
  using Brand1 = ReaderBrand;
};
template <class A> struct Nest {
  std::function<std::function<A(int)>(int)> run;
  using Brand1 = NestBrand;
};
// The leaf is a K1, which holds the field's whole type: A itself for Pair, a std::function type
// for Reader and Nest.
template <class A>
using Field = g::S1<g::SelMeta<>, g::K1<A>>;
// Two metadata layers, datatype and constructor, surround the fields. That is why each `to` below
// that reads a field goes through unM1 twice before the fields and once more for the selector.
template <class Name, class Fields>
using One = g::D1<g::DataMeta<"T", "Shapes">, g::C1<g::ConMeta<"T">, Fields>>;
}  // namespace shapes

namespace platform {
// The specialisation covers every A, so it also serves Pair<std::vector<int>>, the type that
// distributing a vector of Pair<int> produces. `from` and `to` must stay inverse to each other,
// field for field.
template <class A> struct Generic<shapes::Pair<A>> {
  using Rep = shapes::One<void, generic::Product<shapes::Field<A>, shapes::Field<A>>>;
  // From the outside in, the braces open the datatype, the constructor, the product, and then a
  // selector and a K1 for each field.
  static Rep from(const shapes::Pair<A>& p) { return Rep{{{{{p.x}}, {{p.y}}}}}; }
  static shapes::Pair<A> to(Rep r) { return {r.unM1.unM1.first.unM1.unK1, r.unM1.unM1.second.unM1.unK1}; }
};
template <class A> struct Generic<shapes::None<A>> {
  using Rep = shapes::One<void, generic::U1>;
  static Rep from(const shapes::None<A>&) { return Rep{}; }
  static shapes::None<A> to(Rep) { return {}; }
};
template <class A> struct Generic<shapes::Reader<A>> {
  using Rep = shapes::One<void, shapes::Field<std::function<A(int)>>>;
  static Rep from(const shapes::Reader<A>& p) { return Rep{{{{p.run}}}}; }
  static shapes::Reader<A> to(Rep r) { return {r.unM1.unM1.unM1.unK1}; }
};
template <class A> struct Generic<shapes::Nest<A>> {
  using Rep = shapes::One<void, shapes::Field<std::function<std::function<A(int)>(int)>>>;
  static Rep from(const shapes::Nest<A>& p) { return Rep{{{{p.run}}}}; }
  static shapes::Nest<A> to(Rep r) { return {r.unM1.unM1.unM1.unK1}; }
};
template <> struct FunctorInstance<shapes::PairBrand> {
  template <class F, class A>
  static auto fmap(F&& f, const shapes::Pair<A>& p) {
    // f is invoked as an lvalue both times; forwarding it would let the call for x consume it
    // before the call for y.
    return shapes::Pair<detail::ResultOf<F, A>>{std::invoke(f, p.x), std::invoke(f, p.y)};
  }
};
template <> struct FunctorInstance<shapes::NoneBrand> {
  template <class F, class A>
  static auto fmap(F&&, const shapes::None<A>&) {
    // There is nothing to map, so f is not called and serves only to fix the result's parameter.
    return shapes::None<detail::ResultOf<F, A>>{};
  }
};
template <> struct FunctorInstance<shapes::ReaderBrand> {
  template <class F, class A>
  static auto fmap(F&& f, const shapes::Reader<A>& r) {
    return shapes::Reader<detail::ResultOf<F, A>>{platform::fmap(f, r.run)};
  }
};
template <> struct FunctorInstance<shapes::NestBrand> {
  template <class F, class A>
  static auto fmap(F&& f, const shapes::Nest<A>& r) {
    // Two function layers need two nested fmaps. The lambda captures f by value because it lives
    // on in the returned Nest and runs after this call has ended.
    return shapes::Nest<detail::ResultOf<F, A>>{platform::fmap([f](const std::function<A(int)>& g) { return platform::fmap(f, g); }, r.run)};
  }
};
}  // namespace platform

// Each shape's instance takes collect (or distribute) from its representation.
template <> struct ds::DistributiveInstance<shapes::PairBrand> {
  // Only collect is defined here, yet the tests also call ds::distribute on these shapes: an
  // instance supplies one of the two and the library derives the other from it.
  template <class H, class W>
  static auto collect(H h, const W& w) { return dg::genericCollect(std::move(h), w); }
};
template <> struct ds::DistributiveInstance<shapes::NoneBrand> {
  template <class W>
  static auto distribute(const W& w) { return dg::genericDistribute(w); }
};
template <> struct ds::DistributiveInstance<shapes::ReaderBrand> {
  template <class W>
  static auto distribute(const W& w) { return dg::genericDistribute(w); }
};
template <> struct ds::DistributiveInstance<shapes::NestBrand> {
  template <class H, class W>
  static auto collect(H h, const W& w) { return dg::genericCollect(std::move(h), w); }
};
static_assert(ds::Distributive<shapes::PairBrand> && ds::Distributive<shapes::NoneBrand> &&
              ds::Distributive<shapes::ReaderBrand> && ds::Distributive<shapes::NestBrand>);

// A sum of constructors or a field without the parameter is not distributable.
static_assert(!dg::detail::RepOk<int, g::D1<g::DataMeta<"E", "M">, g::Sum<g::C1<g::ConMeta<"L">, g::U1>, g::C1<g::ConMeta<"R">, g::U1>>>>::value);
// A constant string offers no way to merge the strings of several values into one.
static_assert(!dg::detail::RepOk<int, g::S1<g::SelMeta<>, g::K1<std::string>>>::value);
// Although the elements are of the parameter type int, vectors can differ in length, so they have
// no common set of positions to distribute over.
static_assert(!dg::detail::RepOk<int, g::S1<g::SelMeta<>, g::K1<std::vector<int>>>>::value);
// A function field qualifies when its result is the parameter; its argument type may differ, here
// char.
static_assert(dg::detail::RepOk<int, g::S1<g::SelMeta<>, g::K1<std::function<int(char)>>>>::value);

TEST(GenericDistribution, EachShape) {
  using P = shapes::Pair<int>;
  // A vector of pairs becomes a pair of vectors: the x fields 1 and 3 go to x, the y fields 2 and
  // 4 to y, in element order.
  const auto p = dg::genericDistribute(std::vector<P>{{1, 2}, {3, 4}});
  EXPECT_EQ(p.x, (std::vector<int>{1, 3}));
  EXPECT_EQ(p.y, (std::vector<int>{2, 4}));
  // collect h is distribute after mapping h, with h called once per element.
  int calls = 0;
  // The counter exposes repeated work: each result feeds two fields, so calling h once per field
  // would count 4 for the two elements instead of 2.
  const auto h = [&calls](int k) {
    ++calls;
    return P{k, -k};
  };
  const auto c = ds::collect(h, std::vector<int>{5, 6});
  EXPECT_EQ(calls, 2);
  // The expected side maps h over the vector again and raises the counter, so the check of calls
  // has to come before this line.
  EXPECT_EQ(c.x, ds::distribute(platform::fmap(h, std::vector<int>{5, 6})).x);
  EXPECT_EQ(c.y, (std::vector<int>{-5, -6}));
  // The only value, whatever the argument.
  const auto none = ds::distribute(std::vector<shapes::None<int>>(3));
  // With no fields to compare, the type is what shows that the vector moved inside. The const
  // comes from the declaration of none.
  static_assert(std::is_same_v<decltype(none), const shapes::None<std::vector<int>>>);
  (void)dg::genericCollect([](int) { return shapes::None<char>{}; }, std::optional<int>());

  using R = shapes::Reader<int>;
  // Two readers become one that passes its argument to both: at 4 it gives 4 + 1 = 5 and 4 * 10 =
  // 40.
  const auto r = ds::distribute(std::vector<R>{{[](int e) { return e + 1; }}, {[](int e) { return e * 10; }}});
  EXPECT_EQ(r.run(4), (std::vector<int>{5, 40}));
  // An empty container still yields a reader; it has no function to run, so its result is empty
  // for the argument given.
  EXPECT_EQ(ds::distribute(std::optional<R>()).run(1), std::nullopt);
}

TEST(GenericDistribution, CompositionsOfFunctions) {
  using N = shapes::Nest<int>;
  const auto nest = [](int k) {
    // k and e are captured by value because the inner function is returned and outlives the call
    // that made it.
    return N{[k](int e) { return std::function<int(int)>([k, e](int e2) { return k * 100 + e * 10 + e2; }); }};
  };
  const auto d = ds::distribute(std::vector<N>{nest(1), nest(2)});
  // The digits show where each number went: k is the hundreds, the outer argument the tens, the
  // inner one the units. So 3 and then 4 give 134 for k = 1 and 234 for k = 2.
  EXPECT_EQ(d.run(3)(4), (std::vector<int>{134, 234}));
  const auto c = ds::collect(nest, std::vector<int>{7});
  EXPECT_EQ(c.run(0)(5), (std::vector<int>{705}));
}

// The same shapes described by Generic1 (over the parameter), and mapped through it.
namespace shapes1 {
// One field holds the parameter directly and the other holds it inside a functor, so mapping and
// distributing must handle both kinds of leaf.
template <class A> struct Duo { A x; platform::Identity<A> y; };
template <class A> struct Unit {};
template <class A> struct Reader { std::function<A(int)> run; };
template <class A> struct Nest { std::function<std::function<A(int)>(int)> run; };
SHAPE_BRAND(Duo)
SHAPE_BRAND(Unit)
SHAPE_BRAND(Reader)
SHAPE_BRAND(Nest)
template <class T> struct BrandOf;
template <class A> struct BrandOf<Duo<A>> { using type = DuoBrand; };
template <class A> struct BrandOf<Unit<A>> { using type = UnitBrand; };
template <class A> struct BrandOf<Reader<A>> { using type = ReaderBrand; };
template <class A> struct BrandOf<Nest<A>> { using type = NestBrand; };
// A one-field function shape: Leaf is the field's leaf at A.
template <class Brand, template <class> class T, template <class> class Leaf> struct Fun1 {
  // Leaf<A> is the only part that varies between function shapes; the metadata layers are the same
  // as for the first set of shapes.
  template <class A> using Rep1 = shapes::One<void, g::S1<g::SelMeta<>, Leaf<A>>>;
  template <class A> static Rep1<A> from1(const T<A>& x) { return {{{{x.run}}}}; }
  // r is taken by value, so the function can be moved out of it rather than copied. Reading unRec1
  // ties this helper to leaves of the Rec1 kind.
  template <class A> static T<A> to1(Rep1<A> r) { return {std::move(r.unM1.unM1.unM1).unRec1}; }
};
using IntFn = platform::FunctionBrand<int>;
template <class A> using FnLeaf = g::Rec1<IntFn, A>;
// The outer function is composed with an inner Rec1 leaf, so a map has to pass through two
// function layers to reach A.
template <class A> using NestLeaf = g::Comp1<IntFn, g::Rec1<IntFn, A>>;
// fmap through the representation's own functor.
template <class Brand> struct ViaRep1 {
  // Converts x to its representation, maps that with the representation's functor, and converts
  // back. Element1 recovers A from the type of x, and R is the brand of the representation at that
  // A.
  template <class F, class X>
  static auto fmap(F&& f, const X& x) {
    using A = platform::Element1<Brand, X>;
    using R = platform::Brand1<platform::Rep1Of<Brand, A>>;
    auto rep = platform::FunctorInstance<R>::fmap(std::forward<F>(f), platform::Generic1<Brand>::template from1<A>(x));
    // The result is rebuilt at the new element type, not at A: mapping int to std::string must end
    // in a shape over std::string.
    return platform::Generic1<Brand>::template to1<platform::detail::ResultOf<F, A>>(std::move(rep));
  }
};
}  // namespace shapes1
// These types have no Brand1 member, unlike the first set, so the link from type to brand is given
// by specialisation. It must be visible before the first use that would instantiate Brand1Of for
// them.
template <class A> struct platform::Brand1Of<shapes1::Duo<A>> { using type = shapes1::DuoBrand; };
template <class A> struct platform::Brand1Of<shapes1::Unit<A>> { using type = shapes1::UnitBrand; };
template <class A> struct platform::Brand1Of<shapes1::Reader<A>> { using type = shapes1::ReaderBrand; };
template <class A> struct platform::Brand1Of<shapes1::Nest<A>> { using type = shapes1::NestBrand; };
PLATFORM_GENERIC1_RECORD(shapes1::Duo, shapes1::DuoBrand, "Shapes", x, y)
PLATFORM_GENERIC1_PREFIX(shapes1::Unit, shapes1::UnitBrand, "Shapes")
template <> struct platform::Generic1<shapes1::ReaderBrand> : shapes1::Fun1<shapes1::ReaderBrand, shapes1::Reader, shapes1::FnLeaf> {};
// Fun1 does not fit here, because its to1 reads unRec1 while this leaf is a Comp1 and keeps its
// value in unComp1.
template <> struct platform::Generic1<shapes1::NestBrand> {
  template <class A> using Rep1 = shapes::One<void, generic::S1<generic::SelMeta<>, shapes1::NestLeaf<A>>>;
  template <class A> static Rep1<A> from1(const shapes1::Nest<A>& x) { return {{{{x.run}}}}; }
  // unComp1 holds the plain nested function, without a Rec1 around the inner one, so it can move
  // straight into run.
  template <class A> static shapes1::Nest<A> to1(Rep1<A> r) { return {std::move(r.unM1.unM1.unM1.unComp1)}; }
};
// Gives a shape its functor and its distributive instance together. Both work through Generic1, so
// the Generic1 specialisations above have to be declared before anything uses these instances.
#define SHAPE1_INSTANCES(T)                                                                            \
  template <> struct platform::FunctorInstance<shapes1::T##Brand> : shapes1::ViaRep1<shapes1::T##Brand> {}; \
  template <> struct ds::DistributiveInstance<shapes1::T##Brand> {                                     \
    template <class H, class W>                                                                        \
    static auto collect(H h, const W& w) { return dg::genericCollect(std::move(h), w); }               \
  };
SHAPE1_INSTANCES(Duo)
SHAPE1_INSTANCES(Unit)
SHAPE1_INSTANCES(Reader)
SHAPE1_INSTANCES(Nest)

TEST(GenericDistribution, OverTheOneArgumentRepresentation) {
  using D = shapes1::Duo<int>;
  // The inner braces in {1, {2}} build the Identity around the second field.
  const std::vector<D> ds2 = {{1, {2}}, {3, {4}}};
  const auto d = dg::genericDistribute(ds2);
  EXPECT_EQ(d.x, (std::vector<int>{1, 3}));
  EXPECT_EQ(d.y.runIdentity, (std::vector<int>{2, 4}));
  // collect h is distribute after mapping h, h called once per element.
  int calls = 0;
  const auto h = [&calls](int k) { ++calls; return D{k, {-k}}; };
  const auto c = dg::genericCollect(h, std::vector<int>{5, 6});
  // Checked before the comparison with distribute below, which maps h over the vector again and
  // would raise the count to 4.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(c.y.runIdentity, (std::vector<int>{-5, -6}));
  EXPECT_EQ(c.x, ds::distribute(platform::fmap(h, std::vector<int>{5, 6})).x);
  // No fields: the only value.
  static_assert(std::is_same_v<decltype(dg::genericDistribute(std::vector<shapes1::Unit<int>>(2))), shapes1::Unit<std::vector<int>>>);
  (void)dg::genericCollect([](int) { return shapes1::Unit<char>{}; }, std::optional<int>());
  // A function field (Rec1) and a function of functions (Comp1).
  const auto r = ds::distribute(std::vector<shapes1::Reader<int>>{{[](int e) { return e + 1; }}, {[](int e) { return e * 10; }}});
  EXPECT_EQ(r.run(4), (std::vector<int>{5, 40}));
  const auto nest = [](int k) {
    return shapes1::Nest<int>{[k](int e) { return std::function<int(int)>([k, e](int e2) { return k * 100 + e * 10 + e2; }); }};
  };
  const auto n = ds::distribute(std::vector<shapes1::Nest<int>>{nest(1), nest(2)});
  EXPECT_EQ(n.run(3)(4), (std::vector<int>{134, 234}));
  EXPECT_EQ(ds::collect(nest, std::vector<int>{7}).run(0)(5), (std::vector<int>{705}));
  // The functor of the representation maps every leaf.
  const auto m = platform::fmap([](int v) { return v * 2; }, D{1, {2}});
  // Both leaves must be doubled to reach 2 + 4 = 6; missing y would give 4 and missing x would
  // give 5.
  EXPECT_EQ(m.x + m.y.runIdentity, 6);
  // The function is applied after both arguments have arrived: 100 + 20 + 3 = 123, plus 1.
  EXPECT_EQ(platform::fmap([](int v) { return v + 1; }, nest(1)).run(2)(3), 124);
}

// The representation types are distributive themselves.
TEST(GenericDistribution, RepresentationValues) {
  using P = g::Product<g::Par1<int>, g::Rec1<platform::IdentityBrand, int>>;
  using PB = platform::Brand1<P>;
  // A product is distributive when both sides are, and U1 trivially so. K1<int> is not: its int
  // does not depend on the parameter, and several ints cannot become one.
  static_assert(ds::Distributive<PB> && ds::Distributive<g::U1Brand> && !ds::Distributive<platform::Brand1<g::K1<int>>>);
  // In each element the first braces fill the Par1 and the doubled ones the Rec1 with its
  // Identity, so 1 and 3 meet in first, 2 and 4 in second.
  const auto p = ds::distribute<PB>(std::vector<P>{{{1}, {{2}}}, {{3}, {{4}}}});
  EXPECT_EQ(p.first.unPar1, (std::vector<int>{1, 3}));
  EXPECT_EQ(p.second.unRec1.runIdentity, (std::vector<int>{2, 4}));
  using C = g::Comp1<platform::IdentityBrand, g::Par1<int>>;
  const auto c = ds::collect<platform::Brand1<C>>([](int k) { return C{{k}}; }, std::vector<int>{7, 8});
  // The composed value is stored without its inner Par1, so runIdentity gives the vector itself.
  EXPECT_EQ(c.unComp1.runIdentity, (std::vector<int>{7, 8}));
}

TEST(Distributive, IdentityTBackwardsAndReverseWrapTheirFunctor) {
  using I = platform::IdentityT<platform::FunctionBrand<int>, int>;
  const auto i = ds::distribute(std::vector<I>{{[](int e) { return e * 3; }}, {[](int e) { return e; }}});
  // Both wrapped functions receive 2, giving 2 * 3 = 6 and 2.
  EXPECT_EQ(i.runIdentityT(2), (std::vector<int>{6, 2}));
  // ReaderT over Identity: one reader that gives, for e, both results in order.
  using RT = platform::ReaderT<int, platform::IdentityBrand, int>;
  const auto rt = ds::distribute(std::vector<RT>{{[](int e) { return platform::Identity<int>{e + 1}; }},
                                                 {[](int e) { return platform::Identity<int>{e * e}; }}});
  EXPECT_EQ(rt.runReaderT(3).runIdentity, (std::vector<int>{4, 9}));
  using RF = platform::ReaderT<int, platform::FunctionBrand<int>, int>;
  const auto rf = ds::collect([](int k) { return RF{[k](int e) { return Fn([k, e](int e2) { return k + e * e2; }); }}; },
                              std::vector<int>{1, 2});
  // Two function layers are crossed, the reader's and the one inside it: 1 + 10 * 2 = 21 and 2 +
  // 10 * 2 = 22.
  EXPECT_EQ(rf.runReaderT(10)(2), (std::vector<int>{21, 22}));
  using WM = platform::WrappedMonad<platform::IdentityBrand, int>;
  const auto wm = ds::distribute(std::vector<WM>{{{1}}, {{2}}});
  EXPECT_EQ(wm.unwrapMonad.runIdentity, (std::vector<int>{1, 2}));
  // collectM takes its container as a monad, here an optional. 3 becomes 15, and the optional ends
  // up inside the wrapped Identity.
  EXPECT_EQ(ds::collectM([](int k) { return WM{{k * 5}}; }, std::optional<int>(3)).unwrapMonad.runIdentity, std::optional<int>(15));
  using B = platform::Backwards<platform::FunctionBrand<int>, int>;
  const auto b = ds::distribute(std::vector<B>{{[](int e) { return e + 1; }}, {[](int e) { return e - 1; }}});
  // The reversal in Backwards concerns the order of applicative effects, so the vector of results
  // keeps its element order: 10 + 1, then 10 - 1.
  EXPECT_EQ(b.forwards(10), (std::vector<int>{11, 9}));
  using R = platform::Reverse<platform::IdentityBrand, int>;
  const auto r = ds::collect([](int k) { return R{{k * 2}}; }, std::vector<int>{1, 2});
  EXPECT_EQ(r.getReverse.runIdentity, (std::vector<int>{2, 4}));
}

// The platform's functor vocabulary these build on.
TEST(FunctorVocabulary, SumBackwardsReverseContravariant) {
  using S = platform::functor::Sum<platform::OptionalBrand, platform::VectorBrand, int>;
  const S l = S::InL(std::optional<int>(3));
  const S r = S::InR({1, 2, 3});
  // fmap acts on the side that is present and leaves the value on that side, as the InL case below
  // also checks.
  const auto doubled = platform::fmap([](int v) { return v * 2; }, r);
  EXPECT_EQ(doubled.inR(), (std::vector<int>{2, 4, 6}));
  EXPECT_TRUE(platform::fmap([](int v) { return v + 1; }, l).isInL());
  EXPECT_EQ(platform::sum(r), 6);
  EXPECT_EQ(platform::length(l), 1);
  EXPECT_EQ(platform::toList(r), (std::vector<int>{1, 2, 3}));
  const auto t = platform::traverse([](int v) { return v > 0 ? std::optional<int>(v) : std::nullopt; }, r);
  // Must be an ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, r);
  // The first element fails the test 1 > 1, and one empty result makes the whole traversal empty.
  EXPECT_FALSE(platform::traverse([](int v) { return v > 1 ? std::optional<int>(v) : std::nullopt; }, r));

  // Backwards runs the effects right to left; its folds and traversals keep the order.
  using W = std::pair<std::string, int>;
  using BW = platform::Backwards<platform::PairFirstBrand<std::string>, int>;
  const auto both = platform::liftA2([](int a, int b) { return a * 10 + b; }, BW{W{"a", 1}}, BW{W{"b", 2}});
  // Only the effects swap, so the strings join as "b" then "a". The function still gets a = 1 and
  // b = 2, hence 12.
  EXPECT_EQ(both.forwards, (W{"ba", 12}));
  // Writes each value's digits as its effect, so the collected string records the order in which a
  // traversal ran its effects.
  const auto tell = [](int v) { return W{std::to_string(v), v}; };
  using RV = platform::Reverse<platform::VectorBrand, int>;
  const RV rv{{1, 2, 3}};
  EXPECT_EQ(platform::toList(rv), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(platform::foldl([](std::string acc, int v) { return acc + std::to_string(v); }, std::string(), rv), "321");
  // The order folded is 3, 2, 1, and a right fold combines the last of these first. Appending v
  // after acc therefore builds "1", "12", "123".
  EXPECT_EQ(platform::foldr([](int v, std::string acc) { return acc + std::to_string(v); }, std::string(), rv), "123");
  const auto traced = platform::traverse(tell, rv);
  // The effects run from the last element to the first, while the rebuilt vector keeps its stored
  // order.
  EXPECT_EQ(traced.first, "321");
  EXPECT_EQ(traced.second.getReverse, (std::vector<int>{1, 2, 3}));
  using BV = platform::Backwards<platform::VectorBrand, int>;
  // Backwards changes how effects combine in its own applicative; traversing its contents still
  // goes left to right.
  EXPECT_EQ(platform::traverse(tell, BV{{1, 2, 3}}).first, "123");

  // Contravariant: the parameter of Const and Proxy is only a type.
  const platform::Const<int, std::string> k{7};
  // contramap goes against the arrow: a function from double to string turns a Const over string
  // into one over double. The stored 7 is untouched.
  const auto k2 = platform::contramap([](double d) { return std::to_string(d); }, k);
  static_assert(std::is_same_v<decltype(k2), const platform::Const<int, double>>);
  EXPECT_EQ(k2.getConst, 7);
  const auto k3 = platform::replaceContra<char>(std::string("x"), k);
  static_assert(std::is_same_v<decltype(k3), const platform::Const<int, char>>);
  // The parameter of Const occurs in no stored value, so phantom can exchange it without being
  // given a function.
  static_assert(std::is_same_v<decltype(platform::phantom<bool>(k)), platform::Const<int, bool>>);
  using CS = platform::functor::Sum<platform::ConstBrand<int>, platform::ProxyBrand, std::string>;
  const auto cs = platform::contramap([](int v) { return std::to_string(v); }, CS::InL({4}));
  EXPECT_EQ(cs.inL().getConst, 4);
  // A covariant functor around a contravariant one is contravariant: the optional is mapped over,
  // and the Const inside is contramapped.
  static_assert(platform::Contravariant<platform::ComposeBrand<platform::OptionalBrand, platform::ConstBrand<int>>>);
}
