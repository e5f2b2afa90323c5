// Feeds arbitrary text to Read at several types. Invalid UTF-8 must throw UnicodeException;
// every value that reads must show as text that reads back to the same value.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "Platform/Read.hpp"
#include "Platform/Show.hpp"

namespace {

[[noreturn]] void failure(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", what, text.c_str());
  std::abort();
}

template <class T>
void check(std::string_view input, int d) {
  std::optional<T> x = platform::readMaybe<T>(input);
  // Prefix parses at another precedence must not misbehave either.
  for (auto& [v, rest] : platform::readsPrec<T>(d, input)) {
    if (rest.size() > input.size()) failure("rest longer than input", std::string(input));
    (void)v;
  }
  if (!x) return;
  const std::string s = platform::show(*x);
  auto again = platform::readEither<T>(s);
  if (again.isLeft()) failure(again.fromLeft().c_str(), s);
  if (platform::show(again.fromRight()) != s) failure("show . read changed", s);
  // The form at precedence 11 reads back too.
  std::string s11;
  platform::showsPrec(11, *x, s11);
  std::size_t complete = 0;
  for (auto& [v, rest] : platform::readsPrec<T>(11, s11)) {
    if (rest.empty()) {
      ++complete;
      if (platform::show(v) != s) failure("precedence 11 form reads differently", s11);
    }
  }
  if (complete != 1) failure("precedence 11 form does not read back once", s11);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int d = data[0] % 12;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    check<int>(input, d);
  } catch (const platform::UnicodeException&) {
    return 0;  // not text: every reader rejects it the same way
  }
  check<std::int8_t>(input, d);
  check<std::uint64_t>(input, d);
  check<double>(input, d);
  check<float>(input, d);
  check<bool>(input, d);
  check<char32_t>(input, d);
  check<std::string>(input, d);
  check<std::u32string>(input, d);
  check<platform::Unit>(input, d);
  check<platform::Ordering>(input, d);
  check<std::optional<std::optional<int>>>(input, d);
  check<platform::Either<int, std::string>>(input, d);
  check<std::pair<int, double>>(input, d);
  check<std::tuple<bool, char32_t, std::vector<int>>>(input, d);
  check<std::vector<std::vector<std::optional<std::int64_t>>>>(input, d);
  check<platform::NonEmpty<int>>(input, d);
  check<platform::Integer>(input, d);
  check<platform::Natural>(input, d);
  check<platform::Rational>(input, d);
  check<platform::Ratio<std::int64_t>>(input, d);
  check<platform::ByteString>(input, d);
  check<platform::Text>(input, d);
  return 0;
}
