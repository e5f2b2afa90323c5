/*
 * Checks immutable byte strings in three forms: ByteString, whose slices share one owner,
 * ShortByteString, which keeps its own bytes, and LazyByteString, a list of ByteString chunks.
 * Many tests compare addresses or owners as well as contents, because sharing and copying give
 * equal values and differ only in what memory they keep alive. The lazy tests run on endless
 * strings, where an operation that reads more than it needs would not return. Ordering is tested
 * in all three forms and must agree: bytes compare as unsigned, and a proper prefix is less.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ranges>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/ByteString.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/ShortByteString.hpp"

namespace {
using platform::ByteString;
using platform::Ordering;

ByteString bs(std::string_view s) { return ByteString(s); }

// Whether `part` lies inside `whole`'s bytes and shares its owner.
bool isSliceOf(const ByteString& part, const ByteString& whole) {
  // The owner alone doesn't place the bytes, so the addresses are checked too. Don't use it for an
  // empty part: that holds no owner and the check would fail.
  return part.sharesStorageWith(whole) && part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

TEST(ByteString, Construction) {
  const ByteString empty;
  EXPECT_TRUE(empty.empty());
  // An empty string has no owner but still gives a non-null data pointer.
  EXPECT_NE(empty.data(), nullptr);
  EXPECT_EQ(empty.owner(), nullptr);

  // 0x80 and 0xff are negative when read as signed char, so a wrong conversion on the way in would
  // show.
  const std::uint8_t raw[] = {1, 2, 0x80, 0xff};
  const std::vector<std::uint8_t> expected(std::begin(raw), std::end(raw));
  EXPECT_EQ(ByteString(std::span<const std::uint8_t>(raw)).toVector(), expected);
  EXPECT_EQ((ByteString{1, 2, 0x80, 0xff}).toVector(), expected);
  EXPECT_EQ(ByteString::pack(expected).toVector(), expected);
  // The range yields int, not bytes, and its upper bound is exclusive, so the result is 1, 2, 3.
  EXPECT_EQ(ByteString::pack(std::views::iota(1, 4)).toVector(), (std::vector<std::uint8_t>{1, 2, 3}));
  // The length is given explicitly because building the string from the literal alone would stop
  // at the zero byte.
  EXPECT_EQ(bs(std::string("a\0b", 3)).size(), 3u);
  EXPECT_EQ(ByteString::replicate(3, 0xab).toVector(), (std::vector<std::uint8_t>{0xab, 0xab, 0xab}));
  EXPECT_EQ(ByteString::singleton(7).toVector(), std::vector<std::uint8_t>{7});
  EXPECT_TRUE(ByteString::replicate(0, 1).empty());
  EXPECT_TRUE(bs("").empty());

  // fromVector adopts the buffer rather than copying it.
  std::vector<std::uint8_t> v(100, 5);
  // Taken before the move, since v no longer gives access to the buffer afterwards.
  const std::uint8_t* buffer = v.data();
  const ByteString adopted = ByteString::fromVector(std::move(v));
  EXPECT_EQ(adopted.data(), buffer);
  EXPECT_EQ(adopted.size(), 100u);

  // A copy is a value of its own: the original buffer is not referenced.
  const ByteString c = adopted.slice(10, 5).copy();
  EXPECT_FALSE(c.sharesStorageWith(adopted));
  EXPECT_EQ(c, ByteString::replicate(5, 5));
}

TEST(ByteString, SlicesShareStorage) {
  const ByteString s = bs("hello world");
  struct Case {
    const char* name;
    ByteString got;
    const char* want;
  };
  // take, drop and their End forms clamp a count that is too large, while slice checks its range;
  // offset 11 with length 0 is still valid for these 11 bytes. In the last case drop(6) gives
  // "world", and slice(1, 3) counts from there to give "orl".
  const Case cases[] = {
      {"slice", s.slice(6, 5), "world"},
      {"slice at end", s.slice(11, 0), ""},
      {"take", s.take(5), "hello"},
      {"take clamps", s.take(100), "hello world"},
      {"drop", s.drop(6), "world"},
      {"drop clamps", s.drop(100), ""},
      {"takeEnd", s.takeEnd(5), "world"},
      {"takeEnd clamps", s.takeEnd(100), "hello world"},
      {"dropEnd", s.dropEnd(6), "hello"},
      {"dropEnd clamps", s.dropEnd(100), ""},
      {"splitAt first", s.splitAt(5).first, "hello"},
      {"splitAt second", s.splitAt(5).second, " world"},
      {"slice of slice", s.drop(6).slice(1, 3), "orl"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.view(), c.want) << c.name;
    // Empty results carry no owner, so isSliceOf would be false for them.
    if (!c.got.empty()) {
      EXPECT_TRUE(isSliceOf(c.got, s)) << c.name;
    }
  }
  EXPECT_EQ(s.slice(6, 5).data(), s.data() + 6);
  // Slicing a temporary hands its owner on; the moved-from value is left empty.
  ByteString temp = s;
  const ByteString moved = std::move(temp).slice(0, 5);
  EXPECT_EQ(moved.view(), "hello");
  EXPECT_TRUE(isSliceOf(moved, s));
  EXPECT_TRUE(temp.empty());  // NOLINT(bugprone-use-after-move)
  ByteString src = s.take(5);
  const ByteString dst = std::move(src);
  EXPECT_TRUE(src.empty());  // NOLINT(bugprone-use-after-move)
  // A moved-from string points where a default one does, not at the bytes it gave away.
  EXPECT_EQ(src.data(), ByteString().data());
  EXPECT_EQ(dst.view(), "hello");
  // Empty results hold no owner, so they never keep a large buffer alive.
  EXPECT_EQ(s.drop(100).owner(), nullptr);

  EXPECT_TRUE(s.startsWith(bs("hello")));
  EXPECT_TRUE(s.startsWith(ByteString()));
  EXPECT_FALSE(s.startsWith(bs("world")));
  EXPECT_TRUE(s.endsWith(bs("world")));
  // A suffix longer than the string gives false; comparing from size() minus the suffix length
  // without a check would wrap around.
  EXPECT_FALSE(bs("ld").endsWith(s));
}

TEST(ByteString, CheckedAccessErrors) {
  const ByteString s = bs("abc");
  EXPECT_EQ(s.at(2), 'c');
  EXPECT_EQ(s[0], 'a');
  struct Case {
    std::size_t offset, length;
    const char* message;
  };
  // An offset may equal the size but not pass it, so 4 fails for size 3 even with length 0. In the
  // last case 1 plus the maximum wraps to 0, which is why the sum can't be compared with the size.
  // The message expects a 64-bit size_t.
  const Case cases[] = {
      {4, 0, "ByteString::slice: offset 4 length 0 out of range for size 3"},
      {2, 2, "ByteString::slice: offset 2 length 2 out of range for size 3"},
      // offset + length wraps around: must not pass the check.
      {1, std::numeric_limits<std::size_t>::max(),
       "ByteString::slice: offset 1 length 18446744073709551615 out of range for size 3"},
  };
  for (const auto& c : cases) {
    try {
      (void)s.slice(c.offset, c.length);
      ADD_FAILURE() << c.message;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  try {
    (void)s.at(3);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "ByteString::at: index 3 out of range for size 3");
  }
  try {
    (void)ByteString::view(nullptr, nullptr, 1);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "ByteString::view: null pointer with non-zero length");
  }
}

TEST(ByteString, ViewKeepsOwnerAlive) {
  int released = 0;
  ByteString tail;
  {
    // The custom deleter counts releases, so the test can tell exactly when the last reference to
    // the text goes away.
    auto text = std::shared_ptr<std::string>(new std::string("outside bytes"), [&](std::string* p) {
      ++released;
      delete p;
    });
    const auto* p = reinterpret_cast<const std::uint8_t*>(text->data());
    const ByteString v = ByteString::view(text, p, text->size());
    EXPECT_EQ(v.data(), p);  // not copied
    // Dropping the 8 bytes of "outside " leaves "bytes". The slice is stored outside this scope,
    // so it outlives both text and v.
    tail = v.drop(8);
  }
  // The owner's last outside reference is gone; the slice still holds it (ASan would report a
  // use after free here otherwise).
  EXPECT_EQ(released, 0);
  EXPECT_EQ(tail.view(), "bytes");
  // Assigning an empty string gives up the last reference, so the deleter runs here, once.
  tail = ByteString();
  EXPECT_EQ(released, 1);
}

TEST(ByteString, LexicographicUnsignedOrder) {
  struct Case {
    std::string a, b;
    Ordering want;
  };
  const Case cases[] = {
      {"", "", Ordering::EQ},
      {"", "a", Ordering::LT},
      {"ab", "abc", Ordering::LT},  // a proper prefix is less
      {"abc", "abd", Ordering::LT},
      {"b", "abc", Ordering::GT},  // first difference decides, not length
      {"\x80", "\x7f", Ordering::GT},  // bytes are unsigned
      {"\xff", "\x01\x02", Ordering::GT},
      {"a\xff", "b", Ordering::LT},
      {std::string(1, '\0'), "", Ordering::GT},
      {std::string("a\0", 2), "a", Ordering::GT},
      {"same", "same", Ordering::EQ},
  };
  for (const auto& c : cases) {
    const ByteString a = bs(c.a), b = bs(c.b);
    EXPECT_EQ(compare(a, b), c.want) << c.a << " vs " << c.b;
    // Swapping the operands must give the opposite answer, which catches a comparison that treats
    // its two sides differently.
    EXPECT_EQ(compare(b, a), platform::flip(c.want)) << c.a << " vs " << c.b;
    EXPECT_EQ(a == b, c.want == Ordering::EQ) << c.a << " vs " << c.b;
    EXPECT_EQ(a < b, c.want == Ordering::LT) << c.a << " vs " << c.b;
  }
  // Equal contents at different places compare equal.
  const ByteString s = bs("abab");
  // Both halves of "abab" hold "ab" at different addresses in one buffer, so equality can't rest
  // on the pointer.
  EXPECT_EQ(s.take(2), s.drop(2));
}

TEST(ByteString, Concatenation) {
  const ByteString a = bs("ab"), b = bs("cde");
  EXPECT_EQ((a + b).view(), "abcde");
  // Adding an empty string on either side returns the other operand's storage, with no new
  // allocation for the bytes.
  EXPECT_TRUE((a + ByteString()).sharesStorageWith(a));
  EXPECT_TRUE((ByteString() + b).sharesStorageWith(b));

  const std::vector<ByteString> pieces = {a, ByteString(), b, bs("\x80")};
  EXPECT_EQ(ByteString::concat(pieces).view(), "abcde\x80");
  EXPECT_TRUE(ByteString::concat(std::vector<ByteString>{}).empty());
  // A single non-empty piece is returned shared.
  const ByteString one = ByteString::concat(std::vector<ByteString>{ByteString(), b, ByteString()});
  EXPECT_TRUE(one.sharesStorageWith(b));

  // Pieces produced on the fly (prvalues), and a single-pass range.
  auto made = std::views::iota(0, 3) | std::views::transform([](int i) { return ByteString::replicate(2, 'a' + i); });
  EXPECT_EQ(ByteString::concat(made).view(), "aabbcc");
  std::istringstream in("x yy zzz");
  // A stream view can be read only once, so concat can't walk it a first time for the total size
  // and a second time to copy.
  auto words = std::views::istream<std::string>(in) | std::views::transform([](const std::string& w) { return bs(w); });
  EXPECT_EQ(ByteString::concat(words).view(), "xyyzzz");
}

TEST(ByteString, ConcatSizeOverflowIsCaught) {
  // Views whose lengths add up past SIZE_MAX: the sizes are summed before anything is read.
  const auto owner = std::make_shared<std::uint8_t>(0);
  // Half the range of size_t, rounded up: 2^63 with 64 bits. Two of these add up to 2^64, which
  // wraps to 0 and would pass for an empty result if the sum were not checked.
  const std::size_t half = std::numeric_limits<std::size_t>::max() / 2 + 1;
  // The view claims far more than the one byte its owner holds, so reading its contents would run
  // out of bounds. Only its size may be used here.
  const ByteString huge = ByteString::view(owner, owner.get(), half);
  try {
    (void)ByteString::concat(std::vector<ByteString>{huge, huge});
    ADD_FAILURE();
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "ByteString: size overflow");
  }
  // Joining two strings with + needs the same overflow check as concat.
  EXPECT_THROW((void)(huge + huge), std::length_error);
}

TEST(ShortByteString, UnsharedCopy) {
  const ByteString big = bs("a long buffer with a short key inside");
  // "short" starts at offset 21 of the text and is 5 bytes long.
  const platform::ShortByteString key = platform::ShortByteString::fromByteString(big.slice(21, 5));
  EXPECT_EQ(key.view(), "short");
  EXPECT_EQ(key.size(), 5u);
  EXPECT_TRUE(key.data() < big.data() || key.data() >= big.data() + big.size());  // its own bytes
  const ByteString back = key.toByteString();
  EXPECT_EQ(back, big.slice(21, 5));
  // The way back builds a string from the key's own bytes, so a short key doesn't keep the big
  // buffer alive.
  EXPECT_FALSE(back.sharesStorageWith(big));
  EXPECT_EQ(key.at(4), 't');
  try {
    (void)key.at(5);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "ShortByteString::at: index 5 out of range for size 5");
  }
  // Same unsigned order as ByteString.
  const platform::ShortByteString lo{0x7f}, hi{0x80}, hiLonger{0x80, 0};
  EXPECT_EQ(compare(lo, hi), Ordering::LT);
  // { 0x80 } is a proper prefix of { 0x80, 0 }, so the longer one is greater even though its extra
  // byte is zero.
  EXPECT_EQ(compare(hiLonger, hi), Ordering::GT);
  EXPECT_EQ((lo + hi), (platform::ShortByteString{0x7f, 0x80}));
  EXPECT_TRUE(platform::ShortByteString().empty());
}

using platform::LazyByteString;
using Chunks = platform::LazyList<ByteString>;

// Builds a lazy string from the given pieces. Empty pieces are passed on as they are, so that the
// cases below can check they make no difference.
LazyByteString chunked(std::initializer_list<const char*> parts) {
  std::vector<ByteString> v;
  for (const char* p : parts) v.push_back(bs(p));
  return LazyByteString::fromChunks(std::move(v));
}

// Counting bytes one chunk at a time, without end: a lazy byte string that is never whole.
LazyByteString endlessCounter(std::size_t chunkSize) {
  // The state is the first byte of the next chunk, and each step returns a value, so the list has
  // no end. For chunkSize 3 the chunks are 0 1 2, then 3 4 5, and so on; the cast to a byte wraps
  // the count from 255 back to 0.
  return LazyByteString(Chunks::unfold(std::uint8_t{0}, [chunkSize](std::uint8_t next) {
    return std::optional(std::pair(ByteString::create(chunkSize, [&](std::uint8_t* out) {
      for (std::size_t i = 0; i < chunkSize; ++i) out[i] = static_cast<std::uint8_t>(next + i);
    }), static_cast<std::uint8_t>(next + chunkSize)));
  }));
}

TEST(LazyByteString, EqualityAndOrderIgnoreChunking) {
  struct Case {
    LazyByteString a, b;
    Ordering want;
  };
  // Chunk boundaries differ between the two sides on purpose. "ab" + "c" against "a" + "bcd" is
  // abc against abcd, a proper prefix, hence LT. In the 0x80 case the first two bytes match and
  // the third decides, 0x80 against 0x7f, so the "zz" that follows has no effect.
  const Case cases[] = {
      {chunked({"hello", " ", "world"}), chunked({"hel", "lo wor", "ld"}), Ordering::EQ},
      {chunked({"a", "b", "c"}), LazyByteString::fromStrict(bs("abc")), Ordering::EQ},
      {chunked({}), LazyByteString(), Ordering::EQ},
      {chunked({"", "", ""}), LazyByteString(), Ordering::EQ},
      {chunked({"ab", "c"}), chunked({"a", "bcd"}), Ordering::LT},  // prefix across chunks
      {chunked({"ab", "\x80"}), chunked({"a", "b\x7f", "zz"}), Ordering::GT},  // unsigned bytes
      {chunked({"b"}), chunked({"a", "zzzz"}), Ordering::GT},
      {LazyByteString(), chunked({"x"}), Ordering::LT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare(c.a, c.b), c.want) << c.a.toStrict().view() << " vs " << c.b.toStrict().view();
    EXPECT_EQ(compare(c.b, c.a), platform::flip(c.want));
    EXPECT_EQ(c.a == c.b, c.want == Ordering::EQ);
    // Joins both sides and compares them as strict strings, so a wrong expectation in the table
    // would show as well.
    EXPECT_EQ(compare(c.a.toStrict(), c.b.toStrict()), c.want);  // agrees with the strict order
  }
  // An unbounded string differs from a finite one after finitely many chunks.
  EXPECT_NE(endlessCounter(3), LazyByteString::fromStrict(ByteString{0, 1, 2, 3, 4, 9}));
  // The finite side runs out after byte 3, inside the second chunk 3 4 5, so it is a proper prefix
  // and the endless side is greater without further chunks being needed.
  EXPECT_EQ(compare(endlessCounter(3), LazyByteString::fromStrict(ByteString{0, 1, 2, 3})), Ordering::GT);
}

TEST(LazyByteString, ChunksAreNonEmptyAndShared) {
  const ByteString whole = bs("abcdef");
  // Empty pieces stand at the front, in the middle and at the end, since each place could be
  // missed separately when they are removed.
  const LazyByteString l(Chunks::fromRange(std::vector<ByteString>{ByteString(), whole.take(2), ByteString(), whole.drop(2), ByteString()}));
  const auto chunks = l.chunks().toVector();
  // Stops the test on a wrong count, as the lines below index both chunks.
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].view(), "ab");
  EXPECT_EQ(chunks[1].view(), "cdef");
  EXPECT_TRUE(chunks[1].sharesStorageWith(whole));
  EXPECT_EQ(l.size(), 6u);
  EXPECT_EQ(l.toStrict(), whole);
  EXPECT_TRUE(LazyByteString::fromStrict(ByteString()).chunks().empty());
  // Three empty chunks must count as an empty string: a test of whether the list has a first
  // element would say otherwise if they were kept.
  EXPECT_TRUE(LazyByteString(Chunks::fromRange(std::vector<ByteString>(3))).empty());
  // One chunk converts to strict bytes without a copy.
  EXPECT_TRUE(LazyByteString::fromStrict(whole).toStrict().sharesStorageWith(whole));
}

TEST(LazyByteString, TakeDropAppendAreLazy) {
  // On an endless string: these must produce only what is asked for.
  const LazyByteString endless = endlessCounter(4);
  // Takes the whole first chunk, 0 to 3, and cuts the second after two bytes.
  EXPECT_EQ(endless.take(6).toStrict(), (ByteString{0, 1, 2, 3, 4, 5}));
  // Skips the first chunk and one byte of the second, so the result 5 to 8 runs over the edge
  // between the second and third chunks.
  EXPECT_EQ(endless.drop(5).take(4).toStrict(), (ByteString{5, 6, 7, 8}));
  // Eight bytes are exactly two chunks, so the next one comes through whole; an empty remainder or
  // a cut would change the count.
  EXPECT_EQ(endless.drop(8).take(4).chunks().toVector().size(), 1u);  // a drop at a chunk edge
  // The endless string is on the right, so the append must not walk it. Two bytes come from "ab"
  // and two from the counter.
  EXPECT_EQ((chunked({"ab"}) + endless).take(4).toStrict(), (ByteString{'a', 'b', 0, 1}));

  const LazyByteString s = chunked({"hel", "lo", " world"});
  struct Case {
    LazyByteString got;
    const char* want;
  };
  // The chunks are 3, 2 and 6 bytes long. drop(3) ends on a chunk edge, while drop(4) and take(4)
  // cut the second chunk. Counts beyond the 11 bytes clamp, as they do for ByteString.
  const Case cases[] = {
      {s.take(0), ""},       {s.take(4), "hell"},  {s.take(100), "hello world"},
      {s.drop(0), "hello world"}, {s.drop(3), "lo world"}, {s.drop(4), "o world"},
      {s.drop(100), ""},     {s + chunked({"!", "?"}), "hello world!?"},
      {LazyByteString() + s, "hello world"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got.toStrict().view(), c.want);
}

TEST(LazyByteString, MillionChunks) {
  // Walks, comparison and destruction stay iterative over long chunk lists.
  std::vector<ByteString> many(1'000'000, ByteString::singleton('x'));
  const LazyByteString a = LazyByteString::fromChunks(many);
  const LazyByteString b = LazyByteString::fromStrict(ByteString::replicate(1'000'000, 'x'));
  EXPECT_EQ(a.size(), 1'000'000u);
  // Compares a million one-byte chunks with a single chunk of the same bytes, so the walk has to
  // advance the two sides at different rates.
  EXPECT_EQ(a, b);
  // Walks past 999,999 chunks to reach the last byte. With one nested call per chunk, a list this
  // long could exhaust the stack, here or when the list is destroyed.
  EXPECT_EQ(a.drop(999'999).size(), 1u);
  EXPECT_EQ((a + b).size(), 2'000'000u);
}

}  // namespace
