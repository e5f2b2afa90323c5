/*
 * Exercises SmallArray and SmallMutableArray: handle sharing, freezing and thawing with and
 * without a copy, shrinking, slot-by-slot construction, range copies and error texts. Most
 * lifetime checks store CountedSlot, whose static counters the fixture resets before a test and
 * inspects after it. Pointer and identity comparisons tell shared storage from copied storage, and
 * fatalText turns a failed check into a string to compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/SmallArray.hpp"
#include "Failures.hpp"

namespace {
using platform_test::fatalText;
using platform::SmallArray;
using platform::SmallMutableArray;

// Counts live objects, so that leaks and double destruction show.
struct CountedSlot {
  static inline int live = 0;
  // Kept apart from live so that a test can zero it midway and count just the destructions of the
  // next step.
  static inline int destroyed = 0;
  int v;
  explicit CountedSlot(int x) : v(x) { ++live; }
  CountedSlot(const CountedSlot& o) : v(o.v) { ++live; }
  // Assignment replaces a value inside an existing object, so neither counter moves.
  CountedSlot& operator=(const CountedSlot&) = default;
  ~CountedSlot() {
    --live;
    ++destroyed;
  }
};

class SmallArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { CountedSlot::live = CountedSlot::destroyed = 0; }
  // Runs after the locals of the test body are gone, so a slot still alive here was leaked, and a
  // negative count means one was destroyed twice.
  void TearDown() override { EXPECT_EQ(CountedSlot::live, 0); }
};


TEST_F(SmallArrayTest, IdentityAndUniqueness) {
  auto a = SmallArray<int>::filled(3, 7);
  EXPECT_TRUE(a.unique());
  {
    SmallArray<int> b = a;
    EXPECT_TRUE(sameArray(a, b));
    EXPECT_FALSE(a.unique());
    EXPECT_FALSE(b.unique());
    EXPECT_EQ(a.useCount(), 2u);
  }
  EXPECT_TRUE(a.unique());
  auto c = platform::copy(a);
  EXPECT_FALSE(sameArray(a, c));
  EXPECT_EQ(a, c);  // equal elements, distinct arrays
  SmallArray<int> moved = std::move(c);
  EXPECT_TRUE(moved.unique());
  // Uniqueness means exactly one handle on an array, so an empty handle is not unique either.
  EXPECT_FALSE(c.unique());  // a moved-from handle holds nothing
  EXPECT_EQ(c.size(), 0u);
  // Two allocations of size zero are still two arrays.
  EXPECT_FALSE(sameArray(SmallArray<int>::filled(0, 1), SmallArray<int>::filled(0, 1)));
}

TEST_F(SmallArrayTest, FreezeAndThawWithoutCopying) {
  auto m = SmallMutableArray<CountedSlot>::filled(4, CountedSlot(1));
  CountedSlot* data = m.data();
  const void* id = m.identity();
  m.write(2, CountedSlot(5));
  // The handle is moved in, and the same allocation comes back as an immutable array: address,
  // identity and elements stay, and no slot is copied.
  auto a = platform::unsafeFreeze(std::move(m));
  EXPECT_EQ(a.data(), data);
  EXPECT_EQ(a.identity(), id);
  EXPECT_TRUE(a.unique());
  EXPECT_EQ(a[2].v, 5);
  auto m2 = platform::unsafeThaw(std::move(a));
  EXPECT_EQ(m2.data(), data);
  EXPECT_EQ(CountedSlot::live, 4);

  // The copying forms copy.
  auto frozen = platform::freeze(m2, 1, 2);
  // The range starts at slot 1 and takes two, so frozen holds 1 and 5. Writing 9 to slot 2 of m2
  // afterwards must not reach it.
  EXPECT_NE(frozen.data(), data);
  ASSERT_EQ(frozen.size(), 2u);
  EXPECT_EQ(frozen[1].v, 5);
  m2.write(2, CountedSlot(9));
  EXPECT_EQ(frozen[1].v, 5);
  auto thawed = platform::thaw(frozen);
  thawed.write(0, CountedSlot(3));
  EXPECT_EQ(frozen[0].v, 1);
}

TEST_F(SmallArrayTest, MutableHandlesShareWrites) {
  auto m = SmallMutableArray<std::string>::filled(2, "x");
  auto alias = m;
  alias.write(1, std::string("y"));
  EXPECT_EQ(m.read(1), "y");
  // Mutable arrays compare by identity: an alias is equal, while a separate array with the same
  // contents is not.
  EXPECT_EQ(m, alias);
  EXPECT_NE(m, SmallMutableArray<std::string>::filled(2, "x"));
}

TEST_F(SmallArrayTest, ShrinkInPlace) {
  auto m = SmallMutableArray<CountedSlot>::filled(5, CountedSlot(0));
  // Filling already destroyed the temporary prototype, so the count restarts here to see the three
  // slots cut off by shrink alone.
  CountedSlot::destroyed = 0;
  CountedSlot* data = m.data();
  auto alias = m;
  m.shrink(2);
  EXPECT_EQ(CountedSlot::destroyed, 3);
  EXPECT_EQ(CountedSlot::live, 2);
  EXPECT_EQ(m.data(), data);
  EXPECT_EQ(alias.size(), 2u);  // every handle sees the new size
  // Shrinking to the current size is allowed and destroys nothing.
  m.shrink(2);
  EXPECT_EQ(CountedSlot::destroyed, 3);
  auto a = platform::unsafeFreeze(std::move(m));
  EXPECT_EQ(a.size(), 2u);
  // The alias still refers to the array after m was frozen, and a request for 3 slots fails
  // against the reduced size of 2, not the original 5.
  EXPECT_EQ(fatalText([&] { alias.shrink(3); }), "shrinkSmallMutableArray: index 3 out of bounds for size 2");
}

TEST_F(SmallArrayTest, UninitialisedSlotsAreConstructedInOrder) {
  auto m = SmallMutableArray<CountedSlot>::uninitialized(3);
  EXPECT_EQ(m.constructed(), 0u);
  EXPECT_EQ(CountedSlot::live, 0);
  // Writing to the first unconstructed slot constructs it; construct then fills the slot after it.
  m.write(0, CountedSlot(10));
  m.construct(11);
  EXPECT_EQ(m.constructed(), 2u);
  EXPECT_EQ(fatalText([&] { (void)m.read(2); }), "readSmallArray: slot 2 not constructed (2 constructed)");
  // The failed freeze must leave the array with m: the assignment further down still finds two
  // constructed slots to destroy.
  EXPECT_EQ(fatalText([&] { platform::SmallArray<CountedSlot> a = platform::unsafeFreeze(std::move(m)); }),
            "unsafeFreezeSmallArray: slot 2 not constructed (2 constructed)");
  // Dropping a partly constructed array destroys exactly the constructed slots.
  CountedSlot::destroyed = 0;
  m = SmallMutableArray<CountedSlot>();
  EXPECT_EQ(CountedSlot::destroyed, 2);
}

TEST_F(SmallArrayTest, CheckedErrors) {
  auto a = SmallArray<int>{1, 2, 3};
  auto m = platform::thaw(a);
  struct Case {
    std::function<void()> run;
    std::string text;
  };
  // The SIZE_MAX rows guard against wraparound: offset SIZE_MAX plus count 2 would wrap to 1 and
  // pass a check that simply adds them.
  std::vector<Case> cases = {
      {[&] { (void)a.at(3); }, "indexSmallArray: index 3 out of bounds for size 3"},
      {[&] { (void)m.read(5); }, "readSmallArray: index 5 out of bounds for size 3"},
      {[&] { m.write(3, 0); }, "writeSmallArray: index 3 out of bounds for size 3"},
      {[&] { (void)platform::copy(a, 2, 2); }, "cloneSmallArray: range of 2 from 2 out of bounds for size 3"},
      {[&] { (void)platform::copy(a, SIZE_MAX, 2); }, "cloneSmallArray: range of 2 from 18446744073709551615 out of bounds for size 3"},
      {[&] { (void)platform::thaw(a, 1, SIZE_MAX); }, "thawSmallArray: range of 18446744073709551615 from 1 out of bounds for size 3"},
      {[&] { platform::copyInto(m, 2, a, 0, 2); }, "copySmallArray: range of 2 from 2 out of bounds for size 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(fatalText(c.run), c.text);
  EXPECT_EQ(m.read(0), 1);
  // The element count fits in size_t but the byte count does not, and this must end in bad_alloc
  // rather than a wrapped, too small allocation.
  EXPECT_THROW((void)SmallArray<int>::filled(SIZE_MAX / 2, 0), std::bad_alloc);
}

TEST_F(SmallArrayTest, CopyRangesAndIteration) {
  auto a = SmallArray<int>::generate(6, [](std::size_t i) { return static_cast<int>(i * i); });
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 1, 4, 9, 16, 25}));
  auto mid = platform::copy(a, 2, 3);
  EXPECT_EQ(std::vector<int>(mid.begin(), mid.end()), (std::vector<int>{4, 9, 16}));
  // A start equal to the size is valid when the count is zero.
  EXPECT_EQ(platform::copy(a, 6, 0).size(), 0u);
  // A range without a known size is read once.
  auto odd = SmallArray<int>::fromRange(std::views::iota(0, 7) | std::views::filter([](int i) { return i % 2 == 1; }));
  EXPECT_EQ(std::vector<int>(odd.begin(), odd.end()), (std::vector<int>{1, 3, 5}));

  // Overlapping moves within one mutable array, both directions.
  auto m = platform::thaw(a);
  // Arguments are destination, its offset, source, its offset and count. Slots 0 to 3 move up by
  // one, so copying upwards would overwrite slot 1 before reading it; the next call shifts down
  // and needs the opposite direction.
  platform::copyInto(m, 1, m, 0, 4);
  EXPECT_EQ(std::vector<int>(m.begin(), m.end()), (std::vector<int>{0, 0, 1, 4, 9, 25}));
  platform::copyInto(m, 0, m, 2, 4);
  EXPECT_EQ(std::vector<int>(m.begin(), m.end()), (std::vector<int>{1, 4, 9, 25, 9, 25}));

  // Copying into an uninitialised array constructs the slots.
  auto dst = SmallMutableArray<int>::uninitialized(3);
  // Slots 3 to 5 of the squares are 9, 16 and 25.
  platform::copyInto(dst, 0, a, 3, 3);
  EXPECT_TRUE(dst.fullyConstructed());
  EXPECT_EQ(platform::unsafeFreeze(std::move(dst)), (SmallArray<int>{9, 16, 25}));
}

// Throws on its third copy.
struct Thrower {
  static inline int copies = 0;
  int v;
  explicit Thrower(int x) : v(x) {}
  Thrower(const Thrower& o) : v(o.v) {
    // Throwing inside the constructor means this object never came to life and its destructor does
    // not run; the two copies before it must be destroyed by the array code.
    if (++copies == 3) throw std::runtime_error("copy");
  }
};

TEST_F(SmallArrayTest, ThrowingConstructionReleasesWhatWasBuilt) {
  // The counter is static and would otherwise carry over from an earlier run in the same process.
  Thrower::copies = 0;
  EXPECT_THROW((void)SmallArray<Thrower>::filled(5, Thrower(1)), std::runtime_error);
  // ASan reports a leak if the allocation or the two built slots were kept.
}

TEST_F(SmallArrayTest, MillionElements) {
  auto big = SmallArray<CountedSlot>::filled(1000000, CountedSlot(2));
  // The prototype is gone by the end of the previous statement, so just the array's slots remain.
  EXPECT_EQ(CountedSlot::live, 1000000);
}
}  // namespace
