// Decodes arbitrary bytes as strict and lazy text, whole and fed in chunks whose sizes come from
// the input itself: both runs agree on the text, the failure message, or invalid UTF-8 (a parse
// failure of strict text, the decoding exception of lazy text when it is used).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Data/Serialize/Text.hpp"
#include "Platform/Error.hpp"

namespace {

namespace s = data::serialize;
namespace g = data::serialize::get;
using platform::ByteString;

// The outcome as text: "ok:" and the UTF-8 bytes, "fail:" and the message, or "invalid".
template <class T>
std::string outcome(const ByteString& input, const std::vector<std::size_t>* cuts) {
  try {
    std::optional<T> value;
    std::string failure;
    if (cuts == nullptr) {
      auto r = s::runGet(s::get_<T>(), input);
      if (r.isRight()) value = r.fromRight();
      else failure = r.fromLeft();
    } else {
      std::size_t pos = 0, i = 0;
      auto next = [&]() -> ByteString {
        if (pos >= input.size()) return ByteString();
        std::size_t n = i < cuts->size() ? (*cuts)[i++] : input.size() - pos;
        n = std::min(std::max<std::size_t>(n, 1), input.size() - pos);
        ByteString c = input.slice(pos, n);
        pos += n;
        return c;
      };
      g::Result<T> r = g::runGetPartial(s::get_<T>(), next());
      while (r.isPartial()) {
        g::Result<T> again = std::get<1>(r)(next());
        r = std::move(again);
      }
      if (r.isDone()) value = std::get<2>(r).value;
      else failure = r.isFail() ? std::get<0>(r).message : "partial";
    }
    // Bytes that are not UTF-8 fail a strict text's parse; a lazy text throws when it is used.
    if (!value) return failure.rfind("Failed reading: invalid UTF-8", 0) == 0 ? "invalid" : "fail:" + failure;
    std::string bytes;
    if constexpr (std::is_same_v<T, platform::Text>) bytes = std::string(value->utf8());
    else bytes = value->toString();  // forces the lazy text
    if (s::decode<T>(s::encode(*value)).fromRight() != *value) std::abort();
    return "ok:" + bytes;
  } catch (const platform::UnicodeException&) {
    return "invalid";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t seed = data[0];
  const ByteString input(std::span<const std::uint8_t>(data + 1, size - 1));
  std::vector<std::size_t> cuts;
  for (std::size_t k = 0; k < 64; ++k) cuts.push_back(1 + ((seed >> (k % 8)) & 0x7) * (k % 3 + 1));
  const std::string strict = outcome<platform::Text>(input, nullptr);
  if (outcome<platform::Text>(input, &cuts) != strict) std::abort();
  if (outcome<platform::LazyText>(input, nullptr) != strict) std::abort();
  if (outcome<platform::LazyText>(input, &cuts) != strict) std::abort();
  return 0;
}
