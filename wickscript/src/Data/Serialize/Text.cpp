#include "Data/Serialize/Text.hpp"

#include <cstdint>
#include <exception>

#include "Platform/Error.hpp"
#include "Platform/LazyList.hpp"

namespace data::serialize::text {

platform::Text decodeUtf8(const platform::ByteString& bytes) { return platform::Text::fromUtf8(bytes.view()); }

platform::LazyText decodeUtf8Lazy(const platform::LazyByteString& bytes) {
  // One chunk, decoded (and validated) when the lazy text is first looked at; the exception of
  // invalid bytes is kept and thrown again at every later look.
  return platform::LazyText(platform::LazyList<platform::Text>::defer([bytes] {
    platform::Text t = platform::Text::fromUtf8(bytes.toStrict().view());
    if (t.empty()) return platform::LazyList<platform::Text>();
    return platform::LazyList<platform::Text>::cons(std::move(t), platform::LazyList<platform::Text>());
  }));
}

void writeText(platform::ByteBuilder& out, const platform::Text& t) {
  const std::string_view utf8 = t.utf8();
  out.appendBE64(static_cast<std::uint64_t>(utf8.size()));
  out.append(utf8);
}

void writeLazyText(platform::ByteBuilder& out, const platform::LazyText& t) {
  out.appendBE64(static_cast<std::uint64_t>(t.sizeBytes()));
  for (const platform::Text& chunk : t.chunks()) out.append(chunk.utf8());
}

Get<platform::Text> getText() {
  // Bytes that are not UTF-8 fail the parse (after the bytes are consumed) with the decoding
  // message, so that decode reports them as a value. The handler only keeps the exception (and
  // with it the message it points to); the failure is built after it.
  static const Get<platform::Text> g = get::bind(get_<platform::ByteString>(), [](const platform::ByteString& b) {
    std::exception_ptr refused;
    const char* message = nullptr;
    try {
      return get::pure(decodeUtf8(b));
    } catch (const platform::UnicodeException& e) {
      refused = std::current_exception();
      message = e.what();
    }
    return get::failDesc<platform::Text>(message);
  });
  return g;
}

Get<platform::LazyText> getLazyText() {
  static const Get<platform::LazyText> g = get::fmap(&decodeUtf8Lazy, get_<platform::LazyByteString>());
  return g;
}

}  // namespace data::serialize::text
