// Keyed, Apply, Alt, Plus, Bind and Extend instances of boxed vectors against the list instances on the same
// elements; hashing of the four vector kinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Key.hpp"
#include "Data/Rowkin/Keyed.hpp"

namespace {
using Int = std::int64_t;
using platform::Vector;
namespace k = data::key;

// Copies a vector's elements out in order, so that a result can be compared by value with a
// std::vector, whichever array or slice it views.
template <class T> std::vector<T> list(const Vector<T>& v) { return std::vector<T>(v.begin(), v.end()); }

TEST(VectorKeyed, AgreesWithTheListInstances) {
  const std::vector<Int> xs{5, 6, 7}, ys{1, 2, 3, 4, 5};
  const Vector<Int> v(xs), w(ys);
  // The factor 100 keeps key and value in separate decimal places: key 1 with value 6 gives 106,
  // so swapped arguments or a shifted key change the number.
  auto h = [](Int i, Int x) { return i * 100 + x; };
  EXPECT_EQ(list(k::mapWithKey(h, v)), k::mapWithKey(h, xs));
  auto h3 = [](Int i, Int x, Int y) { return i * 100 + x * 10 + y; };
  // The inputs have 3 and 5 elements, so agreement here also covers stopping at the shorter one.
  EXPECT_EQ(list(k::zipWithKey(h3, v, w)), k::zipWithKey(h3, xs, ys));
  EXPECT_EQ(k::zip(v, w).size(), 3u);
  EXPECT_TRUE(k::zip(v, Vector<Int>()).empty());
  // 0 and 2 are the first and last valid keys of three elements; -1 and 3 lie just outside on
  // either side.
  for (Int key : {Int{-1}, Int{0}, Int{2}, Int{3}}) EXPECT_EQ(k::lookup(key, v), k::lookup(key, xs)) << key;
  EXPECT_EQ(k::lookup(Int{0}, Vector<Int>()), std::nullopt);
  EXPECT_EQ(k::index(v, Int{1}), 6);
  // Out of range, index throws where lookup gives nullopt.
  EXPECT_THROW((void)k::index(v, Int{3}), std::out_of_range);
  auto twice = [](Int x) { return 2 * x; };
  EXPECT_EQ(list(k::adjust(twice, Int{1}, v)), k::adjust(twice, Int{1}, xs));
  const Vector<Int> same = k::adjust(twice, Int{9}, v);
  EXPECT_EQ(same.data(), v.data());  // out of range: the very same vector
  EXPECT_EQ(list(k::replace(Int{0}, Int{9}, v)), (std::vector<Int>{9, 6, 7}));
  // The message is checked as well as the type, so the exception is caught by hand; FAIL covers
  // the case where nothing is thrown.
  try {
    (void)k::replace(Int{3}, Int{9}, v);
    FAIL() << "replace out of range returned";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Vector::update: index 3 out of range for size 3");
  }
  EXPECT_EQ(k::toKeyedList(v), k::toKeyedList(xs));
  auto m = [](Int i, Int x) { return std::to_string(i) + ":" + std::to_string(x) + ";"; };
  EXPECT_EQ(k::foldMapWithKey(m, v), k::foldMapWithKey(m, xs));
  EXPECT_EQ(k::foldMapWithKey(m, Vector<Int>()), "");
  // Multiplying the accumulator by 10 makes the visiting order visible. From the right over 5, 6,
  // 7 it runs 9, 97, 975; the left fold below runs 5, 57, 579.
  auto r = [](Int i, Int x, Int acc) { return acc * 10 + i + x; };
  EXPECT_EQ(k::foldrWithKey(r, Int{0}, v), k::foldrWithKey(r, Int{0}, xs));
  auto l = [](Int acc, Int i, Int x) { return acc * 10 + i + x; };
  EXPECT_EQ(k::foldlWithKey(l, Int{0}, v), k::foldlWithKey(l, Int{0}, xs));
  // Each element offers two choices, its key or its value, so three elements give 2 × 2 × 2 = 8
  // combinations, whose order is compared too.
  auto t = [](Int i, Int x) { return std::vector<Int>{i, x}; };
  auto tv = k::traverseWithKey(t, v);
  auto tl = k::traverseWithKey(t, xs);
  ASSERT_EQ(tv.size(), tl.size());
  // The outer elements have different types, Vector against std::vector, hence the comparison one
  // by one; the ASSERT on the sizes keeps tl[i] in range.
  for (std::size_t i = 0; i < tv.size(); ++i) EXPECT_EQ(list(tv[i]), tl[i]);
  // A slice is keyed from 0.
  EXPECT_EQ(k::toKeyedList(w.slice(2, 2)), (std::vector<std::pair<Int, Int>>{{0, 3}, {1, 4}}));
}

TEST(VectorApply, RowMajorProducts) {
  const Vector<std::string> fs(std::vector<std::string>{"f", "g"}), as(std::vector<std::string>{"a", "b"});
  // Concatenation is not commutative, so both the argument order and the order of the pairs show
  // in the result.
  auto ap = platform::liftF2([](const std::string& f, const std::string& a) { return f + a; }, fs, as);
  EXPECT_EQ(list(ap), (std::vector<std::string>{"fa", "fb", "ga", "gb"}));
  const Vector<Int> three(std::vector<Int>{1, 2, 3});
  // The right operand is repeated whole for each of the three left elements; apFLeft below instead
  // repeats each left element three times in a row.
  EXPECT_EQ(list(platform::apFRight(three, Vector<std::string>(std::vector<std::string>{"a", "b"}))),
            (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
  EXPECT_EQ(list(platform::apFLeft(as, three)), (std::vector<std::string>{"a", "a", "a", "b", "b", "b"}));
  EXPECT_TRUE(platform::liftF2([](Int a, Int b) { return a + b; }, three, Vector<Int>()).empty());
}

TEST(VectorChoiceBindExtend, AltPlusBindExtend) {
  const Vector<Int> v{1, 2, 3}, w{4};
  EXPECT_EQ(list(platform::altF(v, w)), (std::vector<Int>{1, 2, 3, 4}));
  // zeroF is the identity of altF: putting it in front of w leaves w's single element.
  EXPECT_EQ(list(platform::altF(platform::zeroF<platform::BoxedVectorBrand, Int>(), w)), (std::vector<Int>{4}));
  EXPECT_TRUE((platform::zeroF<platform::BoxedVectorBrand, Int>().empty()));
  // >>- against the list monad on the same elements; chunks of differing sizes, some empty.
  auto f = [](Int x) { return Vector<Int>(std::vector<Int>(static_cast<std::size_t>(x - 1), x)); };
  // The chunk for x has x - 1 copies: none for 1, {2} for 2 and {3, 3} for 3.
  EXPECT_EQ(list(platform::bindF(v, f)), (std::vector<Int>{2, 3, 3}));
  EXPECT_EQ(list(platform::joinF(Vector<Vector<Int>>{v, Vector<Int>(), w})), (std::vector<Int>{1, 2, 3, 4}));
  // Tails from each position, the first the vector itself, the rest views of its array.
  const auto d = platform::duplicated(v);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].data(), v.data());
  EXPECT_EQ(d[2].data(), v.data() + 2);
  EXPECT_EQ(list(d[1]), (std::vector<Int>{2, 3}));
  // The function receives the whole tail at each position, so the sizes count down from 3.
  EXPECT_EQ(list(platform::extended([](const Vector<Int>& t) { return t.size(); }, v)), (std::vector<std::size_t>{3, 2, 1}));
  EXPECT_TRUE(platform::duplicated(Vector<Int>()).empty());
  // some and many: finite only for the empty vector.
  EXPECT_TRUE(platform::someF(Vector<Int>()).empty());
  // many of an empty vector still has one result, the empty sequence, whereas some has none.
  const auto m = platform::manyF(Vector<Int>());
  ASSERT_EQ(m.size(), 1u);
  EXPECT_TRUE(m[0].empty());
  // Gives the text of the FatalError, or "no failure" when act returns, so that a missing failure
  // shows up as a plain string mismatch.
  auto fatalText = [](auto&& act) -> std::string {
    try {
      act();
    } catch (const platform::FatalError& e) {
      return e.what();
    }
    return "no failure";
  };
  EXPECT_EQ(fatalText([&] { (void)platform::someF(w); }), "some: a non-empty vector has no finite result");
  EXPECT_EQ(fatalText([&] { (void)platform::manyF(w); }), "many: a non-empty vector has no finite result");
}

TEST(VectorHashing, ElementsThenCount) {
  const std::vector<Int> xs{1, 2, 3};
  // Zero, a negative and the default salt; the four vector kinds must agree with the list under
  // each.
  for (std::int64_t s : {std::int64_t{0}, std::int64_t{-7}, platform::defaultSalt}) {
    const Int expected = platform::hashWithSalt(s, xs);  // the list's rule: elements, then the count
    EXPECT_EQ(platform::hashWithSalt(s, Vector<Int>(xs)), expected);
    EXPECT_EQ(platform::hashWithSalt(s, platform::UnboxedVector<Int>{1, 2, 3}), expected);
    EXPECT_EQ(platform::hashWithSalt(s, platform::StorableVector<Int>{1, 2, 3}), expected);
    EXPECT_EQ(platform::hashWithSalt(s, platform::PrimVector<Int>{1, 2, 3}), expected);
    // With no elements, just the count 0 is mixed into the salt.
    EXPECT_EQ(platform::hashWithSalt(s, Vector<Int>()), platform::hashWord(s, 0));
  }
  EXPECT_EQ(platform::hash(Vector<Int>(xs)), platform::hashWithSalt(platform::defaultSalt, Vector<Int>(xs)));
  // A slice hashes by its own elements.
  const Vector<Int> longer(std::vector<Int>{9, 9, 1, 2, 3});
  EXPECT_EQ(platform::hashWithSalt(5, longer.slice(2, 3)), platform::hashWithSalt(5, Vector<Int>(xs)));
  // Swapping two elements must change the hash: the order counts, not just the contents.
  EXPECT_NE(platform::hashWithSalt(5, Vector<Int>(std::vector<Int>{2, 1, 3})), platform::hashWithSalt(5, Vector<Int>(xs)));
  auto h = [](std::int64_t s, Int x) { return s * 31 + x; };
  // Traced from salt 1: 32, then 994, then 30817, and last the count 3 through hashWord.
  EXPECT_EQ(platform::liftHashWithSalt(h, 1, Vector<Int>(xs)), platform::hashWord(((1 * 31 + 1) * 31 + 2) * 31 + 3, 3));
}

}  // namespace
