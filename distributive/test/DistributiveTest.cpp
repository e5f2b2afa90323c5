// Distributive functors: every instance, collect against distribute, cotraverse and comapM.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Data/Distributive.hpp"
#include "Platform/LazyList.hpp"

namespace ds = data::distributive;
using Fn = std::function<int(int)>;
using platform::Identity;

static_assert(ds::Distributive<platform::IdentityBrand>);
static_assert(ds::Distributive<platform::FunctionBrand<int>>);
static_assert(ds::Distributive<platform::ProxyBrand>);
static_assert(ds::Distributive<platform::SumBrand>);
// A vector's length varies from value to value, so it has no fixed set of positions and no
// instance; the concept has to answer false here rather than fail to compile.
static_assert(!ds::Distributive<platform::VectorBrand>);

TEST(Distributive, FunctionsFromAFixedArgument) {
  const std::vector<Fn> fs = {[](int x) { return x + 1; }, [](int x) { return x * 2; }};
  const auto g = ds::distribute(fs);
  static_assert(std::is_same_v<decltype(g), const std::function<std::vector<int>(int)>>);
  EXPECT_EQ(g(5), (std::vector<int>{6, 10}));
  // With no functions to apply, the result ignores its argument and gives an empty vector.
  EXPECT_EQ(ds::distribute<platform::FunctionBrand<int>>(std::vector<Fn>{})(7), std::vector<int>{});
  // Mapping over a function composes after it: 3 gives {4, 6} from fs, which the lambda adds to
  // 10.
  const auto sum = ds::cotraverse([](const std::vector<int>& xs) { return xs[0] + xs[1]; }, fs);
  EXPECT_EQ(sum(3), 10);
  // collect equals distribute after mapping.
  const auto h = [](int k) { return Fn([k](int e) { return k * e; }); };
  // The vector is a temporary, so the returned function must hold its own copy of it to be
  // callable on the next lines.
  const auto c = ds::collect(h, std::vector<int>{1, 2, 3});
  EXPECT_EQ(c(10), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(c(10), ds::distribute(platform::fmap(h, std::vector<int>{1, 2, 3}))(10));
  // Over a monad: an optional function.
  const auto m = ds::distributeM(std::optional<Fn>([](int x) { return x - 1; }));
  EXPECT_EQ(m(4), std::optional<int>(3));
  // An empty optional still distributes to a callable function, one that yields nullopt for 4 or
  // another argument.
  EXPECT_EQ(ds::distributeM<platform::FunctionBrand<int>>(std::optional<Fn>())(4), std::nullopt);
  EXPECT_EQ(ds::comapM([](const std::optional<int>& o) { return o.value_or(-1); }, std::optional<Fn>())(4), -1);
  EXPECT_EQ(ds::collectM(h, std::optional<int>(2))(5), std::optional<int>(10));
}

TEST(Distributive, WrappersAndProxy) {
  const auto i = ds::distribute(std::vector<Identity<int>>{{1}, {2}});
  static_assert(std::is_same_v<decltype(i), const Identity<std::vector<int>>>);
  EXPECT_EQ(i.runIdentity, (std::vector<int>{1, 2}));
  struct Tag;
  using T = data::tagged::Tagged<Tag, int>;
  EXPECT_EQ(ds::distribute(std::vector<T>{{3}, {4}}).unTagged, (std::vector<int>{3, 4}));
  // Sum serves only as a wrapper here: the squares 4 and 9 stay separate elements and are not
  // added.
  EXPECT_EQ(ds::collect([](int x) { return platform::Sum<int>{x * x}; }, std::vector<int>{2, 3}).getSum,
            (std::vector<int>{4, 9}));
  EXPECT_EQ(ds::distribute(std::optional<platform::Dual<int>>(platform::Dual<int>{5})).getDual, std::optional<int>(5));
  // The lambda is never called; only its result type matters, with char replacing int as the
  // vector's element.
  const auto p = ds::collect([](int) { return platform::Proxy<char>{}; }, std::vector<int>{1, 2});
  static_assert(std::is_same_v<decltype(p), const platform::Proxy<std::vector<char>>>);
}

TEST(Distributive, ComposeProductAndComplex) {
  using P = platform::functor::Product<platform::IdentityBrand, platform::FunctionBrand<int>, int>;
  const std::vector<P> ps = {P{{1}, [](int e) { return e + 10; }}, P{{2}, [](int e) { return e + 20; }}};
  const auto d = ds::distribute(ps);
  EXPECT_EQ(d.first.runIdentity, (std::vector<int>{1, 2}));
  EXPECT_EQ(d.second(1), (std::vector<int>{11, 21}));

  using C = platform::Compose<platform::FunctionBrand<int>, platform::FunctionBrand<int>, int>;
  const std::vector<C> cs = {C{[](int e) { return std::function<int(int)>([e](int e2) { return e * 10 + e2; }); }},
                             C{[](int e) { return std::function<int(int)>([e](int e2) { return e - e2; }); }}};
  // The outer functions take 3 first, leaving a vector of functions that is distributed again;
  // applying 1 then gives 3 * 10 + 1 = 31 and 3 - 1 = 2.
  const auto dc = ds::distribute(cs);
  EXPECT_EQ(dc.getCompose(3)(1), (std::vector<int>{31, 2}));

  const std::vector<platform::Complex<double>> zs = {{1, 2}, {3, 4}};
  const auto z = ds::distribute(zs);
  EXPECT_EQ(z.realPart, (std::vector<double>{1, 3}));
  EXPECT_EQ(z.imagPart, (std::vector<double>{2, 4}));
}

TEST(Distributive, ComplexEvaluatesBothPartsBeforeReturning) {
  using Z = platform::Complex<double>;
  // Over a lazy list, each part's first cell is evaluated before the number is returned.
  const auto zs = platform::LazyList<Z>::fromRange({Z{1, 2}, Z{3, 4}});
  const auto z = ds::distribute(zs);
  // These two checks must precede toVector, which walks the lists and would evaluate them anyway.
  EXPECT_TRUE(z.realPart.isEvaluated());
  EXPECT_TRUE(z.imagPart.isEvaluated());
  EXPECT_EQ(z.realPart.toVector(), (std::vector<double>{1, 3}));
  EXPECT_EQ(z.imagPart.toVector(), (std::vector<double>{2, 4}));
  // A list whose first element fails makes distribute fail at once.
  const auto failing = platform::LazyList<int>::fromRange({0}).map([](int) -> Z { throw std::runtime_error("no element"); });
  // The mapping is lazy, so building the list above does not throw. The exception appears when
  // distribute asks whether the list of real parts is empty, which forces its first cell.
  EXPECT_THROW((void)ds::distribute(failing), std::runtime_error);
}

TEST(Distributive, CollectMOverFunctionsMapsOnce) {
  // The mapped structure is formed once, shared by every application of the result.
  int calls = 0;
  // The counter is captured by reference, so copies of h made inside the library all add to the
  // same count.
  const auto h = [&calls](int k) {
    ++calls;
    return Fn([k](int e) { return k * e; });
  };
  // Plain collect would call h again at each application, so the two calls below would leave the
  // count at 2. collectM maps h over the optional first and distributes the stored function.
  const auto g = ds::collectM(h, std::optional<int>(2));
  EXPECT_EQ(g(5), std::optional<int>(10));
  EXPECT_EQ(g(6), std::optional<int>(12));
  EXPECT_EQ(calls, 1);
  // Readers likewise.
  using R = platform::ReaderT<int, platform::IdentityBrand, int>;
  int readerCalls = 0;
  // The stored reader is run with each environment in turn: 1 + 2 = 3, then 1 + 5 = 6, without
  // calling the lambda again.
  const auto r = ds::collectM([&readerCalls](int k) {
    ++readerCalls;
    return R{[k](int e) { return Identity<int>{k + e}; }};
  }, std::optional<int>(1));
  EXPECT_EQ(r.runReaderT(2).runIdentity, std::optional<int>(3));
  EXPECT_EQ(r.runReaderT(5).runIdentity, std::optional<int>(6));
  EXPECT_EQ(readerCalls, 1);
}
