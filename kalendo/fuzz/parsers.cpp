// Every ISO 8601 parser on arbitrary bytes (as text, and as unchecked text holding ill-formed
// UTF-8); what parses is written and read back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Data/Time/FromText.hpp"
#include "Data/Time/ToText.hpp"

namespace {
namespace ft = data::time_::fromtext;
namespace tt = data::time_::totext;

// Checks one parser and its builder on one text. Input may be refused, but only with a message;
// abort turns a broken rule into a crash the fuzzer reports.
template <class P, class B>
void roundTrip(P parse, B build, const platform::Text& t) {
  auto r = parse(t);
  if (r.isLeft()) {
    if (r.fromLeft().empty()) std::abort();
    return;
  }
  auto again = parse(build(r.fromRight()).toText());
  // Values are compared rather than texts, since several spellings share one value: a UTC time
  // ending in Z or +00:00 is the same instant. isLeft is tested first, so fromRight is reached
  // only on success.
  if (again.isLeft() || !(again.fromRight() == r.fromRight())) std::abort();
}

// Every parser gets the same text, whichever of them accept it. The lambdas give the template one
// concrete callable per builder.
void all(const platform::Text& t) {
  roundTrip(ft::parseYear, [](const platform::Integer& y) { return tt::buildYear(y); }, t);
  roundTrip(ft::parseQuarterOfYear, [](platform::QuarterOfYear q) { return tt::buildQuarterOfYear(q); }, t);
  roundTrip(ft::parseQuarter, [](const platform::Quarter& q) { return tt::buildQuarter(q); }, t);
  roundTrip(ft::parseMonth, [](const platform::Month& m) { return tt::buildMonth(m); }, t);
  roundTrip(ft::parseDay, [](const platform::Day& d) { return tt::buildDay(d); }, t);
  roundTrip(ft::parseTimeOfDay, [](const platform::TimeOfDay& x) { return tt::buildTimeOfDay(x); }, t);
  roundTrip(ft::parseLocalTime, [](const platform::LocalTime& x) { return tt::buildLocalTime(x); }, t);
  roundTrip(ft::parseTimeZone, [](const platform::TimeZone& z) { return tt::buildTimeZone(z); }, t);
  roundTrip(ft::parseUTCTime, [](const platform::UTCTime& u) { return tt::buildUTCTime(u); }, t);
  roundTrip(ft::parseZonedTime, [](const platform::ZonedTime& z) { return tt::buildZonedTime(z); }, t);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Bytes go in without UTF-8 validation, so the parsers' own handling of ill-formed sequences is
  // exercised. Empty input is passed on too, and each parser must refuse it with a message.
  all(platform::Text::unsafeFromUtf8(bytes));
  return 0;
}
