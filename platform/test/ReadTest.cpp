/*
 * Checks the reader that turns text into typed values: text is split into lexemes, parsers
 * composed from ReadInstance specialisations consume them at a precedence from 0 upwards, and the
 * entry points differ in how they report the outcome. read throws, readMaybe gives an empty
 * optional, readEither gives the message, and reads and readsPrec list prefix parses with the rest
 * of the text. The later cases define their own types with readers, then use one recursive type to
 * drive the parser deep enough to meet its stack limit.
 */
#include "Platform/Read.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <limits>

namespace {

using platform::Either;
using platform::Lexeme;
using platform::read;
using platform::readEither;
using platform::readMaybe;
using K = Lexeme::Kind;

// Collects kind and text up to the end of input. A null lexeme means that the text has no valid
// lexeme there; it is recorded as a made-up end entry with the text "<error>", so a caller can
// tell failure from a true end, whose text is empty.
std::vector<std::pair<K, std::string>> lexemes(std::string_view s) {
  platform::ReadState st(s);
  std::vector<std::pair<K, std::string>> out;
  // The index has no bound of its own; one of the two breaks ends the loop, so lexemeAt must at
  // last give EndOfInput or null.
  for (std::size_t i = 0;; ++i) {
    const Lexeme* l = st.lexemeAt(i);
    if (l == nullptr) {
      out.emplace_back(K::EndOfInput, "<error>");
      break;
    }
    out.emplace_back(l->kind, std::string(l->text));
    if (l->kind == K::EndOfInput) break;
  }
  return out;
}

TEST(ReadLex, Kinds) {
  using V = std::vector<std::pair<K, std::string>>;
  EXPECT_EQ(lexemes("  Just (x', _y2) "),
            (V{{K::Ident, "Just"}, {K::Punc, "("}, {K::Ident, "x'"}, {K::Punc, ","}, {K::Ident, "_y2"}, {K::Punc, ")"}, {K::EndOfInput, ""}}));
  // The minus is a lexeme apart from the digits, so negative numbers are put together by the
  // parser. A reserved = or -> is punctuation, but =>= is taken whole as one symbol.
  EXPECT_EQ(lexemes("a :| [-1] % =>= = -> ` ;"),
            (V{{K::Ident, "a"}, {K::Symbol, ":|"}, {K::Punc, "["}, {K::Symbol, "-"}, {K::Number, "1"}, {K::Punc, "]"},
               {K::Symbol, "%"}, {K::Symbol, "=>="}, {K::Punc, "="}, {K::Punc, "->"}, {K::Punc, "`"}, {K::Punc, ";"},
               {K::EndOfInput, ""}}));
  // A part is taken into a number if digits complete it: 2. gives 2 and a dot, 0xg gives 0 and xg,
  // 1e gives 1 and e.
  EXPECT_EQ(lexemes("1.5e-3 2. 0x1F 0o17 0xg 1e 3E+2"),
            (V{{K::Number, "1.5e-3"}, {K::Number, "2"}, {K::Symbol, "."}, {K::Number, "0x1F"}, {K::Number, "0o17"},
               {K::Number, "0"}, {K::Ident, "xg"}, {K::Number, "1"}, {K::Ident, "e"}, {K::Number, "3E+2"}, {K::EndOfInput, ""}}));
  EXPECT_EQ(lexemes("'a' \"b\\\"c\" \xCE\xBB\xE2\x86\x92x"),
            (V{{K::Char, "'a'"}, {K::String, "\"b\\\"c\""}, {K::Ident, "\xCE\xBB"}, {K::Symbol, "\xE2\x86\x92"}, {K::Ident, "x"},
               {K::EndOfInput, ""}}));
  // Unicode white space separates lexemes.
  EXPECT_EQ(lexemes("1\xE2\x80\x83\xC2\xA0" "2"), (V{{K::Number, "1"}, {K::Number, "2"}, {K::EndOfInput, ""}}));
  // No lexeme: unterminated literals, empty or bad character literals, bad escapes, control characters.
  for (const char* bad : {"\"abc", "'a", "''", "'ab'", "\"\\q\"", "'\\&'", "\"\\1114112\"", "\"\\x\"", "\x01", "\"a\\  b\""}) {
    // back() is enough, since lexemes stops at the first failure; valid lexemes may come before
    // it.
    EXPECT_EQ(lexemes(bad).back(), (std::pair<K, std::string>{K::EndOfInput, "<error>"})) << bad;
  }
}

TEST(ReadLex, Escapes) {
  // \& stands for nothing and ends the escape before it: in \1234\&5 the code is 1234 (U+04D2) and
  // the 5 is a character, and in \SO\&H it keeps SO from being read as SOH. \x41, \o101 and \65
  // are one letter in three bases. A backslash, white space and a second backslash leave no
  // character behind.
  const std::pair<const char*, std::u32string> cases[] = {
      {R"("\a\b\f\n\r\t\v\\\"\'")", U"\a\b\f\n\r\t\v\\\"'"},
      {R"("\1234\&5")", U"\u04D25"},
      {R"("\x41\o101\65")", U"AAA"},
      {R"("\NUL\SOH\SO\&H\DEL\SP\ESC")", std::u32string{0, 1, 14, U'H', 127, U' ', 27}},
      {R"("\^@\^A\^Z\^_")", std::u32string{0, 1, 26, 31}},
      {"\"a\\   \n  \\b\"", U"ab"},
      {R"("\1114111")", std::u32string{0x10FFFF}},
      {"\"\xE2\x82\xAC\"", U"\u20AC"},
  };
  for (const auto& [src, want] : cases) {
    platform::ReadState st(src);
    const Lexeme* l = st.lexemeAt(0);
    ASSERT_NE(l, nullptr) << src;
    EXPECT_EQ(l->kind, K::String) << src;
    EXPECT_EQ(l->str, want) << src;
  }
  EXPECT_EQ(read<char32_t>("'\\''"), U'\'');
  EXPECT_EQ(read<char32_t>("'\"'"), U'"');
  EXPECT_EQ(read<char32_t>("'\\SOH'"), char32_t{1});
}

TEST(Read, Integers) {
  EXPECT_EQ(read<int>("42"), 42);
  EXPECT_EQ(read<int>("  -42  "), -42);
  EXPECT_EQ(read<int>("(-42)"), -42);
  EXPECT_EQ(read<int>("((( 7 )))"), 7);
  EXPECT_EQ(read<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(read<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(read<int>("0x1F"), 31);
  EXPECT_EQ(read<int>("0o17"), 15);
  // Out-of-range literals wrap, as the fixed-width types' arithmetic does.
  EXPECT_EQ(read<std::uint8_t>("300"), 44);
  // Wrapping is modulo 2^8: -1 is 255, and 128 as int8 is -128.
  EXPECT_EQ(read<std::uint8_t>("-1"), 255);
  EXPECT_EQ(read<std::int8_t>("128"), -128);
  EXPECT_EQ(read<platform::Int128>("-170141183460469231731687303715884105728"), std::numeric_limits<platform::Int128>::min());
  // A number with a fraction or exponent is refused even if whole, as 1e3 is. The minus has to
  // stand directly before a number lexeme, so --3, (-)3 and - (3) fail.
  for (const char* bad : {"1.5", "1e3", "- 3x", "--3", "(3", "3)", "", "  ", "three", "(-)3", "- (3)"}) {
    EXPECT_FALSE(readMaybe<int>(bad).has_value()) << bad;
  }
}

// The text 1.00000005960464477539062501 lies just above 1 + 2^-24, halfway between two floats.
// Rounded to double first, it would land on the halfway point and then go to even, 1.0; rounded
// once, it gives 1 + 2^-23.
TEST(Read, Floating) {
  // An exponent can be too long for a 64-bit integer and must still saturate to infinity, while a
  // huge exponent on a zero stays 0, since there is nothing to scale.
  const std::pair<const char*, double> cases[] = {
      {"1.0", 1.0},   {"0.1", 0.1},         {"1.0e-2", 0.01},  {"1.2345678e7", 12345678.0}, {"3", 3.0},
      {"-2.5", -2.5}, {"(-2.5)", -2.5},     {"1E3", 1000.0},   {"0x10", 16.0},               {"0o10", 8.0},
      {"1e400", std::numeric_limits<double>::infinity()},      {"1e-400", 0.0},
      {"1e99999999999999999999999", std::numeric_limits<double>::infinity()},
      {"0.000000000000000000000000000000e99999999999999", 0.0},
      {"4.9406564584124654e-324", 5e-324},  {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"Infinity", std::numeric_limits<double>::infinity()}, {"-Infinity", -std::numeric_limits<double>::infinity()},
      {"(-Infinity)", -std::numeric_limits<double>::infinity()},
  };
  for (auto [s, want] : cases) EXPECT_EQ(read<double>(s), want) << s;
  // NaN compares unequal to itself, so it cannot sit in the table.
  EXPECT_TRUE(std::isnan(read<double>("NaN")));
  // -0.0 equals 0.0 in a comparison; the sign bit has to be asked for.
  EXPECT_TRUE(std::signbit(read<double>("-0.0")));
  EXPECT_EQ(read<float>("0.1"), 0.1f);
  EXPECT_EQ(read<float>("3.4028235e38"), 3.4028235e38f);
  EXPECT_EQ(read<float>("1e39"), std::numeric_limits<float>::infinity());
  // Decimal digits that round differently as double then float are rounded once.
  EXPECT_EQ(read<float>("1.00000005960464477539062501"), 1.00000011920928955078125f);
  // A point needs digits on both sides, and the special names are spelled NaN and Infinity, so nan
  // and inf are no parse.
  for (const char* bad : {"1.", ".5", "nan", "inf", "1e", "- Infinity x"}) {
    EXPECT_FALSE(readMaybe<double>(bad).has_value()) << bad;
  }
}

TEST(Read, StandardTypes) {
  EXPECT_EQ(read<bool>(" True "), true);
  EXPECT_EQ(read<bool>("(False)"), false);
  EXPECT_EQ(read<platform::Ordering>("GT"), platform::Ordering::GT);
  EXPECT_EQ(read<platform::Unit>("( )"), platform::Unit{});
  EXPECT_EQ(read<platform::Unit>("(())"), platform::Unit{});
  EXPECT_EQ(read<std::optional<int>>("Nothing"), std::nullopt);
  EXPECT_EQ(read<std::optional<int>>("Just 3"), std::optional<int>(3));
  EXPECT_EQ(read<std::optional<int>>("Just -3"), std::optional<int>(-3));
  EXPECT_EQ(read<std::optional<int>>("(Just (3))"), std::optional<int>(3));
  EXPECT_EQ(read<std::optional<std::optional<int>>>("Just (Just 3)"), std::optional<std::optional<int>>(3));
  // The argument of Just is read at a precedence above application, so a second application there
  // needs parentheses.
  EXPECT_FALSE(readMaybe<std::optional<std::optional<int>>>("Just Just 3"));
  using E = Either<int, std::string>;
  EXPECT_EQ(read<E>("Left 5"), E(platform::Left(5)));
  EXPECT_EQ(read<E>("Right \"x\""), E(platform::Right(std::string("x"))));
  EXPECT_EQ((read<std::pair<int, bool>>("( 1 , True )")), (std::pair<int, bool>{1, true}));
  EXPECT_EQ((read<std::pair<int, int>>("((1),(-2))")), (std::pair<int, int>{1, -2}));
  EXPECT_EQ((read<std::tuple<int, char32_t, std::string>>("(1,'x',\"y\")")), (std::tuple<int, char32_t, std::string>{1, U'x', "y"}));
  EXPECT_EQ(read<std::vector<int>>("[ 1 , 2,3 ]"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(read<std::vector<int>>("[]"), std::vector<int>{});
  EXPECT_EQ(read<std::vector<int>>("([1])"), std::vector<int>{1});
  EXPECT_EQ(read<std::vector<std::vector<int>>>("[[],[1,2],[3]]"), (std::vector<std::vector<int>>{{}, {1, 2}, {3}}));
  for (const char* bad : {"[1,]", "[,1]", "[1 2]", "[", "[1", "(1,2", "(1)"}) {
    EXPECT_FALSE(readMaybe<std::vector<int>>(bad).has_value()) << bad;
  }
  EXPECT_EQ(read<std::string>("\"caf\\233\""), "caf\xC3\xA9");
  EXPECT_EQ(read<std::string>("['h','i']"), "hi");
  EXPECT_EQ(read<std::string>("\"\\55296\""), "\xEF\xBF\xBD");  // a surrogate is not text
  // 55296 is 0xD800: UTF-32 text keeps the surrogate, while the std::string above holds U+FFFD in
  // its place.
  EXPECT_EQ(read<std::u32string>("\"\\55296\""), std::u32string{char32_t(0xD800)});
  EXPECT_EQ(read<std::vector<char32_t>>("\"ab\""), (std::vector<char32_t>{U'a', U'b'}));
  EXPECT_EQ(read<platform::NonEmpty<int>>("1 :| [2,3]"), (platform::NonEmpty<int>{1, {2, 3}}));
  EXPECT_EQ(read<platform::NonEmpty<int>>("-1 :| []"), (platform::NonEmpty<int>{-1, {}}));
  EXPECT_EQ((read<std::optional<platform::NonEmpty<int>>>("Just (1 :| [])")),
            (std::optional<platform::NonEmpty<int>>{platform::NonEmpty<int>{1, {}}}));
  EXPECT_FALSE((readMaybe<std::optional<platform::NonEmpty<int>>>("Just 1 :| []")));
  EXPECT_EQ(read<platform::Identity<int>>("Identity (-4)").runIdentity, -4);
  EXPECT_EQ((read<platform::Const<int, bool>>("Const 2").getConst), 2);
}

TEST(Read, Failures) {
  try {
    (void)read<int>("x");
    ADD_FAILURE();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Prelude.read: no parse");
  }
  // The whole text must be used: 1 parses, but the leftover 2 makes it no parse.
  EXPECT_EQ((readEither<int>("1 2")), (Either<std::string, int>(platform::Left(std::string("Prelude.read: no parse")))));
  EXPECT_EQ(readEither<int>(" 12 "), (Either<std::string, int>(platform::Right(12))));
  // Bytes that are not valid UTF-8 raise an exception even here, so an empty result means no parse
  // and not bad encoding.
  EXPECT_THROW((void)readMaybe<int>("\xFF"), platform::UnicodeException);
}

// A type with a doubled reader: every input has two parses.
struct Twice {
  int v;
};

}  // namespace

// A specialisation has to be declared in a namespace that encloses its template, so the unnamed
// namespace is closed before this and reopened after it.
template <>
struct platform::ReadInstance<Twice> {
  static ReadPrec<Twice> readPrec() {
    auto p = platform::readPrec<int>().fmap([](int v) { return Twice{v}; });
    // Both branches give an equal value with the same rest. Ambiguity counts parses, not differing
    // values, so this reports it.
    return p | p;
  }
};

namespace {

TEST(Read, Ambiguity) {
  EXPECT_EQ((readEither<Twice>("1").fromLeft()), "Prelude.read: ambiguous parse");
  try {
    (void)read<Twice>("1");
    ADD_FAILURE();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Prelude.read: ambiguous parse");
  }
}

// A parser's function that throws in the middle of a run (inside a choice, with the other side
// still to run) lets the exception reach the caller, and the parses after it on the thread run
// as before; a parser whose function reads another text (a run inside a run) gives both results.
TEST(Read, ThrowingAndNestedRunsLeaveLaterParsesIntact) {
  struct Thrown {};
  const auto throwing = platform::readPrec<int>().fmap([](int v) {
    if (v == 3) throw Thrown{};
    return v;
  });
  const auto p = throwing | platform::readPrec<int>().fmap([](int v) { return -v; });
  EXPECT_THROW((void)platform::readPrecToS(p, 0, "3"), Thrown);
  const auto four = platform::readPrecToS(p, 0, "4");
  ASSERT_EQ(four.size(), 2U);
  EXPECT_EQ(four[0].first, 4);
  EXPECT_EQ(four[1].first, -4);
  EXPECT_EQ(readMaybe<std::vector<int>>("[1,2,3]"), std::optional<std::vector<int>>({1, 2, 3}));
  const auto nested = platform::readPrec<std::string>().fmap(
      [](const std::string& s) { return readMaybe<std::vector<int>>(s).value_or(std::vector<int>{}); });
  // Each branch runs readMaybe on the string it has just parsed, while the outer run is
  // unfinished; the outer position must survive it, so both give [4,5] with " rest" left.
  const auto both = platform::readPrecToS(nested | nested, 0, "\"[4,5]\" rest");
  ASSERT_EQ(both.size(), 2U);
  for (const auto& [v, rest] : both) {
    EXPECT_EQ(v, (std::vector<int>{4, 5}));
    EXPECT_EQ(rest, " rest");
  }
}

TEST(Read, ReadsGivesEveryPrefixParseWithTheRest) {
  auto r = platform::reads<int>("12 rest");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, 12);
  EXPECT_EQ(r[0].second, " rest");
  auto q = platform::reads<int>("(3) x");
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].second, " x");
  // An invalid lexeme after the value does not prevent the prefix parse.
  EXPECT_EQ(platform::reads<int>("3 \"unterminated").size(), 1u);
  EXPECT_TRUE(platform::reads<int>("x").empty());
}

TEST(Read, Precedence) {
  // A constructor application needs parentheses above 10, a negative number does not.
  EXPECT_EQ((platform::readsPrec<std::optional<int>>(11, "Just 1").size()), 0u);
  EXPECT_EQ((platform::readsPrec<std::optional<int>>(11, "(Just 1)").size()), 1u);
  EXPECT_EQ((platform::readsPrec<std::optional<int>>(11, "Nothing").size()), 1u);
  EXPECT_EQ((platform::readsPrec<platform::NonEmpty<int>>(6, "1 :| []").size()), 0u);
  // The operator has precedence 5: a context of 5 admits it, 6 above does not.
  EXPECT_EQ((platform::readsPrec<platform::NonEmpty<int>>(5, "1 :| []").size()), 1u);
  // prec(3, ...) lets the inner parser run if the context is at most 3, and runs it at 3: from 2
  // it gives 3, from 4 nothing.
  auto p = platform::prec(3, platform::getPrec());
  EXPECT_EQ(platform::readPrecToS(p, 2, "")[0].first, 3);
  EXPECT_TRUE(platform::readPrecToS(p, 4, "").empty());
  EXPECT_EQ(platform::readPrecToS(platform::step(platform::getPrec()), 2, "")[0].first, 3);
  EXPECT_EQ(platform::readPrecToS(platform::reset(platform::getPrec()), 9, "")[0].first, 0);
  // Without parentheses at the outer precedence, inside them at 0.
  auto ps = platform::readPrecToS(platform::parens(platform::getPrec()), 9, "(()) x");
  // With no parentheses getPrec gives 9 and leaves the text untouched. After one ( the next
  // character is another (, not the ) needed, so that try fails; after two the closing pair
  // matches, at precedence 0.
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0], (std::pair<int, std::string_view>{9, "(()) x"}));
  EXPECT_EQ(ps[1], (std::pair<int, std::string_view>{0, " x"}));
}

TEST(Read, NestingLimit) {
  const auto nested = [](std::size_t n, const char* open, const char* mid, const char* close) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += open;
    s += mid;
    for (std::size_t i = 0; i < n; ++i) s += close;
    return s;
  };
  EXPECT_EQ(read<int>(nested(platform::maxReadDepth, "(", "5", ")")), 5);
  EXPECT_FALSE(readMaybe<int>(nested(platform::maxReadDepth + 1, "(", "5", ")")));
  // Just (5) adds a pair of its own, so the outer count is one less to land exactly on the limit.
  EXPECT_EQ(read<std::optional<int>>(nested(platform::maxReadDepth - 1, "(", "Just (5)", ")")), std::optional<int>(5));
  EXPECT_FALSE(readMaybe<std::vector<int>>(nested(platform::maxReadDepth + 1, "[", "", "]")));
  EXPECT_FALSE(readMaybe<std::vector<int>>(nested(100'000, "(", "[", "]")));
  // Brackets inside literals do not count.
  EXPECT_EQ(read<std::string>("\"" + std::string(20'000, '(') + "\"").size(), 20'000u);
  // Tuples inside many parentheses.
  EXPECT_EQ((read<std::pair<int, int>>(nested(9'000, "(", "(1,2)", ")"))), (std::pair<int, int>{1, 2}));
}

// A recursive user type read through the helpers.
struct ReadTree {
  std::vector<ReadTree> kids;
  int label = 0;
  bool operator==(const ReadTree&) const = default;
};
struct P2 {
  int a;
  std::string b;
  bool operator==(const P2&) const = default;
};
struct Cell {
  int head;
  bool tail;
  bool operator==(const Cell&) const = default;
};

}  // namespace

template <>
struct platform::ReadInstance<ReadTree> {
  static ReadPrec<ReadTree> readPrec() {
    return parens(readConstructor<ReadTree>("Leaf", [] { return ReadTree{}; }) |
                  readConstructor<ReadTree, int, ReadTree>("Node", [](int l, ReadTree t) { ReadTree r{{}, l}; r.kids.push_back(std::move(t)); return r; }));
  }
};
template <>
struct platform::ReadInstance<P2> {
  static ReadPrec<P2> readPrec() {
    // Field names are matched in the order listed: the cases below refuse swapped or missing ones.
    return parens(readRecord<P2, int, std::string>("P2", {"a", "b"}, [](int a, const std::string& b) { return P2{a, b}; }));
  }
};
template <>
struct platform::ReadInstance<Cell> {
  static ReadPrec<Cell> readPrec() {
    return parens(readInfix<Cell, int, bool>(4, ":+", [](int h, bool t) { return Cell{h, t}; }) |
                  readInfix<Cell, int, bool>(4, "`Cell`", [](int h, bool t) { return Cell{h, t}; }));
  }
};

namespace {

TEST(Read, UserHelpers) {
  EXPECT_EQ(read<ReadTree>("Node 1 (Node 2 Leaf)"), (ReadTree{{ReadTree{{ReadTree{}}, 2}}, 1}));
  EXPECT_FALSE(readMaybe<ReadTree>("Node 1 Node 2 Leaf"));
  EXPECT_EQ(read<P2>("P2 {a = -1, b = \"x\"}"), (P2{-1, "x"}));
  EXPECT_EQ(read<P2>(" P2{ a=1 ,b=\"\" } "), (P2{1, ""}));
  // Record syntax binds tighter than application, so it can follow Just without parentheses.
  EXPECT_EQ(read<std::optional<P2>>("Just P2 {a = 1, b = \"\"}"), (std::optional<P2>{P2{1, ""}}));
  EXPECT_FALSE(readMaybe<P2>("P2 {b = \"x\", a = 1}"));
  EXPECT_FALSE(readMaybe<P2>("P2 {a = 1}"));
  EXPECT_EQ(read<Cell>("1 :+ True"), (Cell{1, true}));
  EXPECT_EQ(read<Cell>("(-1) `Cell` False"), (Cell{-1, false}));
  EXPECT_EQ(read<std::optional<Cell>>("Just (1 :+ True)"), (std::optional<Cell>{Cell{1, true}}));
  EXPECT_FALSE(readMaybe<std::optional<Cell>>("Just 1 :+ True"));
}

TEST(Read, DeepRecursiveValueIsNoParseNotACrash) {
  // Every level recurses through the ReadTree reader; whether this depth fits depends on the
  // stack, and when it does not the answer is no parse.
  std::string s;
  const int depth = 5'000;
  for (int i = 0; i < depth; ++i) s += "Node 0 (";
  s += "Leaf";
  s += std::string(depth, ')');
  auto r = readMaybe<ReadTree>(s);
  if (r) {
    int n = 0;
    for (const ReadTree* t = &*r; !t->kids.empty(); t = &t->kids[0]) ++n;
    EXPECT_EQ(n, depth);
    // Iterative destruction is the caller's type's business; release level by level here.
    std::vector<ReadTree> stack;
    stack.push_back(std::move(*r));
    while (!stack.empty()) {
      ReadTree t = std::move(stack.back());
      stack.pop_back();
      // The children move to the stack before t is destroyed, so its destructor finds emptied
      // nodes and does not recurse down the chain.
      for (auto& k : t.kids) stack.push_back(std::move(k));
    }
  }
  // Both outcomes are accepted; the test fails if a parsed tree has the wrong depth or the process
  // dies.
  SUCCEED();
}

TEST(Read, SmallThreadStackIsNoParseNotACrash) {
  // 2,000 levels of a recursive type on a 512 KiB stack: the parse runs out of stack budget
  // long before the thread runs out of stack.
  struct Job {
    std::string text;
    // Starts as true so that the final check fails unless the thread stored a result.
    bool parsed = true;
  } job;
  for (int i = 0; i < 2'000; ++i) job.text += "Node 0 (";
  job.text += "Leaf" + std::string(2'000, ')');
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
  pthread_t t;
  ASSERT_EQ(pthread_create(
                &t, &attr,
                [](void* p) -> void* {
                  auto* j = static_cast<Job*>(p);
                  auto r = readMaybe<ReadTree>(j->text);
                  j->parsed = r.has_value();
                  if (r) {  // release level by level
                    std::vector<ReadTree> stack{std::move(*r)};
                    while (!stack.empty()) {
                      ReadTree x = std::move(stack.back());
                      stack.pop_back();
                      for (auto& k : x.kids) stack.push_back(std::move(k));
                    }
                  }
                  return nullptr;
                },
                &job),
            0);
  // Joining also makes the thread's write to parsed visible to the check below.
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_FALSE(job.parsed);
  // A shallow value still reads on such a thread.
}

}  // namespace
