// HiddenYoneda's Profunctor, Strong, Choice, Closed, Traversing and Mapping instances.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "YonedaSupport.hpp"

namespace {
using V = std::vector<int>;
using O = std::optional<int>;
}  // namespace

// Mapping is asserted alone here; the test below exercises the other classes through their own
// functions.
static_assert(pf::Mapping<yo::YonedaBrand<FA>>);

TEST(Yoneda, ClassInstances) {
  auto y = hiddenLift(inc);
  // The first function runs before y and the second after it: "abc" has length 3, y makes it 4,
  // and to_string gives "4".
  EXPECT_EQ(yo::extractYoneda(pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, y))("abc"), "4");
  EXPECT_EQ(yo::extractYoneda(pf::first_<S>(y))({1, "k"}), (std::pair<int, S>(2, "k")));
  EXPECT_EQ(yo::extractYoneda(pf::second_<S>(y))({"k", 1}), (std::pair<S, int>("k", 2)));
  // left_ acts on Left values only, so a Right must come through untouched; the next line has
  // right_ act on a Right.
  EXPECT_EQ(yo::extractYoneda(pf::left_<S>(y))(platform::Either<int, S>::right("r")).fromRight(), "r");
  EXPECT_EQ(yo::extractYoneda(pf::right_<S>(y))(platform::Either<S, int>::right(1)).fromRight(), 2);
  // closed turns y into a map between functions from S: the argument yields 2 for "ab", and y then
  // makes it 3.
  EXPECT_EQ(yo::extractYoneda(cl::closed<S>(y))([](S s) { return int(s.size()); })("ab"), 3);
  EXPECT_EQ(yo::extractYoneda(pf::traversePrime<platform::VectorBrand>(y))(V{1, 2}), (V{2, 3}));
  EXPECT_EQ(yo::extractYoneda(pf::wander<V>(pf::traversing::Traverse{}, y))(V{1}), V{2});
  EXPECT_EQ(yo::extractYoneda(pf::map_<platform::OptionalBrand>(y))(O(1)), O(2));
  EXPECT_EQ(yo::extractYoneda(pf::roam<V>(pf::mapping::Fmap{}, y))(V{4}), V{5});
}
