#pragma once
// Data.Jsonyx.Encode.Pretty: indented JSON text. Any value with a ToJSON instance is turned
// into a JSON value whose numbers are Scientific and written with one member per line, one
// level deeper per nesting level, under a Config: the indentation unit (Spaces n or Tab; Spaces 0
// gives the compact one-line form), the order of object members (confCompare, for instance
// keyOrder), how numbers are written (NumberFormat) and a final newline.
//
//   namespace P = data::jsonyx::encode::pretty;
//   P::Value v = P::Value::object({{"b", P::Value::array({P::Value::boolean(true), P::Value()})}, {"a", P::Value::object({})}});
//   P::encodePrettyToTextBuilder(v).toText();   // "{\n    \"a\": {},\n    \"b\": [\n        true,\n        null\n    ]\n}"
//   P::Config c = P::defConfig;
//   c.confIndent = P::Tab{};
//   c.confCompare = P::keyOrder({"b"});
//   P::encodePretty_(c, std::map<std::string, int>{{"a", 1}, {"b", 2}});   // UTF-8 bytes, produced chunk by chunk
//
// The printer walks the value with an explicit stack, so nesting of any depth prints in
// constant stack and in time linear in the text written.
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Data/Scientific.hpp"
#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Json/Value.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/Text.hpp"
#include "Platform/TextBuilder.hpp"

namespace platform::json {

// The JSON value library's own number text: an integral value below 10^20 in magnitude as
// its integer digits ("100", "-5"), any other as the generic form of Scientific ("1.5",
// "1.0e-2", "1.0e25").
template <> struct JsonNumberInstance<data::scientific::Scientific> {
  static void encode(TextBuilder& out, const data::scientific::Scientific& x);
  static data::scientific::Scientific fromInteger(const Integer& i) { return data::scientific::Scientific{i, 0}; }
  static data::scientific::Scientific fromDouble(double d) { return data::scientific::fromFloatDigits(d); }
};

}  // namespace platform::json

namespace data::jsonyx::encode::pretty {

using Value = platform::json::BasicValue<data::scientific::Scientific>;
using Member = Value::Member;

// ---- Indent ----

struct Spaces {
  std::int64_t n = 0;
};
struct Tab {};
// Spaces n: n spaces per level (none for n <= 0; n == 0 also drops every line break and
// writes ":" between keys and values); Tab: one tab per level.
using Indent = std::variant<Spaces, Tab>;

// ---- NumberFormat ----

// The JSON value library's number text, except above 10^19 or below -10^19: exponent form.
struct Generic {};
// Always the exponent form ("1.5e0"). (`Scientific` of the number format; the number type of
// the same name is in scope.)
struct Scientific_ {};
// Always the plain decimal (fixed) form ("1.5", "100.0").
struct Decimal {};
// The caller's function writes each number.
struct Custom {
  std::function<void(platform::TextBuilder&, const data::scientific::Scientific&)> write;
};
using NumberFormat = std::variant<Generic, Scientific_, Decimal, Custom>;

// ---- Config ----

using KeyCompare = std::function<platform::Ordering(const platform::Text&, const platform::Text&)>;

struct Config {
  Indent confIndent = Spaces{4};
  // Order of the members of every object, applied by a stable sort to the key texts.
  KeyCompare confCompare;
  NumberFormat confNumFormat = Generic{};
  bool confTrailingNewline = false;
};

// Spaces 4, no reordering (a comparison that answers EQ), Generic numbers, no final newline.
extern const Config defConfig;

// Listed keys first, in the order of their first occurrence; every other key after them, in
// the order the object gives (EQ among themselves). Keys compare as exact text. The keys are
// ranked once, in a hash table, so that a comparison costs two lookups whatever the list's
// length.
KeyCompare keyOrder(std::vector<platform::Text> keys);

namespace detail {
// The key texts that keyOrder's comparisons have examined on this thread so far: the work of
// its lookups, for tests.
std::uint64_t keyOrderProbes() noexcept;
}  // namespace detail

// ---- printer state ----

// The state of one level: its depth, the texts the layout is made of, the number format and
// the sort applied to the members of every object (given as pointers, sorted in place).
struct PState {
  std::int64_t pLevel = 0;
  platform::Text pIndent;
  platform::Text pNewline;
  platform::Text pItemSep;
  platform::Text pKeyValSep;
  NumberFormat pNumFormat;
  std::function<void(std::vector<const Member*>&)> pSort;
};

PState initialState(const Config& config);

// ---- encoders ----

// Appends the text of v under `config` to `out`, in order, with the final newline when set.
void prettyValueInto(platform::TextBuilder& out, const Config& config, const Value& v);
// The UTF-8 text of v as a lazy byte string whose chunks are written as they are read.
platform::LazyByteString prettyValueBytes(const Config& config, const Value& v);

template <class T>
platform::TextBuilder encodePrettyToTextBuilder_(const Config& config, const T& x) {
  platform::TextBuilder out;
  prettyValueInto(out, config, platform::json::toJSON<data::scientific::Scientific>(x));
  return out;
}
template <class T>
platform::TextBuilder encodePrettyToTextBuilder(const T& x) {
  return encodePrettyToTextBuilder_(defConfig, x);
}
template <class T>
platform::LazyByteString encodePretty_(const Config& config, const T& x) {
  return prettyValueBytes(config, platform::json::toJSON<data::scientific::Scientific>(x));
}
template <class T>
platform::LazyByteString encodePretty(const T& x) {
  return encodePretty_(defConfig, x);
}

}  // namespace data::jsonyx::encode::pretty
