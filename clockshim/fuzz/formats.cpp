// The readers of clockshim on arbitrary bytes: invertible formats (a date layout of number,
// literal and sign formats) and the %-format parser, whose format and input are both taken
// from the data (split at the first NUL byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Data/Format.hpp"
#include "Platform/Error.hpp"
#include "Data/Time/Format/Compat.hpp"

namespace {
using namespace data::format;
using Int = std::int64_t;

const auto& dateFormat() {
  static const auto f = productBoth(
      productBoth(productLeft(productBoth(mandatorySignFormat<Int>(), integerFormat<platform::Integer>(NoSign, std::nullopt)),
                              literalFormat("-")),
                  productLeft(clipFormat<Int>({1, 12}, integerFormat<Int>(NoSign, 2)), literalFormat("-"))),
      decimalFormat<platform::Pico>(NegSign, 2));
  return f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return 0;  // readings of unbounded digit runs multiply: keep inputs short
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (platform::isValidUtf8(bytes)) {
    auto r = formatParseM(dateFormat(), bytes);
    if (r.isRight() && !formatShowM(dateFormat(), r.fromRight())) std::abort();
  } else {
    try {
      (void)formatParseM(dateFormat(), bytes);
      std::abort();  // ill-formed text is refused
    } catch (const platform::UnicodeException&) {
    }
  }
  const std::size_t nul = bytes.find('\0');
  const std::string_view format = nul == std::string_view::npos ? std::string_view("%c") : bytes.substr(0, nul);
  const std::string_view input = nul == std::string_view::npos ? bytes : bytes.substr(nul + 1);
  const auto& l = platform::defaultTimeLocale();
  (void)data::time_::format::compat::parseTime<platform::ZonedTime>(l, format, input);
  (void)data::time_::format::compat::parseTime<platform::UTCTime>(l, format, input);
  (void)data::time_::format::compat::readsTime<platform::LocalTime>(l, std::string(format))(input);
  return 0;
}
