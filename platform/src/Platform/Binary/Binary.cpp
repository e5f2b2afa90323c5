#include "Platform/Binary/Binary.hpp"

#include <cstring>

namespace platform::binary {

BinaryGet::BinaryGet(const LazyByteString& input) {
  for (const ByteString& c : input.chunks())
    if (!c.empty()) chunks_.push_back(c);
}

bool BinaryGet::atEnd() const noexcept { return chunk_ >= chunks_.size(); }

ByteString BinaryGet::getBytes(std::size_t n) {
  if (n == 0) return ByteString();
  // Within the current chunk: a view, no copy.
  if (chunk_ < chunks_.size() && chunks_[chunk_].size() - pos_ >= n) {
    ByteString r = chunks_[chunk_].slice(pos_, n);
    pos_ += n;
    if (pos_ == chunks_[chunk_].size()) ++chunk_, pos_ = 0;
    consumed_ += static_cast<std::int64_t>(n);
    return r;
  }
  // Gather: join the current chunk's rest with the next chunks until n bytes are there.
  std::string joined;
  std::size_t c = chunk_, p = pos_;
  while (joined.size() < n && c < chunks_.size()) {
    joined.append(chunks_[c].view().substr(p));
    ++c;
    p = 0;
  }
  if (joined.size() < n) {
    // The gathered bytes stay unconsumed as one chunk.
    std::vector<ByteString> rest{ByteString(std::string_view(joined))};
    chunks_ = std::move(rest);
    chunk_ = 0;
    pos_ = 0;
    throw BinaryGetFailure{"not enough bytes"};
  }
  ByteString all{std::string_view(joined)};
  // Keep the surplus of the last gathered chunk in place of the chunks consumed.
  const std::size_t surplus = joined.size() - n;
  std::vector<ByteString> next;
  if (surplus > 0) next.push_back(all.slice(n, surplus));
  for (std::size_t i = c; i < chunks_.size(); ++i) next.push_back(chunks_[i]);
  chunks_ = std::move(next);
  chunk_ = 0;
  pos_ = 0;
  consumed_ += static_cast<std::int64_t>(n);
  return all.slice(0, n);
}

std::uint64_t BinaryGet::getBE(std::size_t n) {
  const ByteString b = getBytes(n);
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < n; ++i) w = (w << 8) | b[i];
  return w;
}
std::uint8_t BinaryGet::getWord8() { return static_cast<std::uint8_t>(getBE(1)); }
std::uint16_t BinaryGet::getWord16be() { return static_cast<std::uint16_t>(getBE(2)); }
std::uint32_t BinaryGet::getWord32be() { return static_cast<std::uint32_t>(getBE(4)); }
std::uint64_t BinaryGet::getWord64be() { return getBE(8); }

LazyByteString BinaryGet::remaining() const {
  std::vector<ByteString> rest;
  for (std::size_t i = chunk_; i < chunks_.size(); ++i)
    rest.push_back(i == chunk_ ? chunks_[i].slice(pos_, chunks_[i].size() - pos_) : chunks_[i]);
  return LazyByteString::fromChunks(std::move(rest));
}

}  // namespace platform::binary
