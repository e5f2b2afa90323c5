// UUID values: words and fields, builders, order, hashing, text and byte forms, version 4.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

#include <Data/Identa.hpp>
#include <Platform/Read.hpp>
#include <System/Random/Stateful.hpp>

using namespace data::identa;
using platform::ByteString;
using platform::LazyByteString;

namespace {

// Bytes 0x00, 0x11, ..., 0xFF.
const UUID ramp(0x0011223344556677ull, 0x8899aabbccddeeffull);
// Byte i of ramp is 0x11 * i, so the sixteen bytes all differ and a swapped or misplaced byte
// changes every form compared with this text.
const std::string rampText = "00112233-4455-6677-8899-aabbccddeeff";

TEST(Uuid, WordsFieldsAndBuilders) {
  EXPECT_TRUE(null(nil));
  EXPECT_FALSE(null(UUID(0, 1)));
  EXPECT_EQ(toWords(fromWords(1, 2, 3, 4)), std::make_tuple(1u, 2u, 3u, 4u));
  // The empty braces set all eleven fields to zero, since the record has no default member values
  // of its own.
  EXPECT_EQ(unpack(nil), UnpackedUUID{});
  const UnpackedUUID f = unpack(ramp);
  EXPECT_EQ(f.time_low, 0x00112233u);
  EXPECT_EQ(f.time_mid, 0x4455);
  EXPECT_EQ(f.time_hi_and_version, 0x6677);
  EXPECT_EQ(f.clock_seq_hi_res, 0x88);
  EXPECT_EQ(f.clock_seq_low, 0x99);
  EXPECT_EQ(f.node_0, 0xaa);
  EXPECT_EQ(f.node_5, 0xff);
  // Packing puts the fields back at the shifts unpack took them from, so the round trip must give
  // both words unchanged.
  EXPECT_EQ(pack(f), ramp);

  std::array<std::uint8_t, 16> ones;
  ones.fill(0xFF);
  const auto b = toList(buildFromBytes(4, ones));
  // All-ones input shows which bits are overwritten: byte 6 becomes (0xFF & 0x0F) | 0x40 = 0x4F
  // and byte 8 becomes (0xFF & 0x3F) | 0x80 = 0xBF.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], i == 6 ? 0x4F : i == 8 ? 0xBF : 0xFF) << i;
  const UUID w = buildFromWords(5, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
  // The version replaces bits 12 to 15 of the second 32-bit word: 0xFFFF0FFF | 0x5000 =
  // 0xFFFF5FFF. The upper half stays zero because w0 is 0.
  EXPECT_EQ(w.firstWord(), 0xFFFF5FFFull);
  EXPECT_EQ(w.secondWord(), 0xBFFFFFFFull << 32);
  // Version bits above the low four: lost in buildFromBytes, in byte 5 for buildFromWords.
  const auto fb = toList(buildFromBytes(0x1F, {}));
  // 0x1F << 4 is 0x1F0, and the mask with 0xFF leaves 0xF0.
  EXPECT_EQ(fb[6], 0xF0);
  EXPECT_EQ(fb[5], 0x00);
  const auto fw = toList(buildFromWords(0x1F, 0, 0, 0, 0));
  EXPECT_EQ(fw[6], 0xF0);
  // 0x1F << 12 is 0x0001F000, whose bytes are 00 01 F0 00 at positions 4 to 7, so the extra bit
  // lands in byte 5.
  EXPECT_EQ(fw[5], 0x01);
}

TEST(Uuid, OrderIsUnsignedAndHashFollowsTheWordStep) {
  // As signed words the right-hand value would be negative and sort first; this pair fails if the
  // comparison is signed.
  EXPECT_LT(UUID(0x7FFFFFFFFFFFFFFFull, 0), UUID(0x8000000000000000ull, 0));
  // The first word decides even when the second word of the smaller value is at its maximum.
  EXPECT_LT(UUID(1, 0xFFFFFFFFFFFFFFFFull), UUID(2, 0));
  EXPECT_EQ(compare(ramp, ramp), platform::Ordering::EQ);
  EXPECT_EQ(hash(nil), 0);
  // The expected value is computed unsigned so that the multiplications wrap modulo 2^64; signed
  // overflow would be undefined. The bytes of nil are zero, so only sixteen multiplications of the
  // salt are left to see.
  std::uint64_t h = 12345;
  for (int i = 0; i < 16; ++i) h *= 1099511628211ull;
  EXPECT_EQ(hashWithSalt(12345, nil), static_cast<std::int64_t>(h));
  EXPECT_EQ(platform::hash(ramp), hash(ramp));
  // The two values differ only in the lowest bit of the last byte.
  EXPECT_NE(hash(ramp), hash(UUID(0x0011223344556677ull, 0x8899aabbccddeefeull)));
  std::string shown;
  unpack(nil).showsPrec(11, shown);
  EXPECT_EQ(shown,
            "(UnpackedUUID {time_low = 0, time_mid = 0, time_hi_and_version = 0, clock_seq_hi_res = 0, "
            "clock_seq_low = 0, node_0 = 0, node_1 = 0, node_2 = 0, node_3 = 0, node_4 = 0, node_5 = 0})");
  // show adds no parentheses, so dropping the first and last characters of the precedence 11 form
  // must give the same text.
  EXPECT_EQ(platform::show(unpack(nil)), shown.substr(1, shown.size() - 2));
  // The record form reads back, also in parentheses; fields only in their order.
  EXPECT_EQ(platform::readMaybe<UnpackedUUID>(platform::show(unpack(ramp))), unpack(ramp));
  EXPECT_EQ(platform::readMaybe<UnpackedUUID>(shown), unpack(nil));
  std::string swapped = platform::show(unpack(nil));
  // The replacement has the same length as the field name, so only the name is wrong and the rest
  // of the record stays readable.
  swapped.replace(swapped.find("time_mid"), 8, "time_xxx");
  EXPECT_EQ(platform::readMaybe<UnpackedUUID>(swapped), std::nullopt);
  const std::string reordered =
      "UnpackedUUID {time_mid = 0, time_low = 0, time_hi_and_version = 0, clock_seq_hi_res = 0, clock_seq_low = 0, "
      "node_0 = 0, node_1 = 0, node_2 = 0, node_3 = 0, node_4 = 0, node_5 = 0}";
  EXPECT_EQ(platform::readMaybe<UnpackedUUID>(reordered), std::nullopt);
  // 256 does not fit the 8-bit field. The test does not fix whether that is accepted, only that
  // the record reader decides as the plain reader for that type does.
  EXPECT_EQ(platform::readMaybe<UnpackedUUID>(
                "UnpackedUUID {time_low = 0, time_mid = 0, time_hi_and_version = 0, clock_seq_hi_res = 256, "
                "clock_seq_low = 0, node_0 = 0, node_1 = 0, node_2 = 0, node_3 = 0, node_4 = 0, node_5 = 0}")
                .has_value(),
            platform::readMaybe<std::uint8_t>("256").has_value());
}

TEST(UuidText, PrintsLowerCaseAndParsesOnlyTheExactLayout) {
  EXPECT_EQ(toString(nil), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(toString(ramp), rampText);
  EXPECT_EQ(toText(ramp).utf8(), rampText);
  EXPECT_EQ(toASCIIBytes(ramp), ByteString(rampText));
  EXPECT_EQ(toLazyASCIIBytes(ramp).toStrict(), ByteString(rampText));
  EXPECT_EQ(platform::show(ramp), rampText);
  EXPECT_EQ(showList({nil, ramp}), "[00000000-0000-0000-0000-000000000000," + rampText + "]");
  struct Case {
    std::string text;
    std::optional<UUID> want;
  };
  // Each row goes through the string, byte and text parsers, which must agree. Most bad rows keep
  // the length at 36, so they are rejected for a character at a given position and not for their
  // size.
  for (const Case& c : std::initializer_list<Case>{
           {rampText, ramp},
           {"00112233-4455-6677-8899-AABBCCDDEEFF", ramp},
           {"00112233-4455-6677-8899-AaBbCcDdEeFf", ramp},
           {"00000000-0000-0000-0000-000000000000", nil},
           {rampText.substr(0, 35), std::nullopt},
           {rampText + "0", std::nullopt},
           {rampText + " ", std::nullopt},
           {" " + rampText.substr(1), std::nullopt},
           {"0011223-34455-6677-8899-aabbccddeeff", std::nullopt},  // dash at 7
           {"001122334-455-6677-8899-aabbccddeeff", std::nullopt},  // dash at 9
           {"00112233-4455-6677-8899-aabbcc-ddeef", std::nullopt},  // a fifth dash
           {"00112233-4455-6677-88990aabbccddeeff", std::nullopt},  // a missing dash
           {"00112233-4455-6677-8899-aabbccddeefg", std::nullopt},
           {"g0112233-4455-6677-8899-aabbccddeeff", std::nullopt},
           {"00112233-4455-6677-8899-aabbccddee\xc3\xa9", std::nullopt},  // non-ASCII, 36 characters
           {"", std::nullopt},
       }) {
    EXPECT_EQ(fromString(c.text), c.want) << c.text;
    EXPECT_EQ(fromASCIIBytes(ByteString(c.text)), c.want) << c.text;
    if (platform::isValidUtf8(c.text)) {
      EXPECT_EQ(fromText(platform::Text::fromUtf8(c.text)), c.want) << c.text;
    }
  }
  // The cuts after 5 and 25 characters fall inside digit groups, so the parser has to join chunks
  // of 5, 20 and 11.
  const LazyByteString chunked = LazyByteString::fromChunks(
      {ByteString(rampText.substr(0, 5)), ByteString(rampText.substr(5, 20)), ByteString(rampText.substr(25))});
  EXPECT_EQ(fromLazyASCIIBytes(chunked), ramp);
  // The first chunk alone is a valid text; the extra character in the second must still be
  // noticed.
  EXPECT_EQ(fromLazyASCIIBytes(LazyByteString::fromChunks({ByteString(rampText), ByteString("0")})), std::nullopt);
}

TEST(Uuid, ReflectionNamesTheValueByItsText) {
  EXPECT_EQ(platform::dataTypeOf(ramp).name(), "Data.Identa.UUID");
  EXPECT_FALSE(platform::dataTypeOf(ramp).isAlgebraic());
  const platform::Constr c = platform::toConstr(ramp);
  EXPECT_EQ(c.name(), rampText);
  EXPECT_TRUE(c.fieldLabels().empty());
  try {
    (void)c.fixity();
    ADD_FAILURE() << "a UUID's constructor has no fixity";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "fixity");
  }
}

TEST(UuidText, ReaderSkipsWhiteSpaceAndKeepsTheRest) {
  // The rest returned by the reader is a view, so the input is kept in a named string that
  // outlives the checks.
  const std::string input = "  \t" + rampText + " tail";
  auto r = readsPrec(11, input);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first, ramp);
  EXPECT_EQ(r->second, " tail");
  // Parentheses are not accepted here, unlike in the record form of UnpackedUUID.
  EXPECT_FALSE(readsPrec(0, "(" + rampText + ")"));
  EXPECT_FALSE(readsPrec(0, rampText.substr(0, 30)));
}

TEST(UuidBytes, ByteFormsBinaryAndMemory) {
  const auto bytes = toList(ramp);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0x11 * i);
  EXPECT_EQ(toByteString(ramp).toStrict(), ByteString(std::span<const std::uint8_t>(bytes)));
  const ByteString b16 = toByteString(ramp).toStrict();
  EXPECT_EQ(fromByteString(LazyByteString::fromChunks({b16.slice(0, 3), b16.slice(3, 13)})), ramp);
  EXPECT_EQ(fromByteString(LazyByteString::fromStrict(b16.slice(0, 15))), std::nullopt);
  // One byte too many is rejected even when the first chunk holds a complete value.
  EXPECT_EQ(fromByteString(LazyByteString::fromChunks({b16, ByteString("x")})), std::nullopt);

  EXPECT_EQ(platform::encode(ramp).toStrict(), b16);
  // The cut after 5 bytes falls inside the first word, so reading that word has to cross chunks.
  auto ok = platform::decodeOrFail<UUID>(LazyByteString::fromChunks({b16.slice(0, 5), b16.slice(5, 11)}));
  ASSERT_TRUE(ok.isRight());
  EXPECT_EQ(std::get<2>(ok.fromRight()), ramp);
  // With 15 bytes the first word can be read, but only 7 bytes remain for the second.
  auto shortInput = platform::decodeOrFail<UUID>(LazyByteString::fromStrict(b16.slice(0, 15)));
  ASSERT_TRUE(shortInput.isLeft());
  EXPECT_EQ(std::get<2>(shortInput.fromLeft()), "not enough bytes");
  platform::ByteBuilder out;
  platform::putBinaryList<UUID>(out, std::vector<UUID>{});
  // An empty list is written as its 8-byte count alone.
  EXPECT_EQ(out.toByteString(), ByteString(std::string(8, '\0')));
  platform::ByteBuilder two;
  platform::putBinaryList<UUID>(two, std::vector<UUID>{ramp, nil});
  // 8 bytes of count and 2 * 16 bytes of values make 40; the count is big-endian, so its low byte
  // is at index 7.
  EXPECT_EQ(two.toByteString().size(), 40u);
  EXPECT_EQ(two.toByteString()[7], 2);

  using S = platform::StorableInstance<UUID>;
  static_assert(S::sizeOf == 16 && S::alignment == 4);
  alignas(4) std::byte mem[64] = {};
  S::pokeElemOff(mem, 0, ramp);
  // The three leading fields are reversed one by one, not as a single word: 0x00112233 gives 33 22
  // 11 00, then 0x4455 gives 55 44 and 0x6677 gives 77 66.
  const std::uint8_t want[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(std::memcmp(mem, want, 16), 0);  // little-endian host
  EXPECT_EQ(S::peekElemOff(mem, 0), ramp);
  // Index 3 starts at byte 48, the last 16-byte slot of the 64-byte buffer.
  S::pokeElemOff(mem, 3, ramp);
  EXPECT_EQ(std::memcmp(mem + 48, want, 16), 0);
}

TEST(UuidBytes, ByteSourcesFeedMostSignificantFirst) {
  std::vector<std::uint8_t> got;
  // feed takes and returns the sink by value; capturing the vector by reference makes all copies
  // append to the same one.
  auto sink = [&](std::uint8_t b) { got.push_back(b); };
  // The innermost call runs first. The 64-bit -1 gives only its low four bytes, then come three
  // bytes of 0x123456 and two of 0xABCD.
  internal::builder::feed(internal::builder::feed(internal::builder::feed(sink, std::int64_t(-1)),
                                                  internal::ThreeByte{0x123456}),
                          std::uint16_t(0xABCD));
  EXPECT_EQ(got, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0xAB, 0xCD}));
}

TEST(UuidRandom, VersionFourFromTwoWords) {
  // Only byte 6 changes, from 0x66 to 0x46; byte 8 is 0x88, whose top two bits are already 10.
  const auto b = toList(internal::version4(0x0011223344556677ull, 0x8899AABBCCDDEEFFull));
  EXPECT_EQ(b, (std::array<std::uint8_t, 16>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x46, 0x77, 0x88, 0x99, 0xAA, 0xBB,
                                            0xCC, 0xDD, 0xEE, 0xFF}));
  const auto z = toList(internal::version4(0, 0));
  EXPECT_EQ(z[6], 0x40);
  EXPECT_EQ(z[8], 0x80);
  const auto o = toList(internal::version4(~0ull, ~0ull));
  EXPECT_EQ(o[6], 0x4F);
  EXPECT_EQ(o[8], 0xBF);

  using system_::random::StdGen;
  using system_::random::genWord64;
  using system_::random::random;
  using system_::random::randomR;
  using system_::random::randoms;
  const StdGen g = system_::random::mkStdGen(5);
  auto [u, g2] = random<UUID>(g);
  const auto [x, g1] = genWord64(g);
  const auto [y, gy] = genWord64(g1);
  // The first draw must supply bytes 0 to 7, and the generator returned must be the one left after
  // exactly two draws.
  EXPECT_EQ(u, internal::version4(x, y));
  EXPECT_EQ(g2, gy);
  // The bounds are given in descending order and still make no difference, as the range is
  // ignored.
  EXPECT_EQ(randomR<UUID>({ramp, nil}, g), random<UUID>(g));
  const auto list = randoms<UUID>(g).take(2).toVector();
  EXPECT_EQ(list[0], u);
  // The second element continues from the generator left by the first.
  EXPECT_EQ(list[1], random<UUID>(g2).first);
  auto h = system_::random::stateful::newAtomicGenM(g);
  for (int i = 0; i < 100; ++i) {
    const std::string s = toString(system_::random::uniformM<UUID>(h));
    // Character 14 follows the second dash and is the high digit of byte 6. Character 19 follows
    // the third and is the high digit of byte 8, where the top bits 10 allow only 8, 9, a or b.
    EXPECT_EQ(s[14], '4');
    EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos) << s;
  }
}

}  // namespace
