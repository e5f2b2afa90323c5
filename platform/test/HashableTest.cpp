/*
 * Pins the hash values of the library's types, so that a change to the hashing shows up as a
 * failure. The base is one step that folds a 64-bit word into a salt; types with several
 * constructors fold a constructor index first, and lists fold their length last. Expected values
 * are fixed numbers or are built from refW, a separate computation of that step. Other tests check
 * that equal contents hash alike however they are held: as slices, chunks, lazy values or text in
 * different encodings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Platform/ByteString.hpp"
#include "Platform/Hashable.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Natural.hpp"
#include "Platform/Ratio.hpp"
#include "Platform/ShortByteString.hpp"
#include "Platform/Text.hpp"

namespace {
using namespace platform;

// An independent statement of the word step: the big-endian 16-bit pieces of w, each folded
// in with one FNV-1 step.
std::int64_t refW(std::int64_t s, std::uint64_t w) {
  std::uint16_t pieces[4];
  // Piece 0 is the top 16 bits, shifted down by 48, and piece 3 the bottom 16, with no shift.
  for (int i = 0; i < 4; ++i) pieces[i] = static_cast<std::uint16_t>(w >> (16 * (3 - i)));
  // Unsigned, because the multiplications have to wrap modulo 2^64 and signed overflow is
  // undefined.
  std::uint64_t h = static_cast<std::uint64_t>(s);
  // The product binds tighter than the exclusive or, so each step multiplies and then mixes in the
  // piece. From s = 0 and w = 1 the three zero pieces leave h at 0 and the last makes it 1.
  for (std::uint16_t p : pieces) h = h * 0x100000001b3ULL ^ p;
  return static_cast<std::int64_t>(h);
}
std::uint64_t bits(double x) {
  std::uint64_t b;
  // Copying the bytes reads the bit pattern without breaking the aliasing rules.
  std::memcpy(&b, &x, sizeof b);
  return b;
}

TEST(Hashable, DefaultSaltAndWordStep) {
  EXPECT_EQ(defaultSalt, -3750763034362895579LL);
  struct Case { std::int64_t s; std::uint64_t w; std::int64_t expected; };
  const Case cases[] = {
      {0, 1, 1},
      {1, 0, -6919028725695267695LL},  // the prime to the fourth power
      {defaultSalt, ~0ULL, -467408598998372055LL},
      {42, 0x0123456789abcdefULL, -4858610658714476674LL},
  };
  for (const auto& c : cases) {
    // The library and refW are held to the same constants, so later tests can use refW for their
    // expected values.
    EXPECT_EQ(hashWord(c.s, c.w), c.expected) << c.s << " " << c.w;
    EXPECT_EQ(refW(c.s, c.w), c.expected);
  }
  static_assert(hashWord(0, 1) == 1);  // usable in constant expressions
}

// Without a salt an integer's hash is the number itself, converted to 64 bits; the mixing comes in
// with a salt.
TEST(Hashable, IntegersHashToTheirValue) {
  EXPECT_EQ(hash(std::int64_t{-5}), -5);
  EXPECT_EQ(hash(std::int8_t{-1}), -1);                      // sign-extended
  EXPECT_EQ(hash(std::uint8_t{255}), 255);                   // zero-extended
  EXPECT_EQ(hash(std::uint32_t{0xffffffffU}), 0xffffffffLL);
  // All 64 bits set reads as -1 in the signed result.
  EXPECT_EQ(hash(std::numeric_limits<std::uint64_t>::max()), -1);
  EXPECT_EQ(hash(std::numeric_limits<std::int64_t>::min()), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(hash(U'\U0001D11E'), 0x1D11E);
  EXPECT_EQ(hash(true), 1);
  EXPECT_EQ(hash(false), 0);
  EXPECT_EQ(hash(unit), 0);
  // With a salt, every width is the one word of its widened value.
  EXPECT_EQ(hashWithSalt(7, std::int16_t{-2}), refW(7, static_cast<std::uint64_t>(-2)));
  // The same 16 bits as -2 above, but unsigned, so the word folded in is 65534 and not the
  // sign-extended pattern.
  EXPECT_EQ(hashWithSalt(7, std::uint16_t{0xfffe}), refW(7, 0xfffe));
  EXPECT_EQ(hashWithSalt(7, std::int8_t{-1}), hashWithSalt(7, std::int64_t{-1}));
  // Unit folds in the word 0, the same 0 that is its plain hash.
  EXPECT_EQ(hashWithSalt(7, unit), 6907031141261780983LL);
  EXPECT_EQ(hashWithSalt(7, true), refW(7, 1));
  static_assert(!Hashable<char> && !Hashable<char16_t> && !Hashable<wchar_t>, "plain characters have no instance");
}

// Unlike an integer, a floating-point number has its bit pattern folded into the default salt even
// when no salt is given.
TEST(Hashable, FloatingPoint) {
  EXPECT_EQ(hash(1.5), -738575403151678451LL);
  EXPECT_EQ(hash(-2.0), -1268478778168617995LL);
  EXPECT_EQ(hash(0.0), 5558979605539197941LL);
  // The two zeros compare equal but differ in the sign bit, so hashing the raw pattern would give
  // equal keys different hashes.
  EXPECT_EQ(hash(-0.0), hash(0.0));
  EXPECT_EQ(hash(-0.0f), hash(0.0f));
  EXPECT_EQ(hash(1.5f), 5550183512513509941LL);  // the 32-bit pattern, zero-extended
  // 1.5 has different patterns in 32 and 64 bits, so the width of the type shows in the hash.
  EXPECT_NE(hash(1.5f), hash(1.5));
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(hashWithSalt(3, inf), refW(3, bits(inf)));
  EXPECT_NE(hash(inf), hash(-inf));
}

TEST(Hashable, ExactHashesOfCompositeValues) {
  using V = std::vector<std::int64_t>;
  struct Case { const char* what; std::int64_t got, expected; };
  // Just 5 folds the constructor index 1 and then 5 into the default salt, and Right 5 does the
  // same, so the two agree. The pair (1,True) folds 1 and then 1 with no index, and ends one bit
  // away from them. [1,2,3] folds its elements and then the length 3. Nothing and the empty string
  // each fold a single 0 and so share a hash. Identity adds no word of its own, and Proxy returns
  // the salt untouched.
  const Case cases[] = {
      {"Nothing", hash(std::optional<std::int64_t>{}), 5558979605539197941LL},
      {"Just 5", hash(std::optional<std::int64_t>{5}), 634246865027890481LL},
      {"Left 5", hash(Either<std::int64_t, std::int64_t>(Left(std::int64_t{5}))), -6284781860667377216LL},
      {"Right 5", hash(Either<std::int64_t, std::int64_t>(Right(std::int64_t{5}))), 634246865027890481LL},
      {"[1,2,3]", hash(V{1, 2, 3}), 3519420321626719078LL},
      {"(1,True)", hash(std::pair{std::int64_t{1}, true}), 634246865027890485LL},
      {"(-1,'a',65535)", hash(std::tuple{std::int8_t{-1}, U'a', std::uint16_t{65535}}), 7462274509368916519LL},
      {"1 :| [2]", hash(NonEmpty<std::int64_t>{1, {2}}), 8458395487975543703LL},
      {"GT", hash(Ordering::GT), 5558979605539197943LL},
      {"variant 1.0", hash(std::variant<std::int64_t, double>{1.0}), 8849920573040015396LL},
      {"\"\"", hash(std::string()), 5558979605539197941LL},
      {"\"hé€𝄞\"", hash(std::string("h\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e")), 456560522342542801LL},
      {"Identity 5", hash(Identity<std::int64_t>{5}), hashWithSalt(defaultSalt, std::int64_t{5})},
      {"Proxy", hashWithSalt(9, Proxy<int>{}), 9},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(Hashable, TextForms) {
  // A std::string is decoded and hashed by characters, not bytes: these ten bytes are the four
  // characters of chars.
  const std::string utf8 = "h\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e";
  const std::u32string chars = U"h\u00e9\u20ac\U0001D11E";
  // One list of characters, whichever way it is held.
  EXPECT_EQ(hash(utf8), hash(chars));
  EXPECT_EQ(hash(std::string_view(utf8)), hash(chars));
  EXPECT_EQ(hash(chars), hash(std::vector<char32_t>(chars.begin(), chars.end())));
  // u32string keeps surrogates as they are.
  EXPECT_EQ(hashWithSalt(1, std::u32string(1, char32_t{0xD800})), refW(refW(1, 0xD800), 1));
}

TEST(Hashable, InvalidUtf8Throws) {
  struct Case { std::string text; std::size_t offset; std::uint8_t byte; };
  // The offset is that of the first byte of the ill-formed sequence, and byte is the value there,
  // even where a later byte shows the fault. For x followed by a surrogate that is offset 1 and
  // 0xed.
  const Case cases[] = {
      {"ab\xff", 2, 0xff},
      {"\xc0\x80", 0, 0xc0},            // overlong
      {"x\xed\xa0\x80", 1, 0xed},       // a surrogate
      {"\xf4\x90\x80\x80", 0, 0xf4},    // above U+10FFFF
      {"\xe2\x82", 0, 0xe2},            // truncated
      {"\xc3\xa9\x80", 2, 0x80},        // stray continuation byte
  };
  for (const auto& c : cases) {
    try {
      (void)hash(c.text);
      ADD_FAILURE() << "no exception for offset " << c.offset;
    } catch (const UnicodeException& e) {
      EXPECT_EQ(e.offset(), c.offset);
      EXPECT_EQ(e.byte(), c.byte);
    }
  }
  // The first string is valid, so the exception comes from the second element and passes out
  // through the hashing of the list.
  EXPECT_THROW((void)hash(std::vector<std::string>{"ok", "\xff"}), UnicodeException);
  try {
    (void)hash(std::string("ab\xff"));
  } catch (const UnicodeException& e) {
    EXPECT_STREQ(e.what(), "invalid UTF-8 byte \\xff at offset 2");
  }
}

// These pairs are chosen to collide if a constructor index or a length were left out of the hash.
TEST(Hashable, ConstructorsAndLengthsAreDistinguished) {
  using O = std::optional<std::int64_t>;
  using E = Either<std::int64_t, std::int64_t>;
  using V = std::vector<std::int64_t>;
  using VV = std::vector<V>;
  // Nothing folds 0 alone, while Just 0 folds 1 and then 0.
  EXPECT_NE(hash(O{}), hash(O{0}));
  EXPECT_NE(hash(E(Left(std::int64_t{0}))), hash(E(Right(std::int64_t{0}))));
  // Both alternatives have the same type and value, so the index is all that tells them apart.
  EXPECT_NE(hash(std::variant<std::int64_t, std::int64_t>(std::in_place_index<0>, 3)),
            hash(std::variant<std::int64_t, std::int64_t>(std::in_place_index<1>, 3)));
  // The empty list folds its length 0; the list holding 0 folds the element 0 and then the length
  // 1.
  EXPECT_NE(hash(V{}), hash(V{0}));
  EXPECT_NE(hash(V{0}), hash(V{0, 0}));
  // The words are 1, 1, 0, 2 on the left and 0, 1, 1, 2 on the right, as each inner list closes
  // with its own length.
  EXPECT_NE(hash(VV{{1}, {}}), hash(VV{{}, {1}}));
  // Here the words are 1, 2, 2, 1 against 1, 1, 2, 1, 2.
  EXPECT_NE(hash(VV{{1, 2}}), hash(VV{{1}, {2}}));
  EXPECT_NE(hash(std::string("a")), hash(std::string("aa")));
}

TEST(Hashable, ByteArrayHash) {
  const char* abc = "xabc";
  // Offset 1 skips the x, so the three bytes hashed are abc.
  EXPECT_EQ(hashByteArrayWithSalt(abc, 1, 3, defaultSalt), -2820157060406071861LL);
  // No bytes means no steps, and no length is folded in, so the salt 5 comes back.
  EXPECT_EQ(hashByteArrayWithSalt(abc, 4, 0, 5), 5);
  const unsigned char high[] = {0xff, 0x80};
  std::uint64_t h = 77;
  // One step for each byte, unlike hashWord with its 16-bit pieces. Read as signed, 0xff would
  // widen to 64 set bits before the exclusive or and change the result.
  for (unsigned char b : high) h = h * 0x100000001b3ULL ^ b;
  EXPECT_EQ(hashByteArrayWithSalt(high, 0, 2, 77), static_cast<std::int64_t>(h));  // bytes are unsigned
}

TEST(Hashable, LiftedFormsUseTheGivenHasher) {
  // A hasher that shows which elements it saw, in order.
  auto h = [](std::int64_t s, std::int64_t x) { return wrapAdd(wrapMul(s, std::int64_t{10}), x); };
  // g shifts by two decimal digits where h shifts by one, so a result shows which of them ran:
  // salt 1 with the pair (2, 3) gives 12 from h and then 1203 from g.
  auto g = [](std::int64_t s, std::int64_t x) { return wrapAdd(wrapMul(s, std::int64_t{100}), x); };
  // The digits build up as 1, 12, 123, and then the length 3 is folded in as a word.
  EXPECT_EQ(liftHashWithSalt(h, 0, std::vector<std::int64_t>{1, 2, 3}), refW(123, 3));
  // The constructor word comes first, so h starts from refW(0, 1).
  EXPECT_EQ(liftHashWithSalt(h, 0, std::optional<std::int64_t>{4}), h(refW(0, 1), 4));
  EXPECT_EQ(liftHashWithSalt(h, 0, std::optional<std::int64_t>{}), refW(0, 0));
  // From salt 1 the head gives 12 and the tail 123. The length folded in is the tail's 1, not the
  // whole list's 2.
  EXPECT_EQ(liftHashWithSalt(h, 1, NonEmpty<std::int64_t>{2, {3}}), refW(123, 1));
  EXPECT_EQ(liftHashWithSalt(h, 5, Identity<std::int64_t>{6}), 56);
  // Over the last argument; the first keeps its own hashing.
  EXPECT_EQ(liftHashWithSalt(h, 5, std::pair{true, std::int64_t{6}}), h(refW(5, 1), 6));
  using E = Either<bool, std::int64_t>;
  // Left holds the first type, so the given hasher has nothing to do: index 0 is folded, then True
  // as 1.
  EXPECT_EQ(liftHashWithSalt(h, 5, E(Left(true))), refW(refW(5, 0), 1));
  EXPECT_EQ(liftHashWithSalt(h, 5, E(Right(std::int64_t{6}))), h(refW(5, 1), 6));
  // Const holds a value of its first type alone, so h is not used here either.
  EXPECT_EQ(liftHashWithSalt(h, 5, Const<bool, std::int64_t>{true}), refW(5, 1));
  // Both arguments.
  EXPECT_EQ(liftHashWithSalt2(h, g, 1, std::pair{std::int64_t{2}, std::int64_t{3}}), 1203);
  using F = Either<std::int64_t, std::int64_t>;
  EXPECT_EQ(liftHashWithSalt2(h, g, 1, F(Left(std::int64_t{2}))), h(refW(1, 0), 2));
  EXPECT_EQ(liftHashWithSalt2(h, g, 1, F(Right(std::int64_t{2}))), g(refW(1, 1), 2));
  // The held value belongs to the first hasher: 1 * 10 + 7.
  EXPECT_EQ(liftHashWithSalt2(h, g, 1, Const<std::int64_t, std::int64_t>{7}), 17);
  // With the types' own hashers the lifted forms agree with hashWithSalt.
  const std::vector<std::pair<std::int64_t, std::string>> v{{1, "a"}, {2, "b"}};
  // hashWithSalt can be passed by its plain name because it is an object, not a set of overloaded
  // functions.
  EXPECT_EQ(liftHashWithSalt(hashWithSalt, 3, v), hashWithSalt(3, v));
}

TEST(Hashable, UnboundedIntegers) {
  struct Case { const char* value; std::int64_t salt, expected; };
  // The values are strings because the larger ones exceed 64 bits. Inside the signed 64-bit range
  // one word is folded; beyond it the limbs are hashed, and a negative number gets the negated
  // hash of its magnitude, as the rows for 2^64 and -2^64 show with the same digits and opposite
  // signs.
  const Case cases[] = {
      {"5", 7, hashWord(7, 5)},
      {"-9223372036854775808", 3, -7102169409670171213LL},  // the smallest value in range: one word
      {"9223372036854775808", 3, -2512851309644156270LL},   // one limb
      {"18446744073709551616", defaultSalt, -4770269658200619224LL},  // two limbs
      {"-18446744073709551616", defaultSalt, 4770269658200619224LL},  // negated
      {"515377520732011331036461129765621272702107522001", defaultSalt, 8826053203462906416LL},  // 3^100
  };
  for (const auto& c : cases) EXPECT_EQ(hashWithSalt(c.salt, Integer::fromString(c.value)), c.expected) << c.value;
  // Within the 64-bit range an Integer hashes as the machine integer; `hash` uses the default salt.
  EXPECT_EQ(hashWithSalt(11, Integer(-42)), hashWithSalt(11, std::int64_t{-42}));
  // The plain hash of the machine integer -42 is -42 itself, whereas an Integer goes through the
  // default salt.
  EXPECT_EQ(hash(Integer(-42)), hashWithSalt(defaultSalt, std::int64_t{-42}));
  EXPECT_EQ(hash(Natural::fromInteger(Integer::fromString("18446744073709551616"))), -4770269658200619224LL);
  EXPECT_EQ(hash(Natural(7)), hash(Integer(7)));
  // Ratios hash their reduced numerator, then the denominator.
  EXPECT_EQ(hashWithSalt(5, Rational(Integer(6), Integer(-4))), hashWord(hashWord(5, static_cast<std::uint64_t>(-3)), 2));
  // 2/4 is reduced to 1/2 first, and the two parts then hash as a pair.
  EXPECT_EQ(hash(Ratio<std::int64_t>(2, 4)), hash(std::pair{std::int64_t{1}, std::int64_t{2}}));
}

TEST(Hashable, TextAndBytes) {
  const Text t = Text::fromUtf8("h\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e");
  EXPECT_EQ(hash(t), 456560522342542801LL);
  EXPECT_EQ(hash(t), hash(std::string(t.utf8())));
  EXPECT_EQ(hash(Text()), hash(std::string()));
  // A slice hashes by its own characters only.
  const Text whole = Text::fromUtf8("xabcx");
  EXPECT_EQ(hash(whole.slice(1, 3)), hash(Text::fromUtf8("abc")));
  const ByteString abc("abc");
  EXPECT_EQ(hash(abc), 4049731136705364984LL);
  EXPECT_EQ(hash(ByteString()), 5558979605539197941LL);
  EXPECT_EQ(hash(ByteString("xabcx").slice(1, 3)), hash(abc));
  EXPECT_EQ(hash(ShortByteString("abc")), hash(abc));
  // The lengths are given explicitly because a C string ends at its first zero byte. Both contents
  // are all zeros, so the length must count in the hash.
  EXPECT_NE(hash(ByteString(std::string_view("\0", 1))), hash(ByteString(std::string_view("\0\0", 2))));
}

// Equal contents must hash alike wherever the chunk boundaries fall, even around an empty chunk,
// so the length that counts is that of the whole and not of each chunk.
TEST(Hashable, LazyTextAndBytesIgnoreChunking) {
  const Text t = Text::fromUtf8("h\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e");
  EXPECT_EQ(hash(LazyText::fromStrict(t)), hash(t));
  EXPECT_EQ(hash(LazyText::fromChunks({Text::fromUtf8("h\xc3\xa9"), Text(), Text::fromUtf8("\xe2\x82\xac\xf0\x9d\x84\x9e")})),
            hash(t));
  EXPECT_EQ(hash(LazyText()), hash(Text()));
  const ByteString abc("abc");
  EXPECT_EQ(hashWithSalt(9, LazyByteString::fromChunks({ByteString("a"), ByteString("bc")})), hashWithSalt(9, abc));
  EXPECT_EQ(hash(LazyByteString::fromStrict(abc)), hash(abc));
  EXPECT_EQ(hash(LazyByteString()), hash(ByteString()));
}

TEST(Hashable, LazyValuesHashAsTheirValues) {
  const Lazy<std::int64_t> five = Lazy<std::int64_t>::defer([] { return std::int64_t{5}; });
  EXPECT_EQ(hash(five), 5);  // the value's own `hash`
  EXPECT_EQ(hashWithSalt(3, five), hashWithSalt(3, std::int64_t{5}));
  const auto xs = LazyList<std::int64_t>::fromRange(std::vector<std::int64_t>{1, 2, 3});
  EXPECT_EQ(hash(xs), hash(std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(hash(LazyList<std::int64_t>()), hash(std::vector<std::int64_t>{}));
  // A million cells, hashed without recursion.
  std::int64_t n = 0;
  // n is captured by reference and keeps its count between calls; it is declared before the list
  // and so outlives it. The calls give 0 to 999999, and then an empty optional ends the list.
  const auto big = LazyList<std::int64_t>::generate([&n]() -> std::optional<std::int64_t> {
    if (n == 1000000) return std::nullopt;
    return n++;
  });
  std::vector<std::int64_t> v(1000000);
  for (std::int64_t i = 0; i < 1000000; ++i) v[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(hash(big), hash(v));
}

TEST(Hashable, ServesAsAContainerHasher) {
  // The map default-constructs its hasher from the object's type. A negative hash is converted to
  // std::size_t modulo its range, which the language defines.
  std::unordered_map<std::string, int, decltype(platform::hash)> m;
  m["one"] = 1;
  m["two"] = 2;
  EXPECT_EQ(m.at("two"), 2);
}

}  // namespace
