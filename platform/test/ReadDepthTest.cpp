// The reader's million-element and million-layer cases, compiled with the optimiser (the
// parser combinators' closures are instantiated here and would otherwise run at -O0); the
// other cases of the suite are in ReadTest.cpp.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Read.hpp"

namespace {

using platform::Either;
using platform::read;

TEST(Read, AMillionElementList) {
  std::string s = "[";
  for (int i = 0; i < 1'000'000; ++i) s += i == 0 ? "1" : ",1";
  s += "]";
  const auto xs = read<std::vector<int>>(s);
  EXPECT_EQ(xs.size(), 1'000'000u);
}

// Parsers composed a million times, each way: building, running and dropping them used to go a
// call deeper per layer.
TEST(Read, AMillionComposedParsersOnASmallStack) {
  using platform::ReadPrec;
  constexpr int n = 1'000'000;
  struct Case {
    const char* name;
    std::function<ReadPrec<int>()> build;
    int expected;
  };
  const ReadPrec<int> one = platform::readPrec<int>();
  const std::vector<Case> cases{
      {"fmap",
       [&] {
         ReadPrec<int> p = one;
         for (int i = 0; i < n; ++i) p = p.fmap([](int v) { return v + 1; });
         return p;
       },
       n + 1},
      {"mapMaybe and bind",
       [&] {
         ReadPrec<int> p = one;
         for (int i = 0; i < n / 2; ++i)
           p = p.mapMaybe([](int v) { return std::optional<int>(v + 1); }).bind([](int v) { return ReadPrec<int>::pure(v + 1); });
         return p;
       },
       n + 1},
      // Each bind's function gives the parser beneath, mapped: binds nested to the right.
      {"bind, right-nested",
       [&] {
         ReadPrec<int> p = one;
         for (int i = 0; i < n; ++i)
           p = ReadPrec<int>::pure(1).bind([p](int v) { return p.fmap([v](int x) { return x + v; }); });
         return p;
       },
       n + 1},
      {"then",
       [&] {
         ReadPrec<int> p = ReadPrec<int>::pure(0);
         for (int i = 0; i < n; ++i) p = p.then(ReadPrec<int>::pure(i + 1));
         return p.then(one);
       },
       1},
      {"alt, both ways",
       [&] {
         ReadPrec<int> p = one;
         for (int i = 0; i < n / 2; ++i) p = ReadPrec<int>().alt(p.alt(ReadPrec<int>()));
         return p;
       },
       1},
      {"orElse, both ways",
       [&] {
         ReadPrec<int> p = one;
         for (int i = 0; i < n / 2; ++i) p = ReadPrec<int>().orElse(p.orElse(ReadPrec<int>::pure(-1)));
         return p;
       },
       1},
      {"step and reset",
       [&] {
         ReadPrec<int> p = one;
         for (int i = 0; i < n / 2; ++i) p = platform::reset(platform::step(p));
         return p;
       },
       1},
      // The kinds mixed: each used to run as its own loop, a call deeper at every change of kind.
      {"fmap of alt",
       [&] {
         ReadPrec<int> p = one;
         for (int i = 0; i < n / 2; ++i) p = ReadPrec<int>().alt(p).fmap([](int v) { return v + 1; });
         return p;
       },
       n / 2 + 1},
      {"bind, orElse and prec",
       [&] {
         ReadPrec<int> p = one;
         for (int i = 0; i < n / 3; ++i)
           p = platform::prec(11, ReadPrec<int>().orElse(p.bind([](int v) { return ReadPrec<int>::pure(v + 1); })));
         return p;
       },
       n / 3 + 1},
      {"then, choice and step",
       [&] {
         ReadPrec<int> p = one;
         for (int i = 0; i < n / 3; ++i)
           p = platform::step(ReadPrec<platform::Unit>::pure(platform::unit).then(platform::choice(std::vector<ReadPrec<int>>{ReadPrec<int>(), p})));
         return p;
       },
       1},
  };
  family_test::onSmallStack([&] {
    for (const Case& c : cases) {
      const ReadPrec<int> p = c.build();
      EXPECT_EQ(platform::readEitherWith(p, "1"), (Either<std::string, int>::right(c.expected))) << c.name;
    }
  });
}

}  // namespace
