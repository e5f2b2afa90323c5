#include "Data/Serialize/Text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTest/RefusingAllocator.hpp"  // this file holds the executable's allocation functions
#include "Platform/Error.hpp"

namespace {

using data::serialize::decode;
using data::serialize::encode;
using data::serialize::get_;
using platform::ByteString;
using platform::LazyText;
using platform::Text;
namespace g = data::serialize::get;

ByteString B(std::initializer_list<std::uint8_t> b) { return ByteString(b); }

const std::string tooFew = "too few bytes\nFrom:\tdemandInput\n\n";

// Runs p on chunks of `size` bytes as incremental input (empty chunks after the last); a Done's
// rest is followed by the bytes never fed.
template <class T>
g::Result<T> runChunks(const g::Get<T>& p, const ByteString& bytes, std::size_t size) {
  std::size_t at = std::min(size, bytes.size());
  g::Result<T> r = g::runGetPartial(p, bytes.take(at));
  while (r.isPartial()) {
    const std::size_t n = std::min(size, bytes.size() - at);
    g::Result<T> again = std::get<1>(r)(bytes.slice(at, n));
    at += n;
    r = std::move(again);
  }
  if (r.isDone()) std::get<2>(r).rest = std::get<2>(r).rest + bytes.drop(at);
  return r;
}

// Lazy text in pieces of `size` characters' worth of bytes (cut on character boundaries).
LazyText inPieces(const Text& t, std::size_t size) {
  std::vector<Text> chunks;
  Text rest = t;
  while (!rest.empty()) {
    chunks.push_back(rest.takeChars(size));
    rest = rest.dropChars(size);
  }
  return LazyText::fromChunks(std::move(chunks));
}

TEST(TextTest, WireForms) {
  struct Case {
    Text text;
    ByteString bytes;
  };
  const std::vector<Case> cases = {
      {Text(), B({0, 0, 0, 0, 0, 0, 0, 0})},
      {Text::pack(U"A\u00E9"), B({0, 0, 0, 0, 0, 0, 0, 3, 0x41, 0xC3, 0xA9})},
      {Text::pack(U"\U0001F600"), B({0, 0, 0, 0, 0, 0, 0, 4, 0xF0, 0x9F, 0x98, 0x80})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toString());
    EXPECT_EQ(encode(c.text), c.bytes);
    EXPECT_EQ(encode(LazyText::fromStrict(c.text)), c.bytes);
    EXPECT_EQ(decode<Text>(c.bytes).fromRight(), c.text);
    EXPECT_EQ(decode<LazyText>(c.bytes).fromRight(), LazyText::fromStrict(c.text));
  }
}

// Strict and lazy texts read each other's bytes, whole or in chunks; a lazy text of many pieces
// writes one length field.
TEST(TextTest, RoundTrips) {
  std::u32string chars;
  for (char32_t c = 0x20; c < 0x3000; c += 7) chars.push_back(c);
  chars += U"\U0001F600\U0010FFFF";
  const Text t = Text::pack(chars);
  const LazyText lazy = inPieces(t, 50);
  const ByteString bytes = encode(t);
  EXPECT_EQ(encode(lazy), bytes);
  EXPECT_EQ(bytes.size(), 8 + t.sizeBytes());
  EXPECT_EQ(decode<LazyText>(bytes).fromRight(), lazy);
  EXPECT_EQ(decode<Text>(encode(lazy)).fromRight(), t);
  const ByteString tail = B({7});
  for (std::size_t size : {1u, 5u, 8u, 100u}) {
    SCOPED_TRACE(size);
    const auto s = runChunks(get_<Text>(), bytes + tail, size);
    ASSERT_TRUE(s.isDone());
    EXPECT_EQ(std::get<2>(s).value, t);
    EXPECT_EQ(std::get<2>(s).rest, tail);
    const auto l = runChunks(get_<LazyText>(), bytes + tail, size);
    ASSERT_TRUE(l.isDone());
    EXPECT_EQ(std::get<2>(l).value.toStrict(), t);
  }
  // The decoded text does not share the input's storage.
  const ByteString input = encode(Text("abc"));
  const Text back = decode<Text>(input).fromRight();
  EXPECT_NE(static_cast<const void*>(back.utf8().data()), static_cast<const void*>(input.data() + 8));
}

// Bytes that are not UTF-8 fail a strict text's parse with the decoding message, after the
// bytes (the failure's rest is what follows them); a lazy text is decoded when first used and
// throws the decoding exception then. The failure is built after the handler that caught the
// decoding exception (it used to be built inside it, allocating while the exception was handled).
TEST(TextTest, InvalidUtf8) {
  const ByteString bad = B({0, 0, 0, 0, 0, 0, 0, 1, 0xFF});
  const struct {
    ByteString bytes;
    std::string message;
  } cases[] = {
      {bad, "invalid UTF-8 byte \\xff at offset 0"},
      {B({0, 0, 0, 0, 0, 0, 0, 3, 0xED, 0xA0, 0x80}), "invalid UTF-8 byte \\xed at offset 0"},  // a lone surrogate
      {B({0, 0, 0, 0, 0, 0, 0, 2, 0xC0, 0x80}), "invalid UTF-8 byte \\xc0 at offset 0"},        // an overlong form
      {B({0, 0, 0, 0, 0, 0, 0, 3, 0x41, 0x42, 0x80}), "invalid UTF-8 byte \\x80 at offset 2"},
  };
  for (const auto& c : cases) {
    const std::string expected = "Failed reading: " + c.message + "\nEmpty call stack\n";
    std::string failure;
    EXPECT_EQ(family_test::allocationsInHandlersWhile([&] { failure = decode<Text>(c.bytes).fromLeft(); }), 0);
    EXPECT_EQ(failure, expected);
    const auto st = g::runGetState(get_<Text>(), c.bytes + B({7}), 0);
    EXPECT_EQ(st.fromLeft(), expected);
    const auto partial = g::runGetPartial(get_<Text>(), c.bytes + B({7}));
    ASSERT_TRUE(partial.isFail());
    EXPECT_EQ(std::get<0>(partial).rest, B({7}));
    // Inside a larger value the failure passes through unchanged.
    EXPECT_EQ(decode<std::vector<Text>>(B({0, 0, 0, 0, 0, 0, 0, 1}) + c.bytes).fromLeft(), expected);
  }

  const auto r = g::runGetState(get_<LazyText>(), bad + B({1}), 0);
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(r.fromRight().second, B({1}));  // 9 bytes consumed
  const LazyText lazy = r.fromRight().first;
  try {
    (void)lazy.toStrict();
    ADD_FAILURE() << "no exception";
  } catch (const platform::UnicodeException& e) {
    EXPECT_EQ(e.offset(), 0u);
    EXPECT_EQ(e.byte(), 0xFF);
  }
  EXPECT_THROW((void)lazy.empty(), platform::UnicodeException);  // again at every use
}

TEST(TextTest, ParseFailures) {
  const ByteString shortInput = B({0, 0, 0, 0, 0, 0, 0, 2, 0x41});
  EXPECT_EQ(decode<Text>(shortInput).fromLeft(), tooFew);
  EXPECT_EQ(decode<LazyText>(shortInput).fromLeft(), tooFew);
  auto partial = g::runGetPartial(get_<Text>(), shortInput);
  ASSERT_TRUE(partial.isPartial());
  EXPECT_EQ(std::get<2>(std::get<1>(partial)(B({0x42}))).value, Text("AB"));
  const std::string negative = "Failed reading: getBytes: negative length requested\nEmpty call stack\n";
  const ByteString minus = B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE});
  EXPECT_EQ(decode<Text>(minus).fromLeft(), negative);
  EXPECT_EQ(decode<LazyText>(minus).fromLeft(), negative);
}

}  // namespace
