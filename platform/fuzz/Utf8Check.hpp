#pragma once
// What the UTF-8 fuzz targets check of a conversion from bytes: f() throws UnicodeException, at
// the first byte of the first ill-formed sequence, exactly when `s` is not well-formed UTF-8.
// Returns whether it accepted `s`. Shared by the fuzz targets of the family's libraries.
#include <string_view>

#include "Platform/Error.hpp"
#include "Platform/Utf8.hpp"

namespace fuzzcheck {

template <class F>
bool accepts(std::string_view s, F f) {
  const auto bad = platform::invalidUtf8Offset(s);
  try {
    f();
  } catch (const platform::UnicodeException& e) {
    if (!bad || e.offset() != *bad) __builtin_trap();
    return false;
  }
  if (bad) __builtin_trap();
  return true;
}

}  // namespace fuzzcheck
