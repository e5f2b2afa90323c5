// Text forms of the policies, and the failures of the finite forms.
#include "Data/List/Split/Internals.hpp"

#include <ostream>

namespace data::list::split::internals {

namespace {
// No default label, so a value outside the four enumerators, such as one cast from an integer,
// leaves the switch and reaches the fatal call. The views returned point at string literals and
// stay valid for the whole run.
std::string_view nameOf(DelimPolicy p) {
  switch (p) {
    case DelimPolicy::Drop: return "Drop";
    case DelimPolicy::Keep: return "Keep";
    case DelimPolicy::KeepLeft: return "KeepLeft";
    case DelimPolicy::KeepRight: return "KeepRight";
  }
  platform::fatal("DelimPolicy: no such constructor");
}
std::string_view nameOf(CondensePolicy p) {
  switch (p) {
    case CondensePolicy::Condense: return "Condense";
    case CondensePolicy::DropBlankFields: return "DropBlankFields";
    case CondensePolicy::KeepBlankFields: return "KeepBlankFields";
  }
  platform::fatal("CondensePolicy: no such constructor");
}
std::string_view nameOf(EndPolicy p) {
  switch (p) {
    case EndPolicy::DropBlank: return "DropBlank";
    case EndPolicy::KeepBlank: return "KeepBlank";
  }
  platform::fatal("EndPolicy: no such constructor");
}
}  // namespace

std::ostream& operator<<(std::ostream& os, DelimPolicy p) { return os << nameOf(p); }
std::ostream& operator<<(std::ostream& os, CondensePolicy p) { return os << nameOf(p); }
std::ostream& operator<<(std::ostream& os, EndPolicy p) { return os << nameOf(p); }

namespace detail {

// Both i and the result are byte offsets, while k counts code points. It stops at n when fewer
// than k remain. In "aéb" (4 bytes), advance(0, 2) steps over 'a' to 1, then decodes the two-byte
// 'é' and returns 3.
std::size_t Utf8Seq::advance(std::size_t i, std::size_t k) const noexcept {
  const std::string_view s(p, n);
  for (; k > 0 && i < n; --k) {
    // Without the cast, a signed char would make lead bytes such as 0xC3 negative, and they would
    // pass as one-byte characters.
    if (static_cast<unsigned char>(p[i]) < 0x80) ++i;
    else platform::decodeUtf8At(s, i);
  }
  return i;
}

void endlessResult(Endless what) {
  switch (what) {
    case Endless::ChunksOf:
      platform::fatal("chunksOf: a count of 0 or less gives endless empty pieces; use a lazy input for them");
    // divvy checks its step before looking at the input, so even an empty input fails here;
    // chunksOf returns no pieces for an empty one.
    case Endless::Divvy: platform::fatal("divvy: the step must be at least 1");
    case Endless::Chop: platform::fatal("chop: the step function returned a rest no shorter than its input");
  }
  platform::fatal("endlessResult: no such case");
}

}  // namespace detail
}  // namespace data::list::split::internals

namespace platform {
// The precedence is ignored because a bare constructor name needs no parentheses.
void ShowInstance<data::list::split::internals::DelimPolicy>::showsPrec(
    int, data::list::split::internals::DelimPolicy p, std::string& out) {
  out.append(data::list::split::internals::nameOf(p));
}
void ShowInstance<data::list::split::internals::CondensePolicy>::showsPrec(
    int, data::list::split::internals::CondensePolicy p, std::string& out) {
  out.append(data::list::split::internals::nameOf(p));
}
void ShowInstance<data::list::split::internals::EndPolicy>::showsPrec(
    int, data::list::split::internals::EndPolicy p, std::string& out) {
  out.append(data::list::split::internals::nameOf(p));
}
}  // namespace platform
