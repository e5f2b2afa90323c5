// Reads arbitrary text as scientific notation (scientificP and the Read instance), then runs
// the operations that must stay cheap on any value: order, equality, hashing, the exponent
// and generic forms, bounded conversions. Checks that the text read back equals the value
// and that the builders agree with formatScientific.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Data/ByteString/Builder/Scientific.hpp"
#include "Data/Scientific.hpp"
#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "Platform/Read.hpp"
#include "Platform/Utf8.hpp"

namespace sc = data::scientific;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parses = sc::scientificP(text);
  if (parses.size() > 2) std::abort();
  for (const auto& [s, rest] : parses) {
    if (rest.size() >= text.size()) std::abort();
    (void)sc::compare(s, sc::Scientific{1, 0});
    (void)platform::hash(s);
    (void)sc::isInteger(s);
    (void)sc::toBoundedInteger<std::int64_t>(s);
    (void)sc::toBoundedInteger<std::uint8_t>(s);
    (void)sc::toRealFloat<double>(s);
    (void)sc::toRealFloat<float>(s);
    (void)sc::truncate<std::int32_t>(s);
    const std::string e = sc::formatScientific(platform::FPFormat::Exponent, std::nullopt, s);
    const std::string g = sc::formatScientific(platform::FPFormat::Generic, std::nullopt, s);
    platform::ByteBuilder bb;
    bb << data::bytestring::builder::scientific::scientificBuilder(s);
    if (bb.toByteString().view() != g) std::abort();
    platform::TextBuilder tb;
    tb << data::text::lazy::builder::scientific::formatScientificBuilder(platform::FPFormat::Exponent, 3, s);
    if (tb.utf8() != sc::formatScientific(platform::FPFormat::Exponent, 3, s)) std::abort();
    // The exponent and generic forms read back as the same value, at the exponent limits too,
    // unless the coefficient ends in more zeros than reading lets a top exponent give back.
    const std::string cs = s.coefficient.toString();
    const std::size_t zeros = cs.size() - 1 - std::min(cs.find_last_not_of('0'), cs.size() - 1);
    const bool tooManyZeros = sc::base10Exponent(s) > 0 && zeros > 4096;
    for (const std::string& form : {e, g}) {
      const auto back = sc::scientificP(form);
      if (!tooManyZeros && (back.empty() || !back.back().second.empty() || !(back.back().first == s))) std::abort();
    }
  }
  if (platform::isValidUtf8(text)) {
    (void)platform::readMaybe<sc::Scientific>(text);
    // reads gives every parse of the notation, with the same rests.
    const auto all = platform::reads<sc::Scientific>(text);
    for (const auto& [s, rest] : parses) {
      bool found = false;
      for (const auto& [v, r] : all) found = found || (r.data() == rest.data() && v.coefficient == s.coefficient &&
                                                       v.base10Exponent == s.base10Exponent);
      if (!found) std::abort();
    }
  }
  return 0;
}
