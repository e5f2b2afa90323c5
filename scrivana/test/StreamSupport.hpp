#pragma once
// Helpers shared by the stream, tree, stack-machine and tutorial tests: builders of
// char32_t-annotated streams, text helpers for the decorated renderers, the text of a fatal
// error, and the renderers' panic messages.
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/Error.hpp"
#include "Platform/Text.hpp"
#include "Scrivana/Internal/Layout.hpp"

#include <FamilyTest/FatalText.hpp>

namespace scrivana_test {
using CharStream = scrivana::internal::SimpleDocStream<char32_t>;

inline CharStream ch(char32_t c, CharStream rest) { return CharStream::SChar(c, std::move(rest)); }
inline CharStream tx(std::int64_t n, const char* t, CharStream rest) {
  return CharStream::SText(n, platform::Text(t), std::move(rest));
}
inline CharStream ln(std::int64_t i, CharStream rest) { return CharStream::SLine(i, std::move(rest)); }
inline CharStream push(char32_t a, CharStream rest) { return CharStream::SAnnPush(a, std::move(rest)); }
inline CharStream pop(CharStream rest) { return CharStream::SAnnPop(std::move(rest)); }
inline const CharStream E = CharStream::SEmpty();

// A text as a std::string, and a one-letter annotation as its letter.
inline std::string utf8(const platform::Text& t) { return std::string(t.utf8()); }
inline std::string ann(char32_t a) { return std::string(1, static_cast<char>(a)); }

// The message of the fatal error f raises, or "(no error)".
std::string fatalText(const auto& f) { return family_test::fatalText(f, "(no error)"); }

inline const std::string uncaughtFail =
    "\u00bbSFail\u00ab must not appear in a rendered \u00bbSimpleDocStream\u00ab. This is a bug in the layout "
    "algorithm! Please report this as a bug";
inline const std::string unconsumed =
    "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report this as a bug";
}  // namespace scrivana_test
