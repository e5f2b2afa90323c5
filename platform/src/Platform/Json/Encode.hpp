#pragma once
// Platform/Json/Encode.hpp: the compact JSON text of strings, booleans, null and numbers.
// Strings are quoted with the standard escapes: \" and \\, \b \f \n \r \t, other control
// characters as \u00XX; everything else, non-ASCII included, as its UTF-8. A text holding
// ill-formed bytes (made with Text::unsafeFromUtf8) is written as it decodes: each ill-formed
// sequence as one U+FFFD, so the output is always UTF-8. Numbers are written by the number
// type's JsonNumberInstance<N>::encode.
#include "Platform/Json/Value.hpp"
#include "Platform/Text.hpp"
#include "Platform/TextBuilder.hpp"

namespace platform::json {

void encodeString(TextBuilder& out, const Text& t);
inline void encodeBool(TextBuilder& out, bool b) { out.add(b ? "true" : "false"); }
inline void encodeNull(TextBuilder& out) { out.add("null"); }

// A string, number, boolean or null; an object or array writes nothing here (the printers
// lay those out themselves).
template <class N>
void encodeScalar(TextBuilder& out, const BasicValue<N>& v) {
  using K = typename BasicValue<N>::Kind;
  switch (v.kind()) {
    case K::String: encodeString(out, v.string()); break;
    case K::Number: JsonNumberInstance<N>::encode(out, v.number()); break;
    case K::Bool: encodeBool(out, v.boolean()); break;
    case K::Null: encodeNull(out); break;
    case K::Object:
    case K::Array: break;
  }
}

}  // namespace platform::json
