/*
 * Exercises the boxed array module through its public operations: creation, checked access,
 * copying, list building, comparison, text forms, folds, functor and monad operations, traversal,
 * deep evaluation and reflection. Most tests build small arrays with the ints helper, run one
 * operation and compare the result as a plain vector, so a wrong element shows directly. Expected
 * failures are run through failureOf, which gives back the message text to compare. Two further
 * properties are checked beside the values: whether an empty result is the shared array without
 * storage, and whether lazy elements were evaluated. The last test also streams the small,
 * primitive and byte arrays.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

#include "Bottom.hpp"
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Failures.hpp"
#include "Platform/Either.hpp"
#include "Platform/Lazy.hpp"

namespace arr = data::primitive::array;
using arr::Array;
using arr::MutableArray;
using platform::Lazy;
using platform::Ordering;

namespace {

using primitive_test::failureOf;

// Fixes the element type to 64-bit integers, so that literals such as {1, 2} do not produce an
// array of int. An empty list is accepted and gives an empty array.
Array<std::int64_t> ints(std::initializer_list<std::int64_t> xs) { return arr::arrayFromList(xs); }
// Copies the elements out so that expectations use vector equality. A fault in the array's own
// operator== therefore cannot hide a wrong element in the tests that use this helper.
std::vector<std::int64_t> elems(const Array<std::int64_t>& a) { return std::vector<std::int64_t>(a.begin(), a.end()); }
// The shared empty array is the one array without storage.
template <class T> bool isShared(const Array<T>& a) { return a.rep().identity() == nullptr; }

using primitive_test::bottom;

}  // namespace

TEST(Array, CreationAccessAndIdentity) {
  // Each of the three slots starts as 7, so after the single write to slot 1 the frozen contents
  // must be 7, 9, 7.
  MutableArray<std::int64_t> m = arr::newArray<std::int64_t>(3, 7);
  EXPECT_EQ(arr::sizeofMutableArray(m), 3);
  arr::writeArray(m, 1, 9);
  EXPECT_EQ(arr::readArray(m, 0), 7);
  EXPECT_EQ(arr::readArray(m, 1), 9);
  // Freezing comes after the last write to m: this freeze makes no copy, so a later write through
  // m would show in a.
  Array<std::int64_t> a = arr::unsafeFreezeArray(m);
  EXPECT_EQ(elems(a), (std::vector<std::int64_t>{7, 9, 7}));
  EXPECT_EQ(arr::indexArray(a, 2), 7);
  // This form wraps the element in a one-element tuple, hence the std::get<0>.
  EXPECT_EQ(std::get<0>(arr::indexArrayUU(a, 1)), 9);
  // The same read delivered inside an optional, the carrier being chosen by the brand argument.
  EXPECT_EQ(arr::indexArrayM<platform::OptionalBrand>(a, 1), std::optional<std::int64_t>(9));

  EXPECT_TRUE(arr::sameMutableArray(m, m));
  // Sameness is identity and not content: two separately created mutable arrays differ even when
  // both have no elements. This contrasts with frozen empty arrays, which can share the
  // storage-free one.
  EXPECT_FALSE(arr::sameMutableArray(arr::newArray<std::int64_t>(0, 0), arr::newArray<std::int64_t>(0, 0)));
  EXPECT_EQ(arr::sizeofArray(arr::emptyArray<int>()), 0);
  EXPECT_TRUE(isShared(arr::emptyArray<int>()));
  EXPECT_EQ(arr::emptyArrayU<int>().identity(), nullptr);
}

// Table of calls that must be refused, each with its full message. The message names the operation
// called, so the table also catches a check that reports under another operation's name.
TEST(Array, EveryIndexSizeAndRangeIsChecked) {
  auto a = ints({1, 2, 3});
  // Both arrays have three elements, which makes 3 the first invalid index and 2 + 2 the smallest
  // overrun from offset 2.
  auto m = arr::newArray<std::int64_t>(3, 0);
  const std::string oob = ": index out of bounds";
  // The call is held as a function because it throws: it must run inside failureOf and not while
  // the table is being built. The lambdas capture a and m by reference, which is sound as both
  // outlive the loop.
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string text;
  };
  // Some rows aim at the arithmetic of the checks. With offset INT64_MAX and count 2, computing
  // offset + count would overflow, so the range test has to avoid that sum. In the stimes row
  // INT64_MAX times 3 elements likewise does not fit in 64 bits.
  const Case cases[] = {
      {"newArray -1", [] { arr::newArray<int>(-1, 0); }, "Data.Primitive.Array.newArray: negative size"},
      {"newArray huge", [] { arr::newArray<int>(std::int64_t{1} << 60, 0); }, "Data.Primitive.Array.newArray: size too large"},
      {"read -1", [&] { arr::readArray(m, -1); }, "Data.Primitive.Array.readArray" + oob},
      {"read 3", [&] { arr::readArray(m, 3); }, "Data.Primitive.Array.readArray" + oob},
      {"write 3", [&] { arr::writeArray(m, 3, 1); }, "Data.Primitive.Array.writeArray" + oob},
      {"index 3", [&] { arr::indexArray(a, 3); }, "Data.Primitive.Array.indexArray" + oob},
      {"index## -1", [&] { arr::indexArrayUU(a, -1); }, "Data.Primitive.Array.indexArray##" + oob},
      {"indexM 9", [&] { arr::indexArrayM<platform::OptionalBrand>(a, 9); }, "Data.Primitive.Array.indexArrayM" + oob},
      {"freeze 2+2", [&] { arr::freezeArray(m, 2, 2); }, "Data.Primitive.Array.freezeArray" + oob},
      {"thaw -1", [&] { arr::thawArray(a, -1, 1); }, "Data.Primitive.Array.thawArray" + oob},
      {"clone count -1", [&] { arr::cloneArray(a, 0, -1); }, "Data.Primitive.Array.cloneArray" + oob},
      {"cloneMutable 4", [&] { arr::cloneMutableArray(m, 0, 4); }, "Data.Primitive.Array.cloneMutableArray" + oob},
      {"copy dst", [&] { arr::copyArray(m, 2, a, 0, 2); }, "Data.Primitive.Array.copyArray" + oob},
      {"copy src", [&] { arr::copyArray(m, 0, a, 2, 2); }, "Data.Primitive.Array.copyArray" + oob},
      {"copy offset overflow", [&] { arr::copyArray(m, INT64_MAX, a, 0, 2); }, "Data.Primitive.Array.copyArray" + oob},
      {"copyMutable", [&] { arr::copyMutableArray(m, 0, m, 1, 3); }, "Data.Primitive.Array.copyMutableArray" + oob},
      {"stimes product", [&] { platform::stimes(INT64_MAX, a); }, "Data.Primitive.Array.stimes: size too large"},
      {"liftA2 product",
       [] {
         // The inputs hold 2^18 and 2^19 one-byte elements, so they are cheap to build, but their
         // product is 2^37 results.
         auto xs = arr::newArray<std::uint8_t>(std::int64_t{1} << 18, 0);
         auto ys = arr::newArray<std::uint8_t>(std::int64_t{1} << 19, 0);
         // Each result takes 4096 bytes, so the total would be 2^37 * 2^12 = 2^49 bytes. The
         // element count alone fits easily in 64 bits; the refusal has to take the size of the
         // result type into account.
         platform::liftA2([](std::uint8_t, std::uint8_t) { return std::array<char, 4096>{}; }, arr::unsafeFreezeArray(xs),
                          arr::unsafeFreezeArray(ys));
       },
       "Data.Primitive.Array.liftA2: size too large"},
  };
  // The label is streamed into the expectation so that a failing row can be told from the others.
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.run), c.text) << c.what;
}

TEST(Array, FailuresCarryTheModuleCallSite) {
  try {
    // The list has one element where two are promised, so this call must throw. Reaching FAIL()
    // means that it returned normally.
    arr::arrayFromListN(2, {1});
    FAIL();
  } catch (const platform::FatalError& e) {
    // An assertion and not an expectation, since the next line reads entry 0 and must not run on
    // an empty stack.
    ASSERT_EQ(e.callStack().entries().size(), 1u);
    const platform::SrcLoc& l = e.callStack().entries()[0];
    EXPECT_EQ(l.module, "Data.Primitive.Array");
    EXPECT_EQ(l.file, "./Data/Primitive/Array");
    // Line and column are compared as exact numbers, so they must change together with the
    // location that the array module records for this failure.
    EXPECT_EQ(l.line, 373);
    EXPECT_EQ(l.startColumn, 19);
  }
}

TEST(Array, FreezeThawCloneAndCopy) {
  auto m = arr::newArray<std::int64_t>(4, 0);
  for (int i = 0; i < 4; ++i) arr::writeArray(m, i, i);
  // Offset 1 and count 2 select the elements 1 and 2. This is taken before the write of 10 below,
  // which must not reach it.
  Array<std::int64_t> copy = arr::freezeArray(m, 1, 2);
  // Shares storage with m, so the same write does show here: slot 1 turns from 1 into 10.
  Array<std::int64_t> view = arr::unsafeFreezeArray(m);
  arr::writeArray(m, 1, 10);
  EXPECT_EQ(elems(copy), (std::vector<std::int64_t>{1, 2}));  // a copy: later writes do not show
  EXPECT_EQ(elems(view), (std::vector<std::int64_t>{0, 10, 2, 3}));

  auto a = ints({5, 6, 7});
  // A copy of the elements 6 and 7. Slot 0 of t corresponds to slot 1 of a, and writing 60 there
  // must leave a unchanged.
  auto t = arr::thawArray(a, 1, 2);
  arr::writeArray(t, 0, 60);
  EXPECT_EQ(elems(a), (std::vector<std::int64_t>{5, 6, 7}));
  // No copy this time: writing through shared changes the supposedly immutable a, whose first
  // element becomes 50. The clone checks below therefore read the modified array, though only its
  // untouched elements.
  auto shared = arr::unsafeThawArray(a);
  arr::writeArray(shared, 0, 50);
  EXPECT_EQ(elems(a), (std::vector<std::int64_t>{50, 6, 7}));
  EXPECT_EQ(elems(arr::cloneArray(a, 1, 2)), (std::vector<std::int64_t>{6, 7}));
  // An offset equal to the size is valid as long as the count is zero.
  EXPECT_TRUE(arr::cloneArray(a, 3, 0).empty());

  // Overlapping copies within one array come out as if through a temporary, both ways, also
  // from a frozen view of the destination.
  auto o = arr::thawArray(ints({0, 1, 2, 3, 4}), 0, 5);
  // The destination starts one past the source. A plain ascending loop would read slots it had
  // already overwritten and give 0, 0, 0, 0, 4 in place of 0, 0, 1, 2, 4.
  arr::copyMutableArray(o, 1, o, 0, 3);
  EXPECT_EQ(elems(arr::freezeArray(o, 0, 5)), (std::vector<std::int64_t>{0, 0, 1, 2, 4}));
  // The opposite overlap, from slots 2 to 4 down to 0 to 2. Here a descending loop would go wrong:
  // slot 2 becomes 4 first, and slot 0 would then receive that 4 instead of 1.
  arr::copyMutableArray(o, 0, o, 2, 3);
  EXPECT_EQ(elems(arr::freezeArray(o, 0, 5)), (std::vector<std::int64_t>{1, 2, 4, 2, 4}));
  // Source and destination have different types but the same storage, so the overlap must be
  // noticed here too. An ascending loop would end with 1 in slot 4, because slot 2 had already
  // been replaced.
  arr::copyArray(o, 2, arr::unsafeFreezeArray(o), 0, 3);
  EXPECT_EQ(elems(arr::unsafeFreezeArray(o)), (std::vector<std::int64_t>{1, 2, 1, 2, 4}));
}

// Covers building from lists with and without a stated length, and which elements each builder
// evaluates.
TEST(Array, ListBuilders) {
  const std::string less = "Data.Primitive.Array.fromListN: list length less than specified size";
  const std::string greater = "Data.Primitive.Array.fromListN: list length greater than specified size";
  struct Case {
    std::int64_t n;
    std::vector<std::int64_t> xs;
    std::string expected;  // the elements shown, or the failure
  };
  // A count of zero gives an empty array whatever the list holds. A negative count is reported as
  // a length mismatch: an empty list counts as too short and a non-empty one as too long. A huge
  // count with one element is also a short list here, not the size failure that newArray reports.
  const Case cases[] = {
      {0, {1, 2}, "[]"}, {2, {1, 2}, "[1,2]"}, {3, {1, 2}, less}, {2, {1, 2, 3}, greater},
      {-1, {}, less},    {-1, {1}, greater},   {std::int64_t{1} << 60, {1}, less},
  };
  for (const auto& c : cases) {
    std::string got;
    // failureOf returns "no failure" when the call completes, in which case got holds the shown
    // array. One column of expected text can so serve both outcomes.
    std::string f = failureOf([&] { got = platform::show(arr::arrayFromListN(c.n, c.xs)); });
    EXPECT_EQ(f == "no failure" ? got : f, c.expected) << c.n;
  }
  // An endless list: the count is exceeded on reaching its (n + 1)-th cell, whose element is
  // never pulled.
  std::int64_t pulled = 0;
  // The transform runs when an element is dereferenced and not when the iterator advances, so
  // pulled counts the elements actually read.
  auto endless = std::views::iota(std::int64_t{0}) | std::views::transform([&](std::int64_t x) { ++pulled; return x; });
  EXPECT_EQ(failureOf([&] { arr::arrayFromListN(2, endless); }), greater);
  // Two elements are stored and the third position is only reached, not read. A builder that read
  // before comparing the count would leave 3 here.
  EXPECT_EQ(pulled, 2);
  // This call has to finish although the list has no end, so a zero count must be answered without
  // walking the list.
  EXPECT_TRUE(isShared(arr::arrayFromListN(0, endless)));
  EXPECT_TRUE(isShared(arr::arrayFromList(std::vector<int>{})));

  // Elements are stored as they are: an unevaluated element fails only when forced.
  auto lazy = arr::arrayFromList({bottom("boom"), Lazy<std::int64_t>(2)});
  // Fetching the element must not force it; a forced first element would fail with "boom" at this
  // point.
  EXPECT_FALSE(std::get<0>(arr::indexArrayUU(lazy, 0)).isEvaluated());
  EXPECT_EQ(arr::indexArray(lazy, 1).force(), 2);
  EXPECT_EQ(failureOf([&] { arr::indexArray(lazy, 0).force(); }), "boom");

  // unsafeArrayFromListN': the further elements evaluated, the first not; slots past the list
  // keep the first; a list that is too long is cut at the array's end.
  auto y = bottom("y");
  auto p = Lazy<std::int64_t>::defer([] { return std::int64_t{5}; });
  // Three slots, first value y, and one further element p. Slot 0 holds y unevaluated, slot 1
  // holds p already evaluated, and slot 2, which the list does not reach, still refers to the same
  // lazy cell as y.
  auto u = arr::unsafeArrayFromListN_(3, y, std::vector<Lazy<std::int64_t>>{p});
  EXPECT_FALSE(arr::indexArray(u, 0).isEvaluated());
  EXPECT_TRUE(arr::indexArray(u, 1).isEvaluated());
  EXPECT_TRUE(arr::indexArray(u, 2).sameCell(y));
  // The first value takes one of the two slots, leaving room for the 2 only; 3 and 4 are dropped
  // without a failure.
  EXPECT_EQ(elems(arr::unsafeArrayFromListN_<std::int64_t>(2, 1, {2, 3, 4})), (std::vector<std::int64_t>{1, 2}));
  // With no slots even the first value is dropped.
  EXPECT_TRUE(isShared(arr::unsafeArrayFromListN_<std::int64_t>(0, 1, {2})));
}

TEST(Array, CreateRunMapAndTraverseP) {
  bool ran = false;
  // For size zero the filling function is not called, as there is no storage that it could write
  // to.
  auto none = arr::createArray<std::int64_t>(0, 1, [&](const MutableArray<std::int64_t>&) { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(isShared(none));
  // Slots that the function leaves alone keep the initial value 1, so only slot 2 changes.
  auto made = arr::createArray<std::int64_t>(3, 1, [](const MutableArray<std::int64_t>& m) { arr::writeArray(m, 2, 5); });
  EXPECT_EQ(elems(made), (std::vector<std::int64_t>{1, 1, 5}));
  auto run = arr::runArray([] { return arr::newArray<std::int64_t>(2, 4); });
  EXPECT_EQ(elems(run), (std::vector<std::int64_t>{4, 4}));

  // mapArray' evaluates every result while building; fmap stores them as they are.
  auto xs = arr::arrayFromList({Lazy<std::int64_t>(1), Lazy<std::int64_t>(2)});
  // Returns a deferred computation: calling it is harmless, and the failure for element 2 happens
  // only when the result is forced.
  auto failing = [](const Lazy<std::int64_t>& x) {
    return Lazy<std::int64_t>::defer([x]() -> std::int64_t {
      if (x.force() == 2) platform::fatal("two");
      return x.force();
    });
  };
  // The same function gives a failure here and none under fmap below, which separates the
  // evaluating map from the lazy one.
  EXPECT_EQ(failureOf([&] { arr::mapArray_(failing, xs); }), "two");
  auto lazyMapped = platform::fmap(failing, xs);
  EXPECT_FALSE(arr::indexArray(lazyMapped, 1).isEvaluated());
  EXPECT_TRUE(arr::indexArray(arr::mapArray_([](const Lazy<std::int64_t>& x) { return x; }, xs), 0).isEvaluated());
  EXPECT_TRUE(isShared(arr::mapArray_([](int x) { return x; }, arr::emptyArray<int>())));

  std::vector<std::int64_t> order;
  // The function has a visible effect, the push into order, so the order of calls is part of the
  // contract: index order, not value order.
  auto traversed = arr::traverseArrayP([&](std::int64_t x) { order.push_back(x); return x * 10; }, ints({3, 1, 2}));
  EXPECT_EQ(order, (std::vector<std::int64_t>{3, 1, 2}));
  EXPECT_EQ(elems(traversed), (std::vector<std::int64_t>{30, 10, 20}));
  bool called = false;
  auto none2 = arr::traverseArrayP([&](std::int64_t x) { called = true; return x; }, arr::emptyArray<std::int64_t>());
  EXPECT_FALSE(called);
  EXPECT_TRUE(none2.empty());
  // Unlike createArray and mapArray_, this traversal returns a newly allocated array even when
  // there are no elements.
  EXPECT_FALSE(isShared(none2));
}

TEST(Array, EqualityAndOrder) {
  struct Case {
    std::vector<std::int64_t> a, b;
    Ordering order;
  };
  // Order is lexicographic, with length deciding only after a common prefix: {1,2} comes before
  // {1,2,0}, but after {1,1,5} because 2 > 1 at index 1 although it is shorter.
  const Case cases[] = {
      {{1, 2}, {1, 2, 0}, Ordering::LT}, {{1, 2}, {1, 1, 5}, Ordering::GT}, {{}, {0}, Ordering::LT},
      {{}, {}, Ordering::EQ},            {{3}, {3}, Ordering::EQ},          {{2, 0}, {1, 9}, Ordering::GT},
  };
  // The six relations are checked against the same expected order, so an operator that disagrees
  // with compare is caught.
  for (const auto& c : cases) {
    auto a = arr::arrayFromList(c.a), b = arr::arrayFromList(c.b);
    EXPECT_EQ(compare(a, b), c.order);
    EXPECT_EQ(a == b, c.order == Ordering::EQ);
    EXPECT_EQ(a < b, c.order == Ordering::LT);
    EXPECT_EQ(a <= b, c.order != Ordering::GT);
    EXPECT_EQ(a > b, c.order == Ordering::GT);
    EXPECT_EQ(a >= b, c.order != Ordering::LT);
  }
  // Sizes first, then the elements from the last to the first.
  std::vector<std::int64_t> seen;
  // Records the left element of each comparison, which makes the order and the number of calls
  // visible.
  auto eq = [&](std::int64_t x, std::int64_t y) { seen.push_back(x); return x == y; };
  EXPECT_FALSE(arr::arrayLiftEq(eq, ints({1, 2}), ints({1, 2, 3})));
  EXPECT_TRUE(seen.empty());
  // 3 and 2 match, then 9 differs from 1. The mismatch was put in front so that the comparison has
  // to visit every element.
  EXPECT_FALSE(arr::arrayLiftEq(eq, ints({9, 2, 3}), ints({1, 2, 3})));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{3, 2, 9}));
  // The two arrays may have different element types, as the supplied function alone decides
  // equality.
  EXPECT_TRUE(platform::liftEq([](std::int64_t x, const std::string& s) { return std::to_string(x) == s; }, ints({1, 2}),
                               arr::arrayFromList({std::string("1"), std::string("2")})));
  // The function is deliberately reversed, so GT for 1 against 2 shows that it is used instead of
  // the elements' own order.
  EXPECT_EQ(platform::liftCompare([](std::int64_t x, std::int64_t y) { return x < y ? Ordering::GT : (x == y ? Ordering::EQ : Ordering::LT); }, ints({1}), ints({2})),
            Ordering::GT);

  auto m = arr::newArray<int>(1, 0);
  // Copying the handle copies a reference, so both name one array. The last expectation compares
  // arrays of equal content and still expects them to differ.
  auto m2 = m;
  EXPECT_TRUE(m == m2);
  EXPECT_FALSE(m == arr::newArray<int>(1, 0));
}

TEST(Array, TextForms) {
  struct Case {
    int prec;
    std::string shown;
    std::string expected;
  };
  std::string s11;
  // Precedence 11 is the level of a function argument, where a constructor application would need
  // parentheses. The list form must appear without them.
  platform::showsPrec(11, ints({1, 2, 3}), s11);
  std::string chars11;
  // Arrays of characters are shown as string literals, and this also holds when they are empty, as
  // the check against two quotes shows.
  platform::showsPrec(11, arr::arrayFromList({U'a', U'b'}), chars11);
  EXPECT_EQ(s11, "[1,2,3]");
  EXPECT_EQ(platform::show(ints({-1, 2})), "[-1,2]");
  EXPECT_EQ(platform::show(arr::emptyArray<std::int64_t>()), "[]");
  EXPECT_EQ(chars11, "\"ab\"");
  EXPECT_EQ(platform::show(arr::emptyArray<char32_t>()), "\"\"");
  std::string list;
  platform::showList(std::vector<Array<std::int64_t>>{ints({1}), ints({})}, list);
  EXPECT_EQ(list, "[[1],[]]");
  std::string lifted;
  // The element function would write x, but the whole-list function is the one that must be used,
  // giving the size in angle brackets.
  platform::liftShowsPrec([](int, std::int64_t, std::string& o) { o += "x"; },
                          [](const auto& xs, std::string& o) { o += "<" + std::to_string(std::size(xs)) + ">"; }, 11,
                          ints({1, 2}), lifted);
  EXPECT_EQ(lifted, "<2>");
}

TEST(Array, Reading) {
  const std::string less = "Data.Primitive.Array.fromListN: list length less than specified size";
  struct Case {
    std::string input;
    int prec;
    std::optional<std::vector<std::int64_t>> expected;
  };
  // The bare list form reads at any precedence. The fromList forms are applications: they read up
  // to precedence 10 and need parentheses at 11. Names are matched as whole, case-sensitive
  // tokens, so fromListN2, fromListx and FromList do not parse.
  const Case cases[] = {
      {"[1,2]", 0, std::vector<std::int64_t>{1, 2}},
      {" [1, 2] ", 11, std::vector<std::int64_t>{1, 2}},
      {"fromList [1,2]", 0, std::vector<std::int64_t>{1, 2}},
      {"fromList [1,2]", 10, std::vector<std::int64_t>{1, 2}},
      {"fromList [1,2]", 11, std::nullopt},
      {"(fromList [1,2])", 11, std::vector<std::int64_t>{1, 2}},
      {"((fromListN 2 [1,2]))", 11, std::vector<std::int64_t>{1, 2}},
      {"fromListN 2 [1,2]", 0, std::vector<std::int64_t>{1, 2}},
      {"fromListN2 [1,2]", 0, std::nullopt},
      {"fromListx [1,2]", 0, std::nullopt},
      {"FromList [1,2]", 0, std::nullopt},
      {"fromList []", 0, std::vector<std::int64_t>{}},
      {"[]", 0, std::vector<std::int64_t>{}},
  };
  for (const auto& c : cases) {
    // Reading yields a list of possible parses, each with its unread rest. Only a parse that
    // leaves nothing but spaces counts; if there is none, got stays empty and matches nullopt.
    auto rs = platform::readPrecToS(platform::readPrec<Array<std::int64_t>>(), c.prec, c.input);
    std::optional<std::vector<std::int64_t>> got;
    for (auto& [a, rest] : rs)
      if (rest.find_first_not_of(' ') == std::string_view::npos) got = elems(a);
    EXPECT_EQ(got, c.expected) << c.input << " at " << c.prec;
  }
  // The text is well formed but its count is wrong. That surfaces as the builder's own failure,
  // not as text that cannot be read.
  EXPECT_EQ(failureOf([] { platform::read<Array<std::int64_t>>("fromListN 3 [1,2]"); }), less);
  EXPECT_EQ(failureOf([] { platform::read<Array<std::int64_t>>("fromListN 1 [1,2]"); }),
            "Data.Primitive.Array.fromListN: list length greater than specified size");
  EXPECT_EQ(platform::read<Array<char32_t>>("\"ab\""), arr::arrayFromList({U'a', U'b'}));
  // Booleans read through std::vector<bool>, whose elements are proxies.
  EXPECT_EQ(platform::read<Array<bool>>("[True,False,True]"), arr::arrayFromList({true, false, true}));
  // Both element forms may be mixed inside an outer list.
  EXPECT_EQ(platform::read<std::vector<Array<std::int64_t>>>("[[1],fromList [2,3]]"),
            (std::vector<Array<std::int64_t>>{ints({1}), ints({2, 3})}));
  // A round trip of what show writes.
  auto a = ints({-5, 0, 7});
  EXPECT_EQ(platform::read<Array<std::int64_t>>(platform::show(a)), a);
}

TEST(Array, Folds) {
  auto a = ints({1, 2, 3, 4});
  auto e = arr::emptyArray<std::int64_t>();
  // The end value shows the direction: the right fold leaves z at the end, the left fold below
  // leaves it at the front.
  EXPECT_EQ(platform::foldr([](std::int64_t x, std::string acc) { return std::to_string(x) + acc; }, std::string("z"), a), "1234z");
  EXPECT_EQ(platform::foldl([](std::string acc, std::int64_t x) { return acc + std::to_string(x); }, std::string("z"), a), "z1234");
  // Subtraction is not associative, so it tells the groupings apart: 1 - (2 - (3 - 4)) = -2 here,
  // and ((1 - 2) - 3) - 4 = -8 for the left fold.
  EXPECT_EQ(platform::foldr1([](std::int64_t x, std::int64_t y) { return x - y; }, a), -2);
  EXPECT_EQ(platform::foldl1([](std::int64_t x, std::int64_t y) { return x - y; }, a), -8);
  EXPECT_EQ(platform::sum(a), 10);
  EXPECT_EQ(platform::product(a), 24);
  // Sum and product have a neutral element and so accept an empty array; the operations in the
  // table below have none and must fail.
  EXPECT_EQ(platform::sum(e), 0);
  EXPECT_EQ(platform::product(e), 1);
  EXPECT_EQ(platform::maximum(ints({3, 9, 2})), 9);
  EXPECT_EQ(platform::minimum(ints({3, 1, 2})), 1);
  EXPECT_EQ(platform::length(a), 4);
  EXPECT_TRUE(platform::null(e));
  EXPECT_EQ(platform::toList(a), (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(platform::foldMap([](std::int64_t x) { return std::to_string(x); }, a), "1234");

  struct Case {
    const char* what;
    std::function<void()> run;
    std::string text;
  };
  const Case cases[] = {
      {"foldr1", [&] { platform::foldr1([](std::int64_t x, std::int64_t) { return x; }, e); }, "Data.Primitive.Array.foldr1: empty array"},
      {"foldl1", [&] { platform::foldl1([](std::int64_t x, std::int64_t) { return x; }, e); }, "Data.Primitive.Array.foldl1: empty array"},
      {"maximum", [&] { platform::maximum(e); }, "Data.Primitive.Array.maximum: empty array"},
      {"minimum", [&] { platform::minimum(e); }, "Data.Primitive.Array.minimum: empty array"},
  };
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.run), c.text) << c.what;

  // elem stops at the first match; the element after it is never compared.
  struct Probe {
    // A value whose comparison fails loudly when either side is poisoned, so that an unwanted
    // comparison becomes an error and not just wasted work.
    std::int64_t v;
    bool poison;
    bool operator==(const Probe& o) const {
      if (poison || o.poison) platform::fatal("compared");
      return v == o.v;
    }
  };
  // Only the last element is poisoned. The search below must stop at index 1 before reaching it.
  // The equality check must meet it first: a front-to-back comparison would see 1 against 0 and
  // return false without failing.
  auto probes = arr::arrayFromList({Probe{1, false}, Probe{2, false}, Probe{3, true}});
  EXPECT_TRUE(platform::elem(Probe{2, false}, probes));
  // Equal-size arrays compare their last elements first.
  EXPECT_EQ(failureOf([&] { (void)(probes == arr::arrayFromList({Probe{0, false}, Probe{2, false}, Probe{3, false}})); }), "compared");

  // A lazy right fold stops where the function stops forcing.
  auto big = platform::foldr([](std::int64_t x, Lazy<bool> rest) { return x > 2 || *rest; }, Lazy<bool>(false), a);
  // For 1 and 2 the test x > 2 is false and the rest is forced; 3 settles the result, so the
  // remainder is not forced.
  EXPECT_TRUE(big.force());
}

TEST(Array, FunctorApplicativeMonad) {
  auto xs = ints({1, 2});
  auto ys = ints({10, 20, 30});
  auto e = arr::emptyArray<std::int64_t>();
  auto plus = [](std::int64_t x, std::int64_t y) { return x + y; };
  // The left array varies slowest: 1 is combined with 10, 20 and 30 before 2 is.
  EXPECT_EQ(elems(platform::liftA2(plus, xs, ys)), (std::vector<std::int64_t>{11, 21, 31, 12, 22, 32}));
  std::vector<std::function<std::int64_t(std::int64_t)>> fv{[](std::int64_t x) { return x + 1; }, [](std::int64_t x) { return x * 2; }};
  // Functions follow the same rule: the first one is applied to all values before the second one
  // starts.
  EXPECT_EQ(elems(platform::ap(arr::arrayFromList(fv), ys)), (std::vector<std::int64_t>{11, 21, 31, 20, 40, 60}));
  EXPECT_EQ(elems(platform::apRight(xs, ys)), (std::vector<std::int64_t>{10, 20, 30, 10, 20, 30}));
  EXPECT_EQ(elems(platform::apLeft(xs, ys)), (std::vector<std::int64_t>{1, 1, 1, 2, 2, 2}));
  // One empty operand makes the product empty, and the result must be the shared array rather than
  // a fresh allocation. The following lines demand the same of the related operations.
  EXPECT_TRUE(isShared(platform::liftA2(plus, xs, e)));
  EXPECT_TRUE(isShared(platform::apRight(e, ys)));
  EXPECT_TRUE(isShared(platform::apLeft(xs, e)));
  EXPECT_TRUE(isShared(platform::fmap([](std::int64_t x) { return x; }, e)));
  EXPECT_TRUE(isShared(platform::replaceAll(std::int64_t{1}, e)));
  EXPECT_EQ(elems(platform::replaceAll(std::int64_t{7}, xs)), (std::vector<std::int64_t>{7, 7}));
  auto p1 = platform::pure<arr::ArrayBrand>(std::int64_t{5});
  auto p2 = platform::pure<arr::ArrayBrand>(std::int64_t{5});
  EXPECT_EQ(elems(p1), (std::vector<std::int64_t>{5}));
  // Each call allocates its own array. Both are still alive here, so the differing identities
  // cannot come from reused storage.
  EXPECT_NE(p1.rep().identity(), p2.rep().identity());

  // Bind applies k from the last element to the first and concatenates in element order.
  std::vector<std::int64_t> calls;
  // Even elements yield nothing and odd ones yield two elements, so the pieces differ in length
  // and the concatenation has to track its position.
  auto k = [&](std::int64_t x) {
    calls.push_back(x);
    return x % 2 == 0 ? arr::emptyArray<std::int64_t>() : ints({x, x * 100});
  };
  EXPECT_EQ(elems(platform::bind(ints({1, 2, 3}), k)), (std::vector<std::int64_t>{1, 100, 3, 300}));
  EXPECT_EQ(calls, (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_TRUE(isShared(platform::bind(ints({2, 4}), k)));
  // The function would fail for 3 and for 1. The message "k 3" shows that the last element is
  // processed first.
  EXPECT_EQ(failureOf([] {
              platform::bind(ints({1, 2, 3}), [](std::int64_t x) -> Array<std::int64_t> {
                if (x != 2) platform::fatal("k " + std::to_string(x));
                return ints({});
              });
            }),
            "k 3");
  EXPECT_EQ(elems(platform::then(xs, ys)), elems(platform::apRight(xs, ys)));
}

TEST(Array, AlternativeZipFailAndFix) {
  auto xs = ints({1, 2, 3});
  auto ys = ints({4, 5, 6, 7, 8});
  auto e = arr::emptyArray<std::int64_t>();
  // The alternative of two arrays is concatenation, not a choice of the first non-empty one.
  EXPECT_EQ(elems(platform::alt(xs, ys)), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(isShared(platform::alt(e, e)));
  EXPECT_TRUE(isShared(platform::empty<arr::ArrayBrand, int>()));
  EXPECT_TRUE(isShared(platform::mzero<arr::ArrayBrand, int>()));
  EXPECT_EQ(elems(platform::mplus(xs, e)), elems(xs));
  // The message is dropped: failing is just the empty array.
  EXPECT_TRUE(isShared(platform::fail<arr::ArrayBrand, int>("any message")));

  EXPECT_TRUE(isShared(arr::some(e)));
  // Repeating nothing still has one outcome, the empty sequence. The result therefore has one
  // element, which is itself an empty array.
  auto m = arr::many(e);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_TRUE(arr::indexArray(m, 0).empty());
  // With a non-empty array the repetition would not end, so both operations report a failure
  // instead of looping.
  EXPECT_EQ(failureOf([&] { arr::some(xs); }), "Data.Primitive.Array.some: infinite arrays are not well defined");
  EXPECT_EQ(failureOf([&] { arr::many(xs); }), "Data.Primitive.Array.many: infinite arrays are not well defined");

  // Zipping stops at the shorter input, so 7 and 8 have no partner and are lost; unzipping below
  // gives back only 4, 5, 6.
  auto z = platform::mzip(xs, ys);
  ASSERT_EQ(z.size(), 3u);
  EXPECT_EQ(arr::indexArray(z, 2), (std::pair<std::int64_t, std::int64_t>{3, 6}));
  EXPECT_EQ(elems(platform::mzipWith([](std::int64_t a, std::int64_t b) { return a * b; }, xs, ys)),
            (std::vector<std::int64_t>{4, 10, 18}));
  auto [as, bs] = platform::munzip(z);
  EXPECT_EQ(elems(as), elems(xs));
  EXPECT_EQ(elems(bs), (std::vector<std::int64_t>{4, 5, 6}));
  auto [ea, eb] = platform::munzip(arr::emptyArray<std::pair<int, int>>());
  EXPECT_TRUE(ea.empty() && eb.empty());
  EXPECT_FALSE(isShared(ea));  // munzip always allocates

  // mfix: element i is the fixed point of v -> element i of f(v).
  using L = Lazy<std::int64_t>;
  // Slot 0 is a plain value, slot 1 depends on its own final value, and slot 2 is deferred but
  // independent. A faulty slot must not spoil the others.
  auto f = [](const L& self) {
    return arr::arrayFromList({L(1), L::defer([self] { return self.force() + 0; }), L::defer([] { return std::int64_t{3}; })});
  };
  auto fixed = platform::mfix<std::int64_t>(f);
  ASSERT_EQ(fixed.size(), 3u);
  EXPECT_EQ(arr::indexArray(fixed, 0).force(), 1);
  EXPECT_EQ(arr::indexArray(fixed, 2).force(), 3);
  // Slot 1 is x = x: forcing it is the thunk forcing itself.
  EXPECT_EQ(failureOf([&] { arr::indexArray(fixed, 1).force(); }), "<<loop>>");
  // Here the function needs its argument to decide the length of the array, before any element
  // exists. That cannot be resolved and must give this message.
  EXPECT_EQ(failureOf([] {
              platform::mfix<std::int64_t>([](const L& self) { return arr::arrayFromListN(self.force(), std::vector<L>{}); });
            }),
            "mfix for Data.Primitive.Array applied to strict function.");
  // A function that ignores its argument and returns no elements is fine.
  EXPECT_TRUE(isShared(platform::mfix<std::int64_t>([](const L&) { return arr::emptyArray<L>(); })));
}

TEST(Array, SemigroupMonoidAndIsList) {
  auto a = ints({1, 2});
  EXPECT_EQ(elems(platform::stimes(3, a)), (std::vector<std::int64_t>{1, 2, 1, 2, 1, 2}));
  EXPECT_TRUE(isShared(platform::stimes(0, a)));
  EXPECT_TRUE(isShared(platform::stimes(5, arr::emptyArray<std::int64_t>())));
  // Zero is a valid multiplier and gives the shared empty array; a negative one is refused.
  EXPECT_EQ(failureOf([&] { platform::stimes(-1, a); }), "Data.Primitive.Array.stimes: negative multiplier");
  // The multiplier may be of a narrow unsigned type as well.
  EXPECT_EQ(elems(platform::stimes(std::uint8_t{2}, a)), (std::vector<std::int64_t>{1, 2, 1, 2}));
  EXPECT_EQ(elems(platform::sappend(a, ints({3}))), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(elems(platform::mconcat(std::vector<Array<std::int64_t>>{a, ints({}), ints({9})})),
            (std::vector<std::int64_t>{1, 2, 9}));
  EXPECT_TRUE(isShared(platform::mconcat(std::vector<Array<std::int64_t>>{})));
  // The result is the shared array even when the list itself is not empty but each of its arrays
  // is.
  EXPECT_TRUE(isShared(platform::mconcat(std::vector<Array<std::int64_t>>{ints({}), ints({})})));
  EXPECT_EQ(elems(platform::sconcat(platform::NonEmpty<Array<std::int64_t>>{a, {ints({3})}})), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_TRUE(isShared(platform::mempty<Array<std::int64_t>>()));

  auto l = platform::fromList<Array<std::int64_t>>({4, 5});
  EXPECT_EQ(elems(l), (std::vector<std::int64_t>{4, 5}));
  EXPECT_EQ(platform::islist::toList(l), (std::vector<std::int64_t>{4, 5}));
  EXPECT_EQ(failureOf([] { platform::fromListN<Array<std::int64_t>>(1, {4, 5}); }),
            "Data.Primitive.Array.fromListN: list length greater than specified size");
}

TEST(Array, Traversals) {
  auto a = ints({1, 2, 3});
  // Gives no result for odd numbers above 2. Hence {1, 2} succeeds as {2, 4}, while the 3 in {1,
  // 2, 3} makes the whole traversal empty.
  auto half = [](std::int64_t x) -> std::optional<std::int64_t> {
    if (x % 2 != 0 && x > 2) return std::nullopt;
    return x * 2;
  };
  auto r = platform::traverse(half, ints({1, 2}));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(elems(*r), (std::vector<std::int64_t>{2, 4}));
  EXPECT_FALSE(platform::traverse(half, a).has_value());
  // With no elements there is nothing to fail, so the optional holds a value: the shared empty
  // array.
  auto re = platform::traverse(half, arr::emptyArray<std::int64_t>());
  ASSERT_TRUE(re.has_value());
  EXPECT_TRUE(isShared(*re));
  // In the list applicative: two results each gives four arrays, element 0 varying slowest.
  auto two = [](std::int64_t x) { return std::vector<std::int64_t>{x, -x}; };
  // The results are {1,2}, {1,-2}, {-1,2}, {-1,-2}. Entries 1 and 2 are the ones that would swap
  // if the last element varied slowest.
  auto all = arr::traverseArray(two, ints({1, 2}));
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(elems(all[1]), (std::vector<std::int64_t>{1, -2}));
  EXPECT_EQ(elems(all[2]), (std::vector<std::int64_t>{-1, 2}));
  // Effects in index order.
  std::vector<std::int64_t> order;
  auto seen = platform::traverse([&](std::int64_t x) { order.push_back(x); return platform::Identity<std::int64_t>{x}; }, ints({3, 1, 2}));
  EXPECT_EQ(order, (std::vector<std::int64_t>{3, 1, 2}));
  EXPECT_EQ(elems(seen.runIdentity), (std::vector<std::int64_t>{3, 1, 2}));
  // The elements already are optionals, so sequencing turns the array of optionals into an
  // optional array.
  auto seq = platform::sequenceA(arr::arrayFromList({std::optional<int>(1), std::optional<int>(2)}));
  ASSERT_TRUE(seq.has_value());
  EXPECT_EQ(arr::indexArray(*seq, 1), 2);
}

TEST(Array, DeepEvaluation) {
  auto ok = arr::arrayFromList({Lazy<std::int64_t>::defer([] { return std::int64_t{1}; })});
  // The evaluation happens in the stored cell, so it can be observed afterwards through the array
  // itself.
  platform::rnf(ok);
  EXPECT_TRUE(arr::indexArray(ok, 0).isEvaluated());
  auto bad = arr::arrayFromList({Lazy<std::int64_t>(1), bottom("deep")});
  // The first element is already evaluated, so the failure has to come from going on to the
  // second.
  EXPECT_EQ(failureOf([&] { platform::rnf(bad); }), "deep");
  platform::rnf(arr::emptyArray<Lazy<std::int64_t>>());
  std::vector<std::int64_t> visited;
  platform::liftRnf([&](std::int64_t x) { visited.push_back(x); }, ints({1, 2}));
  EXPECT_EQ(visited, (std::vector<std::int64_t>{1, 2}));
}

TEST(Array, Reflection) {
  using I = platform::DataInstance<Array<std::int64_t>>;
  auto a = ints({1, 2, 3});
  EXPECT_EQ(platform::showConstr(platform::toConstr(a)), "fromList");
  EXPECT_EQ(platform::showConstr(platform::toConstr(arr::emptyArray<std::int64_t>())), "fromList");
  EXPECT_EQ(platform::dataTypeName(platform::dataTypeOf(a)), "Data.Primitive.Array.Array");
  EXPECT_EQ(platform::maxConstrIndex(platform::dataTypeOf(a)), 1);
  EXPECT_EQ(platform::constrIndex(arr::fromListConstr()), 1);
  // Repeated requests must give the same data type object, not merely an equal description.
  EXPECT_TRUE(platform::dataTypeOf(a).identity() == arr::arrayDataType().identity());

  // For reflection the array has a single child, the list of all its elements. The query therefore
  // runs once and returns one size, 3, and not one answer per element.
  auto q = I::gmapQ([](const std::vector<std::int64_t>& xs) { return xs.size(); }, a);
  EXPECT_EQ(q, (std::vector<std::size_t>{3}));
  // The transformation receives the element list as a whole and may change its length; the array
  // is rebuilt from the result.
  auto dropped = I::gmapT([](std::vector<std::int64_t> xs) { xs.pop_back(); return xs; }, a);
  EXPECT_EQ(elems(dropped), (std::vector<std::int64_t>{1, 2}));
  // 4 * 10 + 3 = 43. With just one child the left and right folds must agree.
  EXPECT_EQ(I::gmapQl([](int r, std::size_t n) { return r * 10 + static_cast<int>(n); }, 4, [](const auto& xs) { return xs.size(); }, a), 43);
  EXPECT_EQ(I::gmapQr([](std::size_t n, int r) { return r * 10 + static_cast<int>(n); }, 4, [](const auto& xs) { return xs.size(); }, a), 43);
  EXPECT_EQ(I::gmapQi(0, [](const auto& xs) { return xs.size(); }, a), 3u);
  // Index 0 is the only child, so index 1 is already out of range.
  EXPECT_EQ(failureOf([&] { I::gmapQi(1, [](const auto& xs) { return xs.size(); }, a); }), "Maybe.fromJust: Nothing");
  auto m = I::gmapM([](const std::vector<std::int64_t>& xs) { return std::optional<std::vector<std::int64_t>>(xs); }, a);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(*m, a);
  // gfoldl presents the constructor applied to its one field, the element list.
  auto rebuilt = I::gfoldl([](auto con, const std::vector<std::int64_t>& xs) { return con(xs); }, [](auto con) { return con; }, a);
  EXPECT_EQ(rebuilt, a);
  auto made = I::gunfold([](auto con) { return con(std::vector<std::int64_t>{7}); }, [](auto con) { return con; }, arr::fromListConstr());
  EXPECT_EQ(elems(made), (std::vector<std::int64_t>{7}));
  // A foreign type whose second constructor has index 2, while the array type has one constructor.
  // Building an array from it must be refused.
  auto other = platform::DataType::algebraic("Other", {platform::ConstrSpec{"A"}, platform::ConstrSpec{"B"}});
  EXPECT_EQ(failureOf([&] { I::gunfold([](auto con) { return con(std::vector<std::int64_t>{}); }, [](auto con) { return con; },
                                     platform::indexConstr(other, 2)); }),
            "gunfold");

  using MI = platform::DataInstance<MutableArray<std::int64_t>>;
  // Mutable arrays are opaque to reflection: the type is not algebraic, asking for a constructor
  // fails, queries find no children, and transformations hand back the same array.
  auto mut = arr::newArray<std::int64_t>(1, 0);
  EXPECT_EQ(platform::dataTypeName(platform::dataTypeOf(mut)), "Data.Primitive.Array.MutableArray");
  EXPECT_FALSE(platform::isAlgType(platform::dataTypeOf(mut)));
  EXPECT_EQ(failureOf([&] { platform::toConstr(mut); }), "toConstr");
  EXPECT_TRUE(MI::gmapQ([](const auto&) { return 1; }, mut).empty());
  EXPECT_TRUE(MI::gmapT([](const auto& x) { return x; }, mut) == mut);
  // With no children to combine, the fold returns its starting value 5.
  EXPECT_EQ(MI::gmapQl([](int, int) { return 0; }, 5, [](const auto&) { return 1; }, mut), 5);
  // The array applicative makes the result visible: one element holding the untouched array here,
  // and none for gmapMp below, which requires at least one successful change.
  auto kept = MI::gmapM<arr::ArrayBrand>([](const auto& x) { return x; }, mut);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(arr::indexArray(kept, 0) == mut);
  EXPECT_TRUE(MI::gmapMp<arr::ArrayBrand>([](const auto& x) { return x; }, mut).empty());
  // The only child fails to transform, so the whole operation has no result.
  auto none = I::gmapMp([](const std::vector<std::int64_t>&) { return std::optional<std::vector<std::int64_t>>(); }, a);
  EXPECT_FALSE(none.has_value());

  EXPECT_EQ(platform::typeName<Array<std::int64_t>>(), "Data.Primitive.Array.Array");
  // The 64-bit integer is rendered under the name Int.
  EXPECT_EQ(platform::showTypeRep<Array<std::int64_t>>(), "Array Int");
}

TEST(Array, MillionElements) {
  const std::int64_t n = 1'000'000;
  // Large enough to expose an implementation that recurses once per element, since it would need a
  // million nested calls.
  auto a = arr::arrayFromList(std::views::iota(std::int64_t{0}, n));
  EXPECT_EQ(arr::sizeofArray(a), n);
  // The sum is 499,999,500,000, which exceeds 32 bits and so also needs the 64-bit accumulator.
  EXPECT_EQ(platform::foldl([](std::int64_t acc, std::int64_t x) { return acc + x; }, std::int64_t{0}, a), n * (n - 1) / 2);
  // Keeps the even numbers by returning a one-element or an empty array for each, leaving 500,000
  // elements from a million small arrays.
  auto b = platform::bind(a, [](std::int64_t x) { return x % 2 == 0 ? platform::pure<arr::ArrayBrand>(x) : arr::emptyArray<std::int64_t>(); });
  EXPECT_EQ(arr::sizeofArray(b), n / 2);
  EXPECT_EQ(compare(a, a), Ordering::EQ);
}

// Every array kind with a text form writes it to a stream, found from its own namespace.
TEST(ArrayText, StreamOutput) {
  std::ostringstream os;
  // The byte array must print 0 and 255 as numbers, although streaming a std::uint8_t directly
  // would write characters, and the character array prints as a quoted string.
  os << ints({1, -2}) << ' ' << data::primitive::smallarray::smallArrayFromList({U'h', U'i'}) << ' '
     << data::primitive::primarray::primArrayFromList<std::int32_t>({-3}) << ' '
     << data::primitive::bytearray::byteArrayFromList<std::uint8_t>({0, 255});
  EXPECT_EQ(os.str(), "[1,-2] \"hi\" [-3] [0,255]");
}
