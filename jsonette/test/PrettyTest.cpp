// The exact layout under each setting, number formats, key order, the lazy byte form, and
// values a million levels deep or a million lines long.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Data/Jsonyx/Encode/Pretty.hpp"
#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "Platform/Error.hpp"

namespace P = data::jsonyx::encode::pretty;
using data::scientific::Scientific;
using P::Member;
using P::Value;
using platform::Text;

namespace {

Value num(platform::Integer c, std::int64_t e) { return Value::number(Scientific{std::move(c), e}); }
Value str(const char* s) { return Value::string(Text(s)); }

std::string text(const P::Config& c, const Value& v) { return std::string(P::encodePrettyToTextBuilder_(c, v).utf8()); }
std::string bytes(const P::Config& c, const Value& v) { return std::string(P::encodePretty_(c, v).toStrict().view()); }

P::Config with(P::Indent indent) {
  P::Config c = P::defConfig;
  c.confIndent = indent;
  return c;
}

// {"a": {}, "b": [true, null], "c": []}
Value sample() {
  return Value::object({{"b", Value::array({Value::boolean(true), Value()})}, {"c", Value::array({})}, {"a", Value::object({})}});
}

}  // namespace

TEST(Layout, EachIndentSetting) {
  struct Case { const char* name; P::Config config; Value value; std::string text; };
  P::Config newline = P::defConfig;
  newline.confTrailingNewline = true;
  const Value nested = Value::object({{"k", Value::array({Value::array({Value::object({{"x", num(1, 0)}})})})}});
  const Case cases[] = {
      {"default", P::defConfig, sample(), "{\n    \"a\": {},\n    \"b\": [\n        true,\n        null\n    ],\n    \"c\": []\n}"},
      {"zero", with(P::Spaces{0}), sample(), "{\"a\":{},\"b\":[true,null],\"c\":[]}"},
      {"tab", with(P::Tab{}), sample(), "{\n\t\"a\": {},\n\t\"b\": [\n\t\ttrue,\n\t\tnull\n\t],\n\t\"c\": []\n}"},
      {"negative", with(P::Spaces{-2}), sample(), "{\n\"a\": {},\n\"b\": [\ntrue,\nnull\n],\n\"c\": []\n}"},
      {"two", with(P::Spaces{2}), sample(), "{\n  \"a\": {},\n  \"b\": [\n    true,\n    null\n  ],\n  \"c\": []\n}"},
      {"trailing newline", newline, sample(), "{\n    \"a\": {},\n    \"b\": [\n        true,\n        null\n    ],\n    \"c\": []\n}\n"},
      {"scalar", P::defConfig, str("x"), "\"x\""},
      {"scalar with newline", newline, Value(), "null\n"},
      {"empty object", P::defConfig, Value::object({}), "{}"},
      {"empty array with tab", with(P::Tab{}), Value::array({}), "[]"},
      {"tab at level 3", with(P::Tab{}), nested, "{\n\t\"k\": [\n\t\t[\n\t\t\t{\n\t\t\t\t\"x\": 1\n\t\t\t}\n\t\t]\n\t]\n}"},
      {"strings escaped", P::defConfig, Value::object({{"q\"\n", str("a\\b\t\x01\xc3\xa9")}}), "{\n    \"q\\\"\\n\": \"a\\\\b\\t\\u0001\xc3\xa9\"\n}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(c.config, c.value), c.text) << c.name;
    EXPECT_EQ(bytes(c.config, c.value), c.text) << c.name;
  }
}

TEST(Layout, KeyOrder) {
  const Value abcd = Value::object({{"d", num(4, 0)}, {"c", num(3, 0)}, {"b", num(2, 0)}, {"a", num(1, 0)}});
  struct Case { std::vector<Text> keys; std::string text; };
  const Case cases[] = {
      {{}, "{\"a\":1,\"b\":2,\"c\":3,\"d\":4}"},
      {{"b", "a"}, "{\"b\":2,\"a\":1,\"c\":3,\"d\":4}"},
      {{"a", "b", "a"}, "{\"a\":1,\"b\":2,\"c\":3,\"d\":4}"},
      {{"d", "b", "d"}, "{\"d\":4,\"b\":2,\"a\":1,\"c\":3}"},
      {{"A"}, "{\"a\":1,\"b\":2,\"c\":3,\"d\":4}"},
  };
  for (const auto& c : cases) {
    P::Config config = with(P::Spaces{0});
    config.confCompare = P::keyOrder(c.keys);
    EXPECT_EQ(text(config, abcd), c.text);
  }
  // Any comparison, applied stably to every object, never to arrays.
  P::Config reverse = with(P::Spaces{0});
  reverse.confCompare = [](const Text& a, const Text& b) { return platform::toOrdering(b <=> a); };
  const Value v = Value::array({num(2, 0), num(1, 0), Value::object({{"x", Value::object({{"p", num(1, 0)}, {"q", num(2, 0)}})}, {"y", Value()}})});
  EXPECT_EQ(text(reverse, v), "[2,1,{\"y\":null,\"x\":{\"q\":2,\"p\":1}}]");
  // Ten members: listed keys first, the others keep their ascending order through every
  // merge pass.
  std::vector<Member> ten;
  for (int i = 9; i >= 0; --i) ten.emplace_back(Text::fromUtf8("k" + std::to_string(i)), num(i, 0));
  P::Config listed = with(P::Spaces{0});
  listed.confCompare = P::keyOrder({"k7", "k3"});
  EXPECT_EQ(text(listed, Value::object(ten)), "{\"k7\":7,\"k3\":3,\"k0\":0,\"k1\":1,\"k2\":2,\"k4\":4,\"k5\":5,\"k6\":6,\"k8\":8,\"k9\":9}");
  const auto order = P::keyOrder({"x"});
  EXPECT_EQ(order(Text("x"), Text("y")), platform::Ordering::LT);
  EXPECT_EQ(order(Text("y"), Text("z")), platform::Ordering::EQ);
}

// A key list as long as the object: every comparison of the sort looked the keys up by a
// linear search of the list, quadratic work in the number of members.
TEST(Layout, KeyOrderOfAsManyKeysAsMembersIsNotQuadratic) {
  struct Work { std::uint64_t comparisons, probes; };
  const auto work = [](int n) {
    std::vector<Member> members;
    std::vector<Text> keys;
    for (int i = 0; i < n; ++i) {
      Text k = Text::fromUtf8("k" + std::to_string(i));
      members.emplace_back(k, num(i, 0));
      keys.push_back(k);
    }
    std::reverse(keys.begin(), keys.end());
    const P::KeyCompare order = P::keyOrder(keys);
    std::uint64_t comparisons = 0;
    P::Config config = with(P::Spaces{0});
    config.confCompare = [&](const Text& a, const Text& b) {
      ++comparisons;
      return order(a, b);
    };
    const std::uint64_t before = P::detail::keyOrderProbes();
    const std::string out = text(config, Value::object(std::move(members)));
    EXPECT_EQ(out.substr(out.size() - 8), ",\"k0\":0}") << n;
    return Work{comparisons, P::detail::keyOrderProbes() - before};
  };
  const Work small = work(2'000), large = work(16'000);
  // n log n comparisons (about ten times as many for eight times the members), each
  // examining a bounded number of keys.
  EXPECT_LT(large.comparisons, 12 * small.comparisons);
  EXPECT_LE(small.probes, 3 * small.comparisons);
  EXPECT_LE(large.probes, 3 * large.comparisons);
  EXPECT_GE(large.probes, large.comparisons);
}

TEST(Numbers, EachFormat) {
  const auto one = [](P::NumberFormat f, const Value& v) {
    P::Config c = with(P::Spaces{0});
    c.confNumFormat = std::move(f);
    return text(c, v);
  };
  const platform::Integer e19 = platform::pow(platform::Integer(10), 19);
  struct Case { Value v; const char* generic; const char* scientific; const char* decimal; };
  const Case cases[] = {
      {num(0, 0), "0", "0.0e0", "0.0"},
      {num(15, -1), "1.5", "1.5e0", "1.5"},
      {num(-25, -4), "-2.5e-3", "-2.5e-3", "-0.0025"},
      {num(100, 0), "100", "1.0e2", "100.0"},
      {num(1, 2), "100", "1.0e2", "100.0"},
      {num(-7, 0), "-7", "-7.0e0", "-7.0"},
      {num(5, -2), "5.0e-2", "5.0e-2", "0.05"},
      {num(e19, 0), "10000000000000000000", "1.0e19", "10000000000000000000.0"},
      {num(10, 18), "10000000000000000000", "1.0e19", "10000000000000000000.0"},
      {num(-1, 19), "-10000000000000000000", "-1.0e19", "-10000000000000000000.0"},
      {num(e19 + platform::Integer(1), 0), "1.0000000000000000001e19", "1.0000000000000000001e19", "10000000000000000001.0"},
      {num(-(e19 * platform::Integer(10) + platform::Integer(1)), -1), "-1.00000000000000000001e19", "-1.00000000000000000001e19",
       "-10000000000000000000.1"},
      {num(1, 1'000'000'000), "1.0e1000000000", "1.0e1000000000", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(one(P::Generic{}, c.v), c.generic);
    EXPECT_EQ(one(P::Scientific_{}, c.v), c.scientific);
    if (c.decimal) EXPECT_EQ(one(P::Decimal{}, c.v), c.decimal);
    else EXPECT_THROW(one(P::Decimal{}, c.v), data::scientific::ExponentTooLarge);
  }
  // Custom writes numbers only, nested ones too; keys and strings keep the library's text.
  P::NumberFormat custom = P::Custom{[](platform::TextBuilder& out, const Scientific& x) {
    out.add("<");
    out.addDecimal(x.base10Exponent);
    out.add(">");
  }};
  EXPECT_EQ(one(custom, Value::object({{"1", Value::array({num(5, 3), str("2")})}})), "{\"1\":[<3>,\"2\"]}");
  // A failing Custom function surfaces when the part of the text that needs it is read.
  P::Config failing = with(P::Spaces{0});
  failing.confNumFormat = P::Custom{[](platform::TextBuilder&, const Scientific&) { throw std::runtime_error("bad"); }};
  std::vector<Value> many(100'000, str("0123456789"));
  many.push_back(num(1, 0));
  const platform::LazyByteString lazy = P::encodePretty_(failing, Value::array(many));
  EXPECT_FALSE(lazy.chunks().head().empty());
  EXPECT_THROW(lazy.toStrict(), std::runtime_error);
}

// A Text made with unsafeFromUtf8 can hold ill-formed bytes; they were copied into the output,
// which then was not UTF-8. Each ill-formed sequence is written as one U+FFFD, as the text
// decodes.
TEST(Strings, IllFormedUtf8IsWrittenAsReplacementCharacters) {
  struct Case { const char* name; std::string in, out; };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"stray byte", "a\xff" "b", "a" + r + "b"},
      {"lone continuation", "\x80", r},
      {"truncated at the end", "x\xe2\x82", "x" + r},
      {"truncated before ascii", "\xc3z", r + "z"},
      {"surrogate", "\xed\xa0\x80", r + r + r},
      {"overlong", "\xc0\xaf", r + r},
      {"above U+10FFFF", "\xf4\x90\x80\x80", r + r + r + r},
      {"between escapes", "\"\xfe\n", "\\\"" + r + "\\n"},
      {"after a long plain run", "0123456789abcdefgh\xff", "0123456789abcdefgh" + r},
      {"well-formed kept", "\xc3\xa9\xf0\x9f\x98\x80", "\xc3\xa9\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    const Text t = Text::unsafeFromUtf8(c.in);
    const std::string q = "\"" + c.out + "\"";
    EXPECT_EQ(text(with(P::Spaces{0}), Value::string(t)), q) << c.name;
    EXPECT_EQ(text(with(P::Spaces{0}), Value::object({{t, num(1, 0)}})), "{" + q + ":1}") << c.name;
    EXPECT_EQ(bytes(P::defConfig, Value::array({Value::string(t)})), "[\n    " + q + "\n]") << c.name;
  }
}

// Under Generic, a value that is not integral takes scientific's generic form; the printer
// writes the common one-word values itself, and must write exactly that form.
TEST(Numbers, GenericFractionsAsTheScientificForm) {
  const std::int64_t coefficients[] = {1, 5, -5, 12, 150, -1500, 123456789, 100000001, INT64_MAX, INT64_MIN + 1, -999999999999999999};
  for (const std::int64_t c : coefficients)
    for (std::int64_t e = -18; e < 0; ++e) {
      const Scientific x{c, e};
      if (data::scientific::isInteger(x)) continue;  // integral values take their digits
      platform::TextBuilder expected;
      expected << data::text::lazy::builder::scientific::scientificBuilder(x);
      EXPECT_EQ(text(with(P::Spaces{0}), Value::number(x)), std::string(expected.utf8())) << c << "e" << e;
    }
}

TEST(ToJSON, StandardValues) {
  std::map<std::string, std::vector<std::optional<int>>> m{{"xs", {1, std::nullopt}}, {"a", {}}};
  EXPECT_EQ(std::string(P::encodePrettyToTextBuilder_(with(P::Spaces{0}), m).utf8()), "{\"a\":[],\"xs\":[1,null]}");
  EXPECT_EQ(std::string(P::encodePrettyToTextBuilder(std::vector<double>{0.1, -2.5, 1e300}).utf8()),
            "[\n    0.1,\n    -2.5,\n    1.0e300\n]");
  EXPECT_EQ(std::string(P::encodePretty(std::string("\xe2\x82\xac")).toStrict().view()), "\"\xe2\x82\xac\"");
  EXPECT_EQ(std::string(P::encodePretty(true).toStrict().view()), "true");
  EXPECT_EQ(std::string(P::encodePretty(std::numeric_limits<double>::quiet_NaN()).toStrict().view()), "null");
  EXPECT_THROW(P::encodePretty(std::string("\xff")), platform::UnicodeException);
}

TEST(Scale, AMillionLevelsDeep) {
  Value v = num(1, 0);
  for (int i = 0; i < 1'000'000; ++i) v = (i % 2) ? Value::array({std::move(v)}) : Value::object({{"k", std::move(v)}});
  const std::string compact = text(with(P::Spaces{0}), v);
  EXPECT_EQ(compact.size(), 500'000 * std::string("[").size() * 2 + 500'000 * std::string("{\"k\":}").size() + 1);
  EXPECT_EQ(compact.substr(0, 7), "[{\"k\":[");
  // One item per line without indentation: a linear text too, also in the lazy byte form.
  const std::string lines = bytes(with(P::Spaces{-1}), v);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2'000'000);
}  // destroying v: constant stack

TEST(Scale, ManyLinesInChunks) {
  std::vector<Value> rows;
  rows.reserve(25'000);
  for (int i = 0; i < 25'000; ++i)
    rows.push_back(Value::object({{"id", num(i, 0)}, {"name", str("row")}}));
  const Value doc = Value::array(std::move(rows));
  const std::string out = bytes(P::defConfig, doc);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n') + 1, 100'002);  // [ ] and four lines a row
  std::size_t chunks = 0;
  const platform::LazyByteString lazy = P::encodePretty_(P::defConfig, doc);
  for (const auto& c : lazy.chunks()) chunks += c.size() <= 32 * 1024 ? 1 : 1000;
  EXPECT_GT(chunks, 30u);  // written in chunks of at most 32 KiB
  EXPECT_LT(chunks, 1000u);
  EXPECT_EQ(out, text(P::defConfig, doc));
  EXPECT_EQ(out.substr(0, 47), "[\n    {\n        \"id\": 0,\n        \"name\": \"row\"\n");
}
