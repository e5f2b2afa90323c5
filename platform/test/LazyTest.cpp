// Lazy<T> and LazyList<T> on one thread (the threaded tests are in LazyConcurrent.cpp).
#include <gtest/gtest.h>
#include <FamilyTest/SmallStack.hpp>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "FamilyTest/SmallStack.hpp"

namespace {

using platform::FatalError;
using platform::Lazy;
using platform::LazyList;
using IntList = LazyList<int>;

using family_test::onSmallStack;

// The message of the FatalError that f throws ("" when it throws none).
template <class F>
std::string lazyFatalText(F&& f) {
  // Only FatalError is caught. An exception of another type leaves through here and fails the
  // calling test, so it can't pass for the "" of a call that threw nothing.
  try {
    f();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "";
}

// ---- Lazy<T> --------------------------------------------------------------------------------

TEST(Lazy, FromValueIsEvaluated) {
  Lazy<std::string> a = std::string("abc");
  Lazy<std::string> b = Lazy<std::string>::value("xyz");
  EXPECT_TRUE(a.isEvaluated());
  EXPECT_TRUE(b.hasValue());
  EXPECT_EQ(*a, "abc");
  EXPECT_EQ(b->size(), 3u);
  EXPECT_EQ(&a.force(), &a.force());
  // emplace forwards its arguments to the constructor call, so (3, 7) builds three sevens and not
  // the two elements 3 and 7.
  EXPECT_EQ(*Lazy<std::vector<int>>::emplace(3, 7), (std::vector<int>{7, 7, 7}));
}

TEST(Lazy, ComputesOnceOnFirstForceAndCopiesShareTheCell) {
  int calls = 0;
  auto a = Lazy<std::string>::defer([&] {
    ++calls;
    return std::string("value");
  });
  // The copy is taken while the cell is still pending, so the checks below show that the two
  // handles share the computation and not just a finished value.
  Lazy<std::string> b = a;
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(b.isEvaluated());
  EXPECT_EQ(b.force(), "value");
  EXPECT_TRUE(a.isEvaluated());
  EXPECT_EQ(*a, "value");
  // Equal addresses prove one stored string. Comparing the text alone would also pass if each
  // handle had computed its own.
  EXPECT_EQ(&*a, &*b);
  EXPECT_TRUE(a.sameCell(b));
  EXPECT_EQ(calls, 1);
}

TEST(Lazy, FailureIsCachedAsTheSameException) {
  int calls = 0;
  auto a = Lazy<int>::defer([&]() -> int {
    ++calls;
    throw std::runtime_error("boom");
  });
  // Addresses are kept, not messages: two separate exceptions could both say "boom", but only one
  // rethrown object has the same address each time.
  std::vector<const std::exception*> seen;
  for (int i = 0; i < 3; ++i) {
    try {
      (void)a.force();
      ADD_FAILURE() << "force did not throw";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "boom");
      seen.push_back(&e);
    }
  }
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(a.isEvaluated());
  EXPECT_FALSE(a.hasValue());
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[1], seen[2]);
}

TEST(Lazy, ThunkForcingItselfThrowsLoop) {
  // The thunk must capture self by reference. It is created before self is initialised, so a copy
  // taken here would not be the finished handle; by the time force() runs the thunk, the reference
  // reaches the cell being evaluated.
  Lazy<int> self = Lazy<int>::defer([&self] { return *self + 1; });
  EXPECT_EQ(lazyFatalText([&] { (void)self.force(); }), "<<loop>>");
  // The failure is the cell's outcome from now on.
  EXPECT_EQ(lazyFatalText([&] { (void)self.force(); }), "<<loop>>");

  // Through another cell: a needs b, b needs a.
  Lazy<int> a = 0, b = 0;
  // Both handles exist before either thunk is made, and each thunk reads the other through a
  // reference, so it sees the cell assigned last and not the initial 0.
  a = Lazy<int>::defer([&b] { return *b; });
  b = Lazy<int>::defer([&a] { return *a; });
  // Forcing a runs b's thunk, which asks for a while a is still under evaluation. b has therefore
  // already run and failed inside this call, before the next line forces it directly.
  EXPECT_EQ(lazyFatalText([&] { (void)a.force(); }), "<<loop>>");
  EXPECT_EQ(lazyFatalText([&] { (void)b.force(); }), "<<loop>>");
}

TEST(Lazy, LazyMapAppliesOnDemandAndOnce) {
  int sourceCalls = 0, fCalls = 0;
  // The comma operator counts the call and then yields 20, so the mapped result is to_string(20 +
  // 1), "21".
  auto src = Lazy<int>::defer([&] { return ++sourceCalls, 20; });
  auto m = platform::lazyMap(
      [&](int x) {
        ++fCalls;
        return std::to_string(x + 1);
      },
      src);
  static_assert(std::is_same_v<decltype(m), Lazy<std::string>>);
  // Neither counter has moved: lazyMap only records the function and its source, and the first
  // dereference below runs both.
  EXPECT_EQ(sourceCalls + fCalls, 0);
  EXPECT_EQ(*m, "21");
  EXPECT_EQ(*m, "21");
  EXPECT_EQ(sourceCalls, 1);
  EXPECT_EQ(fCalls, 1);

  // A failing source never reaches the mapping function; its exception comes out of the mapped
  // cell with its type intact.
  auto failing = Lazy<int>::defer([]() -> int { throw std::out_of_range("src"); });
  auto mf = platform::lazyMap([](int x) { return x; }, failing);
  EXPECT_THROW((void)mf.force(), std::out_of_range);
}

TEST(Lazy, MovedFromForceIsFatal) {
  Lazy<int> a = 1;
  Lazy<int> b = std::move(a);
  EXPECT_EQ(*b, 1);
  EXPECT_EQ(lazyFatalText([&] { (void)a.force(); }), "Lazy: forced after being moved from");  // NOLINT
  // Asking a moved-from handle about its state answers false, while forcing it is fatal.
  EXPECT_FALSE(a.isEvaluated());                                                         // NOLINT
}

TEST(Lazy, EqualityForcesBoth) {
  auto a = Lazy<int>::defer([] { return 3; });
  // The left side is pending and the right side already holds a value. This comparison evaluates
  // a, and the next one reads the stored 3.
  EXPECT_TRUE(a == Lazy<int>(3));
  EXPECT_FALSE(a == Lazy<int>(4));
}

TEST(Lazy, MillionDeepMapChainsAreForcedAndFreedInConstantStack) {
  // The whole body runs on the small stack, including the destructors at its end, so building,
  // forcing and freeing must each avoid one stack frame per cell.
  onSmallStack([] {
    auto chain = [](Lazy<int> x) {
      // Moving x into lazyMap leaves no other handle on the old cell, so every cell is owned by
      // the one above it alone. That makes dropping the top release the entire chain, the case a
      // recursive destructor could not survive.
      for (int i = 0; i < 1000000; ++i) x = platform::lazyMap([](int v) { return v + 1; }, std::move(x));
      return x;
    };
    Lazy<int> unforced = chain(0);
    EXPECT_FALSE(unforced.isEvaluated());
    // Dropping it frees a million cells, each reached only through the next one's computation.
    unforced = 0;

    // The source is itself pending here, so the loop has to evaluate the bottom cell first and
    // then apply a million increments: 1 + 1000000 = 1000001.
    Lazy<int> forced = chain(Lazy<int>::defer([] { return 1; }));
    EXPECT_EQ(*forced, 1000001);
    // A million defers that each force the previous one would be forced by recursion (only
    // map chains are evaluated in a loop); built and dropped unforced, they are freed in a loop.
    Lazy<int> deferred = 0;
    // The init-capture copies the handle before the assignment replaces it, so each thunk owns the
    // previous cell. Capturing deferred by reference would make every thunk refer to the newest
    // cell instead.
    for (int i = 0; i < 1000000; ++i) deferred = Lazy<int>::defer([d = deferred] { return *d + 1; });
  });
}

TEST(Lazy, MapChainsKeepTypesFailuresAndEvaluatedCells) {
  int calls = 0;
  Lazy<int> base = Lazy<int>::defer([] { return 41; });
  // The chain changes type at each step: 41 becomes "42", its length 2, and then 20. The three
  // maps each count one call, giving the final 3; base is not counted.
  Lazy<std::string> s = platform::lazyMap([&](int v) { return ++calls, std::to_string(v + 1); }, base);
  Lazy<std::size_t> n = platform::lazyMap([&](const std::string& t) { return ++calls, t.size(); }, s);
  Lazy<std::size_t> m = platform::lazyMap([&](std::size_t k) { return ++calls, k * 10; }, n);
  EXPECT_EQ(*n, 2u);  // forces base, s, n; m stays pending
  EXPECT_FALSE(m.isEvaluated());
  EXPECT_EQ(*m, 20u);
  EXPECT_EQ(*s, "42");
  EXPECT_EQ(calls, 3);

  int after = 0;
  auto bad = Lazy<int>::defer([]() -> int { throw std::length_error("bad source"); });
  // Two maps stand above the failing source, so the exception has to cross more than one link, and
  // after stays 0 only if neither function is run.
  auto top = platform::lazyMap([&](int v) { return ++after, v; }, platform::lazyMap([&](int v) { return ++after, v; }, bad));
  const void* first = nullptr;
  try {
    (void)top.force();
  } catch (const std::length_error& e) {
    first = &e;
  }
  try {
    (void)bad.force();
  } catch (const std::length_error& e) {
    EXPECT_EQ(&e, first);  // every cell of the chain holds the source's exception
  }
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(after, 0);

  // self needs a cell before the thunk below can refer to it. After the assignment, the map's
  // source forces self, which is the map itself, so the cycle passes through a map link and a
  // defer link.
  Lazy<int> self = 0;
  self = platform::lazyMap([](int v) { return v; }, Lazy<int>::defer([&self] { return *self; }));
  EXPECT_EQ(lazyFatalText([&] { (void)self.force(); }), "<<loop>>");
}

// ---- LazyList<T>: construction --------------------------------------------------------------

IntList countdown(int n) {  // n, n-1, ..., 1 with each tail computed on demand
  if (n == 0) return {};
  // n is captured by value because the tail thunk outlives this call. The recursive call sits
  // inside the thunk, so building the list makes one cell and the rest follow one at a time as
  // tails are forced.
  return IntList::cons(n, [n] { return countdown(n - 1); });
}

TEST(LazyList, Construction) {
  std::vector<int> lvalue{4, 5, 6};
  struct Case {
    const char* name;
    // Each case holds a factory, so its list is built inside the loop and a failure while building
    // is not mixed up with the setup of the table.
    std::function<IntList()> make;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"empty", [] { return IntList(); }, {}},
      {"cons strict", [] { return IntList::cons(1, IntList::cons(2, {})); }, {1, 2}},
      {"cons thunk", [] { return countdown(3); }, {3, 2, 1}},
      {"defer", [] { return IntList::defer([] { return countdown(2); }); }, {2, 1}},
      {"defer to empty", [] { return IntList::defer([] { return IntList(); }); }, {}},
      {"fromRange lvalue", [&] { return IntList::fromRange(lvalue); }, {4, 5, 6}},
      {"fromRange rvalue", [] { return IntList::fromRange(std::vector<int>{7, 8}); }, {7, 8}},
      {"fromRange view", [] { return IntList::fromRange(std::views::iota(0, 4)); }, {0, 1, 2, 3}},
      {"fromRange list", [] { return IntList::fromRange(std::list<int>{9}); }, {9}},
      {"fromRange braces", [] { return IntList::fromRange({3, 1}); }, {3, 1}},
      {"fromRange empty", [] { return IntList::fromRange(std::vector<int>{}); }, {}},
      {"unfold",
       [] {
         // The state is the next value to emit: 1, 10 and 100 are produced, then 1000 exceeds the
         // limit and ends the list.
         return IntList::unfold(1, [](int s) -> std::optional<std::pair<int, int>> {
           if (s > 100) return std::nullopt;
           return std::pair(s, s * 10);
         });
       },
       {1, 10, 100}},
      {"generate",
       [] {
         // The counter lives inside the mutable lambda, so the calls must come in order: they
         // return 0, 1 and 2, and the fourth finds n == 3 and ends the list.
         return IntList::generate([n = 0]() mutable -> std::optional<int> {
           if (n == 3) return std::nullopt;
           return n++;
         });
       },
       {0, 1, 2}},
      {"repeat", [] { return IntList::repeat(7).take(3); }, {7, 7, 7}},
      {"iterate", [] { return IntList::iterate([](int x) { return 2 * x; }, 1).take(5); }, {1, 2, 4, 8, 16}},
      {"cycle", [] { return countdown(2).cycle().take(5); }, {2, 1, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    IntList xs = c.make();
    // toVector evaluates the whole list first; length and empty then read the same cells again and
    // must agree with it. This also works for the generator cases, whose functions can't be run a
    // second time from the start.
    EXPECT_EQ(xs.toVector(), c.expected) << c.name;
    EXPECT_EQ(xs.length(), c.expected.size()) << c.name;
    EXPECT_EQ(xs.empty(), c.expected.empty()) << c.name;
  }
}

TEST(LazyList, FromRangeCopiesAnLvalueContainer) {
  std::vector<int> v{1, 2, 3};
  IntList xs = IntList::fromRange(v);
  // The source is changed and then emptied before the list is first read, so a list that still
  // referred to v would show neither the old values nor the old length.
  v[0] = 100;
  v.clear();
  EXPECT_EQ(xs.toVector(), (std::vector<int>{1, 2, 3}));
}

// A range object that is not a view, has no size and counts the elements read from it.
struct CountingNaturals {
  std::int64_t limit;  // -1: endless
  std::int64_t read = 0;
  struct Sentinel {};
  // Iterators point back to their range object, which must stay in place and alive while a list
  // still reads from it. The count is kept in the owner, so copies of an iterator add to the same
  // total.
  struct Iterator {
    using difference_type = std::ptrdiff_t;
    using value_type = int;
    CountingNaturals* owner;
    std::int64_t at = 0;
    int operator*() const {
      // Reads are counted on dereference, not on increment, so reading one element twice would
      // show up as an extra count.
      ++owner->read;
      return static_cast<int>(at);
    }
    Iterator& operator++() {
      ++at;
      return *this;
    }
    // Returning void is enough for an input iterator but rules out a forward one, so code using
    // this range may make only a single pass.
    void operator++(int) { ++at; }
    // A negative limit makes this false at every position, which is what makes the range endless.
    friend bool operator==(const Iterator& i, Sentinel) { return i.owner->limit >= 0 && i.at == i.owner->limit; }
  };
  Iterator begin() { return {this}; }
  Sentinel end() { return {}; }
};
// The next test depends on these properties: if the type gained a size or became a view, fromRange
// could treat it differently and the read counts would no longer test the same case.
static_assert(std::ranges::input_range<CountingNaturals> && !std::ranges::view<CountingNaturals> &&
              !std::ranges::sized_range<CountingNaturals>);

TEST(LazyList, FromRangeReadsAnLvalueOfUnknownSizeAsItIsForced) {
  CountingNaturals endless{-1};
  IntList xs = IntList::fromRange(endless);  // an endless lvalue: nothing read yet
  EXPECT_EQ(endless.read, 0);
  EXPECT_EQ(xs.take(3).toVector(), (std::vector<int>{0, 1, 2}));
  // Exactly three reads: take(3) ends after its third element without asking the source for a
  // fourth.
  EXPECT_EQ(endless.read, 3);
  CountingNaturals counted{1'000'000};
  IntList ys = IntList::fromRange(counted);
  EXPECT_EQ(ys.drop(9).head(), 9);
  // Reaching index 9 reads the elements 0 to 9, ten in all. The full walk below reuses those ten
  // cells and reads the other 999990, so the total is the limit and no element is read twice.
  EXPECT_EQ(counted.read, 10);
  EXPECT_EQ(ys.toVector().size(), 1'000'000u);
  EXPECT_EQ(counted.read, 1'000'000);
}

TEST(LazyList, Operations) {
  const IntList xs = IntList::fromRange(std::vector<int>{1, 2, 3, 4, 5});
  const IntList none;
  struct Case {
    const char* name;
    IntList result;
    std::vector<int> expected;
  };
  auto even = [](int x) { return x % 2 == 0; };
  auto small = [](int x) { return x < 3; };
  // All results are built from the same xs before the first one is forced. Zipping stops at the
  // shorter side: [1..5] with [4, 5] gives 1 + 4 and 2 + 5, and [1] with [2..5] gives only 1 - 2.
  const std::vector<Case> cases = {
      {"take 2", xs.take(2), {1, 2}},
      {"take 0", xs.take(0), {}},
      {"take past end", xs.take(9), {1, 2, 3, 4, 5}},
      {"drop 2", xs.drop(2), {3, 4, 5}},
      {"drop 0", xs.drop(0), {1, 2, 3, 4, 5}},
      {"drop past end", xs.drop(9), {}},
      {"drop empty", none.drop(1), {}},
      {"takeWhile", xs.takeWhile(small), {1, 2}},
      {"dropWhile", xs.dropWhile(small), {3, 4, 5}},
      {"dropWhile all", xs.dropWhile([](int) { return true; }), {}},
      {"filter", xs.filter(even), {2, 4}},
      {"filter none", xs.filter([](int) { return false; }), {}},
      {"map", xs.map([](int x) { return x * x; }), {1, 4, 9, 16, 25}},
      {"append", xs.take(2).append(xs.drop(3)), {1, 2, 4, 5}},
      {"append empty", none.append(xs.take(1)).append(none), {1}},
      {"zipWith shorter right", xs.zipWith(std::plus<>(), xs.drop(3)), {5, 7}},
      {"zipWith shorter left", xs.take(1).zipWith(std::minus<>(), xs.drop(1)), {-1}},
      {"tail", xs.tail(), {2, 3, 4, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result.toVector(), c.expected) << c.name;
  // The source is persistent: unchanged by everything above.
  EXPECT_EQ(xs.toVector(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(xs.head(), 1);
  // uncons returns the head and the remaining list as a pair, or nothing for an empty list, so it
  // is the way to split a list without risking the fatal errors of head and tail.
  EXPECT_EQ(xs.uncons()->second.head(), 2);
  EXPECT_FALSE(none.uncons());
}

TEST(LazyList, MapChangesTheElementType) {
  auto words = IntList::fromRange(std::vector<int>{1, 22}).map([](int x) { return std::to_string(x); });
  static_assert(std::is_same_v<decltype(words), LazyList<std::string>>);
  EXPECT_EQ(words.toVector(), (std::vector<std::string>{"1", "22"}));
  // The right side is endless, so the result ends only because words does, after two pairs.
  auto pairs = words.zipWith([](const std::string& s, int n) { return s + ":" + std::to_string(n); }, IntList::repeat(0));
  EXPECT_EQ(pairs.toVector(), (std::vector<std::string>{"1:0", "22:0"}));
}

TEST(LazyList, EmptyListErrors) {
  IntList none;
  EXPECT_EQ(lazyFatalText([&] { (void)none.head(); }), "Prelude.head: empty list");
  EXPECT_EQ(lazyFatalText([&] { (void)none.tail(); }), "Prelude.tail: empty list");
  IntList cyc = none.cycle();  // lazy: fails when forced
  EXPECT_EQ(lazyFatalText([&] { (void)cyc.empty(); }), "Prelude.cycle: empty list");
}

TEST(LazyList, EqualityAndOrder) {
  auto L = [](std::vector<int> v) { return IntList::fromRange(std::move(v)); };
  struct Case {
    IntList a, b;
    bool equal;
    std::strong_ordering order;
  };
  // The second case compares a stored list with a computed one: countdown(2) is 2, 1 and 3 - x
  // turns it into 1, 2. The fourth shows that the first difference decides before length does: 3
  // beats 2 although the left list is shorter.
  const std::vector<Case> cases = {
      {L({}), L({}), true, std::strong_ordering::equal},
      {L({1, 2}), countdown(2).map([](int x) { return 3 - x; }), true, std::strong_ordering::equal},
      {L({1, 2}), L({1, 2, 3}), false, std::strong_ordering::less},
      {L({1, 3}), L({1, 2, 3}), false, std::strong_ordering::greater},
      {L({}), L({0}), false, std::strong_ordering::less},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(c.a == c.b, c.equal) << i;
    EXPECT_EQ(c.b == c.a, c.equal) << i;
    EXPECT_EQ(c.a <=> c.b, c.order) << i;
  }
  // A finite list differs from an infinite one after finitely many cells.
  EXPECT_FALSE(L({1, 1}) == IntList::repeat(1));
}

// ---- Laziness and memoisation ---------------------------------------------------------------

// A list 0, 1, 2, ... that counts the calls of its generator.
struct CountedNaturals {
  // The counter is shared through a pointer, so the generator and the test see one count even if
  // this struct is copied. It must stay declared before list, whose initialiser reads it.
  std::shared_ptr<int> calls = std::make_shared<int>(0);
  // The call returns the old count and then raises it, so the values are 0, 1, 2 and so on, and
  // the number of calls is always one more than the last value made.
  IntList list = IntList::generate([c = calls]() -> std::optional<int> { return (*c)++; });
};

TEST(LazyList, GeneratorRunsOnlyAsFarAsConsumed) {
  CountedNaturals g;
  IntList firstThree = g.list.take(3);
  IntList rest = g.list.drop(2).map([](int x) { return -x; }).filter([](int x) { return x < 0; });
  EXPECT_EQ(*g.calls, 0);
  EXPECT_FALSE(g.list.isEvaluated());
  EXPECT_EQ(g.list.head(), 0);
  EXPECT_EQ(*g.calls, 1);
  EXPECT_EQ(firstThree.toVector(), (std::vector<int>{0, 1, 2}));
  // Cell 0 was made by head() above, so taking three elements adds only two calls.
  EXPECT_EQ(*g.calls, 3);
  EXPECT_EQ(rest.head(), -2);  // cell 2 exists already
  EXPECT_EQ(*g.calls, 3);

  int seen = 0;
  for (int x : g.list) {
    if (x == 5) break;
    ++seen;
  }
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(*g.calls, 6);  // cells 0..5, each made once
  EXPECT_EQ(g.list.take(6).toVector(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(*g.calls, 6);
}

TEST(LazyList, FunctionsRunOncePerCell) {
  int mapped = 0, tails = 0;
  IntList xs = IntList::cons(1, [&] { return ++tails, IntList::cons(2, {}); });
  IntList ys = xs.map([&](int x) { return ++mapped, x; });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ys.toVector(), (std::vector<int>{1, 2}));
  // Three full reads of two elements give two calls, not six, because ys keeps its mapped cells;
  // the tail thunk of xs likewise runs once.
  EXPECT_EQ(mapped, 2);
  EXPECT_EQ(tails, 1);
}

TEST(LazyList, FailingCellRethrowsTheSameExceptionAndKeepsThePrefix) {
  int calls = 0;
  IntList xs = IntList::generate([&]() -> std::optional<int> {
    // The first two calls return 1 and 2 and the third throws, so the failure sits in the third
    // cell, behind a good prefix.
    if (++calls == 3) throw std::runtime_error("third");
    return calls;
  });
  std::vector<const void*> seen;
  for (int i = 0; i < 2; ++i) {
    try {
      (void)xs.toVector();
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      seen.push_back(&e);
    }
  }
  EXPECT_EQ(seen[0], seen[1]);
  // The second toVector walks the two stored cells and meets the stored exception; the generator
  // is not called a fourth time.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(xs.take(2).toVector(), (std::vector<int>{1, 2}));
  // The failure is shared by every cell forwarding to the failed one.
  IntList view = IntList::defer([xs] { return xs.drop(2); });
  EXPECT_THROW((void)view.empty(), std::runtime_error);
}

TEST(LazyList, CellForcingItselfThrowsLoop) {
  // Here the thunk does not force anything: it returns the cell under evaluation as its own
  // result. Following that forward must be recognised as a loop, not repeated endlessly.
  IntList direct = IntList::defer([&direct] { return direct; });
  EXPECT_EQ(lazyFatalText([&] { (void)direct.empty(); }), "<<loop>>");
  EXPECT_EQ(lazyFatalText([&] { (void)direct.empty(); }), "<<loop>>");

  // In this case the thunk asks for its own tail, so the cell is forced from inside its own
  // computation.
  IntList viaTail = IntList::defer([&viaTail] { return IntList::cons(1, viaTail.tail()); });
  EXPECT_EQ(lazyFatalText([&] { (void)viaTail.empty(); }), "<<loop>>");

  // A cell that forwards through a run of pending cells back to the first one.
  IntList a, b;
  a = IntList::defer([&b] { return b; });
  b = IntList::defer([&a] { return a.drop(0); });
  EXPECT_EQ(lazyFatalText([&] { (void)a.empty(); }), "<<loop>>");
  EXPECT_EQ(lazyFatalText([&] { (void)b.empty(); }), "<<loop>>");
}

// ---- Iteration ------------------------------------------------------------------------------

TEST(LazyList, IteratesAsARange) {
  static_assert(std::ranges::forward_range<const IntList>);
  const IntList xs = IntList::iterate([](int x) { return x + 1; }, 1);
  auto firstFive = xs.take(5);
  EXPECT_EQ(std::ranges::distance(firstFive), 5);
  EXPECT_EQ(std::ranges::count_if(firstFive, [](int x) { return x % 2 == 1; }), 3);
  // xs is endless, so find returns only because 42 does occur.
  auto it = std::ranges::find(xs, 42);
  EXPECT_EQ(*it, 42);
  auto again = xs.begin();  // multi-pass: a second walk sees the same cells
  // The list starts at 1, so 41 steps lead to 42. Equal addresses below show that both walks reach
  // the same stored element.
  std::advance(again, 41);
  EXPECT_EQ(again, it);
  EXPECT_EQ(&*again, &*it);
  std::vector<int> viaViews;
  for (int x : xs | std::views::filter([](int x) { return x % 10 == 0; }) | std::views::take(3)) viaViews.push_back(x);
  EXPECT_EQ(viaViews, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(IntList().begin(), IntList().end());
}

// Counts the live instances of itself.
struct Tracked {
  // One count for the whole program, changed without synchronisation, so instances must stay on
  // one thread. Declaring the copy constructor leaves the type without a move constructor, so
  // moves are made as copies and are counted too.
  static inline int live = 0;
  int v;
  explicit Tracked(int x) : v(x) { ++live; }
  Tracked(const Tracked& o) : v(o.v) { ++live; }
  ~Tracked() { --live; }
};

LazyList<Tracked> trackedStream(int n) {
  // n is captured by value because the list calls this function long after trackedStream has
  // returned.
  return LazyList<Tracked>::unfold(0, [n](int s) -> std::optional<std::pair<Tracked, int>> {
    if (s == n) return std::nullopt;
    return std::pair(Tracked(s), s + 1);
  });
}

TEST(LazyList, ConsumingWalkFreesTheCellsBehindIt) {
  static_assert(std::ranges::input_range<LazyList<Tracked>::ConsumingRange>);
  int maxLive = 0;
  long sum = 0;
  // The list comes from a temporary, so no named handle holds its first cell. Another handle on
  // the start would keep every cell the walk has passed, and maxLive would grow with the list.
  for (const Tracked& t : trackedStream(100000).consume()) {
    sum += t.v;
    maxLive = std::max(maxLive, Tracked::live);
  }
  EXPECT_EQ(sum, 100000L * 99999 / 2);
  EXPECT_LE(maxLive, 3);
  EXPECT_EQ(Tracked::live, 0);

  // A plain iterator holds its whole list: it stays valid when the handle is gone.
  auto it = trackedStream(3).begin();
  ++it;
  EXPECT_EQ(it->v, 1);
  EXPECT_EQ((++it)->v, 2);
  EXPECT_EQ(++it, std::default_sentinel);
}

// ---- A million cells, constant stack --------------------------------------------------------

constexpr int kMillion = 1000000;

TEST(LazyList, MillionCellsBuiltWalkedTwiceAndFreed) {
  onSmallStack([] {
    IntList generated = IntList::unfold(0, [](int s) -> std::optional<std::pair<int, int>> {
      if (s == kMillion) return std::nullopt;
      return std::pair(s, s + 1);
    });
    IntList strict;
    // The list is built from the back: i runs from kMillion - 1 down to 0, so the finished list
    // starts at 0 and matches the generated one.
    for (int i = kMillion; i-- > 0;) strict = IntList::cons(i, std::move(strict));
    for (const IntList* xs : {&generated, &strict}) {
      // For the generated list the first pass creates the cells and the second reads the stored
      // ones; the strict list has all its cells from the start.
      for (int pass = 0; pass < 2; ++pass) {
        long sum = 0;
        for (int x : *xs) sum += x;
        EXPECT_EQ(sum, long(kMillion) * (kMillion - 1) / 2);
      }
      EXPECT_EQ(xs->length(), std::size_t(kMillion));
    }
    EXPECT_TRUE(generated == strict);
    EXPECT_EQ(generated.drop(kMillion - 1).toVector(), (std::vector<int>{kMillion - 1}));
    // Only the last element passes the filter, so finding the head skips 999999 cells and the tail
    // then has to reach the end of the source.
    EXPECT_TRUE(generated.filter([](int x) { return x == kMillion - 1; }).tail().empty());
  });
}

TEST(LazyList, MillionForwardingCellsForceInALoop) {
  onSmallStack([] {
    // Each cell's computation returns the next pending cell.
    std::function<IntList(int)> hop = [&hop](int n) -> IntList {
      if (n == 0) return IntList::cons(42, {});
      return IntList::defer([&hop, n] { return hop(n - 1); });
    };
    IntList xs = hop(kMillion);
    EXPECT_EQ(xs.head(), 42);
    // A million nested appends of empty lists before one element.
    IntList ys = IntList::cons(7, {});
    // The nesting is on the right: each append has an empty left side, so its first cell only
    // forwards to the next append, a million times before 7 is reached.
    for (int i = 0; i < kMillion; ++i) ys = IntList().append(ys);
    EXPECT_EQ(ys.toVector(), (std::vector<int>{7}));
  });
}

TEST(LazyList, MillionLeftNestedAppendsForceInALoop) {
  onSmallStack([] {
    // ((([] ++ [0]) ++ [1]) ++ [2]) ++ ..., the shape a loop of appends builds.
    IntList acc;
    // The whole list so far becomes the left side of each new append, so the first element lies
    // beneath a million pending appends.
    for (int i = 0; i < kMillion; ++i) acc = acc.append(IntList::cons(i, {}));
    EXPECT_FALSE(acc.isEvaluated());
    long sum = 0;
    int expected = 0;
    bool inOrder = true;
    for (int x : acc) {
      // Once an element is wrong, the && stops evaluating the comparison and expected is no longer
      // advanced, so both checks after the loop report the break.
      inOrder = inOrder && x == expected++;
      sum += x;
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, kMillion);
    EXPECT_EQ(sum, long(kMillion) * (kMillion - 1) / 2);
    // Appends whose left side is partly evaluated, and empty parts in between.
    IntList mixed = IntList::fromRange(std::vector<int>{1, 2});
    (void)mixed.append(IntList::cons(3, {})).toVector();
    // Even rounds add i and odd rounds add nothing: 500 elements join the first two, giving 502.
    // The 3 appended above is absent because that result was discarded and append leaves its
    // source unchanged.
    for (int i = 0; i < 1000; ++i) mixed = mixed.append(i % 2 ? IntList() : IntList::cons(i, {})).append(IntList());
    EXPECT_EQ(mixed.take(5).toVector(), (std::vector<int>{1, 2, 0, 2, 4}));
    EXPECT_EQ(mixed.length(), 502u);
  });
}

TEST(LazyList, MillionNestedOperationsForceInConstantStack) {
  // Each case stacks an operation a million times on a list and reads the first elements of
  // the result: forcing a cell evaluates the cells beneath it in a loop, not by recursion.
  const IntList naturals = IntList::iterate([](int x) { return x + 1; }, 0);
  const IntList oneTwo = IntList::fromRange({1, 2});
  auto nest = [](IntList xs, const std::function<IntList(const IntList&, int)>& op) {
    for (int i = 0; i < kMillion; ++i) xs = op(xs, i);
    return xs;
  };
  const int m = kMillion;
  struct Case {
    const char* name;
    std::function<IntList()> make;
    // Several cases ask for more elements than expected holds, such as 5 from a list of 3, to
    // check that the end is found through all the levels as well.
    std::size_t count;
    std::vector<int> expected;
  };
  // The results follow from the depth m: a million maps add m to each element, a million drops
  // skip m of them, and zipping with naturals adds k to element k m times, giving k + k * m, so 0,
  // m + 1 and 2 * (m + 1).
  const std::vector<Case> cases{
      {"map", [&] { return nest(naturals, [](const IntList& xs, int) { return xs.map([](int x) { return x + 1; }); }); }, 3, {m, m + 1, m + 2}},
      {"filter", [&] { return nest(naturals, [](const IntList& xs, int) { return xs.filter([](int x) { return x % 3 == 0; }); }); }, 3, {0, 3, 6}},
      {"take", [&] { return nest(naturals, [](const IntList& xs, int) { return xs.take(3); }); }, 5, {0, 1, 2}},
      {"drop", [&] { return nest(naturals, [](const IntList& xs, int) { return xs.drop(1); }); }, 2, {m, m + 1}},
      {"takeWhile", [&] { return nest(naturals, [](const IntList& xs, int) { return xs.takeWhile([](int x) { return x < 3; }); }); }, 5, {0, 1, 2}},
      {"dropWhile", [&] { return nest(naturals, [](const IntList& xs, int) { return xs.dropWhile([](int x) { return x < 2; }); }); }, 2, {2, 3}},
      {"zipWith", [&] { return nest(naturals, [&](const IntList& xs, int) { return xs.zipWith(std::plus<>(), naturals); }); }, 3, {0, m + 1, 2 * (m + 1)}},
      {"cycle", [&] { return nest(oneTwo, [](const IntList& xs, int) { return xs.cycle(); }); }, 3, {1, 2, 1}},  // every level keeps the cells read: three show the wrap
      {"append on the right", [&] { return nest(oneTwo, [](const IntList& xs, int) { return xs.take(2).append(xs); }); }, 4, {1, 2, 1, 2}},
      {"mixed", [&] {
         // A full round leaves 1, 3, 5 and so on in front, and the next one turns these back into
         // 2, 4, 6; the filter removes the appended -1. A million is 4 more than a multiple of 6,
         // so the last steps are the map, filter, take and drop, which leave 2, 4, 6.
         return nest(naturals, [](const IntList& xs, int i) {
           switch (i % 6) {
             case 0: return xs.map([](int x) { return x + 1; });
             case 1: return xs.filter([](int x) { return x % 2 == 0; });
             case 2: return xs.take(1000);
             case 3: return xs.drop(0);
             case 4: return xs.append(IntList::cons(-1, {}));
             default: return xs.map([](int x) { return x - 1; });
           }
         });
       }, 3, {2, 4, 6}},
  };
  onSmallStack([&] {
    for (const Case& c : cases) {
      // The list is built and destroyed inside the loop on the small stack, so each operation is
      // tested for freeing a million levels as well as forcing them.
      IntList xs = c.make();
      EXPECT_FALSE(xs.isEvaluated()) << c.name;
      EXPECT_EQ(xs.take(c.count).toVector(), c.expected) << c.name;
    }
  });
}

TEST(LazyList, DeepChainsKeepMemoisationAndFailures) {
  // A hundred thousand levels: far beyond what the small stack holds if forcing recursed.
  constexpr int depth = 100000;
  onSmallStack([] {
    // Each function runs once per cell however often the chain is read.
    int calls = 0;
    IntList xs = IntList::iterate([](int x) { return x + 1; }, 0);
    std::vector<IntList> levels;
    for (int i = 0; i < depth; ++i) {
      xs = xs.map([&calls](int x) { return ++calls, x; });
      // Handles are kept at levels 0, 25000, 50000 and 75000, so later reads can enter the chain
      // in the middle.
      if (i % 25000 == 0) levels.push_back(xs);
    }
    EXPECT_EQ(xs.take(2).toVector(), (std::vector<int>{0, 1}));
    EXPECT_EQ(calls, 2 * depth);
    EXPECT_EQ(xs.take(2).toVector(), (std::vector<int>{0, 1}));
    // These heads were evaluated while the top of the chain was read, so calls must not rise from
    // two elements times depth.
    for (const IntList& l : levels) EXPECT_EQ(l.head(), 0);
    EXPECT_EQ(calls, 2 * depth);

    // A failure deep in a chain is every level's failure, the same exception object.
    IntList failing = IntList::cons(1, [] () -> IntList { throw std::runtime_error("deep"); });
    // drop(1) passes the good first element, so the first cell of ys depends on the tail that
    // throws.
    IntList ys = failing.drop(1);
    for (int i = 0; i < depth; ++i) ys = i % 2 ? ys.map([](int x) { return x; }) : ys.filter([](int) { return true; });
    const void* first = nullptr;
    // The same list is read twice on purpose: the first read evaluates the chain, the second must
    // find the failure already stored.
    for (const IntList* l : {&ys, &ys}) {
      try {
        (void)l->empty();
        ADD_FAILURE();
      } catch (const std::runtime_error& e) {
        if (!first) first = &e;
        EXPECT_EQ(first, &e);
      }
    }

    // A chain that comes back to a cell under evaluation is a loop, reported at every level.
    IntList knot;
    IntList top = IntList::defer([&knot] { return knot; });
    for (int i = 0; i < 1000; ++i) top = top.map([](int x) { return x; });
    // This closes the ring: the deferred cell at the bottom now returns the map at the top, with a
    // thousand maps in between.
    knot = top;
    EXPECT_EQ(lazyFatalText([&] { (void)top.empty(); }), "<<loop>>");
    knot = {};
  });
}

TEST(LazyList, MillionPendingCellsReachedThroughThunksAreFreed) {
  onSmallStack([] {
    // An unforced list made by a million nested maps: each cell holds the previous list
    // only through its computation's captures.
    IntList xs = IntList::repeat(1);
    // Each assignment drops the named handle on the previous list, so the new cell's captured
    // source is what keeps it alive.
    for (int i = 0; i < kMillion; ++i) xs = xs.map([](int x) { return x + 1; });
    EXPECT_FALSE(xs.isEvaluated());
    // Partially forced long lists with thunk tails, dropped.
    IntList c = countdown(kMillion);
    // Element i is kMillion - i, so the last one is 1. Reaching it runs the thunk tails one after
    // another and leaves a long evaluated list to be freed when c goes out of scope.
    EXPECT_EQ(c.drop(kMillion - 1).head(), 1);
  });
}

}  // namespace
