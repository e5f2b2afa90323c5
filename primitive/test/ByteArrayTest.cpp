// Byte arrays: sizes, freezing and cloning, copies to and from addresses, comparison, 8-bit
// characters, folds, list building, the instances and the failure texts.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <ranges>
#include <span>
#include <string>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Failures.hpp"
#include "Platform/Error.hpp"
#include "Platform/IsList.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"

namespace ba = data::primitive::bytearray;
using platform::Ordering;

namespace {

using primitive_test::failureOf;

// Builds a new array holding one byte per listed value. Its partner below reads an array back
// through toList, so each comparison made with listOf also relies on that instance returning the
// bytes in index order.
ba::ByteArray bytes(std::vector<std::uint8_t> v) { return ba::byteArrayFromList<std::uint8_t>(v); }
std::vector<std::uint8_t> listOf(const ba::ByteArray& a) { return platform::islist::toList(a); }

TEST(ByteArraySize, ResizeShrinkAndEmpty) {
  // The check that follows reads the array before anything is written to it, so a new array has to
  // come back zero-filled.
  auto a = ba::newByteArray(4);
  EXPECT_EQ(listOf(ba::unsafeFreezeByteArray(a)), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  for (int i = 0; i < 4; ++i) ba::writeByteArray<std::uint8_t>(a, i, static_cast<std::uint8_t>(i + 1));
  // Growing keeps the old bytes in a new unpinned array.
  auto pinned = ba::newPinnedByteArray(4);
  // Arguments run destination, destination offset, source, source offset, count. The pinned copy
  // receives 1, 2, 3, 4 so that the growth below starts from a pinned array with known contents.
  ba::copyMutableByteArray(pinned, 0, a, 0, 4);
  auto grown = ba::resizeMutableByteArray(pinned, 6);
  // Going from 4 to 6 bytes must yield a different array, and an unpinned one although the source
  // was pinned. Code that needs a fixed address can't carry it across a growing resize.
  EXPECT_FALSE(ba::sameMutableByteArray(grown, pinned));
  EXPECT_FALSE(ba::isMutableByteArrayPinned(grown));
  EXPECT_EQ(ba::getSizeofMutableByteArray(grown), 6);
  // Reads the four kept bytes 1, 2, 3, 4 as one word with the lowest byte first, giving
  // 0x04030201. The two bytes gained by growing are not checked, so nothing here fixes their
  // value.
  EXPECT_EQ(ba::readByteArray<std::uint32_t>(grown, 0), 0x04030201u);
  // Shrinking happens in place.
  auto smaller = ba::resizeMutableByteArray(grown, 3);
  // The result is the same array, so the old handle sees the new length too: the next check asks
  // grown, not smaller, and gets 3.
  EXPECT_TRUE(ba::sameMutableByteArray(smaller, grown));
  EXPECT_EQ(ba::sizeofMutableByteArray(grown), 3);
  ba::shrinkMutableByteArray(grown, 1);
  EXPECT_EQ(ba::getSizeofMutableByteArray(grown), 1);
  // After the shrink to 1 only index 0 is left. Index 1 was readable a moment ago, so the bounds
  // check must use the current length and not the length at creation.
  EXPECT_EQ(failureOf([&] { ba::readByteArray<std::uint8_t>(grown, 1); }),
            "Data.Primitive.ByteArray.readByteArray: index out of bounds");
  EXPECT_EQ(ba::sizeofByteArray(ba::emptyByteArray()), 0);
  // Emptiness is one shared storage: the empty array, a default-constructed one and the monoid's
  // identity all return the same storage, not just equal contents.
  EXPECT_EQ(ba::emptyByteArray().storage(), ba::ByteArray().storage());
  EXPECT_EQ(platform::mempty<ba::ByteArray>().storage(), ba::emptyByteArray().storage());
}

TEST(ByteArrayCopies, FreezeThawCloneAreFreshUnpinnedRanges) {
  auto p = ba::newPinnedByteArray(6);
  for (int i = 0; i < 6; ++i) ba::writeByteArray<std::uint8_t>(p, i, static_cast<std::uint8_t>(10 + i));
  EXPECT_TRUE(ba::isMutableByteArrayPinned(p));
  // Shares p's storage instead of copying it, which is why the later write to p shows up through
  // frozen.
  auto frozen = ba::unsafeFreezeByteArray(p);
  // The two numbers are an offset and a length, not a start and an end: 1 and 3 select the bytes
  // 11, 12, 13. The thaw and clone calls below follow the same rule.
  auto f = ba::freezeByteArray(p, 1, 3);
  auto t = ba::thawByteArray(frozen, 2, 2);
  auto c = ba::cloneMutableByteArray(p, 0, 2);
  auto k = ba::cloneByteArray(frozen, 4, 2);
  EXPECT_EQ(listOf(f), (std::vector<std::uint8_t>{11, 12, 13}));
  EXPECT_EQ(listOf(ba::unsafeFreezeByteArray(t)), (std::vector<std::uint8_t>{12, 13}));
  EXPECT_EQ(listOf(ba::unsafeFreezeByteArray(c)), (std::vector<std::uint8_t>{10, 11}));
  EXPECT_EQ(listOf(k), (std::vector<std::uint8_t>{14, 15}));
  EXPECT_FALSE(ba::isByteArrayPinned(f));
  EXPECT_FALSE(ba::isMutableByteArrayPinned(t));
  EXPECT_FALSE(ba::isMutableByteArrayPinned(c));
  EXPECT_FALSE(ba::isByteArrayPinned(k));
  // Copies are independent; the unsafe views share.
  ba::writeByteArray<std::uint8_t>(p, 1, 99);
  // Slot 0 of f was copied from p's slot 1 while it still held 11, so it keeps 11. The view on the
  // next line looks at the live slot and reads 99.
  EXPECT_EQ(ba::indexByteArray<std::uint8_t>(f, 0), 11);
  EXPECT_EQ(ba::indexByteArray<std::uint8_t>(frozen, 1), 99);
  auto thawed = ba::unsafeThawByteArray(frozen);
  // Freezing and thawing without a copy leads back to the same mutable array, so identity follows
  // the storage and not the handle.
  EXPECT_TRUE(ba::sameMutableByteArray(thawed, p));
  // The callback fills a mutable array and returns it, and the caller receives it as an immutable
  // one. The 16-bit value 0x0201 is stored low byte first, hence the bytes 1, 2.
  auto built = ba::runByteArray([] {
    auto m = ba::newByteArray(2);
    ba::writeByteArray<std::uint16_t>(m, 0, 0x0201);
    return m;
  });
  EXPECT_EQ(listOf(built), (std::vector<std::uint8_t>{1, 2}));
}

TEST(ByteArrayCopies, OverlapsAddressesAndElementUnits) {
  // Copying an array onto itself with overlapping ranges gives what a move gives.
  auto a = ba::thawByteArray(bytes({0, 1, 2, 3, 4, 5, 6, 7}), 0, 8);
  auto b = ba::thawByteArray(bytes({0, 1, 2, 3, 4, 5, 6, 7}), 0, 8);
  // Bytes 0..4 land on 2..6 and byte 7 stays. A plain front-to-back byte loop would read slots it
  // had already overwritten and give 0, 1, 0, 1, 0, 1, 0, 7. The array b goes through the move
  // function to provide the reference result.
  ba::copyMutableByteArray(a, 2, a, 0, 5);
  ba::moveByteArray(b, 2, b, 0, 5);
  EXPECT_EQ(ba::unsafeFreezeByteArray(a), ba::unsafeFreezeByteArray(b));
  EXPECT_EQ(listOf(ba::unsafeFreezeByteArray(a)), (std::vector<std::uint8_t>{0, 1, 0, 1, 2, 3, 4, 7}));
  // The source is immutable by type but shares a's storage, so this copy must cope with overlap as
  // well, here shifting left: bytes 1..7 move to 0..6 and the last 7 remains in place.
  ba::copyByteArray(a, 0, ba::unsafeFreezeByteArray(a), 1, 7);  // a frozen view of itself
  EXPECT_EQ(listOf(ba::unsafeFreezeByteArray(a)), (std::vector<std::uint8_t>{1, 0, 1, 2, 3, 4, 7, 7}));

  // An element type of size 8: offset 1, count 2 copies bytes 8..23.
  std::vector<std::uint8_t> src(32);
  // Each byte holds its own index, so the hex digits of a copied word show which bytes it came
  // from.
  for (int i = 0; i < 32; ++i) src[i] = static_cast<std::uint8_t>(i);
  auto s = bytes(src);
  std::array<std::uint64_t, 3> out{};
  ba::copyByteArrayToPtr(data::primitive::types::Ptr<std::uint64_t>{out.data()}, s, 1, 2);
  EXPECT_EQ(out[0], 0x0F0E0D0C0B0A0908ull);
  EXPECT_EQ(out[1], 0x1716151413121110ull);
  // Still zero, which shows that a count of 2 wrote two elements and not a third.
  EXPECT_EQ(out[2], 0u);
  auto m = ba::newByteArray(24);
  // The array offset counts elements in this direction too: element 1 starts at byte 8, so the two
  // words fill bytes 8..23 of the 24.
  ba::copyPtrToMutableByteArray(m, 1, data::primitive::types::Ptr<std::uint64_t>{out.data()}, 2);
  EXPECT_EQ(ba::readByteArray<std::uint64_t>(m, 1), out[0]);
  EXPECT_EQ(ba::readByteArray<std::uint64_t>(m, 2), out[1]);
  std::array<std::uint8_t, 4> raw{};
  // The address versions count in bytes, whatever the data means: offset 30 takes the bytes 30 and
  // 31. The next call reads bytes 8 and 9 of m, which hold 8 and 9 from the pointer copy above.
  ba::copyByteArrayToAddr({raw.data()}, s, 30, 2);
  ba::copyMutableByteArrayToAddr({raw.data() + 2}, m, 8, 2);
  EXPECT_EQ(raw, (std::array<std::uint8_t, 4>{30, 31, 8, 9}));
  std::array<std::uint16_t, 2> halves{};
  // Offset 4 in 16-bit elements is byte 8, so the bytes 8, 9, 10, 11 become 0x0908 and 0x0B0A.
  ba::copyMutableByteArrayToPtr(data::primitive::types::Ptr<std::uint16_t>{halves.data()}, m, 4, 2);
  EXPECT_EQ(halves, (std::array<std::uint16_t, 2>{0x0908, 0x0B0A}));
}

TEST(ByteArrayCompare, RangesAndWholeArrays) {
  // The first bytes sit on either side of the sign boundary. Read as signed, 0x80 would be -128
  // and sort below 0x7F, reversing the expected order.
  auto a = bytes({0x7F, 1, 2});
  auto b = bytes({0x80, 1, 2});
  struct Case {
    Ordering got, want;
  };
  // The range form takes an offset for each array and one shared count, and a count of 0 is equal
  // even where the contents differ. The whole-array form goes byte by byte before looking at
  // length: {1,2} sorts below {1,2,0} as its prefix, yet {1,3} sorts above it despite being
  // shorter.
  const Case cases[] = {
      {ba::compareByteArrays(a, 0, b, 0, 1), Ordering::LT},  // bytes are unsigned
      {ba::compareByteArrays(b, 0, a, 0, 3), Ordering::GT},
      {ba::compareByteArrays(a, 1, b, 1, 2), Ordering::EQ},
      {ba::compareByteArrays(a, 0, b, 0, 0), Ordering::EQ},
      {ba::compareByteArrays(a, 1, a, 1, 2), Ordering::EQ},
      {ba::compare(a, b), Ordering::LT},
      {ba::compare(bytes({1, 2}), bytes({1, 2, 0})), Ordering::LT},
      {ba::compare(bytes({1, 3}), bytes({1, 2, 0})), Ordering::GT},
      {ba::compare(bytes({}), ba::emptyByteArray()), Ordering::EQ},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(bytes({1, 2}) == bytes({1, 2}));
  EXPECT_FALSE(bytes({1, 2}) == bytes({1, 2, 3}));
}

TEST(ByteArrayChars, EightBitCharacters) {
  auto m = ba::newByteArray(2);
  // U+0141 doesn't fit in a byte, so only its low eight bits 0x41 are stored, and it reads back as
  // 'A' without a failure.
  ba::writeCharArray(m, 0, U'\u0141');
  ba::writeCharArray(m, 1, U'\u00E9');
  EXPECT_EQ(ba::readByteArray<std::uint8_t>(m, 0), 0x41);
  EXPECT_EQ(ba::readCharArray(m, 0), U'A');
  // 0xE9 has its top bit set and must widen to U+00E9 without sign extension.
  EXPECT_EQ(ba::indexCharArray(ba::unsafeFreezeByteArray(m), 1), U'\u00E9');
  EXPECT_EQ(failureOf([&] { ba::writeCharArray(m, 2, U'x'); }),
            "Data.Primitive.ByteArray.writeCharArray: index out of bounds");
}

TEST(ByteArrayLists, FoldAndBuild) {
  // A 4-byte element type over a 10-byte array visits two elements, last first.
  auto a = bytes({1, 0, 0, 0, 2, 0, 0, 0, 9, 9});
  std::vector<std::uint32_t> seen;
  // The length 10 holds two whole 4-byte elements, and the trailing 9, 9 are ignored. Starting
  // from 0, element 2 gives 0 * 10 + 2 = 2, then element 1 gives 2 * 10 + 1 = 21. A fold from the
  // front would give 12.
  auto total = ba::foldrByteArray<std::uint32_t>(
      [&](std::uint32_t x, std::uint32_t acc) {
        seen.push_back(x);
        return acc * 10 + x;
      },
      std::uint32_t(0), a);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(total, 21u);

  auto w = ba::byteArrayFromListN<std::uint16_t>(2, std::vector<int>{0x0102, 0x0304});
  EXPECT_EQ(listOf(w), (std::vector<std::uint8_t>{2, 1, 4, 3}));
  EXPECT_EQ(ba::sizeofByteArray(ba::byteArrayFromListN<std::uint64_t>(0, std::vector<int>{})), 0);
  EXPECT_EQ(ba::sizeofByteArray(ba::byteArrayFromList<double>({1.0, 2.0, 3.0})), 24);
  struct Case {
    std::function<void()> op;
    const char* text;
  };
  // The last two cases also fix the order of checks. With an empty list, a size of -1 must be
  // reported as negative, and 2^61 elements of 8 bytes as too large instead of as a list that is
  // too short. That product is 2^64, which wraps to 0 in 64 bits, so it has to be caught before
  // multiplying.
  const Case cases[] = {
      {[] { ba::byteArrayFromListN<std::uint8_t>(2, std::vector<int>{1, 2, 3}); },
       "Data.Primitive.ByteArray.byteArrayFromListN: list length greater than specified size"},
      {[] { ba::byteArrayFromListN<std::uint8_t>(2, std::vector<int>{1}); },
       "Data.Primitive.ByteArray.byteArrayFromListN: list length less than specified size"},
      {[] { ba::byteArrayFromListN<std::uint8_t>(-1, std::vector<int>{}); },
       "Data.Primitive.ByteArray.byteArrayFromListN: negative size"},
      {[] { ba::byteArrayFromListN<std::uint64_t>(std::int64_t(1) << 61, std::vector<int>{}); },
       "Data.Primitive.ByteArray.byteArrayFromListN: size too large"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.op), c.text);
}

TEST(ByteArrayInstances, ShowConcatRepeatAndList) {
  std::string out;
  // Precedence 11 is where a constructor application would gain parentheses. The list form has its
  // own brackets and must stay unchanged.
  platform::showsPrec(11, bytes({1, 2, 255}), out);
  EXPECT_EQ(out, "[1,2,255]");
  EXPECT_EQ(platform::show(ba::emptyByteArray()), "[]");
  auto x = bytes({1, 2});
  auto joined = platform::sappend(ba::emptyByteArray(), x);
  EXPECT_EQ(joined, x);
  EXPECT_NE(joined.storage(), x.storage());  // always a new array
  EXPECT_EQ(listOf(platform::mconcat(std::vector<ba::ByteArray>{x, bytes({3}), x})),
            (std::vector<std::uint8_t>{1, 2, 3, 1, 2}));
  EXPECT_EQ(listOf(platform::stimes(3, x)), (std::vector<std::uint8_t>{1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(ba::sizeofByteArray(platform::stimes(0, x)), 0);
  EXPECT_EQ(failureOf([&] { (void)platform::stimes(-1, x); }), "stimes: negative multiplier");
  // Doubling the largest 64-bit count overflows, so the total size must be tested before it is
  // computed. The negative case above is reported with a text that carries no module prefix.
  EXPECT_EQ(failureOf([&] { (void)platform::stimes(std::numeric_limits<std::int64_t>::max(), x); }),
            "Data.Primitive.ByteArray.stimes: size too large");
  EXPECT_EQ(platform::fromList<ba::ByteArray>({7, 8}), bytes({7, 8}));
}

TEST(ByteArrayFailures, EveryRangeIsChecked) {
  // Both arrays are 8 bytes long, and the limits in the table are chosen around that: offset 4
  // with length 5, or offset 1 with length 8, reaches one byte too far.
  auto m = ba::newByteArray(8);
  auto f = ba::unsafeFreezeByteArray(ba::newByteArray(8));
  std::array<std::uint64_t, 4> raw{};
  const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::function<void()> op;
    const char* text;
  };
  // The huge values would wrap if scaled by the element size: the maximum times 4 becomes -4 and
  // could slip past a simple comparison. The null pointers in those cases require the range check
  // to come before the address is touched. The fill case reports its failure under the name
  // setByteArray.
  const Case cases[] = {
      {[&] { ba::resizeMutableByteArray(m, -1); }, "Data.Primitive.ByteArray.resizeMutableByteArray: negative size"},
      {[&] { ba::shrinkMutableByteArray(m, 9); }, "Data.Primitive.ByteArray.shrinkMutableByteArray: size out of range"},
      {[&] { ba::shrinkMutableByteArray(m, -1); }, "Data.Primitive.ByteArray.shrinkMutableByteArray: negative size"},
      {[&] { ba::freezeByteArray(m, 4, 5); }, "Data.Primitive.ByteArray.freezeByteArray: index out of bounds"},
      {[&] { ba::thawByteArray(f, -1, 1); }, "Data.Primitive.ByteArray.thawByteArray: index out of bounds"},
      {[&] { ba::cloneMutableByteArray(m, 0, 9); },
       "Data.Primitive.ByteArray.cloneMutableByteArray: index out of bounds"},
      {[&] { ba::cloneByteArray(f, 8, 1); }, "Data.Primitive.ByteArray.cloneByteArray: index out of bounds"},
      {[&] { ba::copyByteArray(m, 0, f, 1, 8); }, "Data.Primitive.ByteArray.copyByteArray: index out of bounds"},
      {[&] { ba::copyMutableByteArray(m, 1, m, 0, 8); },
       "Data.Primitive.ByteArray.copyMutableByteArray: index out of bounds"},
      {[&] { ba::copyByteArrayToAddr({reinterpret_cast<std::uint8_t*>(raw.data())}, f, 0, 9); },
       "Data.Primitive.ByteArray.copyByteArrayToAddr: index out of bounds"},
      {[&] { ba::copyMutableByteArrayToAddr({reinterpret_cast<std::uint8_t*>(raw.data())}, m, 0, -1); },
       "Data.Primitive.ByteArray.copyMutableByteArrayToAddr: index out of bounds"},
      {[&] { ba::copyByteArrayToPtr(data::primitive::types::Ptr<std::uint64_t>{raw.data()}, f, 1, 1); },
       "Data.Primitive.ByteArray.copyByteArrayToPtr: index out of bounds"},
      {[&] { ba::copyMutableByteArrayToPtr(data::primitive::types::Ptr<std::uint32_t>{nullptr}, m, 0, huge); },
       "Data.Primitive.ByteArray.copyMutableByteArrayToPtr: index out of bounds"},
      {[&] { ba::copyPtrToMutableByteArray(m, huge, data::primitive::types::Ptr<std::uint16_t>{nullptr}, 1); },
       "Data.Primitive.ByteArray.copyPtrToMutableByteArray: index out of bounds"},
      {[&] { ba::compareByteArrays(f, 0, f, 0, 9); },
       "Data.Primitive.ByteArray.compareByteArrays: index out of bounds"},
      {[&] { ba::fillByteArray(m, 7, 2, 0); }, "Data.Primitive.ByteArray.setByteArray: index out of bounds"},
      {[&] { ba::indexCharArray(f, -1); }, "Data.Primitive.ByteArray.indexCharArray: index out of bounds"},
      {[&] { ba::readCharArray(m, 8); }, "Data.Primitive.ByteArray.readCharArray: index out of bounds"},
      {[&] { ba::newPinnedByteArray(huge); }, "Data.Primitive.ByteArray.newPinnedByteArray: size too large"},
  };
  // The operations run here, not while the table is built. They share m, so each one must fail
  // before changing it, or the later cases would meet a different length.
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.op), c.text);
}

TEST(ByteArrayContents, AddressStaysValidWhileHeld) {
  std::uint8_t seen = 0;
  // The array is a temporary, so the byte is copied out inside the callback, where the address is
  // still good. The callback's own result comes back as the call's result.
  auto r = ba::withByteArrayContents(bytes({5, 6}), [&](const unsigned char* p) {
    seen = p[1];
    return 42;
  });
  EXPECT_EQ(seen, 6);
  EXPECT_EQ(r, 42);
  auto m = ba::newByteArray(1);
  // A callback that returns nothing is accepted too, and its write goes directly into the array.
  ba::withMutableByteArrayContents(m, [](unsigned char* p) { p[0] = 9; });
  EXPECT_EQ(ba::readByteArray<std::uint8_t>(m, 0), 9);
  EXPECT_EQ(ba::mutableByteArrayContents(m), m.data());
}

TEST(ByteArrayViews, SpansIterationAndCheckedSubscript) {
  // Checked at compile time: both array types, even through const handles, must offer contiguous
  // iteration, which the range algorithms below build on.
  static_assert(std::ranges::contiguous_range<const ba::ByteArray>);
  static_assert(std::ranges::contiguous_range<const ba::MutableByteArray>);
  auto m = ba::newByteArray(4);
  // Subtracting the start from the element's address gives its index, so the bytes become 10, 11,
  // 12, 13 before the last is replaced by 200.
  for (std::uint8_t& b : m) b = static_cast<std::uint8_t>(&b - m.begin() + 10);
  m[3] = 200;
  const ba::ByteArray a = ba::unsafeFreezeByteArray(m);
  EXPECT_EQ(std::vector<std::uint8_t>(a.begin(), a.end()), (std::vector<std::uint8_t>{10, 11, 12, 200}));
  std::span<const std::uint8_t> s = a.span();
  EXPECT_EQ(s.data(), a.data());
  EXPECT_EQ(s.size(), 4u);
  EXPECT_EQ(std::accumulate(s.begin(), s.end(), 0), 233);
  EXPECT_EQ(std::ranges::max(a), 200);
  for (std::int64_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], ba::indexByteArray<std::uint8_t>(a, i));
  // The mutable views write through to the shared storage.
  std::ranges::fill(m.span().subspan(1, 2), std::uint8_t(7));
  EXPECT_EQ(a[1], 7);
  EXPECT_EQ(ba::readByteArray<std::uint8_t>(m, 2), 7);
  EXPECT_TRUE(std::ranges::empty(ba::emptyByteArray()));
  // Covers just below the start, the first index past the end, and the most negative value. The
  // immutable and mutable subscripts must fail with the same text.
  for (std::int64_t i : {std::int64_t(-1), std::int64_t(4), std::numeric_limits<std::int64_t>::min()}) {
    EXPECT_EQ(failureOf([&] { (void)a[i]; }), "Data.Primitive.ByteArray.operator[]: index out of bounds") << i;
    EXPECT_EQ(failureOf([&] { (void)m[i]; }), "Data.Primitive.ByteArray.operator[]: index out of bounds") << i;
  }
}

}  // namespace
