// Assoc and Swap: every instance, both ways.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "Data/Bifunctor/Assoc.hpp"
#include "Data/Bifunctor/Swap.hpp"

using data::bifunctor::assoc::assoc;
using data::bifunctor::assoc::unassoc;
namespace sw = data::bifunctor::swap;
using platform::Either;

// These assertions fail the build if an instance is missing or if one returns a type other than
// the regrouped one the concept names.
static_assert(data::bifunctor::assoc::Assoc<platform::PairBrand>);
static_assert(data::bifunctor::assoc::Assoc<platform::EitherBrand>);
static_assert(data::bifunctor::assoc::Assoc<platform::ConstBrand2>);
static_assert(data::bifunctor::assoc::Assoc<data::tagged::TaggedBrand2>);
static_assert(data::bifunctor::swap::Swap<platform::PairBrand>);
static_assert(data::bifunctor::swap::Swap<platform::EitherBrand>);
// Const<A, B> stores only an A, so a swapped value would need a B that is not there. The assertion
// keeps Const without an instance.
static_assert(!data::bifunctor::swap::Swap<platform::ConstBrand2>);

TEST(Assoc, PairsRegroupAndComeBack) {
  const std::pair<std::pair<int, std::string>, double> x{{1, "b"}, 3.0};
  const auto y = assoc(x);
  // The const comes from the declaration of y. The pair type behind it is what assoc returns.
  static_assert(std::is_same_v<decltype(y), const std::pair<int, std::pair<std::string, double>>>);
  EXPECT_EQ(y, (std::pair<int, std::pair<std::string, double>>{1, {"b", 3.0}}));
  EXPECT_EQ(unassoc(y), x);
  // The components are moved, not copied.
  std::string big(100, 'z');
  // At 100 characters the text lives on the heap, so a move hands over the block and keeps its
  // address. A string short enough to sit inside the object would change address even when moved.
  const char* p = big.data();
  std::pair<std::pair<int, std::string>, int> nested;
  nested.first.second = std::move(big);
  // assoc takes its argument by value, so without std::move the call itself would copy the string
  // and the address check would fail.
  auto moved = assoc(std::move(nested));
  EXPECT_EQ(moved.second.first.data(), p);
}

TEST(Assoc, EitherTable) {
  using In = Either<Either<int, char>, std::string>;
  using Out = Either<int, Either<char, std::string>>;
  // The three rows are all the shapes a nested Either can have. In the middle one 'b' goes from
  // the right of the inner left to the left of the inner right.
  const std::vector<std::pair<In, Out>> rows = {
      {In::left(Either<int, char>::left(1)), Out::left(1)},
      {In::left(Either<int, char>::right('b')), Out::right(Either<char, std::string>::left('b'))},
      {In::right("c"), Out::right(Either<char, std::string>::right("c"))},
  };
  for (const auto& [in, out] : rows) {
    EXPECT_EQ(assoc(in), out);
    EXPECT_EQ(unassoc(out), in);
  }
}

TEST(Assoc, ConstAndTaggedMoveTheirOneValue) {
  // The outer braces build the outer Const and the inner ones the Const inside it. char and double
  // appear only in the type.
  const platform::Const<platform::Const<int, char>, double> c{{7}};
  const auto ca = assoc(c);
  static_assert(std::is_same_v<decltype(ca), const platform::Const<int, platform::Const<char, double>>>);
  EXPECT_EQ(ca.getConst, 7);
  EXPECT_EQ(unassoc(ca).getConst.getConst, 7);
  using data::tagged::Tagged;
  // A and B are declared but not defined, which is enough because a tag is never stored.
  struct A;
  struct B;
  // Here the first parameter is itself a Tagged type used as a tag, so the string is one level
  // deep. After assoc it is two levels deep.
  const Tagged<Tagged<A, B>, std::string> t{"v"};
  const auto ta = assoc(t);
  static_assert(std::is_same_v<decltype(ta), const Tagged<A, Tagged<B, std::string>>>);
  EXPECT_EQ(ta.unTagged.unTagged, "v");
  EXPECT_EQ(unassoc(ta).unTagged, "v");
}

TEST(Swap, EveryInstanceAndTwiceIsIdentity) {
  EXPECT_EQ(sw::swap(std::pair{1, 'x'}), (std::pair{'x', 1}));
  EXPECT_EQ(sw::swap(Either<int, char>::left(1)), (Either<char, int>::right(1)));
  EXPECT_EQ(sw::swap(Either<int, char>::right('c')), (Either<char, int>::left('c')));
  // From here each tuple length from three to seven is tried. The leading components stay in place
  // and only the last two change.
  EXPECT_EQ(sw::swap(std::tuple{1, 2, 3}), (std::tuple{1, 3, 2}));
  EXPECT_EQ(sw::swap(std::tuple{1, 2, 3, 4}), (std::tuple{1, 2, 4, 3}));
  EXPECT_EQ(sw::swap(std::tuple{1, 2, 3, 4, 5}), (std::tuple{1, 2, 3, 5, 4}));
  EXPECT_EQ(sw::swap(std::tuple{1, 2, 3, 4, 5, 6}), (std::tuple{1, 2, 3, 4, 6, 5}));
  EXPECT_EQ(sw::swap(std::tuple{1, 2, 3, 4, 5, 6, 7}), (std::tuple{1, 2, 3, 4, 5, 7, 6}));
  const auto mixed = std::tuple{std::string("a"), 2, 'c'};
  // Three different component types show that the result type is reordered too, not just the
  // values.
  static_assert(std::is_same_v<decltype(sw::swap(mixed)), std::tuple<std::string, char, int>>);
  EXPECT_EQ(sw::swap(sw::swap(mixed)), mixed);
  EXPECT_EQ(sw::swap(sw::swap(std::pair{1, 'x'})), (std::pair{1, 'x'}));
  EXPECT_EQ(sw::swap(sw::swap(Either<int, char>::left(4))), (Either<int, char>::left(4)));
}
