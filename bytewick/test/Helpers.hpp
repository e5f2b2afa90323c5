#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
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
    ByteString next = i < chunks.size() ? chunks[i++] : ByteString();
    g::Result<T> again = std::get<1>(r)(next);
    r = std::move(again);
  }
  return r;
}

template <class T>
const g::Done<T>& done(const g::Result<T>& r) {
  if (!r.isDone()) {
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

inline const std::string tooFew = "too few bytes\nFrom:\tdemandInput\n\n";
inline std::string noLabels(const std::string& msg) { return msg + "\nEmpty call stack\n"; }

}  // namespace bwtest
