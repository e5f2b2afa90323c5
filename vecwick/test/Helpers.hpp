#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Data/Serialize.hpp"

namespace vwtest {

using platform::ByteString;
namespace g = data::serialize::get;

inline ByteString B(std::initializer_list<std::uint8_t> b) { return ByteString(b); }

// The pieces of `bytes` of `size` bytes each (the last may be shorter).
inline std::vector<ByteString> pieces(const ByteString& bytes, std::size_t size) {
  std::vector<ByteString> out;
  for (std::size_t i = 0; i < bytes.size(); i += size) out.push_back(bytes.slice(i, std::min(size, bytes.size() - i)));
  return out;
}

// Runs p on the chunks as incremental input: the first chunk starts the run, the others are fed
// while it asks for more, then empty chunks end the input. A Done's rest is followed by the
// chunks never fed.
template <class T>
g::Result<T> runChunks(const g::Get<T>& p, const std::vector<ByteString>& chunks) {
  g::Result<T> r = g::runGetPartial(p, chunks.empty() ? ByteString() : chunks[0]);
  std::size_t i = 1;
  while (r.isPartial()) {
    ByteString next = i < chunks.size() ? chunks[i++] : ByteString();
    g::Result<T> again = std::get<1>(r)(next);
    r = std::move(again);
  }
  if (r.isDone())
    for (; i < chunks.size(); ++i) std::get<2>(r).rest = std::get<2>(r).rest + chunks[i];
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

}  // namespace vwtest
