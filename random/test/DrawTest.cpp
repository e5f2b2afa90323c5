// The sampling procedures on scripted words: every draw's value and the words it consumes,
// in order, by width (b = 8, h = 16, w = 32, d = 64 bits).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include <Platform/Generic.hpp>
#include <System/Random.hpp>
#include <System/Random/Internal.hpp>

#include "Script.hpp"

using namespace system_::random::internal;
using platform::Integer;
using rtest::Script;
using rtest::ScriptGen;

namespace {

using rtest::max64;
constexpr std::uint64_t bit63 = std::uint64_t(1) << 63;

// The array behind words lives only as long as the braced list in the call, so a case must not be
// kept after checkRanges returns.
template <class T>
struct RangeCase {
  T lo, hi;
  std::initializer_list<std::uint64_t> words;
  T value;
  const char* ops;
};

template <class T>
void checkRanges(std::initializer_list<RangeCase<T>> cases) {
  for (const auto& c : cases) {
    Script s(c.words);
    ScriptGen g{&s};
    const T v = uniformRM<T>({c.lo, c.hi}, g);
    // Unary plus promotes the narrow and character types, so a failure prints the bounds as
    // numbers.
    EXPECT_EQ(v, c.value) << "bounds " << +c.lo << ", " << +c.hi;
    // Checked apart from the value, because a draw at the wrong width or an extra word can still
    // end in the right number.
    EXPECT_EQ(s.ops, c.ops) << "bounds " << +c.lo << ", " << +c.hi;
  }
}

// The word is multiplied by the number n of values in the range: the high 32 bits are the offset
// from the smaller bound, and a low half below 2^32 mod n forces a redraw. For 0..2, 0x80000000 *
// 3 is 0x180000000, so the offset is 1. For 0..9 the limit is 6: word 0 is rejected, while word 1
// has low half 10 and gives 0.
TEST(UnsignedRange, ThirtyTwoBitProcedureDrawsWholeWordsEvenForEqualBounds) {
  checkRanges<std::uint32_t>({
      {7, 7, {123}, 7, "w"},
      {0, 0xFFFFFFFFu, {0xdeadbeef}, 0xdeadbeef, "w"},
      {0xFFFFFFFFu, 0, {0xdeadbeef}, 0xdeadbeef, "w"},
      {0, 2, {0, 1}, 0, "ww"},  // the word 0 leaves a low half below 2^32 mod 3
      {0, 2, {0x80000000u}, 1, "w"},
      {0, 2, {0xFFFFFFFFu}, 2, "w"},
      {0, 9, {0, 1}, 0, "ww"},
      {0, 9, {0xFFFFFFFFu}, 9, "w"},
      {9, 0, {0xFFFFFFFFu}, 9, "w"},
  });
  // Narrower unsigned types also take a 32-bit word, not one of their own width.
  checkRanges<std::uint8_t>({
      {0, 255, {0xAB123456u}, 0xAB, "w"},  // the top 8 bits of the word
      {1, 1, {99}, 1, "w"},
  });
  checkRanges<std::uint16_t>({{0, 65535, {0xAB123456u}, 0xAB12, "w"}});
}

// A word is cut to the smallest all-ones mask that covers the span and redrawn if it still exceeds
// the span. For 0..5 the mask is 7: 6 and 7 are too large, and 0x13 & 7 is 3. A span of 2^63 needs
// all 64 bits, so 2^63 + 1 is rejected.
TEST(UnsignedRange, SixtyFourBitProcedureMasksAndSkipsEqualBounds) {
  checkRanges<std::uint64_t>({
      {7, 7, {}, 7, ""},
      {0, 5, {6, 7, 0x13}, 3, "ddd"},
      {10, 3, {0xFF}, 10, "d"},
      {0, max64, {0x123456789abcdef0ull}, 0x123456789abcdef0ull, "d"},
      {0, bit63, {bit63 + 1, 5}, 5, "dd"},
  });
  // Another C++ type of the same width and signedness draws alike.
  checkRanges<unsigned long long>({{0, 5, {6, 7, 0x13}, 3, "ddd"}});
}

TEST(UnsignedRange, ResultsStayWithinReversedBounds) {
  std::vector<std::uint64_t> words;
  for (std::uint64_t i = 0; i < 4096; ++i) words.push_back(i * 0x9e3779b97f4a7c15ull);
  Script s({});
  s.words = words;
  ScriptGen g{&s};
  std::vector<int> seen(256);
  // At least five unread words remain before each call, which leaves room for rejected ones.
  while (s.used + 4 < s.words.size()) {
    const std::uint8_t v = uniformRM<std::uint8_t>({250, 5}, g);
    ASSERT_GE(v, 5);
    ASSERT_LE(v, 250);
    ++seen[v];
  }
  for (int v = 5; v <= 250; ++v) EXPECT_GT(seen[v], 0) << v;
}

// The offset counts from the smaller bound, whichever comes first. For 100 and -100 the span is
// 200 and the mask 255, so 201 is rejected and 200 gives 100.
TEST(SignedRange, MaskRejectAtTheTypesWidth) {
  checkRanges<std::int8_t>({
      {5, 5, {}, 5, ""},
      {-128, 127, {0}, -128, "b"},
      {-128, 127, {128}, 0, "b"},
      {127, -128, {255}, 127, "b"},
      {100, -100, {201, 200}, 100, "bb"},
      {100, -100, {0}, -100, "b"},
  });
  checkRanges<std::int16_t>({
      {-3, 3, {7, 0xfff8}, -3, "hh"},
      {-3, 3, {5}, 2, "h"},
  });
  checkRanges<std::int32_t>({
      {7, 7, {}, 7, ""},
      {-1, 0, {0xfffffffeu}, -1, "w"},
      {-1, 0, {1}, 0, "w"},
  });
  // The span from lo to hi is 2^64 - 1, which no signed 64-bit value can hold, so offsets need
  // unsigned arithmetic: lo plus 2^63 is 0.
  constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
  checkRanges<std::int64_t>({
      {-1, -1, {}, -1, ""},
      {lo, hi, {0}, lo, "d"},
      {hi, lo, {bit63}, 0, "d"},
      {lo, hi, {max64}, hi, "d"},
      {-1, hi, {bit63 + 1, bit63}, hi, "dd"},
  });
  // The C types are the integers of their width: char is signed here, wchar_t 32 bits.
  checkRanges<char>({{-128, 127, {255}, 127, "b"}});
  checkRanges<wchar_t>({{-1, 0, {1}, 0, "w"}});
  checkRanges<long long>({{lo, hi, {max64}, hi, "d"}});
}

// Words are cut to the type's width and reinterpreted: 0xFF and 0x80 become -1 and -128 as signed
// bytes. A bool is the low bit, so 2 is false and 3 is true.
TEST(WholeType, OneWordOfTheTypesWidthAndNoRejection) {
  Script s({0xAB, 0xFF, 0x80, 0x80000000u, max64, 2, 3, 5, 6});
  ScriptGen g{&s};
  EXPECT_EQ(uniformM<std::uint8_t>(g), 0xAB);
  EXPECT_EQ(uniformM<std::int8_t>(g), -1);
  EXPECT_EQ(uniformM<std::int8_t>(g), -128);
  EXPECT_EQ(uniformM<std::int32_t>(g), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(uniformM<std::int64_t>(g), -1);
  EXPECT_FALSE(uniformM<bool>(g));
  EXPECT_TRUE(uniformM<bool>(g));
  const auto p = uniformM<std::pair<std::uint64_t, std::uint8_t>>(g);
  EXPECT_EQ(p, (std::pair<std::uint64_t, std::uint8_t>{5, 6}));
  EXPECT_EQ(s.ops, "bbbwdbbdb");
  EXPECT_EQ(uniformM<platform::Unit>(g), platform::Unit{});
  EXPECT_EQ(uniformRM<platform::Unit>({{}, {}}, g), platform::Unit{});
}

// The pattern differs from its own reverse, so drawing the components last to first would fail.
TEST(WholeType, TuplesDrawFirstComponentFirst) {
  Script s({1, 0, 1, 0, 1, 1, 0});
  ScriptGen g{&s};
  const auto t = uniformM<std::tuple<bool, bool, bool, bool, bool, bool, bool>>(g);
  EXPECT_EQ(t, std::make_tuple(true, false, true, false, true, true, false));
  EXPECT_EQ(s.ops, "bbbbbbb");
}

TEST(Enumerations, PositionRangeByMaskReject) {
  using platform::Ordering;
  // From LT to GT the span is 2 and the mask 3. The equal EQ bounds take no word, so the rejected
  // 3 accounts for the third letter.
  Script s({3, 2, 0});
  ScriptGen g{&s};
  EXPECT_EQ(uniformEnumRM<Ordering>({Ordering::GT, Ordering::LT}, g), Ordering::GT);  // 3 rejected
  EXPECT_EQ(uniformEnumRM<Ordering>({Ordering::EQ, Ordering::EQ}, g), Ordering::EQ);
  EXPECT_EQ(uniformEnumM<Ordering>(g), Ordering::LT);
  EXPECT_EQ(s.ops, "ddd");
  Script full({5});
  ScriptGen h{&full};
  EXPECT_EQ(uniformEnumM<std::int64_t>(h), std::numeric_limits<std::int64_t>::min() + 5);
}

TEST(Floating, UnitDrawsFromOneWord) {
  // closed is the word over 2^64; positive adds 2^-65, which keeps word 0 above zero and is
  // rounded away near 1. 2^64 - 1024 lies halfway between two doubles and rounds to the even one,
  // 2^64, so it already gives 1.0.
  struct Case {
    std::uint64_t word;
    double closed, positive;  // double draws
  };
  for (const Case& c : {Case{0, 0.0, 0x1p-65}, Case{max64, 1.0, 1.0}, Case{18446744073709550592ull, 1.0, 1.0},
                        Case{1, 0x1p-64, 0x1p-64 + 0x1p-65}}) {
    Script s({c.word, c.word});
    ScriptGen g{&s};
    EXPECT_EQ(uniformDouble01M(g), c.closed) << c.word;
    EXPECT_EQ(uniformDoublePositive01M(g), c.positive) << c.word;
    EXPECT_EQ(s.ops, "dd");
  }
  // Floats just below 2^32 are 256 apart: 4294967167 rounds down to 4294967040, while 4294967168
  // is the midpoint and rounds up to 2^32, giving 1.
  struct FCase {
    std::uint32_t word;
    float closed, positive;
  };
  for (const FCase& c : {FCase{0, 0.0f, 0x1p-33f}, FCase{1, 0x1p-32f, 0x1p-32f + 0x1p-33f},
                         FCase{4294967167u, 4294967040.0f / 4294967296.0f, 4294967040.0f / 4294967296.0f},
                         FCase{4294967168u, 1.0f, 1.0f}, FCase{0xFFFFFFFFu, 1.0f, 1.0f}}) {
    Script s({c.word, c.word});
    ScriptGen g{&s};
    EXPECT_EQ(uniformFloat01M(g), c.closed) << c.word;
    EXPECT_EQ(uniformFloatPositive01M(g), c.positive) << c.word;
    EXPECT_EQ(s.ops, "ww");
  }
}

// Equal bounds return at once. An infinite bound then returns the sum of both, so opposite
// infinities give NaN. The rest is mixed as x * lo + (1 - x) * hi: bit63 gives x = 0.5. NaN equals
// nothing and is not infinite, so it reaches the mix and uses a word even when both bounds are
// NaN.
TEST(Floating, RangesTestEqualityThenInfinityThenMix) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double lo, hi;
    std::initializer_list<std::uint64_t> words;
    double value;  // NaN: expect NaN
    const char* ops;
  };
  for (const Case& c : std::initializer_list<Case>{
           {2.5, 2.5, {}, 2.5, ""},
           {-inf, inf, {}, nan, ""},
           {inf, inf, {}, inf, ""},
           {1, inf, {}, inf, ""},
           {-inf, 1, {}, -inf, ""},
           {nan, 1, {7}, nan, "d"},
           {nan, nan, {7}, nan, "d"},
           {10, 0, {0}, 0, "d"},        // a unit draw of 0 gives the second bound
           {10, 0, {max64}, 10, "d"},   // and 1 the first
           {1, 2, {bit63}, 1.5, "d"},
       }) {
    Script s(c.words);
    ScriptGen g{&s};
    const double v = uniformRM<double>({c.lo, c.hi}, g);
    if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(v)) << c.lo << ", " << c.hi;
    else EXPECT_EQ(v, c.value) << c.lo << ", " << c.hi;
    EXPECT_EQ(s.ops, c.ops);
  }
  Script s({});
  ScriptGen g{&s};
  // -0.0 == 0.0, so the equality test returns the first bound as it stands. EXPECT_EQ would accept
  // either zero, hence the sign bit.
  EXPECT_TRUE(std::signbit(uniformRM<double>({-0.0, 0.0}, g)));
  EXPECT_FALSE(std::signbit(uniformRM<double>({0.0, -0.0}, g)));
  Script f({0, 0xFFFFFFFFu});
  ScriptGen fg{&f};
  EXPECT_EQ(uniformRM<float>({10.0f, 0.0f}, fg), 0.0f);
  EXPECT_EQ(uniformRM<float>({10.0f, 0.0f}, fg), 10.0f);
  EXPECT_EQ(f.ops, "ww");
}

// The range holds 0x110000 = 17 * 2^16 values, and 2^32 mod that count is 2^16. The product's low
// half is (17 * word mod 2^16) * 2^16, which falls below the limit exactly when the word's low 16
// bits are zero.
TEST(Characters, WholeRangeRejectsWordsWithZeroLowHalf) {
  Script s({0, 1, 0xFFFFFFFFu, 0x00010000u, 0x12340000u, 2});
  ScriptGen g{&s};
  EXPECT_EQ(uniformM<char32_t>(g), U'\0');        // 0 rejected, then 1
  EXPECT_EQ(uniformM<char32_t>(g), char32_t(0x10FFFF));
  EXPECT_EQ(uniformM<char32_t>(g), U'\0');        // two rejected, then 2 gives code point 0
  EXPECT_EQ(s.ops, "wwwwww");
}

TEST(Characters, RangesAndBooleans) {
  checkRanges<char32_t>({
      {U'a', U'a', {77}, U'a', "w"},
      {U'a', U'z', {0xFFFFFFFFu}, U'z', "w"},
      {U'z', U'a', {0xFFFFFFFFu}, U'z', "w"},
      {char32_t(0xD7FF), char32_t(0xE000), {0x80000001u}, char32_t(0xD7FF + 0x401), "w"},  // surrogates included
  });
  checkRanges<bool>({
      {true, true, {}, true, ""},
      {false, false, {}, false, ""},
      {true, false, {3}, true, "b"},
      {false, true, {2}, false, "b"},
  });
}

// Spans below 2^64 mask one word. Wider ones join several words, the first most significant,
// multiply by the count of values and keep what lies above those words. For 0..2^64 the limit
// 2^128 mod (2^64 + 1) is 1, so the pair 0, 0 is rejected, while 0, 1 means 1 and gives 0. With
// the words swapped it would mean 2^64 and give 1.
TEST(BigIntegers, NarrowSpansMaskWordsWideSpansMultiplyAndReject) {
  const Integer two64 = Integer(1) << 64;
  const Integer two70 = Integer(1) << 70;
  struct Case {
    Integer lo, hi;
    std::initializer_list<std::uint64_t> words;
    Integer value;
    const char* ops;
  };
  for (const Case& c : std::initializer_list<Case>{
           {5, 5, {}, 5, ""},
           {two64 * two64, two64 * two64, {}, two64 * two64, ""},
           {10, 3, {6}, 9, "d"},
           {3, 10, {6}, 9, "d"},
           {0, two64 - 1, {0x1234}, 0x1234, "d"},
           {0, two64, {0, 0, max64, max64}, two64, "dddd"},
           {0, two64, {0, 1}, 0, "dd"},
           {-two70, two70, {max64, max64}, two70, "dd"},
       }) {
    Script s(c.words);
    ScriptGen g{&s};
    EXPECT_EQ(uniformRM<Integer>({c.lo, c.hi}, g), c.value) << c.lo << ", " << c.hi;
    EXPECT_EQ(s.ops, c.ops);
  }
  Script s({0, 0, 5});
  ScriptGen g{&s};
  EXPECT_EQ(wideIntegerDraw(two64 * two64, g), 0);  // 2^128 needs three words
  EXPECT_EQ(s.ops, "ddd");
  Script n({0, 0, max64, max64});
  ScriptGen ng{&n};
  EXPECT_EQ(uniformRM<platform::Natural>({platform::Natural(0), platform::Natural::fromInteger(two64)}, ng).toInteger(),
            two64);
  EXPECT_EQ(n.ops, "dddd");
}

// The word count is n / 8 rounded up, and zero or negative n draws nothing. For n = 3 a whole word
// is used and its upper five bytes are dropped.
TEST(ByteStrings, WordsLeastSignificantByteFirst) {
  struct Case {
    std::int64_t n;
    std::initializer_list<std::uint64_t> words;
    std::vector<std::uint8_t> bytes;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0, {}, {}},
           {-5, {}, {}},
           {8, {0x0807060504030201ull}, {1, 2, 3, 4, 5, 6, 7, 8}},
           {3, {0x0807060504030201ull}, {1, 2, 3}},
           {9, {0x0807060504030201ull, 0xAA}, {1, 2, 3, 4, 5, 6, 7, 8, 0xAA}},
           {16, {1, 2}, {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
       }) {
    Script s(c.words);
    ScriptGen g{&s};
    const auto sbs = uniformShortByteString(c.n, g);
    EXPECT_EQ(std::vector<std::uint8_t>(sbs.begin(), sbs.end()), c.bytes) << c.n;
    EXPECT_EQ(s.used, c.words.size()) << c.n;
    Script s2(c.words);
    ScriptGen g2{&s2};
    EXPECT_EQ(uniformByteStringM(c.n, g2), sbs.toByteString());
  }
}

// ---- Finite and generic draws -----------------------------------------------------------------

struct Pair8 {
  std::uint8_t a;
  bool b;
};
struct A {};
struct B {
  bool v;
};
using AB = std::variant<A, B>;
struct W8 {
  std::uint8_t v;
};
struct None {};
using W8None = std::variant<W8, None>;
// Together with None this makes 2^64 + 1 values, one more than a single word can number.
struct W64 {
  std::uint64_t v;
};
using W64None = std::variant<W64, None>;

}  // namespace

PLATFORM_GENERIC_PREFIX(Pair8, "Test", a, b)
PLATFORM_GENERIC_PREFIX(A, "Test")
PLATFORM_GENERIC_PREFIX(B, "Test", v)
PLATFORM_GENERIC_VARIANT(AB, "Test")
PLATFORM_GENERIC_PREFIX(W8, "Test", v)
PLATFORM_GENERIC_PREFIX(None, "Test")
PLATFORM_GENERIC_VARIANT(W8None, "Test")
PLATFORM_GENERIC_PREFIX(W64, "Test", v)
PLATFORM_GENERIC_VARIANT(W64None, "Test")

template <> struct system_::random::UniformInstance<Pair8> {};
// Specializations of system_::random templates cannot be written inside the anonymous namespace,
// so it is closed above and reopened below.
template <> struct system_::random::UniformInstance<AB> {};
template <> struct system_::random::UniformInstance<W8None> {};
template <> struct system_::random::UniformInstance<W64None> {};
template <> struct system_::random::gfinite::FiniteInstance<Pair8> {};
template <> struct system_::random::gfinite::FiniteInstance<A> {};
template <> struct system_::random::gfinite::FiniteInstance<B> {};
template <> struct system_::random::gfinite::FiniteInstance<W8> {};
template <> struct system_::random::gfinite::FiniteInstance<None> {};
template <> struct system_::random::gfinite::FiniteInstance<W64> {};

namespace {

// Fields are drawn one by one, not as a single 9-bit index: 0x1FF is cut to 0xFF for a, then the
// low bit of 3 sets b.
TEST(GenericDraw, OneConstructorDrawsEachFieldByItsOwnInstance) {
  Script s({0x1FF, 3});
  ScriptGen g{&s};
  const Pair8 p = uniformM<Pair8>(g);
  EXPECT_EQ(p.a, 0xFF);
  EXPECT_TRUE(p.b);
  EXPECT_EQ(s.ops, "bb");
}

// Index 0 is A, 1 is B{false} and 2 is B{true}.
TEST(GenericDraw, SumsDrawOneIndexOverAllTheirValues) {
  Script s({3, 2, 0, 1});
  ScriptGen g{&s};
  AB v = uniformM<AB>(g);  // 3 is rejected (bound 2, mask 3)
  ASSERT_EQ(v.index(), 1u);
  EXPECT_TRUE(std::get<B>(v).v);
  EXPECT_EQ(uniformM<AB>(g).index(), 0u);
  EXPECT_FALSE(std::get<B>(uniformM<AB>(g)).v);
  EXPECT_EQ(s.ops, "dddd");

  Script w({300, 256, 5});
  ScriptGen wg{&w};
  EXPECT_EQ(uniformM<W8None>(wg).index(), 1u);  // 300 rejected (mask 511, bound 256), 256 is None
  EXPECT_EQ(std::get<W8>(uniformM<W8None>(wg)).v, 5);
  EXPECT_EQ(w.ops, "ddd");

  Script wide({0, 0, 0, 1});  // Card 2^64 + 1: two words an attempt, the pair 0, 0 rejected
  ScriptGen widg{&wide};
  EXPECT_EQ(std::get<W64>(uniformM<W64None>(widg)).v, 0u);
  EXPECT_EQ(wide.ops, "dddd");
}

// The largest index is the cardinality less one. Shift{0} still uses a one-bit mask, so the odd
// words 1 and 3 are rejected and 2 gives 0. Shift{72} takes two words and cuts the first to 8
// bits: 0x1FF, 7 becomes 0xFF * 2^64 + 7.
TEST(FiniteDraw, IndexDrawByCardinality) {
  struct Case {
    Cardinality c;
    std::initializer_list<std::uint64_t> words;
    Integer index;
    const char* ops;
  };
  const Integer two64 = Integer(1) << 64;
  for (const Case& c : std::initializer_list<Case>{
           {Shift{0}, {1, 3, 2}, 0, "ddd"},
           {Shift{1}, {3}, 1, "d"},
           {Shift{64}, {max64}, Integer(max64), "d"},
           {Shift{72}, {0x1FF, 7}, (Integer(0xFF) << 64) + 7, "dd"},
           {Card{two64}, {max64}, Integer(max64), "d"},
           {Card{3}, {3, 2}, 2, "dd"},
           {Card{two64 + 1}, {0, 0, 0, 1}, 0, "dddd"},
       }) {
    Script s(c.words);
    ScriptGen g{&s};
    EXPECT_EQ(finiteIndexDraw(c.c, g), c.index) << c.c;
    EXPECT_EQ(s.ops, c.ops) << c.c;
  }
  Script s({0});
  ScriptGen g{&s};
  EXPECT_THROW(finiteIndexDraw(Shift{-1}, g), platform::ArithException);
}

TEST(FiniteDraw, ViaFiniteNumbering) {
  Script s({1, 1, 3, 2, 0x1FF});
  ScriptGen g{&s};
  EXPECT_TRUE(uniformViaFiniteM<bool>(g));
  EXPECT_EQ(uniformViaFiniteM<platform::Unit>(g), platform::Unit{});  // 1 and 3 rejected
  // Here one 9-bit index serves both fields: 511 is 255 * 2 + 1, so a is 255 and b is true.
  const Pair8 p = uniformViaFiniteM<Pair8>(g);
  EXPECT_EQ(p.a, 0xFF);
  EXPECT_TRUE(p.b);
  EXPECT_EQ(s.ops, "ddddd");

  Script v({9});
  ScriptGen vg{&v};
  try {
    (void)uniformViaFiniteM<platform::Void>(vg);
    FAIL() << "a type without values gave one";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "GFinite: V1 has no inhabitants");
  }
  // The word is drawn before the numbering is asked for a value, so the failing call still
  // consumes one.
  EXPECT_EQ(v.ops, "d");
}

}  // namespace
