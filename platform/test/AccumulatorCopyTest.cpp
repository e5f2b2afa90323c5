// Traversals and the default liftA2 must not copy the list they are building at every element:
// a traversal of n elements makes O(n) element copies under every applicative, including one
// that gives only `ap` and calls what it holds through a const reference, and the monad view of
// WrappedMonad; a chain of writer binds moves its log along. Counted at two sizes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Classes.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Functor/Containers.hpp"
#include "Platform/Functor/WrappedMonad.hpp"
#include "Platform/Lazy.hpp"
#include "FamilyTest/Counted.hpp"

namespace counting {
// An element that counts its copies (moves are free).
using family_test::Counted;

// The identity applicative given by `pure` and `ap` alone; ap calls the held function through
// a const reference, as an applicative that may use it again must.
struct ApOnlyBrand;
template <class A>
struct ApOnly {
  using Brand1 = ApOnlyBrand;
  A value;
};
struct ApOnlyBrand {
  template <class A> using apply = ApOnly<A>;
};
}  // namespace counting

namespace platform {
template <> struct FunctorInstance<counting::ApOnlyBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const counting::ApOnly<A>& x) {
    return counting::ApOnly<detail::ResultOf<Fn, A>>{platform::invoke(f, x.value)};
  }
};
template <> struct ApplicativeInstance<counting::ApOnlyBrand> {
  template <class A> static counting::ApOnly<std::decay_t<A>> pure(A&& x) { return {std::forward<A>(x)}; }
  template <class Fn, class A>
  static auto ap(const counting::ApOnly<Fn>& ff, const counting::ApOnly<A>& fx) {
    return counting::ApOnly<detail::ResultOf<Fn, A>>{platform::invoke(ff.value, fx.value)};
  }
};
}  // namespace platform

namespace {
using counting::ApOnly;
using counting::Counted;

std::vector<Counted> counted(int n) {
  std::vector<Counted> xs;
  xs.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) xs.emplace_back(i);
  return xs;
}

// Element copies made by run(xs) over n elements, and the sum of the results' values.
struct Counts {
  std::int64_t copies;
  std::int64_t sum;
};
template <class F>
Counts countCopies(int n, const F& run) {
  const auto xs = counted(n);
  Counted::copies = 0;
  std::vector<Counted> out = run(xs);
  const std::int64_t c = Counted::copies;
  std::int64_t sum = 0;
  for (const auto& x : out) sum += x.v;
  return {c, sum};
}

using Traversal = std::function<std::vector<Counted>(const std::vector<Counted>&)>;

TEST(AccumulatorCopies, TraversalsCopyEachElementABoundedNumberOfTimes) {
  const struct {
    const char* name;
    Traversal run;
  } cases[] = {
      {"ap-only applicative",
       [](const std::vector<Counted>& xs) {
         return platform::traverse([](const Counted& x) { return ApOnly<Counted>{x}; }, xs).value;
       }},
      {"optional",
       [](const std::vector<Counted>& xs) {
         return *platform::traverse([](const Counted& x) { return std::optional<Counted>(x); }, xs);
       }},
      {"WrappedMonad over optional",
       [](const std::vector<Counted>& xs) {
         auto r = platform::traverse([](const Counted& x) { return platform::wrapMonad(std::optional<Counted>(x)); }, xs);
         return *r.unwrapMonad;
       }},
      {"mapM in the list monad",
       [](const std::vector<Counted>& xs) {
         auto r = platform::mapM([](const Counted& x) { return std::vector<Counted>{x}; }, xs);
         return r.at(0);
       }},
      {"non-empty list, ap-only",
       [](const std::vector<Counted>& xs) {
         auto ne = platform::NonEmpty<Counted>::fromList(xs);
         Counted::copies = 0;
         return platform::traverse([](const Counted& x) { return ApOnly<Counted>{x}; }, ne).value.toVector();
       }},
      {"sequence, ap-only",
       [](const std::vector<Counted>& xs) {
         std::vector<ApOnly<Counted>> effects;
         for (const auto& x : xs) effects.push_back({x});
         Counted::copies = 0;
         return platform::sequenceA(effects).value;
       }},
      {"Seq, ap-only",
       [](const std::vector<Counted>& xs) {
         auto s = platform::Seq<Counted>::fromList(xs);
         Counted::copies = 0;
         auto r = platform::traverse([](const Counted& x) { return ApOnly<Counted>{x}; }, s).value;
         return std::vector<Counted>(r.begin(), r.end());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Counts small = countCopies(2000, c.run);
    const Counts large = countCopies(4000, c.run);
    EXPECT_EQ(small.sum, 2000 * 1999 / 2);
    EXPECT_EQ(large.sum, 4000 * 3999 / 2);
    // A few copies per element, the same few at both sizes (a copy of the list so far at each
    // step would be a thousand per element here).
    EXPECT_LE(small.copies, 8 * 2000);
    EXPECT_LE(large.copies, 2 * small.copies + 8);
  }
}

TEST(AccumulatorCopies, TraversalStillStopsAtAnAbsorbingFailure) {
  int calls = 0;
  auto f = [&calls](int x) -> std::optional<int> {
    ++calls;
    if (x == 3) return std::nullopt;
    return x;
  };
  EXPECT_EQ(platform::traverse(f, std::vector<int>{1, 2, 3, 4, 5}), std::nullopt);
  EXPECT_EQ(calls, 3);
  // Every combination under the list applicative, the first position varying slowest.
  auto both = platform::traverse([](int x) { return std::vector<int>{x, -x}; }, std::vector<int>{1, 2});
  EXPECT_EQ(both, (std::vector<std::vector<int>>{{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}));
  auto none = platform::traverse([](int x) { return ApOnly<int>{x + 1}; }, std::vector<int>{});
  EXPECT_TRUE(none.value.empty());
}

// Strict folds evaluate a Lazy start before anything else, and each accumulator as it is made;
// the lazy folds leave them for later.
TEST(StrictFolds, EvaluateTheirStart) {
  int forced = 0;
  auto start = [&forced] {
    return platform::Lazy<int>::defer([&forced] {
      ++forced;
      return 10;
    });
  };
  const std::vector<int> none;
  const std::vector<int> three{1, 2, 3};
  auto stepL = [](platform::Lazy<int> acc, int x) {
    return platform::Lazy<int>::defer([acc, x] { return acc.force() + x; });
  };
  auto stepR = [](int x, platform::Lazy<int> acc) {
    return platform::Lazy<int>::defer([acc, x] { return acc.force() + x; });
  };

  auto l = platform::foldl(stepL, start(), none);
  EXPECT_EQ(forced, 0);
  auto ls = platform::foldl_(stepL, start(), none);
  EXPECT_EQ(forced, 1);
  EXPECT_TRUE(ls.isEvaluated());
  EXPECT_FALSE(l.isEvaluated());

  forced = 0;
  auto rs = platform::foldr_(stepR, start(), none);
  EXPECT_EQ(forced, 1);
  EXPECT_EQ(rs.force(), 10);

  forced = 0;
  auto ls3 = platform::foldl_(stepL, start(), three);
  EXPECT_TRUE(ls3.isEvaluated());
  EXPECT_EQ(ls3.force(), 16);
  auto rs3 = platform::foldr_(stepR, start(), three);
  EXPECT_TRUE(rs3.isEvaluated());
  EXPECT_EQ(rs3.force(), 16);

  // A failing start fails the strict folds at once.
  auto failing = platform::Lazy<int>::defer([]() -> int { throw std::runtime_error("start"); });
  EXPECT_THROW((void)platform::foldl_(stepL, failing, none), std::runtime_error);
  EXPECT_THROW((void)platform::foldr_(stepR, failing, none), std::runtime_error);
  EXPECT_NO_THROW((void)platform::foldl(stepL, failing, none));

  // Plain accumulators are unchanged.
  EXPECT_EQ(platform::foldl_([](int a, int x) { return a * 10 + x; }, 0, three), 123);
  EXPECT_EQ(platform::foldr_([](int x, int a) { return a * 10 + x; }, 0, three), 321);
}

// maximum keeps the later of equal elements by default; maximumKeepingFirst, for instances that
// keep the first, does not.
struct Keyed {
  int key;
  int id;
  friend bool operator<=(const Keyed& a, const Keyed& b) { return a.key <= b.key; }
  friend bool operator>=(const Keyed& a, const Keyed& b) { return a.key >= b.key; }
};
TEST(Maximum, WhichOfEqualElements) {
  const std::vector<Keyed> xs{{3, 0}, {5, 1}, {5, 2}, {2, 3}, {2, 4}};
  EXPECT_EQ(platform::maximum(xs).id, 2);
  EXPECT_EQ(platform::detail::maximumKeepingFirst(xs).id, 1);
  EXPECT_EQ(platform::minimum(xs).id, 3);
  EXPECT_THROW((void)platform::detail::maximumKeepingFirst(std::vector<Keyed>{}), platform::FatalError);
}

// The writer monad (a pair whose first value is the log) moves an rvalue's log into the <>: a
// chain of n binds, each adding one entry, copies no entry of the log so far (copying it at
// every bind made the chain quadratic).
TEST(AccumulatorCopies, WriterBindMovesTheLogAlong) {
  using Log = std::vector<Counted>;
  auto copiesOf = [](int n) {
    Counted::copies = 0;
    std::pair<Log, int> m{Log{}, 0};
    for (int i = 0; i < n; ++i)
      m = platform::bind(std::move(m), [i](int acc) { return std::pair<Log, int>{Log{Counted(i)}, acc + 1}; });
    EXPECT_EQ(m.first.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(m.second, n);
    return Counted::copies;
  };
  const std::int64_t small = copiesOf(2000);
  const std::int64_t large = copiesOf(4000);
  EXPECT_LE(small, 4 * 2000);
  EXPECT_LE(large, 2 * small + 8);
}

}  // namespace
