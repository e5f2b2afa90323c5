/*
 * Folds text, bytes and big integers into a running 64-bit salt, one step per code point or byte.
 * Each result becomes the salt of the next step, so order matters. A length (code points, bytes or
 * limbs) goes in last, except for integers that fit in 64 bits, which are a single word.
 */
#include "Platform/Hashable.hpp"

#include <bit>

#include "Platform/ByteString.hpp"
#include "Platform/Error.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Natural.hpp"
#include "Platform/ShortByteString.hpp"
#include "Platform/Text.hpp"
#include "Platform/Utf8.hpp"

namespace platform {

std::int64_t hashByteArrayWithSalt(const void* ptr, std::size_t offset, std::size_t length,
                                   std::int64_t salt) noexcept {
  const auto* p = static_cast<const unsigned char*>(ptr) + offset;
  auto h = static_cast<std::uint64_t>(salt);
  // Unsigned arithmetic makes overflow wrap. From salt 0, bytes 1, 2 give 1, then 1099511628211
  // xor 2 = 1099511628209. Zero length returns the salt unchanged.
  for (std::size_t i = 0; i < length; ++i) h = (h * hashPrime) ^ p[i];
  return static_cast<std::int64_t>(h);
}

std::int64_t hashUtf8WithSalt(std::int64_t salt, std::string_view utf8) {
  validateUtf8(utf8);
  std::uint64_t count = 0;
  // decodeUtf8At advances pos itself; the loop header only counts code points. Validation must
  // come first, as decoding relies on well-formed input.
  for (std::size_t pos = 0; pos < utf8.size(); ++count) salt = hashWord(salt, decodeUtf8At(utf8, pos));
  return hashWord(salt, count);
}

std::int64_t hashIntegerWithSalt(std::int64_t salt, const Integer& x) noexcept {
  // Both 64-bit extremes stop here; 2^63 is the first positive value to reach the limb path.
  if (const auto small = x.toInt64()) return hashWord(salt, static_cast<std::uint64_t>(*small));
  const mpz_srcptr z = x.bigValue();
  const std::size_t limbs = mpz_size(z);
  const mp_limb_t* p = mpz_limbs_read(z);
  std::int64_t b;
  if constexpr (std::endian::native == std::endian::little) {
    b = hashByteArrayWithSalt(p, 0, limbs * sizeof(mp_limb_t), salt);
  } else {
    // Rebuilds the little-endian byte order by shifting, and passes b on as the salt, so the
    // result equals one pass over contiguous bytes.
    b = salt;
    for (std::size_t i = 0; i < limbs; ++i) {
      unsigned char le[8];
      for (int k = 0; k < 8; ++k) le[k] = static_cast<unsigned char>(static_cast<std::uint64_t>(p[i]) >> (8 * k));
      b = hashByteArrayWithSalt(le, 0, 8, b);
    }
  }
  const std::int64_t h = hashWord(b, limbs);
  // mpz limbs hold only the magnitude, so the sign must be applied separately.
  return mpz_sgn(z) < 0 ? wrapNeg(h) : h;
}

std::int64_t HashableInstance<Text>::hashWithSalt(std::int64_t s, const Text& x) noexcept {
  const std::string_view bytes = x.utf8();
  std::uint64_t count = 0;
  for (std::size_t pos = 0; pos < bytes.size(); ++count) s = hashWord(s, decodeUtf8At(bytes, pos));
  return hashWord(s, count);
}

std::int64_t HashableInstance<LazyText>::hashWithSalt(std::int64_t s, const LazyText& x) {
  std::uint64_t count = 0;
  for (const Text& chunk : x.chunks()) {
    const std::string_view bytes = chunk.utf8();
    // pos restarts per chunk while s and count carry over, so a code point must not straddle two
    // chunks.
    for (std::size_t pos = 0; pos < bytes.size(); ++count) s = hashWord(s, decodeUtf8At(bytes, pos));
  }
  return hashWord(s, count);
}

std::int64_t HashableInstance<ByteString>::hashWithSalt(std::int64_t s, const ByteString& x) noexcept {
  return hashWord(hashByteArrayWithSalt(x.data(), 0, x.size(), s), x.size());
}

std::int64_t HashableInstance<ShortByteString>::hashWithSalt(std::int64_t s, const ShortByteString& x) noexcept {
  return hashWord(hashByteArrayWithSalt(x.data(), 0, x.size(), s), x.size());
}

std::int64_t HashableInstance<LazyByteString>::hashWithSalt(std::int64_t s, const LazyByteString& x) {
  std::uint64_t size = 0;
  for (const ByteString& chunk : x.chunks()) {
    s = hashByteArrayWithSalt(chunk.data(), 0, chunk.size(), s);
    // Sizes are summed and hashed once at the end; hashing them per chunk would expose the chunk
    // boundaries.
    size += chunk.size();
  }
  return hashWord(s, size);
}

std::int64_t HashableInstance<Natural>::hashWithSalt(std::int64_t s, const Natural& x) noexcept {
  // Going through Integer makes equal Natural and Integer values hash alike.
  return hashIntegerWithSalt(s, x.toInteger());
}

}  // namespace platform
