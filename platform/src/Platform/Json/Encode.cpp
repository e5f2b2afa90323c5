#include "Platform/Json/Encode.hpp"

#include <string>

namespace platform::json {

void encodeString(TextBuilder& out, const Text& t) {
  const std::string_view s = t.utf8();
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == '"' || c == '\\') break;
    ++i;
  }
  out.add(U'"');
  if (i == s.size()) {  // nothing to escape: the text as it is
    out.add(t);
    out.add(U'"');
    return;
  }
  std::string buf(s.substr(0, i));
  static constexpr char hex[] = "0123456789abcdef";
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': buf += "\\\""; break;
      case '\\': buf += "\\\\"; break;
      case '\b': buf += "\\b"; break;
      case '\f': buf += "\\f"; break;
      case '\n': buf += "\\n"; break;
      case '\r': buf += "\\r"; break;
      case '\t': buf += "\\t"; break;
      default:
        if (c < 0x20) {
          buf += "\\u00";
          buf.push_back(hex[c >> 4]);
          buf.push_back(hex[c & 15]);
        } else {
          buf.push_back(static_cast<char>(c));
        }
    }
  }
  out.add(Text::unsafeFromUtf8(buf));  // the escapes are ASCII and the rest was valid text
  out.add(U'"');
}

}  // namespace platform::json
