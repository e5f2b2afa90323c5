#pragma once
// Failures shared by the whole family: fatal errors with an optional call stack, the
// arithmetic exceptions and the UTF-8 decoding exception.
#include "Platform/Cxx20.hpp"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One entry of a call stack: the function called ("error", "undefined", an operation's name),
// and where it was called from.
struct SrcLoc {
  std::string function;
  std::string package;  // the deliverable's lower-case name
  std::string module;   // "Data.HashMap.Internal"
  std::string file;     // source file without extension
  int line = 0;
  int startColumn = 0;
  int endColumn = 0;
  bool operator==(const SrcLoc&) const = default;
};

// A call stack, innermost entry first. An operation that takes its caller's stack pushes its
// own entry in front, unless the stack is frozen.
class CallStack {
 public:
  CallStack() = default;
  const std::vector<SrcLoc>& entries() const noexcept { return entries_; }
  bool empty() const noexcept { return entries_.empty(); }
  bool frozen() const noexcept { return frozen_; }
  // The stack with `loc` in front, or this stack unchanged when it is frozen.
  CallStack push(SrcLoc loc) const;
  // The same entries, frozen: later pushes leave it unchanged.
  CallStack freeze() const;
  // "Call stack:" then a line "  f, called at file:line:col in package:Module" per entry.
  std::string prettyCallStack() const;
  bool operator==(const CallStack&) const = default;

 private:
  std::vector<SrcLoc> entries_;
  bool frozen_ = false;
};

// A broken precondition or internal invariant; what() is the exact specified text.
class FatalError : public std::exception {
 public:
  explicit FatalError(std::string message, CallStack stack = {})
      : message_(std::move(message)), stack_(std::move(stack)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }
  const CallStack& callStack() const noexcept { return stack_; }

 private:
  std::string message_;
  CallStack stack_;
};

// Throws FatalError(message); for "cannot happen" branches and precondition failures.
[[noreturn]] void fatal(std::string message, CallStack stack = {});

// The arithmetic failures, each with its fixed text.
enum class ArithErrorKind { Overflow, Underflow, LossOfPrecision, DivideByZero, Denormal, RatioZeroDenominator };

class ArithException : public std::exception {
 public:
  explicit ArithException(ArithErrorKind kind) noexcept : kind_(kind) {}
  ArithErrorKind kind() const noexcept { return kind_; }
  // "arithmetic overflow", "arithmetic underflow", "loss of precision", "divide by zero",
  // "denormal", "Ratio has zero denominator".
  const char* what() const noexcept override;
  bool operator==(const ArithException& o) const noexcept { return kind_ == o.kind_; }

 private:
  ArithErrorKind kind_;
};

[[noreturn]] void throwArith(ArithErrorKind kind);
[[noreturn]] inline void throwDivideByZero() { throwArith(ArithErrorKind::DivideByZero); }
[[noreturn]] inline void throwOverflow() { throwArith(ArithErrorKind::Overflow); }
[[noreturn]] inline void throwUnderflow() { throwArith(ArithErrorKind::Underflow); }

// Invalid UTF-8 met where text was expected.
class UnicodeException : public std::exception {
 public:
  // `offset` is the position of the first byte of the invalid sequence, `byte` its value.
  UnicodeException(std::size_t offset, std::uint8_t byte);
  const char* what() const noexcept override { return message_.c_str(); }
  std::size_t offset() const noexcept { return offset_; }
  std::uint8_t byte() const noexcept { return byte_; }

 private:
  std::size_t offset_;
  std::uint8_t byte_;
  std::string message_;
};

}  // namespace platform
