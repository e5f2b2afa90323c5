/*
 * Shared test helpers that build byte strings, open decode results and check that encoding and
 * decoding agree. A reader started on partial input is driven to its end by feed, and done or
 * failed then opens the result, recording a test failure instead of throwing when the outcome is
 * another one. Two template checks work on whole types: one compares chunked input with whole
 * input, the other encodes a value and reads it back.
 */
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Serialize.hpp"

namespace bwtest {

using platform::ByteString;
namespace g = data::serialize::get;

inline ByteString B(std::initializer_list<std::uint8_t> b) { return ByteString(b); }
inline ByteString rep(std::size_t n, std::uint8_t b) { return ByteString::replicate(n, b); }

// Feeds the chunks in order while the result is Partial, then empty chunks.
template <class T>
g::Result<T> feed(g::Result<T> r, const std::vector<ByteString>& chunks) {
  std::size_t i = 0;
  while (r.isPartial()) {
    // Once the chunks run out, each further turn passes an empty one, so the loop ends only if the
    // reader stops being Partial on empty input.
    ByteString next = i < chunks.size() ? chunks[i++] : ByteString();
    g::Result<T> again = std::get<1>(r)(next);
    r = std::move(again);
  }
  return r;
}

template <class T>
const g::Done<T>& done(const g::Result<T>& r) {
  if (!r.isDone()) {
    // The returned reference must outlive the call, so the fallback is static, and T must be
    // default-constructible. On success the reference points into r, which the caller has to keep
    // alive.
    static g::Done<T> none{};
    ADD_FAILURE() << "not Done: " << (r.isFail() ? std::get<0>(r).message : std::string("Partial"));
    return none;
  }
  return std::get<2>(r);
}
template <class T>
const g::Fail& failed(const g::Result<T>& r) {
  if (!r.isFail()) {
    static g::Fail none{};
    ADD_FAILURE() << "not Fail";
    return none;
  }
  return std::get<0>(r);
}

// The 8-byte big-endian encoding of n (a count field).
inline ByteString be64(std::uint64_t n) { return data::serialize::encode(n); }
// The decoded value; a failure throws.
template <class T>
T decoded(const ByteString& bytes) {
  auto r = data::serialize::decode<T>(bytes);
  if (r.isLeft()) throw std::runtime_error("decode failed: " + r.fromLeft());
  return r.fromRight();
}

inline const std::string tooFew = "too few bytes\nFrom:\tdemandInput\n\n";
inline std::string noLabels(const std::string& msg) { return msg + "\nEmpty call stack\n"; }

// Every split of `bytes` into two chunks (and one byte at a time) decodes like the whole input.
template <class T>
void expectChunkingIndependent(const ByteString& bytes) {
  auto whole = data::serialize::decode<T>(bytes);
  // Both ends are included: at 0 the first chunk is empty, at size() the second one is.
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    auto r = feed(g::runGetPartial(data::serialize::get_<T>(), bytes.take(i)), {bytes.drop(i)});
    // Stops here on a mismatch, because std::get below throws if the result holds another
    // alternative.
    ASSERT_EQ(r.isDone(), whole.isRight()) << "split at " << i;
    if (whole.isRight()) EXPECT_TRUE(std::get<2>(r).value == whole.fromRight()) << "split at " << i;
    else EXPECT_EQ(std::get<0>(r).message, whole.fromLeft()) << "split at " << i;
  }
  std::vector<ByteString> singles;
  for (std::size_t i = 0; i < bytes.size(); ++i) singles.push_back(bytes.slice(i, 1));
  auto r = feed(g::runGetPartial(data::serialize::get_<T>(), ByteString()), singles);
  ASSERT_EQ(r.isDone(), whole.isRight());
  auto lazy = data::serialize::decodeLazy<T>(platform::LazyByteString::fromChunks(singles));
  ASSERT_EQ(lazy.isRight(), whole.isRight());
  if (whole.isRight()) EXPECT_TRUE(lazy.fromRight() == whole.fromRight());
  else EXPECT_EQ(lazy.fromLeft(), whole.fromLeft());
}

inline ByteString i64(std::int64_t n) { return data::serialize::encode(n); }
// v encodes and decodes to itself, leaving what follows it unread.
template <class T>
void roundTrip(const T& v) {
  const ByteString bytes = data::serialize::encode(v);
  // The extra 0xEE catches a reader that takes too much or too little: exactly that byte must
  // remain.
  auto st = g::runGetState(data::serialize::get_<T>(), bytes + B({0xEE}), 0);
  ASSERT_TRUE(st.isRight()) << st.fromLeft();
  EXPECT_TRUE(st.fromRight().first == v);
  EXPECT_EQ(st.fromRight().second, B({0xEE}));
}

}  // namespace bwtest
