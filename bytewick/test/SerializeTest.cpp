// The Serialize instances: exact bytes, lenient readers, round trips, failures, chunked input.
#include <cmath>
#include <limits>

#include "Helpers.hpp"

using namespace bwtest;
namespace s = data::serialize;
using platform::Integer;
using platform::Natural;
using platform::Ordering;
using platform::Unit;

namespace {

// Runs a value through the strict encoder, the lazy encoder and the reader, and compares both
// encodings with the literal bytes. The final step appends 0xEE to the input and expects exactly
// that byte to be left, which catches a reader that takes too much. The ASSERT lines leave only
// this helper, so a caller goes on with its next case.
template <class T>
void expectBytes(const T& v, const ByteString& bytes, const char* what) {
  EXPECT_EQ(s::encode(v), bytes) << what;
  EXPECT_EQ(s::encodeLazy(v).toStrict(), bytes) << what;
  auto back = s::decode<T>(bytes);
  ASSERT_TRUE(back.isRight()) << what << ": " << back.fromLeft();
  EXPECT_TRUE(back.fromRight() == v) << what;
  // Exactly these bytes are consumed, whatever follows.
  auto st = g::runGetState(s::get_<T>(), bytes + B({0xEE}), 0);
  ASSERT_TRUE(st.isRight()) << what;
  EXPECT_EQ(st.fromRight().second, B({0xEE})) << what;
}


// Returns the message of a decode that is expected to fail. If decoding succeeds it records a test
// failure and returns an empty string, so the caller still has something to compare and the test
// runs on.
template <class T>
std::string failure(const ByteString& bytes) {
  auto r = s::decode<T>(bytes);
  if (r.isRight()) {
    ADD_FAILURE() << "decoded";
    return {};
  }
  return r.fromLeft();
}


}  // namespace

TEST(SerializeFixed, ExactBytes) {
  // The bytes carry neither type nor sign: Int -1 and Word max are both eight 0xFF bytes, and only
  // the type asked for tells them apart.
  expectBytes<std::int64_t>(-1, rep(8, 0xFF), "Int -1");
  expectBytes<std::uint64_t>(UINT64_MAX, rep(8, 0xFF), "Word max");
  expectBytes<std::int64_t>(1, B({0, 0, 0, 0, 0, 0, 0, 1}), "Int 1");
  expectBytes<std::int16_t>(1, B({0, 1}), "Int16 1");
  expectBytes<std::int8_t>(-128, B({0x80}), "Int8 min");
  expectBytes<std::uint8_t>(128, B({0x80}), "Word8 128");
  // Two's complement, high byte first: -2 is 0xFFFE. In the next case 258 is 1 * 256 + 2, hence
  // the bytes 1, 2.
  expectBytes<std::int16_t>(-2, B({0xFF, 0xFE}), "Int16 -2");
  expectBytes<std::uint16_t>(258, B({1, 2}), "Word16 258");
  expectBytes<std::int32_t>(INT32_MIN, B({0x80, 0, 0, 0}), "Int32 min");
  expectBytes<std::uint32_t>(0x01020304, B({1, 2, 3, 4}), "Word32");
  expectBytes<std::int64_t>(INT64_MIN, B({0x80, 0, 0, 0, 0, 0, 0, 0}), "Int64 min");
  EXPECT_EQ(failure<std::uint32_t>(B({1, 2, 3})), tooFew);
  expectChunkingIndependent<std::uint32_t>(B({1, 2, 3, 4}));
}

TEST(SerializeFixed, ExtremesRoundTrip) {
  auto check = [](auto lo, auto hi) {
    using T = decltype(lo);
    // The casts on lo + 1 and hi - 1 are needed because arithmetic on the narrow types yields int,
    // and a braced list must hold one single type. For unsigned types lo is 0, so some values are
    // simply tested twice.
    for (T v : {lo, hi, T(0), T(1), static_cast<T>(lo + 1), static_cast<T>(hi - 1)}) EXPECT_EQ(decoded<T>(s::encode(v)), v);
  };
  check(std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max());
  check(std::numeric_limits<std::uint8_t>::min(), std::numeric_limits<std::uint8_t>::max());
  check(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
  check(std::numeric_limits<std::uint16_t>::min(), std::numeric_limits<std::uint16_t>::max());
  check(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  check(std::numeric_limits<std::uint32_t>::min(), std::numeric_limits<std::uint32_t>::max());
  check(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
  check(std::numeric_limits<std::uint64_t>::min(), std::numeric_limits<std::uint64_t>::max());
}

TEST(SerializeFloat, BitsTravelUnchanged) {
  namespace ie = data::serialize::ieee754;
  // 1.0f has the bit pattern 0x3F800000, so the two byte orders are exact mirror images. The same
  // holds for 0x3FF0000000000000 below.
  EXPECT_EQ(s::runPut(ie::putFloat32be(1.0f)), B({0x3F, 0x80, 0, 0}));
  EXPECT_EQ(s::runPut(ie::putFloat32le(1.0f)), B({0, 0, 0x80, 0x3F}));
  EXPECT_EQ(s::runPut(ie::putFloat64be(1.0)), B({0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s::runPut(ie::putFloat64le(1.0)), B({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(s::encode(-0.0), B({0x80, 0, 0, 0, 0, 0, 0, 0}));
  // -0.0 == 0.0 is true, so only the sign bit can show that the sign survived.
  EXPECT_TRUE(std::signbit(decoded<double>(B({0x80, 0, 0, 0, 0, 0, 0, 0}))));
  EXPECT_EQ(s::encode(1.0f), B({0x3F, 0x80, 0, 0}));
  // One NaN has the quiet bit set (0x7FC00001) and one has it clear (0x7F800001). A NaN never
  // equals itself, so the value is encoded again and its bytes are compared; a changed payload or
  // quiet bit would show there.
  for (const ByteString& nan : {B({0x7F, 0xC0, 0, 1}), B({0x7F, 0x80, 0, 1})}) {
    EXPECT_EQ(s::encode(decoded<float>(nan)), nan);
  }
  const ByteString nan64 = B({0x7F, 0xF0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(s::encode(decoded<double>(nan64)), nan64);
  EXPECT_EQ(failure<double>(rep(7, 0)), tooFew);
  // The eight bytes of 1.0 arrive as three and then five, so the reader has to resume in the
  // middle of a number.
  auto r = feed(g::runGetPartial(ie::getFloat64be(), B({0x3F, 0xF0, 0})), {rep(5, 0)});
  EXPECT_EQ(done(r).value, 1.0);
  // Reads a big-endian float and then a little-endian one from the same input. Both are 1.0f, so
  // the sum 2.0 appears only if each uses its own order and the second starts at byte 4.
  auto both = g::liftA2([](float a, float b) { return a + b; }, ie::getFloat32be(), ie::getFloat32le());
  EXPECT_EQ(g::runGet(both, B({0x3F, 0x80, 0, 0, 0, 0, 0x80, 0x3F})).fromRight(), 2.0f);
  EXPECT_EQ(g::runGet(ie::getFloat64le(), s::runPut(ie::putFloat64le(-2.5))).fromRight(), -2.5);
  EXPECT_EQ(decoded<float>(s::encode(std::numeric_limits<float>::denorm_min())), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(decoded<double>(s::encode(-std::numeric_limits<double>::infinity())), -std::numeric_limits<double>::infinity());
}

TEST(SerializeSmall, BoolOrderingUnit) {
  expectBytes(true, B({1}), "True");
  expectBytes(false, B({0}), "False");
  expectBytes(Ordering::LT, B({0}), "LT");
  expectBytes(Ordering::EQ, B({1}), "EQ");
  expectBytes(Ordering::GT, B({2}), "GT");
  // The wrappers add nothing to the bytes of the bool inside, and below they also fail with the
  // bool's own message.
  expectBytes(platform::Any{true}, B({1}), "Any");
  expectBytes(platform::All{true}, B({1}), "All");
  expectBytes(platform::unit, ByteString(), "unit");
  EXPECT_EQ(decoded<Ordering>(B({2})), Ordering::GT);
  const std::string badBool = noLabels("Failed reading: Invalid Bool encoding 2");
  EXPECT_EQ(failure<bool>(B({2})), badBool);
  EXPECT_EQ(failure<platform::Any>(B({2})), badBool);
  EXPECT_EQ(failure<platform::All>(B({2})), badBool);
  EXPECT_EQ(failure<bool>(B({7})), noLabels("Failed reading: Invalid Bool encoding 7"));
  EXPECT_EQ(failure<Ordering>(B({3})), noLabels("Failed reading: Invalid Ordering encoding 3"));
  EXPECT_EQ(failure<Ordering>(B({0xFF})), noLabels("Failed reading: Invalid Ordering encoding 255"));
  // The rejected byte stays consumed.
  auto r = feed(g::runGetPartial(s::get_<bool>(), B({2, 9})), {});
  // Of the input 2, 9 only the 9 remains, although the 2 was refused.
  EXPECT_EQ(failed(r).rest, B({9}));
  EXPECT_EQ(failure<bool>(ByteString()), tooFew);
  // A unit takes no bytes, so its reader finishes on empty input without asking for more, unlike
  // the bool reader at the end of this test.
  EXPECT_TRUE(g::runGetPartial(s::get_<Unit>(), ByteString()).isDone());
  // Three units come out as the count alone. A list's count may therefore exceed the number of
  // bytes that follow it.
  EXPECT_EQ(s::encode(std::vector<Unit>(3)), be64(3));
  auto tag = g::runGetPartial(s::get_<bool>(), B({1}));
  EXPECT_TRUE(tag.isDone());
  EXPECT_TRUE(g::runGetPartial(s::get_<bool>(), ByteString()).isPartial());
}

TEST(SerializeChar, Utf8Bytes) {
  struct Case {
    char32_t c;
    ByteString bytes;
  };
  // The cases include both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
  // and 0x10000. The last one, 0xD800, is a surrogate; strict UTF-8 has no form for it, but here
  // it travels as an ordinary three-byte value.
  for (const Case& c : std::vector<Case>{{U'A', B({0x41})},
                                         {U'\u00E9', B({0xC3, 0xA9})},
                                         {U'\u20AC', B({0xE2, 0x82, 0xAC})},
                                         {U'\U0001F600', B({0xF0, 0x9F, 0x98, 0x80})},
                                         {U'\U0010FFFF', B({0xF4, 0x8F, 0xBF, 0xBF})},
                                         {0x7F, B({0x7F})},
                                         {0x80, B({0xC2, 0x80})},
                                         {0x7FF, B({0xDF, 0xBF})},
                                         {0x800, B({0xE0, 0xA0, 0x80})},
                                         {0xFFFF, B({0xEF, 0xBF, 0xBF})},
                                         {0x10000, B({0xF0, 0x90, 0x80, 0x80})},
                                         {0xD800, B({0xED, 0xA0, 0x80})}}) {
    expectBytes(c.c, c.bytes, "char");
  }
}

TEST(SerializeChar, LenientReader) {
  // Overlong forms are accepted: two or three bytes may spell the value 0.
  EXPECT_EQ(decoded<char32_t>(B({0xC0, 0x80})), 0u);
  EXPECT_EQ(decoded<char32_t>(B({0xE0, 0x80, 0x80})), 0u);
  // The second byte need not look like a continuation byte. The lead 0xC3 contributes 3 << 6 =
  // 0xC0, and 0x41 adds just its lowest bit, giving 0xC1.
  EXPECT_EQ(decoded<char32_t>(B({0xC3, 0x41})), 0xC1u);
  EXPECT_EQ(decoded<char32_t>(B({0xC3, 0x00})), 0xC0u);
  // A continuation byte in first place is read as a two-byte lead: 0x80 xor 0xC0 is 0x40, and
  // shifted left by 6 that is 0x1000.
  EXPECT_EQ(decoded<char32_t>(B({0x80, 0x80})), 0x1000u);
  EXPECT_EQ(decoded<char32_t>(B({0xBF, 0xBF})), 0x1FFFu);
  // The range is checked on the assembled value: (4 << 18) + (0x10 << 12) is 1114112, or 0x110000,
  // one past the last code point.
  EXPECT_EQ(failure<char32_t>(B({0xF4, 0x90, 0x80, 0x80})), noLabels("Failed reading: bad argument: 1114112"));
  EXPECT_EQ(failure<char32_t>(B({0xFF, 0xFF, 0xFF, 0xFF})), noLabels("Failed reading: bad argument: 4194303"));
  // A lead of 0xF8 still counts as the start of four bytes: 0xF8 xor 0xF0 is 8, and 8 << 18 is
  // 2097152.
  EXPECT_EQ(failure<char32_t>(B({0xF8, 0x80, 0x80, 0x80})), noLabels("Failed reading: bad argument: 2097152"));
  EXPECT_EQ(failure<char32_t>(B({0xE2})), tooFew);
  try {
    (void)s::encode(static_cast<char32_t>(0x110000));
    // Reached only when encoding did not throw. Writing an invalid code point is a FatalError,
    // whereas reading one is an ordinary failed result.
    ADD_FAILURE();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Not a valid Unicode code point");
  }
  expectChunkingIndependent<char32_t>(B({0xF0, 0x9F, 0x98, 0x80}));
}

TEST(SerializeChar, Strings) {
  expectBytes(std::u32string(U"a\U0001F600"), be64(2) + B({0x61, 0xF0, 0x9F, 0x98, 0x80}), "u32string");
  // The prefix is 2 although three bytes follow, because é takes two of them. A reader cannot use
  // this count to skip over the string.
  expectBytes(std::string("h\xC3\xA9"), be64(2) + B({0x68, 0xC3, 0xA9}), "string counts code points");
  EXPECT_THROW((void)s::encode(std::string("\xFF")), platform::UnicodeException);
  // A std::string holds UTF-8, which has no surrogates, so 0xD800 becomes U+FFFD (EF BF BD). The
  // u32string on the next line keeps it as it is.
  EXPECT_EQ(decoded<std::string>(be64(1) + B({0xED, 0xA0, 0x80})), "\xEF\xBF\xBD");
  EXPECT_EQ(decoded<std::u32string>(be64(1) + B({0xED, 0xA0, 0x80})), std::u32string(1, char32_t(0xD800)));
}

TEST(SerializeBytes, LengthPrefixedAndInterchangeable) {
  using platform::LazyByteString;
  using platform::ShortByteString;
  expectBytes(ByteString(), rep(8, 0), "empty strict");
  expectBytes(LazyByteString(), rep(8, 0), "empty lazy");
  expectBytes(ShortByteString(), rep(8, 0), "empty short");
  const ByteString abc = be64(3) + B({0x61, 0x62, 0x63});
  expectBytes(B({0x61, 0x62, 0x63}), abc, "strict");
  // Chunk boundaries are not written: chunks of two and one bytes give a single length of 3, and
  // reading that back yields one chunk.
  EXPECT_EQ(s::encode(LazyByteString::fromChunks({B({0x61, 0x62}), B({0x63})})), abc);
  EXPECT_EQ(decoded<LazyByteString>(abc).chunks().length(), 1u);
  EXPECT_EQ(decoded<ShortByteString>(abc), ShortByteString({0x61, 0x62, 0x63}));
  EXPECT_EQ(decoded<ByteString>(s::encode(ShortByteString({1, 2}))), B({1, 2}));
  EXPECT_TRUE(decoded<LazyByteString>(rep(8, 0)).chunks().empty());
  // The length is read as signed, so eight 0xFF bytes mean -1. That has its own message, distinct
  // from running out of input.
  EXPECT_EQ(failure<ByteString>(rep(8, 0xFF)), noLabels("Failed reading: getBytes: negative length requested"));
  EXPECT_EQ(failure<ShortByteString>(rep(8, 0xFF)), noLabels("Failed reading: getBytes: negative length requested"));
  EXPECT_EQ(failure<ByteString>(be64(5) + B({1})), tooFew);
  const ByteString big = rep(8161, 3), edge = rep(8160, 3);
  EXPECT_EQ(s::encode(big), be64(8161) + big);
  EXPECT_EQ(s::encode(edge), be64(8160) + edge);
  // The value read owns its bytes.
  const ByteString input = abc;
  ByteString out = decoded<ByteString>(input);
  // A slice of the input would compare equal too, so the storage itself is checked.
  EXPECT_FALSE(out.sharesStorageWith(input));
  expectChunkingIndependent<ByteString>(abc);
}

TEST(SerializeStructural, Layouts) {
  expectBytes(std::pair<std::int64_t, bool>(1, true), B({0, 0, 0, 0, 0, 0, 0, 1, 1}), "pair");
  expectBytes(std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>(1, 2, 3), B({1, 2, 3}), "triple");
  using T10 = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                         std::uint8_t, std::uint8_t, std::uint8_t>;
  expectBytes(T10(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), B({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "10-tuple");
  expectBytes(std::vector<std::int64_t>{}, rep(8, 0), "empty list");
  expectBytes(std::vector<std::uint8_t>{1, 2, 3}, B({0, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3}), "list");
  expectBytes(std::optional<bool>(), B({0}), "Nothing");
  expectBytes(std::optional<bool>(true), B({1, 1}), "Just True");
  // Any non-zero tag means a value is present, so 7 and 0xFF work like 1. This is looser than the
  // bool reader, which refuses 2.
  EXPECT_EQ(decoded<std::optional<bool>>(B({7, 1})), std::optional<bool>(true));
  EXPECT_EQ(decoded<std::optional<std::uint8_t>>(B({0xFF, 7})), std::optional<std::uint8_t>(7));
  auto nothing = g::runGetState(s::get_<std::optional<std::uint8_t>>(), B({0, 5}), 0).fromRight();
  // A zero tag ends the value at once, and the 5 after it is left for the next reader.
  EXPECT_EQ(nothing.second, B({5}));
  using E = platform::Either<Unit, Unit>;
  expectBytes(E::left(platform::unit), B({0}), "Left ()");
  expectBytes(E::right(platform::unit), B({1}), "Right ()");
  using E8 = platform::Either<std::uint8_t, std::uint8_t>;
  EXPECT_EQ(decoded<E8>(B({2, 7})), E8::right(7));
  expectBytes(platform::OptionalFirst<std::int64_t>{}, B({0}), "First Nothing");
  expectBytes(platform::OptionalLast<std::int64_t>{3}, B({1, 0, 0, 0, 0, 0, 0, 0, 3}), "Last (Just 3)");
  expectBytes(platform::Sum<std::int64_t>{5}, s::encode(std::int64_t{5}), "Sum");
  expectBytes(platform::Product<std::int64_t>{5}, s::encode(std::int64_t{5}), "Product");
  expectBytes(platform::Dual<std::uint8_t>{5}, B({5}), "Dual");
  EXPECT_EQ(failure<std::vector<std::uint8_t>>(be64(5) + B({1, 2, 3})), tooFew);
}

TEST(SerializeInteger, SmallAndLargeForms) {
  // Values that fit in 32 signed bits take the small form: tag 0, then four big-endian bytes.
  expectBytes(Integer(0), B({0, 0, 0, 0, 0}), "0");
  expectBytes(Integer(-1), B({0, 0xFF, 0xFF, 0xFF, 0xFF}), "-1");
  expectBytes(Integer(INT32_MAX), B({0, 0x7F, 0xFF, 0xFF, 0xFF}), "2^31-1");
  expectBytes(Integer(INT32_MIN), B({0, 0x80, 0, 0, 0}), "-2^31");
  // One past the 32-bit range starts the large form: tag 1, sign byte, eight-byte count,
  // magnitude. The count is big-endian but the magnitude has its lowest byte first, so 2^31 ends
  // in 0x80.
  expectBytes(Integer(std::int64_t{1} << 31), B({1, 1}) + be64(4) + B({0, 0, 0, 0x80}), "2^31");
  // The sign lives only in its own byte, 0xFF. The magnitude is 2^31 + 1 = 0x80000001, written as
  // 1, 0, 0, 0x80.
  expectBytes(Integer(-(std::int64_t{1} << 31) - 1), B({1, 0xFF}) + be64(4) + B({1, 0, 0, 0x80}), "-2^31-1");
  const Integer two63 = Integer(1) << 63;
  expectBytes(two63, B({1, 1}) + be64(8) + B({0, 0, 0, 0, 0, 0, 0, 0x80}), "2^63");
  expectBytes(-two63, B({1, 0xFF}) + be64(8) + B({0, 0, 0, 0, 0, 0, 0, 0x80}), "-2^63");
  // 2^40 needs 41 bits, which rounds up to six bytes with the single set bit in the last.
  expectBytes(Integer(1) << 40, B({1, 1}) + be64(6) + B({0, 0, 0, 0, 0, 1}), "2^40");
  const Integer huge = (Integer(1) << 1000) - 1;
  EXPECT_EQ(decoded<Integer>(s::encode(huge)), huge);
  EXPECT_EQ(decoded<Integer>(s::encode(-huge)), -huge);
  // Lenient reading: any non-zero tag, any sign byte but 01 is negative, surplus zero bytes.
  EXPECT_EQ(decoded<Integer>(B({2, 1}) + be64(1) + B({5})), Integer(5));
  EXPECT_EQ(decoded<Integer>(B({1, 0}) + be64(1) + B({5})), Integer(-5));
  EXPECT_EQ(decoded<Integer>(B({1, 7}) + be64(1) + B({5})), Integer(-5));
  EXPECT_EQ(decoded<Integer>(B({1, 1}) + be64(0)), Integer(0));
  EXPECT_EQ(decoded<Integer>(B({1, 0xFF}) + be64(0)), Integer(0));
  EXPECT_EQ(decoded<Integer>(B({1, 1}) + be64(3) + B({5, 0, 0})), Integer(5));
  EXPECT_EQ(failure<Integer>(B({0, 0, 0})), tooFew);
  EXPECT_TRUE(g::runGetPartial(s::get_<Integer>(), B({0, 0, 0})).isPartial());
  // The count announces 2^60 bytes and three follow. The outcome has to be plain lack of input,
  // whatever size was claimed.
  EXPECT_EQ(failure<Integer>(B({1, 1, 0x10, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3})), tooFew);
  expectChunkingIndependent<Integer>(s::encode(two63));
  // The bit count is the position of the highest set bit plus one: 255 gives 8 and 256 gives 9.
  EXPECT_EQ(s::nrBits(Integer(1)), 1u);
  EXPECT_EQ(s::nrBits(Integer(255)), 8u);
  EXPECT_EQ(s::nrBits(Integer(256)), 9u);
  EXPECT_EQ(s::nrBits(Integer(std::int64_t{1} << 31)), 32u);
  EXPECT_EQ(s::nrBits(Integer(1) << 64), 65u);
}

TEST(SerializeInteger, Naturals) {
  expectBytes(Natural(0), B({0}) + rep(8, 0), "0");
  // The largest value of the small form, which is tag 0 and a full 64-bit word.
  expectBytes(Natural(UINT64_MAX), B({0}) + rep(8, 0xFF), "2^64-1");
  const Natural two64 = Natural(1) << 64;
  // 2^64 has 65 bits and so needs nine bytes, lowest first. There is no sign byte, which makes 1 +
  // 8 + 9 = 18 bytes in total.
  expectBytes(two64, B({1}) + be64(9) + rep(8, 0) + B({1}), "2^64");
  EXPECT_EQ(s::encode(two64).size(), 18u);
  EXPECT_EQ(decoded<Natural>(B({9}) + be64(2) + B({1, 0})), Natural(1));
  EXPECT_EQ(failure<Natural>(B({0, 1})), tooFew);
}

TEST(SerializeRatio, ReducedOnReadingAndZeroDenominatorRejected) {
  using Rational = platform::Ratio<Integer>;
  expectBytes(Rational(Integer(1), Integer(2)), s::encode(Integer(1)) + s::encode(Integer(2)), "1/2");
  EXPECT_EQ(decoded<Rational>(s::encode(Integer(2)) + s::encode(Integer(4))), Rational(Integer(1), Integer(2)));
  // The sign moves to the numerator: 1 / -2 is read as -1 / 2.
  EXPECT_EQ(decoded<Rational>(s::encode(Integer(1)) + s::encode(Integer(-2))), Rational(Integer(-1), Integer(2)));
  EXPECT_EQ(failure<Rational>(s::encode(Integer(1)) + s::encode(Integer(0))),
            noLabels("Failed reading: Ratio has zero denominator"));
  using R64 = platform::Ratio<std::int64_t>;
  EXPECT_EQ(decoded<R64>(s::encode(std::int64_t{3}) + s::encode(std::int64_t{6})), R64(1, 2));
  // Making the denominator positive would negate INT64_MIN, and 2^63 does not fit in 64 signed
  // bits. The overflow surfaces as a failed read.
  EXPECT_EQ(failure<R64>(s::encode(INT64_MIN) + s::encode(std::int64_t{-1})), noLabels("Failed reading: arithmetic overflow"));
}

TEST(SerializeTop, EncodeDecodeExpect) {
  EXPECT_TRUE(s::encode(platform::unit).empty());
  EXPECT_TRUE(s::decode<Unit>(ByteString()).isRight());
  // Bytes after the value are ignored by decode and are not an error.
  EXPECT_EQ(decoded<std::int64_t>(s::encode(std::int64_t{7}) + B({1, 2})), 7);
  const std::string shortInt = failure<std::int64_t>(rep(5, 0));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(shortInt.rfind("too few bytes", 0), 0u);
  EXPECT_NE(shortInt.find("demandInput"), std::string::npos);
  EXPECT_EQ(g::runGet(s::expect(std::int64_t{5}), s::encode(std::int64_t{5})).fromRight(), 5);
  EXPECT_EQ(g::runGet(s::expect(std::int64_t{5}), s::encode(std::int64_t{6})).fromLeft(), noLabels("Failed reading: mzero"));
  EXPECT_EQ(s::runPut(s::put_(std::int16_t{1})), B({0, 1}));
}

TEST(SerializeChunks, MixedSampleAtEverySplitPoint) {
  using Sample = std::tuple<std::int64_t, std::string, std::optional<double>, std::vector<std::int16_t>, Integer, bool>;
  // The fields are chosen to break in awkward places: a two-byte character, a double, a list of
  // negative and positive numbers, and an integer above 2^64 that needs the large form.
  const Sample v{-3, "x\xC3\xA9", 2.5, {1, -1, 300}, (Integer(1) << 70) + 5, true};
  const ByteString bytes = s::encode(v);
  EXPECT_EQ(decoded<Sample>(bytes), v);
  expectChunkingIndependent<Sample>(bytes);
  // Without its last byte the sample lacks the final bool, so input that ends too early goes
  // through the same check.
  expectChunkingIndependent<Sample>(bytes.take(bytes.size() - 1));
  EXPECT_EQ(s::decodeLazy<Sample>(s::encodeLazy(v)).fromRight(), v);
}
