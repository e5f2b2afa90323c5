/*
 * Checks the immutable vectors, their mutable builders and the byte-level storage operations under
 * them. The three flat kinds run through the same typed tests, since they differ in layout but
 * share behaviour, and the boxed Vector has tests of its own. Slices and adopted buffers are
 * checked by comparing addresses, which shows that storage is shared and not copied. The storable
 * tests also cover memory owned elsewhere and element types that bring their own readers.
 */
#include "Platform/Vector.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ranges>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Error.hpp"

namespace {

using platform::PrimVector;
using platform::StorableVector;
using platform::UnboxedVector;
using platform::Vector;

// An empty fixture: the typed tests take the vector kind from TypeParam, so adding a type to Kinds
// runs them all for it.
template <class V>
class ContiguousKinds : public ::testing::Test {};
using Kinds = ::testing::Types<UnboxedVector<std::int32_t>, StorableVector<std::int32_t>, PrimVector<std::int32_t>>;
TYPED_TEST_SUITE(ContiguousKinds, Kinds);

// Construction, slicing, iteration, equality and the text form behave alike for every kind.
TYPED_TEST(ContiguousKinds, BuildSliceIterateCompare) {
  using V = TypeParam;
  const V v{1, 2, 3, 4, 5};
  EXPECT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v.at(4), 5);
  const V s = v.slice(1, 3);
  EXPECT_EQ(s, (V{2, 3, 4}));
  // The offset counts elements from the start of the shared storage, so here the slice begins 4
  // bytes into it.
  EXPECT_EQ(s.offset(), 1u);
  EXPECT_EQ(s.bytes(), v.bytes() + sizeof(std::int32_t));  // shares storage
  EXPECT_EQ(std::vector<std::int32_t>(s.begin(), s.end()), (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_EQ(v.take(2), (V{1, 2}));
  // Dropping more than there is gives an empty vector, whereas slice throws when out of range.
  EXPECT_EQ(v.drop(9), V{});
  EXPECT_NE(v, s);
  EXPECT_EQ(platform::show(s), "[2,3,4]");
  EXPECT_EQ(platform::show(V{}), "[]");
  // From any range, also one without a size.
  std::list<int> xs{7, 8};
  EXPECT_EQ(V(xs), (V{7, 8}));
  EXPECT_EQ(V(std::views::iota(0, 3)), (V{0, 1, 2}));
  static_assert(std::ranges::random_access_range<V>);
  // Bools from a range without a size.
  std::list<bool> flags{true, false, true};
  EXPECT_EQ(UnboxedVector<bool>(flags | std::views::filter([](bool) { return true; })),
            (UnboxedVector<bool>{true, false, true}));
}

TYPED_TEST(ContiguousKinds, CheckedAccess) {
  using V = TypeParam;
  const V v{1, 2, 3};
  // The error messages start with the layout's own name, so the expected texts are built from it.
  const std::string kind = TypeParam::Layout::name;
  struct Case {
    // Holds the call back until it runs inside the try block below.
    std::function<void()> run;
    std::string message;
  };
  // An offset beyond the size is refused even for length 0, and a slice checks indexes against its
  // own size: index 2 fails in the slice of 2 although the parent has 3 elements.
  const std::vector<Case> cases = {
      {[&] { (void)v.at(3); }, kind + "::at: index 3 out of range for size 3"},
      {[&] { (void)v.slice(2, 2); }, kind + "::slice: offset 2 length 2 out of range for size 3"},
      {[&] { (void)v.slice(4, 0); }, kind + "::slice: offset 4 length 0 out of range for size 3"},
      {[&] { (void)v.slice(1, 2).at(2); }, kind + "::at: index 2 out of range for size 2"},
  };
  for (const auto& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const std::out_of_range& e) {
      // The expected message is a std::string, so this compares text and not pointers.
      EXPECT_EQ(e.what(), c.message);
    }
  }
  platform::detail::FlatMVector<std::int32_t, typename V::Layout> m(2);
  m.write(1, 9);
  EXPECT_EQ(m.read(0), 0);  // fresh slots are zero
  EXPECT_THROW(m.write(2, 1), std::out_of_range);
  EXPECT_EQ(m.freeze(), (V{0, 9}));
}

// A std::vector rvalue whose buffer is exactly full is taken over, not copied.
TEST(VectorTest, AdoptsFullStdVector) {
  std::vector<std::int64_t> xs{1, 2, 3};
  // Makes capacity equal to size, the condition for taking the buffer over.
  xs.shrink_to_fit();
  // The address must be read before the move, which empties xs.
  const auto* p = xs.data();
  const UnboxedVector<std::int64_t> u(std::move(xs));
  EXPECT_EQ(reinterpret_cast<const std::int64_t*>(u.bytes()), p);
  EXPECT_EQ(u.span()[2], 3);

  std::vector<std::string> names{"a", "b"};
  const auto* q = names.data();
  const Vector<std::string> b(std::move(names));
  // The same address as before the move shows that the strings' buffer was taken over as well.
  EXPECT_EQ(b.data(), q);
}

TEST(VectorTest, BoxedVector) {
  const Vector<std::string> v{"x", "y", "z"};
  EXPECT_EQ(v.slice(1, 2), (Vector<std::string>{"y", "z"}));
  EXPECT_EQ(v.slice(1, 2).offset(), 1u);
  EXPECT_EQ(platform::show(v), "[\"x\",\"y\",\"z\"]");
  EXPECT_EQ(platform::show(Vector<std::string>{}), "[]");
  try {
    (void)v.at(5);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Vector::at: index 5 out of range for size 3");
  }
  platform::MVector<std::string> m(2);
  m.write(0, "p");
  // The slot that was not written holds a default-constructed string.
  EXPECT_EQ(m.freeze(), (Vector<std::string>{"p", ""}));
  EXPECT_THROW(m.write(2, "q"), std::out_of_range);
}

// Storable views of outside bytes keep them alive and refuse a misaligned start; an image of
// size 0 gives a vector with a length and no bytes.
TEST(VectorTest, StorableViews) {
  auto owner = std::make_shared<std::vector<std::int64_t>>(std::vector<std::int64_t>{10, 20, 30});
  const auto* base = reinterpret_cast<const std::byte*>(owner->data());
  // Offset and length count elements, not bytes: skipping one leaves 20 and 30.
  auto v = StorableVector<std::int64_t>::unsafeFromStorage(owner, base, 1, 2);
  // From here on only the view's share of the owner keeps the numbers alive.
  owner.reset();
  EXPECT_EQ(v, (StorableVector<std::int64_t>{20, 30}));
  EXPECT_EQ(v.owner().use_count(), 1);
  try {
    (void)StorableVector<std::int64_t>::unsafeFromStorage(v.owner(), v.bytes() + 1, 0, 1);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "StorableVector::unsafeFromStorage: storage not aligned to 8 bytes");
  }
  // Unit takes no bytes in storage, so 1000 elements need no memory and a null base is acceptable.
  const auto units = StorableVector<platform::Unit>::unsafeFromStorage(nullptr, nullptr, 0, 1000);
  EXPECT_EQ(units.size(), 1000u);
  EXPECT_EQ(units.sizeBytes(), 0u);
  EXPECT_EQ(units.at(999), platform::unit);
  // Bytes other than 0 and 1 read as true.
  const std::uint8_t raw[2] = {0, 7};
  // No owner is passed, so the vector keeps nothing alive; raw has to outlive it, as it does here.
  const auto bools = StorableVector<bool>::unsafeFromStorage(nullptr, reinterpret_cast<const std::byte*>(raw), 0, 2);
  EXPECT_EQ(bools, (StorableVector<bool>{false, true}));
}

// A type whose instance has its own byte-offset reader, and a wrapper over it: the dispatch
// takes the instance's own operations where it has them and the element forms otherwise, and
// the wrapper's image is its field's.
struct Tally {
  std::int32_t n;
};
struct Wrapped {
  Tally unWrapped;
};
// Goes up only in Tally's own byte-offset reader, which lets the test see which path a read took.
int ownByteReads = 0;
}  // namespace

// A specialization has to stand in a namespace that encloses platform, so the unnamed namespace is
// closed here and reopened after it.
template <>
struct platform::StorableInstance<Tally> {
  static constexpr std::size_t sizeOf = 4;
  static constexpr std::size_t alignment = 4;
  static Tally peekElemOff(const std::byte* base, std::size_t i) { return {StorableByCopy<std::int32_t>::peekElemOff(base, i)}; }
  static void pokeElemOff(std::byte* base, std::size_t i, const Tally& x) { StorableByCopy<std::int32_t>::pokeElemOff(base, i, x.n); }
  // The only byte-offset operation this instance defines.
  static Tally peekByteOff(const std::byte* base, std::size_t off) {
    ++ownByteReads;
    return peekElemOff(base + off, 0);
  }
};
template <>
struct platform::StorableInstance<Wrapped> : platform::StorableVia<Wrapped, Tally, &Wrapped::unWrapped> {};

namespace {
TEST(VectorTest, StorableDispatchAndWrappers) {
  // Room for three 32-bit integers, aligned for direct element access.
  alignas(8) std::byte buf[12] = {};
  // Index 1 is byte 4 here, while pokeByteOff below takes the byte itself: offset 8 is element 2.
  // The reads then use the opposite form to show that both address the same slots.
  platform::pokeElemOff<std::int32_t>(buf, 1, -5);
  platform::poke<std::int32_t>(buf, 9);
  platform::pokeByteOff<std::int32_t>(buf, 8, 77);
  EXPECT_EQ(platform::peekByteOff<std::int32_t>(buf, 4), -5);
  EXPECT_EQ(platform::peek<std::int32_t>(buf), 9);
  EXPECT_EQ(platform::peekElemOff<std::int32_t>(buf, 2), 77);

  EXPECT_EQ(platform::sizeOf<Wrapped>(), 4u);
  EXPECT_EQ(platform::alignment<Wrapped>(), 4u);
  platform::pokeElemOff<Wrapped>(buf, 2, Wrapped{{123}});
  EXPECT_EQ(platform::peekElemOff<std::int32_t>(buf, 2), 123);  // the field's own bytes
  // Reset so that the count covers just the next two reads.
  ownByteReads = 0;
  EXPECT_EQ(platform::peekByteOff<Wrapped>(buf, 8).unWrapped.n, 123);
  EXPECT_EQ(platform::peekByteOff<Tally>(buf, 4).n, -5);
  EXPECT_EQ(ownByteReads, 2);  // both through Tally's own reader
  EXPECT_EQ(platform::peek<Wrapped>(buf).unWrapped.n, 9);
  const platform::StorableVector<Wrapped> v{Wrapped{{1}}, Wrapped{{2}}};
  EXPECT_EQ(v.at(1).unWrapped.n, 2);
}

TEST(VectorTest, LengthLimitOfNew) {
  try {
    // 2^61 elements of 8 bytes make 2^64, which wraps to 0 in a 64-bit size_t. The limit must
    // therefore be checked on the length, before multiplying.
    platform::StorableMVector<std::int64_t> m(std::size_t{1} << 61);
    ADD_FAILURE();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Storable.basicUnsafeNew: length too large: 2305843009213693952");
  }
  try {
    // The same wrap with 4-byte elements, 2^62 * 4 = 2^64; the message names the other storage
    // kind.
    platform::PrimMVector<std::int32_t> m(std::size_t{1} << 62);
    ADD_FAILURE();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Primitive.basicUnsafeNew: length too large: 4611686018427387904");
  }
}

}  // namespace
