#pragma once
// The failures that Data.Key raises itself: the list indexing failure with the call-site record
// of the instance that called it, the optional and sum index failures and the zip of an absent
// optional value.
#include <cstdint>

#include "Platform/Error.hpp"

namespace data::key::detail {
// A call-site record of this module: `function` called at line:startColumn-endColumn.
platform::CallStack callSite(const char* function, int line, int startColumn, int endColumn);
// `!!` at a negative position ("negative index") or at or past the end ("index too large").
[[noreturn]] void listIndexError(std::int64_t k, int line, int startColumn, int endColumn);
// index of an absent optional value.
[[noreturn]] void fromJustError();
// "zipWith: Nothing"
[[noreturn]] void zipNothingError();
// "InL indexed with a Right key" / "InR indexed with a Left key"
[[noreturn]] void sumIndexError(bool leftSide);
}  // namespace data::key::detail
