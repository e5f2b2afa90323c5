// Long chains of maps: a thousand layers of each construction, a million maps of a function and
// of an Environment, run and dropped without growing the stack.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Closure.hpp"
#include "Data/Profunctor/FreeTraversing.hpp"
#include "Data/Profunctor/Tambara.hpp"
#include "ConstructionSupport.hpp"

TEST(Tambara, AThousandLayers) {
  auto t = st::tambara(identityNat, inc);
  for (int i = 0; i < 1000; ++i) t = pf::unsafe::dimap([](int x) { return x; }, [](int x) { return x + 1; }, t);
  EXPECT_EQ(pm::proextract(t)(0), 1001);
  auto p = pm::proreturn<st::PastroT>(inc);
  for (int i = 0; i < 1000; ++i)
    p = pf::unsafe::dimap([](int a) { return std::pair<int, st::Hidden>(a, st::Hidden()); }, [](std::pair<int, st::Hidden> v) { return v.first + 1; },
                          pf::strong::first_<st::Hidden>(p));
  EXPECT_EQ(st::pastro(identityNat, p)(0), 1001);
  auto f = pm::proreturn<data::profunctor::traversing::FreeTraversingT>(inc);
  for (int i = 0; i < 1000; ++i) f = pf::unsafe::dimap([](int x) { return x; }, [](int x) { return x + 1; }, f);
  EXPECT_EQ(f.l(platform::fmap(f.m, f.r(0))), 1001);
  auto c = cl::close(identityNat, inc);
  for (int i = 0; i < 1000; ++i) c = pf::unsafe::dimap([](int x) { return x; }, [](int x) { return x + 1; }, c);
  EXPECT_EQ(cl::runClosureAt<S>(c)([](S s) { return int(s.size()); })("ab"), 1003);
}

TEST(Profunctor, AMillionMapsOfAFunctionStayFlat) {
  // Built, run and dropped in a loop: a nested composition would overflow the stack here.
  std::function<int(int)> g = inc;
  for (int i = 0; i < 1000000; ++i) g = pf::unsafe::rmap([](int x) { return x + 1; }, std::move(g));
  EXPECT_EQ(g(0), 1000001);
  // A copy shares the steps until one of them is mapped again.
  auto h = pf::unsafe::lmap([](int x) { return x * 2; }, g);
  EXPECT_EQ(g(1), 1000002);
  EXPECT_EQ(h(1), 1000003);
}

TEST(Environment, AMillionMapsStayFlat) {
  // The input map gains a step per map; a nested composition would overflow the stack here.
  const auto run = [](auto e) { return pa::counit<cl::EnvironmentT, cl::ClosureT>(pm::promap([](auto x) { return cl::close(identityNat, x); }, std::move(e))); };
  const auto step = [](int x) { return x + 1; };
  auto e = pf::unsafe::dimap(step, step, pm::proreturn<cl::EnvironmentT>(inc));
  // A copy shares the steps until one of them is mapped again.
  auto doubled = pf::unsafe::lmap([](int x) { return x * 2; }, e);
  EXPECT_EQ(e.r(1, cl::Hidden()), 2);
  EXPECT_EQ(doubled.r(1, cl::Hidden()), 3);
  for (int i = 1; i < 1000000; ++i) e = pf::unsafe::lmap(step, std::move(e));
  EXPECT_EQ(run(e)(0), 1000002);
}
