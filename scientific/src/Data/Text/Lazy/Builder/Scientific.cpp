#include "Data/Text/Lazy/Builder/Scientific.hpp"

#include <string>

#include "Render.hpp"

namespace data::text::lazy::builder::scientific {

namespace {

struct TextSink {
  platform::TextBuilder& out;
  void chars(std::string_view s) {
    for (char c : s) out.add(static_cast<char32_t>(c));
  }
  void zeros(std::int64_t n) { out.addReplicated(n, U'0'); }
  void decimal(platform::Int128 v) {
    if (v >= INT64_MIN && v <= INT64_MAX) {
      out.addDecimal(static_cast<std::int64_t>(v));
      return;
    }
    std::string s;
    const bool negative = v < 0;
    platform::UInt128 m = negative ? platform::UInt128(0) - static_cast<platform::UInt128>(v) : static_cast<platform::UInt128>(v);
    while (m != 0) {
      s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
      m /= 10;
    }
    if (negative) s.insert(s.begin(), '-');
    chars(s);
  }
};

}  // namespace

}  // namespace data::text::lazy::builder::scientific

template <>
void data::scientific::detail::Rendering<platform::TextBuilder>::operator()(platform::TextBuilder& out) const {
  data::text::lazy::builder::scientific::TextSink sink{out};
  data::scientific::render::renderScientific(sink, format_, decimals_, value_, "formatScientificBuilder");
}
