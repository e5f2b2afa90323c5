// Cardinality arithmetic and the numbering of finite types.
#include <gtest/gtest.h>

#include <variant>

#include <System/Random/GFinite.hpp>

using namespace system_::random::gfinite;
using platform::Integer;
using platform::Ordering;

namespace {

// Stands for 2^n. Neither helper normalises, so S(1) and C(2) are different values that both mean
// 2.
Cardinality S(std::int64_t n) { return Shift{n}; }
Cardinality C(Integer m) { return Card{std::move(m)}; }

// Equality is structural, so each case fixes the form as well as the number. Sums, differences,
// succ, pred and fromInteger turn 1 and 2 into Shift 0 and Shift 1 but leave 4 a Card. Shift times
// Shift adds exponents, while a product with a Card stays a Card, so C1 * C2 is C2 and not S1.
TEST(Cardinality, ArithmeticKeepsItsForms) {
  struct Case {
    const char* what;
    Cardinality got, want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"fromInteger 1", Cardinality::fromInteger(1), S(0)},
           {"fromInteger 2", Cardinality::fromInteger(2), S(1)},
           {"fromInteger 4", Cardinality::fromInteger(4), C(4)},
           {"fromInteger 0", Cardinality::fromInteger(0), C(0)},
           {"S0 + S0", S(0) + S(0), S(1)},
           {"S1 + S0", S(1) + S(0), C(3)},
           {"S1 + S1", S(1) + S(1), C(4)},
           {"S1 - S0", S(1) - S(0), S(0)},
           {"C3 - C1", C(3) - C(1), S(1)},
           {"succ S0", succ(S(0)), S(1)},
           {"pred C3", pred(C(3)), S(1)},
           {"pred S0", pred(S(0)), C(0)},
           {"S3 * S4", S(3) * S(4), S(7)},
           {"S8 * S8", S(8) * S(8), S(16)},
           {"S3 * C5", S(3) * C(5), C(40)},
           {"C5 * S3", C(5) * S(3), C(40)},
           {"C1 * C2", C(1) * C(2), C(2)},
           {"S0 * C1", S(0) * C(1), C(1)},
           {"negate C-1", negate(C(-1)), C(1)},
           {"signum S5", signum(S(5)), C(1)},
           {"abs S2", abs(S(2)), C(4)},
           {"toEnum 2", Cardinality::toEnum(2), S(1)},
           {"quot S5 S2", quot(S(5), S(2)), C(8)},
           {"rem C13 S2", rem(C(13), S(2)), C(1)},
           {"rem C7 S0", rem(C(7), S(0)), C(0)},
       }) {
    EXPECT_EQ(c.got, c.want) << c.what << ": " << c.got;
  }
}

TEST(Cardinality, DivisionByTheDivisorsForm) {
  using P = std::pair<Cardinality, Cardinality>;
  // A Shift divisor shifts and masks: 13 >> 2 is 3 and 13 & 3 is 1.
  EXPECT_EQ(quotRem(C(13), S(2)), (P{C(3), C(1)}));
  EXPECT_EQ(quotRem(C(-5), S(1)), (P{C(-3), C(1)}));  // a shift rounds toward negative infinity
  // A Card divisor truncates toward zero, giving -2 and -1. divMod corrects this to -3 and 1, and
  // the corrected remainder comes back as Shift 0, while the uncorrected 1 further down stays Card
  // 1.
  EXPECT_EQ(quotRem(C(-5), C(2)), (P{C(-2), C(-1)}));
  EXPECT_EQ(divMod(C(-5), C(2)), (P{C(-3), S(0)}));
  EXPECT_EQ(divMod(C(7), C(2)), (P{C(3), C(1)}));  // unchanged for non-negative operands
  // Unary plus turns each lambda into a plain function pointer; the closures have three different
  // types, from which the braced list could not be deduced.
  for (auto f : {+[](const Cardinality& a, const Cardinality& b) { return quot(a, b); },
                 +[](const Cardinality& a, const Cardinality& b) { return rem(a, b); },
                 +[](const Cardinality& a, const Cardinality& b) { return mod(a, b); }}) {
    try {
      (void)f(C(7), C(0));
      ADD_FAILURE() << "division by Card 0";
    } catch (const platform::ArithException& e) {
      EXPECT_EQ(e.kind(), platform::ArithErrorKind::DivideByZero);
    }
  }
  // A negative shift has no integer value, so combining it with a Card throws.
  EXPECT_THROW((void)(S(-1) * C(3)), platform::ArithException);
  EXPECT_THROW((void)quot(C(3), S(-1)), platform::ArithException);
}

// The order looks at the form before the number: S(100) sorts below C(1), so max picks C(1).
TEST(Cardinality, StructuralOrderEnumerationAndText) {
  EXPECT_FALSE(S(1) == C(2));
  EXPECT_TRUE(S(100) < C(1));
  EXPECT_TRUE(C(2) == C(2));
  EXPECT_EQ(compare(S(3), S(2)), Ordering::GT);
  EXPECT_EQ(max(S(100), C(1)), C(1));
  // The result keeps the low 64 bits: 2^64 becomes 0, and 2^63 leaves the sign bit alone.
  EXPECT_EQ(fromEnum(S(64)), 0);
  EXPECT_EQ(fromEnum(S(63)), std::numeric_limits<std::int64_t>::min());
  // Enumeration goes by numeric value despite the structural order, and the values 1 and 2 it
  // generates appear as Shift.
  EXPECT_EQ(enumFromTo(C(0), C(3)).toVector(), (std::vector<Cardinality>{C(0), S(0), S(1), C(3)}));
  EXPECT_EQ(enumFromThenTo(C(5), C(3), C(0)).toVector(), (std::vector<Cardinality>{C(5), C(3), S(0)}));
  EXPECT_TRUE(enumFromTo(C(3), C(1)).toVector().empty());
  EXPECT_EQ(enumFrom(C(7)).take(3).toVector(), (std::vector<Cardinality>{C(7), C(8), C(9)}));
  // A step of zero repeats without end, so take has to bound the list before toVector.
  EXPECT_EQ(enumFromThenTo(S(0), S(0), S(1)).take(4).toVector(), (std::vector<Cardinality>(4, S(0))));
  EXPECT_EQ(C(1114112).show(), "Card 1114112");
  EXPECT_EQ(S(3).show(), "Shift 3");
  EXPECT_EQ(C(-5).show(), "Card (-5)");
  std::string at11;
  C(-1).showsPrec(11, at11);
  EXPECT_EQ(at11, "(Card (-1))");
  EXPECT_EQ(showList({S(1), C(3)}), "[Shift 1,Card 3]");
  EXPECT_EQ(S(4).toRational(), platform::Ratio<Integer>(16));
}

TEST(Finite, StandardTypes) {
  EXPECT_EQ(cardinality<bool>(), S(1));
  EXPECT_EQ(cardinality<platform::Unit>(), S(0));
  EXPECT_EQ(cardinality<Ordering>(), C(3));
  EXPECT_EQ(cardinality<platform::Void>(), C(0));
  EXPECT_EQ(cardinality<char32_t>(), C(1114112));
  EXPECT_EQ(cardinality<std::uint16_t>(), S(16));
  EXPECT_EQ(cardinality<std::int64_t>(), S(64));
  EXPECT_EQ(cardinality<std::optional<platform::Unit>>(), S(1));
  EXPECT_EQ(cardinality<std::optional<bool>>(), C(3));
  EXPECT_EQ(cardinality<std::optional<std::uint8_t>>(), C(257));
  EXPECT_EQ((cardinality<platform::Either<bool, bool>>()), C(4));
  // 512 is a power of two but stays a Card, as sums fold only 1 and 2 into Shift.
  EXPECT_EQ((cardinality<platform::Either<std::uint8_t, std::uint8_t>>()), C(512));

  // bool and Ordering clamp an index outside their range to the nearest end. The integer types
  // below wrap instead: int8_t maps i to (i mod 256) - 128, so 256 gives -128 again.
  EXPECT_FALSE(toFinite<bool>(-7));
  EXPECT_TRUE(toFinite<bool>(100));
  EXPECT_EQ(toFinite<Ordering>(-1), Ordering::LT);
  EXPECT_EQ(toFinite<Ordering>(5), Ordering::GT);
  struct I8 {
    Integer index;
    std::int8_t value;
  };
  for (const I8& c : {I8{0, -128}, I8{127, -1}, I8{128, 0}, I8{255, 127}, I8{256, -128}})
    EXPECT_EQ(toFinite<std::int8_t>(c.index), c.value) << c.index;
  EXPECT_EQ(fromFinite<std::int8_t>(-1), 127);
  EXPECT_EQ(toFinite<std::uint8_t>(256), 0);
  EXPECT_EQ(toFinite<std::uint8_t>(-1), 255);
  EXPECT_EQ(toFinite<std::int64_t>(0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(toFinite<std::int64_t>((Integer(1) << 64) - 1), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(fromFinite<std::int64_t>(0), Integer(1) << 63);
  EXPECT_EQ(toFinite<char32_t>(65), U'A');
  EXPECT_EQ(toFinite<char32_t>(0xD800), char32_t(0xD800));
  // The index is first cut to 64 bits, so 2^64 + 65 becomes 65. What then lies outside 0..0x10FFFF
  // throws, as the loop below checks.
  EXPECT_EQ(toFinite<char32_t>((Integer(1) << 64) + 65), U'A');
  for (Integer bad : {Integer(0x110000), Integer(-1)}) {
    try {
      (void)toFinite<char32_t>(bad);
      ADD_FAILURE() << bad;
    } catch (const platform::FatalError& e) {
      EXPECT_EQ(std::string(e.what()), bad.signum() < 0 ? "Prelude.chr: bad argument: (-1)"
                                                         : "Prelude.chr: bad argument: 1114112");
    }
  }
  // Index 0 is the empty optional, so a held value sits one above its own index.
  EXPECT_EQ(toFinite<std::optional<bool>>(2), std::optional<bool>(true));
  EXPECT_EQ(fromFinite(std::optional<bool>(true)), 2);
  try {
    (void)toFinite<platform::Void>(0);
    ADD_FAILURE();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "GFinite: V1 has no inhabitants");
  }
}

TEST(Finite, TuplesAreMixedRadixNumbers) {
  using BB = std::pair<bool, bool>;
  EXPECT_EQ(cardinality<BB>(), S(2));
  // The first component is the most significant digit: 2 splits into 1 and 0, which is true,
  // false.
  for (int i = 0; i < 4; ++i) {
    const BB v = toFinite<BB>(i);
    EXPECT_EQ(v, (BB{i >= 2, i % 2 == 1}));
    EXPECT_EQ(fromFinite(v), i);
  }
  using W4 = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>;
  EXPECT_EQ(cardinality<W4>(), S(32));
  using OBB = std::tuple<Ordering, bool, bool>;
  EXPECT_EQ(cardinality<OBB>(), C(12));
  // 12 / 4 is 3, which Ordering clamps to GT.
  EXPECT_EQ(toFinite<OBB>(12), OBB(Ordering::GT, false, false));  // the excess goes to the first component
  using BO = std::pair<bool, Ordering>;
  EXPECT_EQ(cardinality<BO>(), C(6));
  EXPECT_EQ(toFinite<BO>(4), (BO{true, Ordering::EQ}));
  EXPECT_EQ(fromFinite(BO{true, Ordering::EQ}), 4);
  using WB = std::pair<std::uint8_t, bool>;
  // 1000 is 500 * 2 + 0, and 500 wraps to 244 in a byte, so the way back gives 488.
  EXPECT_EQ(toFinite<WB>(1000), (WB{244, false}));
  EXPECT_EQ(fromFinite(WB{244, false}), 488);
  // Negative indices follow each split's divisor.
  EXPECT_EQ(toFinite<BB>(-1), (BB{false, true}));
  // Shift 1 splits -1 into -1 and 1, hence false, true above. Card 3 truncates to 0 and -1, and -1
  // clamps to LT.
  EXPECT_EQ(toFinite<BO>(-1), (BO{false, Ordering::LT}));
  using BV = std::pair<bool, platform::Void>;
  EXPECT_EQ(cardinality<BV>(), C(0));
  // The split divides by the second component's size, here 0, so the division throws before Void
  // is asked for a value.
  EXPECT_THROW((void)toFinite<BV>(0), platform::ArithException);
  // Five and six components: every index below the cardinality round-trips.
  using T5 = std::tuple<bool, Ordering, bool, std::optional<bool>, bool>;
  using T6 = std::tuple<Ordering, bool, Ordering, bool, std::optional<bool>, bool>;
  EXPECT_EQ(cardinality<T5>(), C(72));
  EXPECT_EQ(cardinality<T6>(), C(216));
  for (int i = 0; i < 216; ++i) {
    // From 72 on the leading bool of T5 clamps, so those indices would not come back unchanged.
    if (i < 72) {
      EXPECT_EQ(fromFinite(toFinite<T5>(i)), i);
    }
    EXPECT_EQ(fromFinite(toFinite<T6>(i)), i);
  }
  EXPECT_EQ(toFinite<T6>(215), T6(Ordering::GT, true, Ordering::GT, true, std::optional<bool>(true), true));
}

struct Ca {};
struct Cb {
  bool v;
};
struct Cc {};
using ABC = std::variant<Ca, Cb, Cc>;
struct P {
  bool b;
  Ordering o;
};
struct WBool {
  std::uint8_t w;
  bool b;
};

}  // namespace

PLATFORM_GENERIC_PREFIX(Ca, "Test")
PLATFORM_GENERIC_PREFIX(Cb, "Test", v)
PLATFORM_GENERIC_PREFIX(Cc, "Test")
PLATFORM_GENERIC_VARIANT(ABC, "Test")
PLATFORM_GENERIC_PREFIX(P, "Test", b, o)
PLATFORM_GENERIC_PREFIX(WBool, "Test", w, b)
template <> struct system_::random::gfinite::FiniteInstance<Ca> {};
template <> struct system_::random::gfinite::FiniteInstance<Cb> {};
template <> struct system_::random::gfinite::FiniteInstance<Cc> {};
// The variant is registered beside its alternatives because the test numbers ABC itself.
template <> struct system_::random::gfinite::FiniteInstance<ABC> {};
template <> struct system_::random::gfinite::FiniteInstance<P> {};
template <> struct system_::random::gfinite::FiniteInstance<WBool> {};

namespace {

TEST(Finite, GenericNumberingConstructorsThenFields) {
  EXPECT_EQ(cardinality<ABC>(), C(4));
  // The alternative expected at each index; Cb appears twice because its bool gives it two values.
  const std::vector<std::size_t> constructors = {0, 1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    const ABC v = toFinite<ABC>(i);
    EXPECT_EQ(v.index(), constructors[i]) << i;
    EXPECT_EQ(fromFinite(v), i);
  }
  EXPECT_TRUE(std::get<Cb>(toFinite<ABC>(2)).v);
  EXPECT_EQ(cardinality<P>(), C(6));
  // 4 is 1 * 3 + 1, so b is true and o is EQ.
  const P p = toFinite<P>(4);
  EXPECT_TRUE(p.b);
  EXPECT_EQ(p.o, Ordering::EQ);
  EXPECT_EQ(fromFinite(P{true, Ordering::GT}), 5);
  // Shift 8 times Shift 1 adds the exponents, so the size keeps the Shift form. Index 3 is then 1
  // * 2 + 1.
  EXPECT_EQ(cardinality<WBool>(), S(9));
  const WBool w = toFinite<WBool>(3);
  EXPECT_EQ(w.w, 1);
  EXPECT_TRUE(w.b);
}

}  // namespace
