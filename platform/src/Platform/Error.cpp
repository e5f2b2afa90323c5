/*
 * Builds the call stacks and message texts that the exceptions carry, and holds the functions that
 * throw them. Stack operations return a new value and leave their source untouched. Text is either
 * a literal or composed at construction, so what() never allocates.
 */
#include "Platform/Error.hpp"

#include <cstdio>

namespace platform {

CallStack CallStack::push(SrcLoc loc) const {
  // On a frozen stack loc is dropped and the copy returned is still frozen.
  if (frozen_) return *this;
  CallStack out;
  out.entries_.reserve(entries_.size() + 1);
  out.entries_.push_back(std::move(loc));
  out.entries_.insert(out.entries_.end(), entries_.begin(), entries_.end());
  return out;
}

CallStack CallStack::freeze() const {
  CallStack out = *this;
  out.frozen_ = true;
  return out;
}

std::string CallStack::prettyCallStack() const {
  // No entries give an empty string, without the header line.
  if (entries_.empty()) return {};
  std::string out = "Call stack:";
  for (const SrcLoc& e : entries_) {
    out += "\n  " + e.function + ", called at " + e.file + ":" + std::to_string(e.line) + ":" +
           std::to_string(e.startColumn) + " in " + e.package + ":" + e.module;
  }
  return out;
}

void fatal(std::string message, CallStack stack) { throw FatalError(std::move(message), std::move(stack)); }

const char* ArithException::what() const noexcept {
  switch (kind_) {
    case ArithErrorKind::Overflow: return "arithmetic overflow";
    case ArithErrorKind::Underflow: return "arithmetic underflow";
    case ArithErrorKind::LossOfPrecision: return "loss of precision";
    case ArithErrorKind::DivideByZero: return "divide by zero";
    case ArithErrorKind::Denormal: return "denormal";
    case ArithErrorKind::RatioZeroDenominator: return "Ratio has zero denominator";
  }
  // Reached only by a kind outside the enumerators, such as a cast integer.
  return "arithmetic error";
}

void throwArith(ArithErrorKind kind) { throw ArithException(kind); }

UnicodeException::UnicodeException(std::size_t offset, std::uint8_t byte) : offset_(offset), byte_(byte) {
  // The widest result, such as \xff, takes four characters and the terminator, so eight bytes
  // suffice.
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(byte));
  message_ = "invalid UTF-8 byte " + std::string(hex) + " at offset " + std::to_string(offset);
}

}  // namespace platform
