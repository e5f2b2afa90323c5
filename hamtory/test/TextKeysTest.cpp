// Text keys: their equality and hash word as the map computes them, and maps with text keys or
// values built by moved-in inserts, whose records move within a node's spare rooms and into new
// blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal/Strict.hpp"
#include "Validity.hpp"

namespace hm = data::hashmap::internal;

namespace {

// A text of n letters.
std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// Every length up to 40 (the short texts read as overlapping words, the long ones otherwise):
// the text against itself, against itself with one byte changed at each place (to a byte that
// is zero, one that is not ASCII, or one bit away), and against its prefix.
TEST(TextKeys, EqualityReadsEveryByte) {
  for (std::size_t n = 0; n <= 40; ++n) {
    const std::string a = letters(n);
    EXPECT_TRUE(hm::keyEq(a, std::string(a))) << n;
    for (std::size_t i = 0; i < n; ++i) {
      for (const char c : {'\0', '\x80', static_cast<char>(a[i] ^ 1)}) {
        std::string b = a;
        b[i] = c;
        EXPECT_FALSE(hm::keyEq(a, b)) << "length " << n << ", byte " << i;
        EXPECT_FALSE(hm::keyEq(b, a)) << "length " << n << ", byte " << i;
      }
    }
    if (n > 0) {
      EXPECT_FALSE(hm::keyEq(a, a.substr(0, n - 1))) << n;
      EXPECT_FALSE(hm::keyEq(a.substr(0, n - 1), a)) << n;
    }
  }
}

// The hash word is the hashing class's for ASCII text of every length, and for text with a code
// point beyond ASCII first, inside or last; text that is not UTF-8 fails as the class fails.
TEST(TextKeys, HashWordIsTheHashingClasses) {
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 40; ++n) {
    const std::string a = letters(n);
    texts.push_back(a);
    texts.push_back("\xC3\xA9" + a);
    texts.push_back(a + "\xE2\x82\xAC");
    texts.push_back(a.substr(0, n / 2) + "\xF0\x9F\x98\x80" + a.substr(n / 2));
    texts.push_back(a + std::string(1, '\0') + "\x7F");
  }
  for (const auto& t : texts) EXPECT_EQ(hm::hash(t), static_cast<hm::Hash>(platform::hash(t))) << t;
  for (const std::string bad : {"\xFF", "ab\x80", "\xC3", "abc\xED\xA0\x80"}) {
    EXPECT_ANY_THROW((void)platform::hash(bad));
    EXPECT_ANY_THROW((void)hm::hash(bad));
  }
}

// Builds of n keys by moved-in inserts against persistent ones: the same trie (pairs in the same
// order), every pair found, the invariants kept; a copy taken halfway (after which the inserts
// must copy what it shares) keeps what it held; rewriting every value in place keeps the keys.
template <class K, class Key, class Value>
void movedInMatchesPersistent(const Key& key, const Value& value) {
  using Map = hm::HashMap<K, std::string>;
  for (const std::int64_t n : {1, 2, 3, 5, 9, 17, 33, 100, 1000, 5000}) {
    SCOPED_TRACE(n);
    Map owned, persistent, half, halfPersistent;
    for (std::int64_t i = 0; i < n; ++i) {
      owned = hm::insert(key(i), value(i), std::move(owned));
      persistent = hm::insert(key(i), value(i), persistent);
      if (i == n / 2) half = owned, halfPersistent = persistent;
    }
    EXPECT_TRUE(owned == persistent);
    EXPECT_EQ(hm::toList(owned), hm::toList(persistent));
    EXPECT_TRUE(hamtory_test::isValid(owned));
    EXPECT_EQ(hm::toList(half), hm::toList(halfPersistent));
    for (std::int64_t i = 0; i < n; ++i) {
      const std::string* v = hm::lookupU(key(i), owned);
      ASSERT_NE(v, nullptr) << i;
      EXPECT_EQ(*v, value(i));
    }
    for (std::int64_t i = 0; i < n; ++i) owned = hm::insert(key(i), value(-i), std::move(owned));
    EXPECT_EQ(hm::size(owned), n);
    for (std::int64_t i = 0; i < n; ++i) EXPECT_EQ(*hm::lookupU(key(i), owned), value(-i));
    EXPECT_TRUE(hamtory_test::isValid(owned));
  }
}

TEST(TextKeys, MovedInBuildsMatchPersistentOnes) {
  const auto value = [](std::int64_t i) { return "value " + std::to_string(i); };
  // Short texts (kept in the text itself) and long ones (kept on the heap).
  movedInMatchesPersistent<std::string>([](std::int64_t i) { return "k" + std::to_string(i); }, value);
  movedInMatchesPersistent<std::string>([](std::int64_t i) { return "a long key, kept on the heap: " + std::to_string(i); }, value);
  // Integer keys (their own hash) with text values.
  movedInMatchesPersistent<std::int64_t>([](std::int64_t i) { return i * 0x9E3779B97F4A7C15LL; }, value);
}

}  // namespace
