// A compound operator whose right side is the value it changes (x += x, x *= x, ...) gives what
// the plain operator gives for two copies, under every compiler and on every representation
// (a small value, one at the edge of 64 bits, a GMP number, shared or not).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Integer.hpp"
#include "Platform/Natural.hpp"
#include "Platform/Ratio.hpp"

namespace {
using platform::Integer;
using platform::Natural;
using platform::Rational;

// Each operator as a compound one applied to x itself and as the plain one on two copies.
template <class T>
struct Op {
  const char* name;
  void (*compound)(T&);
  T (*plain)(const T&, const T&);
};
#define SELF_OP(T, op) \
  Op<T> { #op "=", [](T& x) { x op## = x; }, [](const T& a, const T& b) { return a op b; } }

// For each value, x op= x on a value made afresh (its number its own, updated in place where
// the type does that) and on a copy that shares its number with another value (which keeps it).
template <class T>
void checkEachOnItself(const std::vector<std::string>& values, T (*make)(const std::string&),
                       const std::vector<Op<T>>& ops) {
  for (const std::string& s : values)
    for (const Op<T>& op : ops) {
      const T want = op.plain(make(s), make(s));
      T alone = make(s);
      op.compound(alone);
      EXPECT_EQ(alone, want) << s << " " << op.name;
      T shared = make(s);
      const T keeper = shared;
      op.compound(shared);
      EXPECT_EQ(shared, want) << s << " " << op.name;
      EXPECT_EQ(keeper, make(s)) << s << " " << op.name;
    }
}
const std::vector<std::string> kIntegers{"0",
                                         "7",
                                         "-3",
                                         "9223372036854775807",
                                         "-9223372036854775808",
                                         "1267650600228229401496703205376",
                                         "-98765432109876543210987654321"};

TEST(SelfAliasing, IntegerOperatorsOnThemselves) {
  checkEachOnItself<Integer>(kIntegers, [](const std::string& s) { return Integer::fromString(s); },
                             {SELF_OP(Integer, +), SELF_OP(Integer, -), SELF_OP(Integer, *), SELF_OP(Integer, &),
                              SELF_OP(Integer, |), SELF_OP(Integer, ^)});
  Integer big = Integer::fromString("9223372036854775807");
  big += big;
  EXPECT_EQ(big.toString(), "18446744073709551614");
}

TEST(SelfAliasing, NaturalOperatorsOnThemselves) {
  checkEachOnItself<Natural>({"0", "9", "18446744073709551615", "1267650600228229401496703205376"},
                             [](const std::string& s) { return Natural::fromString(s); },
                             {SELF_OP(Natural, +), SELF_OP(Natural, -), SELF_OP(Natural, *)});
}

TEST(SelfAliasing, RationalOperatorsOnThemselves) {
  // Each integer over 7.
  checkEachOnItself<Rational>({"3", "-5", "1267650600228229401496703205377"},
                              [](const std::string& s) { return Rational(Integer::fromString(s), Integer(7)); },
                              {SELF_OP(Rational, +), SELF_OP(Rational, -), SELF_OP(Rational, *), SELF_OP(Rational, /)});
}
#undef SELF_OP
}  // namespace
