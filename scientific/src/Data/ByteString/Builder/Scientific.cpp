/*
 * Runs a deferred rendering into a byte builder by wrapping the builder in a sink for the shared
 * renderer, so the bytes match the string form.
 */
#include "Data/ByteString/Builder/Scientific.hpp"

#include <charconv>
#include <algorithm>
#include <cstring>

#include "Render.hpp"

namespace data::bytestring::builder::scientific {

namespace {

struct ByteSink {
  platform::ByteBuilder& out;
  void chars(std::string_view s) { out.append(s); }
  void zeros(std::int64_t n) {
    static constexpr char run[] = "0000000000000000000000000000000000000000000000000000000000000000";
    // Appends up to 64 zeros at a time: n = 150 gives 64, 64 and 22; n <= 0 gives nothing.
    for (; n > 0; n -= 64) out.append(std::string_view(run, static_cast<std::size_t>(std::min<std::int64_t>(n, 64))));
  }
};

}  // namespace

}  // namespace data::bytestring::builder::scientific

template <>
void data::scientific::detail::Rendering<platform::ByteBuilder>::operator()(platform::ByteBuilder& out) const {
  data::bytestring::builder::scientific::ByteSink sink{out};
  data::scientific::render::renderScientific(sink, format_, decimals_, value_, "formatScientificBuilder");
}
