#pragma once
// What terminal control needs of the process and its terminal: the environment, raw
// (non-canonical, no-echo) standard input for the span of a query, discarding waiting input,
// reading one byte with a deadline, and the window size.
#include "Platform/Cxx20.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Handle;

// The value of an environment variable, nullopt when it is absent (an empty value is present).
std::optional<std::string> lookupEnv(const char* name);

// Switches the terminal on a descriptor to reading without line buffering (non-canonical,
// each byte delivered as it arrives) and without echo for the object's lifetime; the earlier
// settings are put back by the destructor on every exit path, exceptions included. A
// descriptor that is not a terminal is left alone. A failing tcsetattr throws
// std::system_error.
class RawInput {
 public:
  explicit RawInput(int fd);
  ~RawInput();
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;
  // Whether settings were changed (the descriptor is a terminal).
  bool active() const noexcept { return active_; }

 private:
  int fd_;
  bool active_ = false;
  unsigned char saved_[128];  // a struct termios, kept opaque here
};

// Drops input waiting on `input` (standard input for queries): the bytes already read into
// the stream's buffer, the terminal's pending input (tcflush), and whatever the descriptor
// has ready to read without waiting.
void discardWaitingInput(const Handle& input);

// One byte from `fd`, waiting until `deadline` at most: nullopt when the deadline passes or
// the input ends. Errors other than EINTR throw std::system_error.
std::optional<unsigned char> readByteBefore(int fd, std::chrono::steady_clock::time_point deadline);

// The window size (rows, columns) of the terminal on `fd`; nullopt when it is not a terminal
// or reports 0.
std::optional<std::pair<int, int>> windowSize(int fd);

}  // namespace platform
