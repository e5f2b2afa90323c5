/*
 * Raises the keyed containers' failures: each error function passes platform::fatal a fixed
 * message and a one-entry call stack from callSite, which places the failure in Data.Key rather
 * than in this file.
 */
#include "Data/Key/Failures.hpp"

#include <string>

namespace data::key::detail {

platform::CallStack callSite(const char* function, int line, int startColumn, int endColumn) {
  return platform::CallStack().push(platform::SrcLoc{function, "keys", "Data.Key", "src/Data/Key", line, startColumn, endColumn});
}

// Checks no bound, so call it only once k is known to be out of range: -1 reports a negative
// index, while 0 or more reports one too large.
void listIndexError(std::int64_t k, int line, int startColumn, int endColumn) {
  platform::CallStack stack = callSite("!!", line, startColumn, endColumn);
  // Relies on fatal not returning; otherwise a negative k would go on to the second message.
  if (k < 0) platform::fatal("!!: negative index", stack);
  platform::fatal("!!: index too large", stack);
}

void fromJustError() {
  platform::fatal("Maybe.fromJust: Nothing", callSite("fromJust", 1254, 5, 12));
}

void zipNothingError() {
  platform::fatal("zipWith: Nothing", callSite("error", 1231, 10, 14));
}

// leftSide is the side of the sum value, not of the key: true means InL met a Right key, reported
// at 1561.
void sumIndexError(bool leftSide) {
  platform::fatal(leftSide ? "InL indexed with a Right key" : "InR indexed with a Left key", callSite("error", leftSide ? 1561 : 1562, 20, 24));
}

}  // namespace data::key::detail
