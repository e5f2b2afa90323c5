// Writes arbitrary bytes, held unchecked in a Text, as a JSON string value and as an object
// key, in the compact and the indented form and as lazy bytes, and checks that the output is
// well-formed UTF-8 that reads back, character for character, as the text decodes (each
// ill-formed sequence as U+FFFD).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Data/Jsonyx/Encode/Pretty.hpp"

namespace {

namespace P = data::jsonyx::encode::pretty;

// The characters of a JSON string literal that starts at s[pos] (its opening quote), reading
// the escapes the encoder writes; pos ends past the closing quote.
std::u32string unquote(std::string_view s, std::size_t& pos) {
  if (pos >= s.size() || s[pos] != '"') std::abort();
  ++pos;
  std::u32string out;
  while (true) {
    if (pos >= s.size()) std::abort();
    const char c = s[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (static_cast<unsigned char>(c) < 0x20) std::abort();
    if (c != '\\') {
      out.push_back(platform::decodeUtf8At(s, pos));
      continue;
    }
    if (pos + 1 >= s.size()) std::abort();
    const char e = s[pos + 1];
    pos += 2;
    switch (e) {
      case '"': out.push_back(U'"'); break;
      case '\\': out.push_back(U'\\'); break;
      case 'b': out.push_back(U'\b'); break;
      case 'f': out.push_back(U'\f'); break;
      case 'n': out.push_back(U'\n'); break;
      case 'r': out.push_back(U'\r'); break;
      case 't': out.push_back(U'\t'); break;
      case 'u': {
        if (pos + 4 > s.size()) std::abort();
        out.push_back(static_cast<char32_t>(std::stoul(std::string(s.substr(pos, 4)), nullptr, 16)));
        pos += 4;
        break;
      }
      default: std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const platform::Text t = platform::Text::unsafeFromUtf8(bytes);
  std::u32string decoded;
  for (std::size_t pos = 0; pos < bytes.size();) decoded.push_back(platform::decodeUtf8At(bytes, pos));

  P::Config compact = P::defConfig;
  compact.confIndent = P::Spaces{0};
  const P::Value v = P::Value::array({P::Value::string(t), P::Value::object({{t, P::Value()}})});
  for (const P::Config* c : {static_cast<const P::Config*>(&compact), &P::defConfig}) {
    const platform::TextBuilder b = P::encodePrettyToTextBuilder_(*c, v);
    const std::string_view out = b.utf8();
    if (!platform::isValidUtf8(out)) std::abort();
    if (P::encodePretty_(*c, v).toStrict().view() != out) std::abort();
    std::size_t pos = out.find('"');
    if (unquote(out, pos) != decoded) std::abort();
    pos = out.find('"', pos);
    if (unquote(out, pos) != decoded) std::abort();
  }
  return 0;
}
