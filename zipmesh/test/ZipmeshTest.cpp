// Aligning and zipping million-element inputs and a million layers of functions, compiled with
// the optimiser: the walks run the library's loops a million times. The small cases of the same
// suites are in AlignZipTest.cpp.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "Data/Zip.hpp"
#include "Data/Zipmesh.hpp"
#include "Data/Zipmesh/Indexed.hpp"
#include "Values.hpp"

#include <FamilyTest/SmallStack.hpp>

namespace {

namespace zm = data::zipmesh;
using zipmesh_test::I;
using zipmesh_test::TI;
using zipmesh_test::LI;

TEST(Lists, MillionElements) {
  const I n = 1'000'000;
  LI xs = LI::iterate([](I x) { return x + 1; }, 0).take(static_cast<std::size_t>(n));
  LI ys = xs.take(static_cast<std::size_t>(n / 2));
  auto al = zm::align(xs, ys);
  EXPECT_EQ(al.length(), static_cast<std::size_t>(n));
  platform::Map<I, I> m, k;
  for (I i = 0; i < n; ++i) m.insert(i, i);
  for (I i = n / 2; i < n + n / 2; ++i) k.insert(i, i);
  EXPECT_EQ(zm::align(m, k).size(), static_cast<std::size_t>(n + n / 2));
  std::vector<I> big(static_cast<std::size_t>(n), 1);
  EXPECT_EQ(zm::align(platform::Vector<I>(big), platform::Vector<I>(std::vector<I>(3, 2))).size(), static_cast<std::size_t>(n));
}

// Maps and zips of functions alternated a million times: the function functor's chain and the
// zip's tree each hold the other, built, run and dropped on a small stack.
TEST(Functions, MillionAlternatedMapsAndZipsOnASmallStack) {
  using Fn = std::function<I(I)>;
  family_test::onSmallStack([&] {
    const Fn one = [](I) { return I{1}; };
    for (const bool onTheLeft : {true, false}) {
      Fn f = one;
      for (int i = 0; i < 1'000'000; ++i) {
        f = platform::fmap([](I x) { return x + 1; }, f);
        f = onTheLeft ? Fn(zm::zipWith([](I a, I b) { return a + b; }, f, one)) : Fn(zm::zipWith([](I a, I b) { return a + b; }, one, f));
      }
      EXPECT_EQ(f(5), 2'000'001) << onTheLeft;
    }
  });
}

// A million nested combinations of functions, each kind, built, run and dropped on a small
// stack: running and dropping used to recurse once per level.
TEST(Functions, MillionNestedCombinationsOnASmallStack) {
  using Fn = std::function<I(I)>;
  const auto sum = [](const TI& t) { return t.index() == 2 ? std::get<2>(t).here + std::get<2>(t).there : I{-1000}; };
  const std::vector<std::pair<const char*, std::function<Fn(const Fn&, const Fn&)>>> kinds{
      {"zipWith", [](const Fn& f, const Fn& g) { return Fn(zm::zipWith([](I a, I b) { return a + b; }, f, g)); }},
      {"izipWith", [](const Fn& f, const Fn& g) { return Fn(zm::izipWith([](I, I a, I b) { return a + b; }, f, g)); }},
      {"alignWith", [sum](const Fn& f, const Fn& g) { return Fn(zm::alignWith(sum, f, g)); }},
      {"ialignWith", [sum](const Fn& f, const Fn& g) { return Fn(zm::ialignWith([sum](I, const TI& t) { return sum(t); }, f, g)); }},
  };
  family_test::onSmallStack([&] {
    const int n = 1'000'000;
    const Fn one = [](I) { return I{1}; };
    for (const auto& [name, combine] : kinds) {
      for (const bool onTheLeft : {true, false}) {
        Fn f = one;
        for (int i = 0; i < n; ++i) f = onTheLeft ? combine(f, one) : combine(one, f);
        EXPECT_EQ(f(5), n + 1) << name << onTheLeft;
      }
    }
  });
}
}  // namespace
