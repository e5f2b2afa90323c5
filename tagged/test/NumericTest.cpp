// The numeric, enumeration, bounds, index, bit and raw-memory instances of Tagged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Data/Tagged.hpp"

namespace tg = data::tagged;
using tg::Tagged;

namespace {
// Declared but never defined: the tag serves only as a type argument, so an incomplete type is
// enough.
struct Tag;
using I = Tagged<Tag, std::int64_t>;
using D = Tagged<Tag, double>;
using W8 = Tagged<Tag, std::uint8_t>;
}  // namespace

// Checks results through unTagged, so a failure shows the bare number and not the wrapper.
TEST(TaggedNumeric, ArithmeticForwardsToTheValue) {
  EXPECT_EQ((I{7} + I{5}).unTagged, 12);
  EXPECT_EQ((I{7} - I{5}).unTagged, 2);
  EXPECT_EQ((I{7} * I{5}).unTagged, 35);
  EXPECT_EQ((-I{7}).unTagged, -7);
  EXPECT_EQ(tg::abs(I{-7}).unTagged, 7);
  EXPECT_EQ(tg::signum(I{-7}).unTagged, -1);
  EXPECT_EQ(tg::signum(I{0}).unTagged, 0);
  EXPECT_TRUE(std::signbit(tg::signum(D{-0.0}).unTagged));
  // Integer division, floored and truncated, at the limits.
  struct Row {
    // The first result pair is truncated, the second floored.
    std::int64_t a, b, quot, rem, div, mod;
  };
  // The four sign combinations of 7 and 2 show where the pairs part: they agree for equal signs
  // and differ for mixed ones. The last row checks that the minimum passes unharmed when its
  // quotient fits.
  const std::vector<Row> rows = {
      {7, 2, 3, 1, 3, 1},    {-7, 2, -3, -1, -4, 1}, {7, -2, -3, 1, -4, -1}, {-7, -2, 3, -1, 3, -1},
      {std::numeric_limits<std::int64_t>::min(), 1, std::numeric_limits<std::int64_t>::min(), 0,
       std::numeric_limits<std::int64_t>::min(), 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + " / " + std::to_string(r.b));
    EXPECT_EQ(tg::quot(I{r.a}, I{r.b}).unTagged, r.quot);
    EXPECT_EQ(tg::rem(I{r.a}, I{r.b}).unTagged, r.rem);
    EXPECT_EQ(tg::divFloor(I{r.a}, I{r.b}).unTagged, r.div);
    EXPECT_EQ(tg::modFloor(I{r.a}, I{r.b}).unTagged, r.mod);
    const auto [q, m] = tg::divMod(I{r.a}, I{r.b});
    EXPECT_EQ(q.unTagged, r.div);
    EXPECT_EQ(m.unTagged, r.mod);
  }
  EXPECT_THROW(tg::quot(I{1}, I{0}), platform::ArithException);
  EXPECT_THROW(tg::divMod(I{1}, I{0}), platform::ArithException);
  // The quotient would be 2^63, one more than the type holds.
  EXPECT_THROW(tg::divFloor(I{std::numeric_limits<std::int64_t>::min()}, I{-1}), platform::ArithException);
  // The remainder is 0 and fits, although the matching quotient does not, so no error is expected.
  EXPECT_EQ(tg::rem(I{std::numeric_limits<std::int64_t>::min()}, I{-1}).unTagged, 0);
  EXPECT_EQ(tg::toInteger(I{-5}), platform::Integer(-5));
}

TEST(TaggedNumeric, FloatingForwardsToTheValue) {
  EXPECT_EQ((D{1.0} / D{4.0}).unTagged, 0.25);
  EXPECT_EQ(tg::recip(D{4.0}).unTagged, 0.25);
  EXPECT_EQ(tg::pi<D>().unTagged, M_PI);
  EXPECT_EQ(tg::sqrt(D{2.0}).unTagged, std::sqrt(2.0));
  EXPECT_EQ(tg::pow(D{2.0}, D{10.0}).unTagged, 1024.0);
  EXPECT_DOUBLE_EQ(tg::logBase(D{2.0}, D{1024.0}).unTagged, 10.0);
  // Accurate near 0, as the value type's own functions.
  EXPECT_EQ(tg::log1p(D{1e-20}).unTagged, 1e-20);
  // Computed as exp(x) - 1 this would be 0, because 1 + 1e-20 rounds to 1 in a double.
  EXPECT_EQ(tg::expm1(D{1e-20}).unTagged, 1e-20);
  EXPECT_DOUBLE_EQ(tg::log1pexp(D{-50.0}).unTagged, std::exp(-50.0));
  // Takes the branch above 18, where the added log1p(e^-100) is too small to change 100.
  EXPECT_DOUBLE_EQ(tg::log1pexp(D{100.0}).unTagged, 100.0);
  // log(1 - e^x) = log(-x) + x/2 + ... for x near 0
  EXPECT_NEAR(tg::log1mexp(D{-1e-10}).unTagged, std::log(1e-10) - 0.5e-10, 1e-14);
  // Lies below -ln 2, so the log1p branch runs; log(1 - y) is about -y for a tiny y.
  EXPECT_DOUBLE_EQ(tg::log1mexp(D{-50.0}).unTagged, -std::exp(-50.0));
  const auto [whole, frac] = tg::properFraction<int>(D{-3.75});
  EXPECT_EQ(whole, -3);
  EXPECT_EQ(frac.unTagged, -0.75);
  EXPECT_EQ(tg::truncate<int>(D{2.7}), 2);
  EXPECT_EQ(tg::round<int>(D{2.5}), 2);
  EXPECT_EQ(tg::round<int>(D{3.5}), 4);
  EXPECT_EQ(tg::ceiling<int>(D{2.1}), 3);
  EXPECT_EQ(tg::floor<int>(D{-2.1}), -3);
  // 300 is at or above 128, the exclusive upper bound for std::int8_t.
  EXPECT_THROW(tg::truncate<std::int8_t>(D{300.0}), platform::ArithException);
  EXPECT_THROW(tg::round<int>(D{std::nan("")}), platform::FatalError);
  EXPECT_TRUE(tg::isNaN(D{std::nan("")}));
  EXPECT_TRUE(tg::isInfinite(D{-HUGE_VAL}));
  EXPECT_TRUE(tg::isNegativeZero(D{-0.0}));
  EXPECT_TRUE(tg::isDenormalized(D{std::numeric_limits<double>::denorm_min()}));
  EXPECT_TRUE(tg::isIEEE(D{1.0}));
  EXPECT_EQ(tg::floatDigits(D{1.0}), 53);
  EXPECT_EQ(tg::floatRadix(D{1.0}), 2);
  EXPECT_EQ(tg::floatRange(D{1.0}), (std::pair<std::int64_t, std::int64_t>{-1021, 1024}));
  EXPECT_EQ(tg::exponent(D{8.0}), 4);
  EXPECT_EQ(tg::significand(D{8.0}).unTagged, 0.5);
  EXPECT_EQ(tg::scaleFloat(3, D{1.0}).unTagged, 8.0);
  EXPECT_DOUBLE_EQ(tg::atan2(D{1.0}, D{1.0}).unTagged, M_PI / 4);
}

TEST(TaggedNumeric, EnumBoundsAndIndices) {
  EXPECT_EQ(platform::maxBound<W8>().unTagged, 255);
  EXPECT_EQ(platform::minBound<W8>().unTagged, 0);
  EXPECT_THROW(platform::succ(platform::maxBound<W8>()), platform::FatalError);
  EXPECT_EQ(platform::succ(W8{3}).unTagged, 4);
  EXPECT_EQ(platform::fromEnum(I{9}), 9);
  EXPECT_EQ(platform::toEnum<I>(4).unTagged, 4);
  EXPECT_EQ(platform::enumFromTo(I{1}, I{3}), (std::vector<I>{{1}, {2}, {3}}));
  // The second argument sets the step: 3 - 1 = 2, so the list runs 1, 3, 5, 7 and includes the
  // limit.
  EXPECT_EQ(platform::enumFromThenTo(I{1}, I{3}, I{7}), (std::vector<I>{{1}, {3}, {5}, {7}}));
  EXPECT_EQ(platform::range(std::pair{I{1}, I{3}}), (std::vector<I>{{1}, {2}, {3}}));
  EXPECT_EQ(platform::index(std::pair{I{1}, I{3}}, I{3}), 2);
  EXPECT_TRUE(platform::inRange(std::pair{I{1}, I{3}}, I{2}));
  EXPECT_EQ(platform::rangeSize(std::pair{I{1}, I{3}}), 3);
  // 4 is outside the bounds, and index reports that by throwing, not by returning a position.
  EXPECT_THROW(platform::index(std::pair{I{1}, I{3}}, I{4}), platform::FatalError);
}

TEST(TaggedNumeric, BitsForwardToTheValue) {
  // 0xB1 in hexadecimal: its two halves, B and 1, make the shifts and rotations below easy to
  // read.
  const W8 x{0b1011'0001};
  EXPECT_EQ((x & W8{0x0F}).unTagged, 0x01);
  EXPECT_EQ((x | W8{0x0F}).unTagged, 0xBF);
  EXPECT_EQ(tg::xor_(x, W8{0xFF}).unTagged, 0x4E);
  EXPECT_EQ(tg::complement(x).unTagged, 0x4E);
  EXPECT_EQ(tg::shiftL(x, 1).unTagged, 0x62);
  EXPECT_EQ(tg::shiftR(x, 4).unTagged, 0x0B);
  // A count equal to the width is the first one that the width check answers.
  EXPECT_EQ(tg::shiftL(x, 8).unTagged, 0);
  EXPECT_EQ(tg::shift(x, -4).unTagged, 0x0B);
  // A negative value shifted out completely leaves only sign bits, which is -1.
  EXPECT_EQ(tg::shiftR(I{-8}, 100).unTagged, -1);
  EXPECT_EQ(tg::rotateL(x, 4).unTagged, 0x1B);
  // 12 reduces to 4, and turning 8 bits by 4 swaps the halves in either direction, so this, the
  // left rotation by 4 and the rotation by -4 all agree.
  EXPECT_EQ(tg::rotateR(x, 12).unTagged, 0x1B);
  EXPECT_EQ(tg::rotate(x, -4).unTagged, 0x1B);
  EXPECT_EQ(tg::popCount(x), 4);
  // Would be larger if the byte were widened before counting.
  EXPECT_EQ(tg::countLeadingZeros(W8{1}), 7);
  EXPECT_EQ(tg::countTrailingZeros(W8{8}), 3);
  EXPECT_EQ(tg::finiteBitSize(x), 8);
  EXPECT_EQ(tg::bitSizeMaybe(I{0}), std::optional<std::int64_t>(64));
  EXPECT_TRUE(tg::testBit(x, 7));
  EXPECT_FALSE(tg::testBit(x, 1));
  // Bit 9 does not exist in 8 bits; the mask is empty and the answer is false.
  EXPECT_FALSE(tg::testBit(x, 9));
  EXPECT_EQ(tg::setBit(x, 1).unTagged, 0xB3);
  EXPECT_EQ(tg::clearBit(x, 0).unTagged, 0xB0);
  EXPECT_EQ(tg::complementBit(x, 7).unTagged, 0x31);
  EXPECT_EQ(tg::bit<W8>(3).unTagged, 8);
  EXPECT_EQ(tg::zeroBits<W8>().unTagged, 0);
  EXPECT_TRUE(tg::isSigned(I{0}));
  EXPECT_FALSE(tg::isSigned(x));
}

TEST(TaggedNumeric, RawMemoryIsTheValuesOwn) {
  EXPECT_EQ(tg::sizeOf<I>(), 8u);
  EXPECT_EQ(tg::alignment<I>(), 8u);
  // Plain integers, so that writes made through the tagged pointer can be checked without any
  // tagged type.
  std::int64_t cells[3] = {0, 0, 0};
  auto* p = reinterpret_cast<I*>(cells);
  tg::poke(p, I{42});
  // Element 2 starts at byte 16, which is cells[2]; cells[1] is left alone.
  tg::pokeElemOff(p, 2, I{-7});
  EXPECT_EQ(cells[0], 42);
  EXPECT_EQ(cells[2], -7);
  EXPECT_EQ(tg::peek(p).unTagged, 42);
  EXPECT_EQ(tg::peekElemOff(p, 2).unTagged, -7);
  // Here 8 is a byte offset and reaches cells[1], unlike the element index used above.
  tg::pokeByteOff(cells, 8, I{5});
  EXPECT_EQ(tg::peekByteOff<I>(cells, 8).unTagged, 5);
}
