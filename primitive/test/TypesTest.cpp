// The element class: sizes, stored forms, fills, the parametric instances and PrimStorable.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <termios.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Types.hpp"
#include "Failures.hpp"
#include "Platform/Complex.hpp"
#include "Platform/Error.hpp"
#include "Platform/ForeignTypes.hpp"
#include "Platform/TypeName.hpp"

namespace ty = data::primitive::types;
namespace ba = data::primitive::bytearray;

namespace {

using primitive_test::failureOf;

// The spelled-out C types are the system's.
static_assert(std::is_same_v<platform::CCc, cc_t> && std::is_same_v<platform::CSpeed, speed_t> &&
              std::is_same_v<platform::CTcflag, tcflag_t> && std::is_same_v<platform::CRLim, rlim_t> &&
              std::is_same_v<platform::CFsBlkCnt, fsblkcnt_t> && std::is_same_v<platform::CFsFilCnt, fsfilcnt_t>);

// Each C type sits in the row of its stored form: size and signedness.
template <class T, std::size_t Size, bool Signed> constexpr bool row() {
  // Size is compared with both the size and the alignment, so the helper fits only types aligned
  // to their own size. Complex Double, 16 bytes aligned to 8, would fail it and needs the two
  // separate numbers used in PrimSizes.
  return ty::Prim<T> && ty::sizeOfType<T>() == Size && ty::alignmentOfType<T>() == Size &&
         std::is_signed_v<T> == Signed;
}
static_assert(row<platform::CBool, 1, false>() && row<platform::CCc, 1, false>() && row<platform::CUChar, 1, false>());
// The signedness of plain char differs between platforms, so CChar has only its size pinned.
static_assert(row<platform::CSChar, 1, true>() && ty::sizeOfType<platform::CChar>() == 1);
static_assert(row<platform::CUShort, 2, false>() && row<platform::CShort, 2, true>());
static_assert(row<platform::CGid, 4, false>() && row<platform::CId, 4, false>() && row<platform::CMode, 4, false>() &&
              row<platform::CSpeed, 4, false>() && row<platform::CTcflag, 4, false>() &&
              row<platform::CUInt, 4, false>() && row<platform::CUSeconds, 4, false>() && row<platform::CUid, 4, false>());
static_assert(row<platform::CClockId, 4, true>() && row<platform::CInt, 4, true>() && row<platform::CKey, 4, true>() &&
              row<platform::CPid, 4, true>() && row<platform::CSigAtomic, 4, true>() &&
              row<platform::CWchar, 4, true>() && row<platform::Fd, 4, true>());
static_assert(row<platform::CDev, 8, false>() && row<platform::CFsBlkCnt, 8, false>() &&
              row<platform::CFsFilCnt, 8, false>() && row<platform::CIno, 8, false>() &&
              row<platform::CNlink, 8, false>() && row<platform::CRLim, 8, false>() &&
              row<platform::CSize, 8, false>() && row<platform::CTimer, 8, false>() &&
              row<platform::CUIntMax, 8, false>() && row<platform::CUIntPtr, 8, false>() &&
              row<platform::CULLong, 8, false>() && row<platform::CULong, 8, false>() &&
              row<platform::WordPtr, 8, false>() && row<std::uint64_t, 8, false>());
static_assert(row<platform::CBlkCnt, 8, true>() && row<platform::CBlkSize, 8, true>() &&
              row<platform::CClock, 8, true>() && row<platform::CIntMax, 8, true>() &&
              row<platform::CIntPtr, 8, true>() && row<platform::CLLong, 8, true>() && row<platform::CLong, 8, true>() &&
              row<platform::COff, 8, true>() && row<platform::CPtrdiff, 8, true>() && row<platform::CSsize, 8, true>() &&
              row<platform::CSUSeconds, 8, true>() && row<platform::CTime, 8, true>() &&
              row<platform::IntPtr, 8, true>() && row<std::int64_t, 8, true>());
static_assert(ty::sizeOfType<platform::CFloat>() == 4 && ty::sizeOfType<platform::CDouble>() == 8 &&
              ty::sizeOfType<char32_t>() == 4);
// The pointee does not affect the size: data, function and stable pointers take one 8-byte word
// each, which ties these checks to a 64-bit target.
static_assert(ty::sizeOfType<ty::Ptr<int>>() == 8 && ty::sizeOfType<ty::FunPtr<int(int)>>() == 8 &&
              ty::sizeOfType<ty::StablePtr<std::string>>() == 8);
// CBool passes row above while bool is rejected here, so the two must stay distinct types; an
// alias would break one of the assertions.
static_assert(!ty::Prim<bool> && !ty::Prim<long double> && !ty::Prim<std::string>);

TEST(PrimSizes, ConstantsOfEveryKind) {
  struct Case {
    const char* type;
    std::int64_t size, align, got, gotAlign;
  };
  // A Complex is two components, so its size doubles while its alignment stays that of one
  // component: 2 * 8 = 16 aligned to 8, and 2 * 1 = 2 aligned to 1. Down, Const and Sum add
  // nothing to what they wrap, and the Unit parameter of Const takes no room.
  const Case cases[] = {
      {"Double", 8, 8, ty::sizeOfType<double>(), ty::alignmentOfType<double>()},
      {"Char", 4, 4, ty::sizeOfType<char32_t>(), ty::alignmentOfType<char32_t>()},
      {"Complex Double", 16, 8, ty::sizeOfType<platform::Complex<double>>(),
       ty::alignmentOfType<platform::Complex<double>>()},
      {"Complex Word8", 2, 1, ty::sizeOfType<platform::Complex<std::uint8_t>>(),
       ty::alignmentOfType<platform::Complex<std::uint8_t>>()},
      {"Down Int", 8, 8, ty::sizeOfType<platform::Down<std::int64_t>>(),
       ty::alignmentOfType<platform::Down<std::int64_t>>()},
      {"Const Word16 ()", 2, 2, ty::sizeOfType<platform::Const<std::uint16_t, platform::Unit>>(),
       ty::alignmentOfType<platform::Const<std::uint16_t, platform::Unit>>()},
      {"Sum (Complex Float)", 8, 4, ty::sizeOfType<platform::Sum<platform::Complex<float>>>(),
       ty::alignmentOfType<platform::Sum<platform::Complex<float>>>()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.size) << c.type;
    EXPECT_EQ(c.gotAlign, c.align) << c.type;
  }
  // The value forms never look at their argument.
  EXPECT_EQ(ty::sizeOf(std::numeric_limits<double>::quiet_NaN()), 8);
  EXPECT_EQ(ty::alignment(platform::Min<std::int16_t>{7}), 2);
  // The whole message is compared, so rewording it in the library breaks this test.
  EXPECT_EQ(failureOf([] { (void)ty::dummy<int>(); }),
            "Data.Primitive.Types: implementation mistake in `Prim` instance");
}

TEST(PrimStoredForm, OneRowOneByteImage) {
  // Offsets count elements of the accessed type, not bytes. The 32 bytes are therefore used
  // without overlap: the one-byte values at 0, Word16 at 2..3, Char at 4..7, Word32 at 8..11,
  // CLLong at 16..23 and the address at 24..31, which is the last slot.
  auto a = ba::newByteArray(32);
  ty::writeByteArrayU<std::int8_t>(a, 0, -1);
  EXPECT_EQ(ty::readByteArrayU<std::uint8_t>(a, 0), 255);
  ty::writeByteArrayU<std::uint16_t>(a, 1, 0xFFFF);
  EXPECT_EQ(ty::readByteArrayU<std::int16_t>(a, 1), -1);
  // Char is four bytes, its code as an unsigned 32-bit word; any word reads back.
  ty::writeByteArrayU<char32_t>(a, 1, U'\u0141');
  EXPECT_EQ(ty::readByteArrayU<std::uint32_t>(a, 1), 0x141u);
  // 0xFFFFFFFF lies far above the largest code point, 0x10FFFF, so this fails if reading a Char
  // ever starts to validate or clamp the stored word.
  ty::writeByteArrayU<std::uint32_t>(a, 2, 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<std::uint32_t>(ty::readByteArrayU<char32_t>(a, 2)), 0xFFFFFFFFu);
  // C types share the bytes of their row.
  ty::writeByteArrayU<platform::CLLong>(a, 2, -2);
  EXPECT_EQ(ty::readByteArrayU<std::int64_t>(a, 2), -2);
  EXPECT_EQ(ty::indexByteArrayU<platform::CULong>(ba::unsafeFreezeByteArray(a), 2), std::uint64_t(-2));
  // Addresses round-trip as their word.
  int target = 0;
  ty::writeByteArrayU<ty::Ptr<int>>(a, 3, ty::Ptr<int>{&target});
  EXPECT_EQ(ty::readByteArrayU<std::uintptr_t>(a, 3), reinterpret_cast<std::uintptr_t>(&target));
  EXPECT_EQ(ty::readByteArrayU<ty::Ptr<int>>(a, 3).ptr, &target);
}

TEST(PrimStoredForm, ComplexIsRealThenImaginary) {
  using C = platform::Complex<double>;
  // 48 bytes hold three 16-byte elements. Element 1 starts at byte 16, which is element 2 when the
  // same array is read as double.
  auto a = ba::newByteArray(48);
  ty::writeByteArrayU<C>(a, 1, C{1.5, -2.5});
  EXPECT_EQ(ty::readByteArrayU<double>(a, 2), 1.5);   // bytes 16..23
  EXPECT_EQ(ty::readByteArrayU<double>(a, 3), -2.5);  // bytes 24..31
  EXPECT_EQ(ty::readByteArrayU<C>(a, 1), (C{1.5, -2.5}));
  // Nothing has written element 0, so this check also depends on a new array starting out zeroed.
  EXPECT_EQ(ty::readByteArrayU<double>(a, 0), 0.0);
  // A fill writes element by element from the offset.
  ty::setByteArrayU<C>(a, 1, 2, C{3.0, 4.0});
  EXPECT_EQ(ty::readByteArrayU<C>(a, 0), (C{0.0, 0.0}));
  EXPECT_EQ(ty::readByteArrayU<C>(a, 2), (C{3.0, 4.0}));
  // Element 2 alone would fit, but two elements from offset 2 end at byte 64 of 48. The range is
  // judged by its end, not only by its first element.
  EXPECT_EQ(failureOf([&] { ty::setByteArrayU<C>(a, 2, 2, C{}); }),
            "Data.Primitive.ByteArray.setByteArray#: index out of bounds");
}

TEST(PrimStoredForm, WrappersStoreTheWrappedBytes) {
  auto a = ba::newByteArray(16);
  auto b = ba::newByteArray(16);
  ty::writeByteArrayU<platform::Sum<std::uint32_t>>(a, 1, platform::Sum<std::uint32_t>{0xA1B2C3D4u});
  ty::writeByteArrayU<std::uint32_t>(b, 1, 0xA1B2C3D4u);
  // All 16 bytes are compared, including those neither array has written, so both must start out
  // alike. The frozen values are temporaries that are gone before the writes below resume.
  EXPECT_EQ(ba::unsafeFreezeByteArray(a), ba::unsafeFreezeByteArray(b));
  ty::setByteArrayU<platform::Max<std::uint32_t>>(a, 2, 2, platform::Max<std::uint32_t>{7});
  ty::setByteArrayU<std::uint32_t>(b, 2, 2, 7);
  EXPECT_EQ(ba::unsafeFreezeByteArray(a), ba::unsafeFreezeByteArray(b));
  EXPECT_EQ(ty::readByteArrayU<platform::Down<std::uint32_t>>(a, 3).getDown, 7u);
  EXPECT_EQ(ty::readByteArrayU<platform::Identity<std::int32_t>>(a, 1).runIdentity, std::int32_t(0xA1B2C3D4u));
  // Word32 element 1 covers bytes 4..7, which are Word16 elements 2 and 3. On a little-endian
  // machine the low half of 0xA1B2C3D4 comes first, giving 0xC3D4 and then 0xA1B2.
  EXPECT_EQ((ty::readByteArrayU<platform::First<std::uint16_t>>(a, 2).getFirst), 0xC3D4u);
  EXPECT_EQ((ty::readByteArrayU<platform::Last<std::uint16_t>>(a, 3).getLast), 0xA1B2u);
}

TEST(PrimFills, RangesBitPatternsAndCounts) {
  // Word16 from offset 3 for 10 elements: bytes 6..25 change, nothing else.
  auto a = ba::newByteArray(32);
  ba::setByteArray<std::uint8_t>(a, 0, 32, 0x5A);
  ty::setByteArrayU<std::uint16_t>(a, 3, 10, 0x0102);
  for (int i = 0; i < 32; ++i) {
    // 0x0102 is stored low byte first, and the fill starts at the even byte 6, so even positions
    // hold 0x02 and odd ones 0x01.
    std::uint8_t want = (i < 6 || i > 25) ? 0x5A : (i % 2 == 0 ? 0x02 : 0x01);
    EXPECT_EQ(ba::readByteArray<std::uint8_t>(a, i), want) << "byte " << i;
  }
  // Floats keep their own bits, NaN payload and negative zero included.
  float nan;
  std::uint32_t bits = 0x7FC01234u;
  std::memcpy(&nan, &bits, 4);
  ty::setByteArrayU<float>(a, 0, 8, nan);
  // The bits are compared because a NaN is unequal even to itself; the same goes for negative zero
  // below, which compares equal to positive zero.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ba::readByteArray<std::uint32_t>(a, i), bits);
  ty::setByteArrayU<double>(a, 1, 2, -0.0);
  EXPECT_EQ(ba::readByteArray<std::uint64_t>(a, 1), 0x8000000000000000ull);
  // The two doubles covered bytes 8..23, so bytes 24..31 must still hold two of the float NaNs
  // side by side.
  EXPECT_EQ(ba::readByteArray<std::uint64_t>(a, 3), 0x7FC012347FC01234ull);
  // Counts of zero or less write nothing, through the default loop too.
  auto before = ba::freezeByteArray(a, 0, 32);
  // Word64 offset 4 is byte 32, exactly the end of the array. An empty fill there has to be
  // accepted rather than reported as out of bounds.
  ty::setByteArrayU<std::uint64_t>(a, 4, 0, 1);
  ty::defaultSetByteArrayU<std::uint64_t>(a, 4, -3, 1);
  ty::setOffAddr<std::uint32_t>(a.data(), 0, -1, 1);
  ty::setOffAddrU<std::uint32_t>(a.data(), 0, 0, 1);
  EXPECT_EQ(ba::freezeByteArray(a, 0, 32), before);
  ty::defaultSetByteArrayU<std::uint16_t>(a, 1, 2, 0xBEEF);
  EXPECT_EQ(ba::readByteArray<std::uint16_t>(a, 2), 0xBEEF);
  // The fill covered Word16 elements 1 and 2, bytes 2..5. Element 3 keeps the upper half of the
  // float 0x7FC01234 that occupies bytes 4..7.
  EXPECT_EQ(ba::readByteArray<std::uint16_t>(a, 3), 0x7FC0);
}

// Long fills take the block path; every element and nothing around it must be written.
template <class T> void checkLongFill(std::int64_t off, std::int64_t n, T x) {
  // Guard elements surround the fill: off of them before it and three after it.
  const std::int64_t total = off + n + 3;
  auto a = ba::newByteArray(total * static_cast<std::int64_t>(sizeof(T)));
  ba::setByteArray<std::uint8_t>(a, 0, ba::sizeofMutableByteArray(a), 0x5A);
  ty::setByteArrayU<T>(a, off, n, x);
  // guard is what an untouched element reads as. Pass an x that differs from it, or a skipped
  // element would go unnoticed, and never a NaN, since the comparison below uses ==.
  T guard;
  std::memset(&guard, 0x5A, sizeof guard);
  for (std::int64_t i = 0; i < total; ++i) {
    T want = (i >= off && i < off + n) ? x : guard;
    // ASSERT stops at the first wrong element instead of printing up to hundreds of thousands. It
    // returns from this helper only, so the helper must stay void and the caller goes on to its
    // next fill.
    ASSERT_EQ(ty::readByteArrayU<T>(a, i), want) << sizeof(T) << "-byte element " << i << " of fill " << n;
  }
}
TEST(PrimFills, LongRunsAndTails) {
  // The lengths sit just below, on and just above a power of two, and 1001 is odd, so fills
  // working in larger units are left with a tail. The values up to the float have distinct bytes,
  // so a pattern shifted by a byte would show.
  for (std::int64_t n : {255, 256, 257, 1001}) {
    checkLongFill<std::uint16_t>(3, n, 0xA1B2);
    checkLongFill<std::uint32_t>(1, n, 0xA1B2C3D4u);
    checkLongFill<std::uint64_t>(2, n, 0x0102030405060708ull);
    checkLongFill<float>(5, n, -1.25f);
    checkLongFill<char32_t>(1, n, U'\u00E9');
  }
  // 300001 * 4 = 1200004 bytes, and the Word16 fill below comes to 600001 * 2 = 1200002.
  checkLongFill<std::uint32_t>(1, 300001, 0xA1B2C3D4u);  // above a megabyte
  checkLongFill<std::uint16_t>(1, 600001, 0xA1B2);
}

TEST(PrimByteArrayForms, RangesAreChecked) {
  auto m = ba::newByteArray(8);
  auto f = ba::unsafeFreezeByteArray(m);
  struct Case {
    // The call is stored and runs only in the loop at the end. The lambdas refer to m and f by
    // reference, so both must outlive the table.
    std::function<void()> op;
    const char* text;
  };
  // With 8 bytes, Word32 element 2 and Complex Float element 1 both start at byte 8, just past the
  // end. The count of the largest Int64 would overflow if simply added to the offset or scaled to
  // bytes, so the range check has to survive that. The last case starts inside, at byte 6, but
  // ends at byte 10.
  const Case cases[] = {
      {[&] { (void)ty::indexByteArrayU<std::uint32_t>(f, 2); },
       "Data.Primitive.ByteArray.indexByteArray#: index out of bounds"},
      {[&] { (void)ty::readByteArrayU<std::uint64_t>(m, -1); },
       "Data.Primitive.ByteArray.readByteArray#: index out of bounds"},
      {[&] { ty::writeByteArrayU<platform::Complex<float>>(m, 1, {}); },
       "Data.Primitive.ByteArray.writeByteArray#: index out of bounds"},
      {[&] { ty::setByteArrayU<std::uint16_t>(m, 1, std::numeric_limits<std::int64_t>::max(), 0); },
       "Data.Primitive.ByteArray.setByteArray#: index out of bounds"},
      {[&] { ty::defaultSetByteArrayU<std::uint16_t>(m, 3, 2, 0); },
       "Data.Primitive.ByteArray.defaultSetByteArray#: index out of bounds"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.op), c.text);
}

TEST(PrimStorable, ByteOffsetsAgainstElementOffsets) {
  alignas(8) std::array<unsigned char, 24> buf{};
  // Each byte holds its own index, so a value read back spells out the bytes it came from.
  for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<unsigned char>(i);
  using S = ty::PrimStorable<std::uint32_t>;
  ty::Ptr<S> p{reinterpret_cast<S*>(buf.data())};
  // Byte offset 1 reads bytes 1..4, an unaligned Word32, while element offset 1 below reads bytes
  // 4..7.
  EXPECT_EQ(ty::peekByteOff<std::uint32_t>(p, 1).getPrimStorable, 0x04030201u);
  EXPECT_EQ(ty::peekElemOff(p, 1).getPrimStorable, 0x07060504u);
  EXPECT_EQ(ty::peek(p).getPrimStorable, 0x03020100u);
  EXPECT_EQ(ty::indexOffAddrU<std::uint16_t>(buf.data(), 3), 0x0706);
  ty::writeOffAddrU<std::uint8_t>(buf.data(), 23, 0xEE);
  EXPECT_EQ(ty::readOffAddrU<std::uint8_t>(buf.data(), 23), 0xEE);
  // Bytes 3..6 are written low byte first: 0xDD lands at 3 and 0xAA at 6.
  ty::pokeByteOff(p, 3, S{0xAABBCCDDu});
  EXPECT_EQ(buf[3], 0xDD);
  EXPECT_EQ(buf[6], 0xAA);
  // Element 4 begins at byte 4 * 4 = 16, which held 16 until now.
  ty::pokeElemOff(p, 4, S{1});
  EXPECT_EQ(buf[16], 1);
  ty::poke(p, S{0});
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(ty::sizeOf(S{}), 4);
  // The name carries no type argument, although S is PrimStorable of a Word32.
  EXPECT_EQ(platform::typeName<S>(), "Data.Primitive.Types.PrimStorable");
  EXPECT_EQ(ty::alignment(ty::PrimStorable<platform::Complex<double>>{}), 8);
}

}  // namespace
