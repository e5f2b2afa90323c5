// Correctly rounded rationals to float and double, and the binary class's integer forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Platform/Binary.hpp"
#include "Platform/RealFloat.hpp"

using platform::Integer;
using platform::Rational;

namespace {

// |x - f| <= |x - g| for both neighbours g of f, ties to the even mantissa.
template <class F>
void expectNearest(const Integer& n, const Integer& d) {
  // A single conversion is made per call, and the checks that follow use exact rationals only, so
  // no rounding of the test's own can hide an error.
  const F f = platform::rationalToFloating<F>(n, d);
  const Rational x(n, d);
  if (std::isinf(f)) {
    const F top = std::numeric_limits<F>::max();
    // The bound is the largest finite value plus half the gap below it. For float that is 2^128 -
    // 2^104 + 2^103 = 2^128 - 2^103. A value exactly on the bound is a tie that goes to infinity,
    // so the comparison allows equality.
    const Rational limit = Rational::fromDouble(top) + (Rational::fromDouble(top) - Rational::fromDouble(std::nextafter(top, F(0)))) / Rational(2);
    EXPECT_GE(x.abs(), limit) << n << "/" << d;
    return;
  }
  const Rational here = Rational::fromDouble(f);
  const Rational dist = (x - here).abs();
  for (F g : {std::nextafter(f, -std::numeric_limits<F>::infinity()), std::nextafter(f, std::numeric_limits<F>::infinity())}) {
    // Infinity has no rational value. When f is the largest finite value, only the neighbour
    // towards zero is compared.
    if (std::isinf(g)) continue;
    const Rational other = (x - Rational::fromDouble(g)).abs();
    EXPECT_LE(dist, other) << n << "/" << d;
    if (dist == other) {
      int e;
      // frexp yields a fraction in [0.5, 1), and scaling by the digit count makes it a whole
      // mantissa. For float, 1 gives 8388608, which is even, and the next value up gives 8388609,
      // which is odd. An odd negative mantissa leaves remainder -1, so it fails the check too.
      const auto m = static_cast<std::int64_t>(std::ldexp(std::frexp(f, &e), std::numeric_limits<F>::digits));
      EXPECT_EQ(m % 2, 0) << n << "/" << d;
    }
  }
}

}  // namespace

TEST(RealFloat, NearestFloatAndDoubleOverTheRange) {
  // The fixed seed makes each run draw the same fractions, so a reported n/d can be reproduced.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 3000; ++i) {
    const int nb = static_cast<int>(rng() % 200) + 1, db = static_cast<int>(rng() % 200) + 1;
    // Shifting up by nb and down by 64 scales a 64-bit draw to a value below 2^nb, so magnitudes
    // spread over many bit lengths. With nb = 10 the top ten bits of the draw remain. Adding 1
    // keeps d from being zero.
    Integer n = (Integer(rng()) << nb) >> 64, d = ((Integer(rng()) << db) >> 64) + Integer(1);
    if (n.isZero()) n = Integer(1);
    if (rng() & 1) n = -n;
    expectNearest<float>(n, d);
    expectNearest<double>(n, d);
  }
  // Subnormal floats, the smallest one and the halfway point below it (ties to even: zero).
  expectNearest<float>(Integer(3), Integer(1) << 151);
  EXPECT_EQ(platform::rationalToFloat(Integer(1), Integer(1) << 149), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(platform::rationalToFloat(Integer(1), Integer(1) << 150), 0.0f);
  EXPECT_EQ(platform::rationalToFloat(Integer(-1), Integer(1) << 200), -0.0f);
  // -0.0f == 0.0f holds, so the equality above would accept either zero; only the sign bit shows
  // that a negative value too small for float keeps its sign.
  EXPECT_TRUE(std::signbit(platform::rationalToFloat(Integer(-1), Integer(1) << 200)));
  EXPECT_EQ(platform::rationalToFloat(Integer(1) << 200, Integer(1)), std::numeric_limits<float>::infinity());
  // The sign may come from the denominator. The division on the right is itself correctly rounded
  // under IEEE arithmetic, so exact equality is a fair demand here and for double.
  EXPECT_EQ(platform::rationalToFloat(Integer(1), Integer(-3)), -1.0f / 3.0f);
  EXPECT_EQ(platform::rationalToDouble(Integer(1), Integer(-3)), -1.0 / 3.0);
  EXPECT_THROW(platform::rationalToFloat(Integer(1), Integer(0)), platform::ArithException);
  // Rounding once: 1 + 2^-24 + 2^-60 is nearer 1 + 2^-23 than 1, though as a double it is 1 + 2^-24.
  const Integer big = (Integer(1) << 60) + (Integer(1) << 36) + Integer(1);
  // Rounding to double first would drop the 2^-60 and leave an exact tie, which goes to the even
  // 1.0f.
  EXPECT_EQ(platform::rationalToFloat(big, Integer(1) << 60), std::nextafter(1.0f, 2.0f));
}

TEST(Binary, IntegerFormsAndShortInput) {
  // Values that fit 32 signed bits take a zero tag and four big-endian bytes. Others take tag 1, a
  // sign byte (1 or 0xFF), an eight-byte big-endian count and the magnitude, lowest byte first:
  // 2^31 is 0, 0, 0, 0x80, and 2^64 needs nine bytes.
  struct Case { Integer v; std::vector<std::uint8_t> bytes; };
  const Case cases[] = {
      {Integer(0), {0, 0, 0, 0, 0}},
      {Integer(-1), {0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {Integer(2147483647), {0, 0x7F, 0xFF, 0xFF, 0xFF}},
      {Integer(2147483648LL), {1, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x80}},
      {-(Integer(1) << 64), {1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    const platform::ByteString b = platform::encode(c.v).toStrict();
    EXPECT_EQ(std::vector<std::uint8_t>(b.span().begin(), b.span().end()), c.bytes) << c.v;
    auto r = platform::decodeOrFail<Integer>(platform::LazyByteString::fromStrict(b));
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(std::get<2>(r.fromRight()), c.v);
  }
  // Chunked input, a list, and what is left over.
  platform::ByteBuilder b;
  platform::putBinaryList<std::uint16_t>(b, std::vector<std::uint16_t>{1, 0xABCD});
  b.append(std::uint8_t(9));
  std::vector<platform::ByteString> chunks;
  const platform::ByteString all = b.toByteString();
  // One byte per chunk makes every multi-byte read cross chunk boundaries.
  for (std::uint8_t x : all.span()) chunks.push_back(platform::ByteString::singleton(x));
  platform::BinaryGet g(platform::LazyByteString::fromChunks(chunks));
  EXPECT_EQ(platform::getBinaryList<std::uint16_t>(g), (std::vector<std::uint16_t>{1, 0xABCD}));
  // Eight bytes of count and two elements of two bytes each make 12; the trailing 9 must stay
  // unread.
  EXPECT_EQ(g.bytesRead(), 12);
  EXPECT_EQ(g.remaining().toStrict(), platform::ByteString({9}));
  auto shortInput = platform::decodeOrFail<std::uint64_t>(platform::LazyByteString::fromChunks({platform::ByteString({1, 2}), platform::ByteString({3})}));
  ASSERT_TRUE(shortInput.isLeft());
  EXPECT_EQ(std::get<2>(shortInput.fromLeft()), "not enough bytes");
  // The failed eight-byte read consumes nothing, so the unconsumed input is all three bytes,
  // joined across both chunks.
  EXPECT_EQ(std::get<0>(shortInput.fromLeft()).toStrict(), platform::ByteString({1, 2, 3}));
}

// A count beyond the input fails with "not enough bytes", whatever its size: a count of 2^63 or
// more once read as negative used to read no bytes, so the Integer decoded as 0 and the list as
// empty, and then failed with a message of its own. The failure holds the bytes present after
// the count as the unconsumed input.
TEST(Binary, CountsBeyondTheInputFailWithNotEnoughBytes) {
  using Bytes = std::vector<std::uint8_t>;
  struct Outcome {
    std::string result;
    std::int64_t consumed = 0;
    std::size_t unconsumed = 0;
  };
  auto decode = [](const Bytes& in, bool asList) -> Outcome {
    const auto input = platform::LazyByteString::fromStrict(platform::ByteString(in));
    if (asList) {
      // The reader is declared outside the try block so that the handler can still ask it how far
      // it got.
      platform::BinaryGet g(input);
      try {
        (void)platform::getBinaryList<std::uint16_t>(g);
        return {"decoded", g.bytesRead(), g.remaining().size()};
      } catch (const platform::BinaryGetFailure& f) {
        return {f.message, g.bytesRead(), g.remaining().size()};
      }
    }
    auto r = platform::decodeOrFail<Integer>(input);
    // Both sides of the result hold the unconsumed input first and the consumed count second; the
    // third part is the message on the left and the value on the right.
    if (r.isLeft()) return {std::get<2>(r.fromLeft()), std::get<1>(r.fromLeft()), std::get<0>(r.fromLeft()).size()};
    return {"decoded " + std::get<2>(r.fromRight()).toString(), std::get<1>(r.fromRight()), std::get<0>(r.fromRight()).size()};
  };
  // An Integer fails after its tag, sign and count, 1 + 1 + 8 = 10 bytes. A list also consumes the
  // elements it could read: with count 2^64 - 1 and bytes 0, 5, 6 it takes one element, so 8 + 2 =
  // 10 are consumed and one is left.
  const struct {
    const char* name;
    Bytes in;
    bool asList;
    Outcome outcome;
  } cases[] = {
      {"Integer, count just beyond the input", {1, 1, 0, 0, 0, 0, 0, 0, 0, 3, 7, 7}, false, {"not enough bytes", 10, 2}},
      {"Integer, count 2^63", {1, 1, 0x80, 0, 0, 0, 0, 0, 0, 0, 7}, false, {"not enough bytes", 10, 1}},
      {"Integer, count 2^63 + 1", {1, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 1}, false, {"not enough bytes", 10, 0}},
      {"Integer, count 2^64 - 1", {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9}, false, {"not enough bytes", 10, 1}},
      {"Integer, count within the input", {1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1}, false, {"decoded 257", 12, 0}},
      {"list, count just beyond the input", {0, 0, 0, 0, 0, 0, 0, 2, 0, 1}, true, {"not enough bytes", 10, 0}},
      {"list, count 2^63", {0x80, 0, 0, 0, 0, 0, 0, 0}, true, {"not enough bytes", 8, 0}},
      {"list, count 2^64 - 1", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 5, 6}, true, {"not enough bytes", 10, 1}},
  };
  for (const auto& c : cases) {
    const Outcome got = decode(c.in, c.asList);
    EXPECT_EQ(got.result, c.outcome.result) << c.name;
    EXPECT_EQ(got.consumed, c.outcome.consumed) << c.name;
    EXPECT_EQ(got.unconsumed, c.outcome.unconsumed) << c.name;
  }
}
