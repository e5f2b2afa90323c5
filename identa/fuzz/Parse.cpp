// The readers of UUIDs from outside input: text in every string type, the reader of the text
// form, the 16-byte form, the binary class and the record form of the fields. Whatever parses prints back to its input (up
// to the case of the digits).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <Data/Identa.hpp>
#include <Platform/Read.hpp>
#include <Platform/Utf8.hpp>

using namespace data::identa;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  const platform::ByteString bytes(s);
  // Chunk boundaries at the first byte's value.
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  const platform::LazyByteString chunked =
      platform::LazyByteString::fromChunks({bytes.slice(0, cut), bytes.slice(cut, size - cut)});

  const auto a = fromString(s);
  if (a != fromASCIIBytes(bytes) || a != fromLazyASCIIBytes(chunked)) std::abort();
  if (a) {
    std::string lower(s);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (toString(*a) != lower) std::abort();
  }
  if (auto r = readsPrec(0, s)) {
    if (r->second.size() > s.size()) std::abort();
  }
  const auto b = fromByteString(chunked);
  if (b.has_value() != (size == 16)) std::abort();
  auto d = platform::decodeOrFail<UUID>(chunked);
  if (d.isRight()) {
    if (size < 16 || toByteString(std::get<2>(d.fromRight())).toStrict() != bytes.slice(0, 16)) std::abort();
  } else if (size >= 16 || std::get<2>(d.fromLeft()) != "not enough bytes") {
    std::abort();
  }
  // Text readers take well-formed UTF-8 (they throw on anything else).
  if (!platform::isValidUtf8(s)) return 0;
  if (auto f = platform::readMaybe<UnpackedUUID>(s)) {
    if (platform::readMaybe<UnpackedUUID>(platform::show(*f)) != f) std::abort();
  }
  return 0;
}
