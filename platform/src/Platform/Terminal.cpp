/*
 * Switches a terminal to unechoed, byte-at-a-time input for the lifetime of a RawInput, and
 * drains, reads and measures input descriptors. RawInput keeps the settings it found, and its
 * destructor puts them back. The draining and reading loops poll before each read, so that they do
 * not block on an empty descriptor, and start again when a signal interrupts them.
 */
#include "Platform/Terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "Platform/Handle.hpp"

namespace platform {

static_assert(sizeof(termios) <= 128, "termios does not fit the saved area");

std::optional<std::string> lookupEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

RawInput::RawInput(int fd) : fd_(fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;  // not a terminal: nothing to change
  std::memcpy(saved_, &t, sizeof t);
  termios raw = t;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With ICANON off, a read returns once one byte is there, with no timeout.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) throw std::system_error(errno, std::generic_category(), "tcsetattr");
  // Set only after the change succeeded, so the destructor leaves a descriptor that was never
  // changed alone.
  active_ = true;
}

RawInput::~RawInput() {
  if (!active_) return;
  termios t;
  std::memcpy(&t, saved_, sizeof t);
  ::tcsetattr(fd_, TCSANOW, &t);  // nothing to report to from a destructor
}

void discardWaitingInput(const Handle& input) {
  input.discardBufferedInput();
  std::FILE* fp = input.file();
  if (fp == nullptr) return;
  int fd = ::fileno(fp);
  if (fd < 0) return;
  ::tcflush(fd, TCIFLUSH);  // fails harmlessly on a pipe or file
  // Anything still ready without waiting (a pipe, or bytes that arrived meanwhile).
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || !(p.revents & POLLIN)) return;
    unsigned char buf[256];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
  }
}

std::optional<unsigned char> readByteBefore(int fd, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    // Rounded up: 0.4 ms left becomes 1, where truncation to 0 would make poll return at once and
    // spin until the deadline.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (r == 0) continue;  // the loop head sees the deadline
    // A hangup also leads to a read, so bytes sent before it are still delivered; end of input
    // then gives nullopt.
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      unsigned char c;
      ssize_t n = ::read(fd, &c, 1);
      if (n == 1) return c;
      if (n == 0) return std::nullopt;
      if (errno == EINTR || errno == EAGAIN) continue;
      if (errno == EIO) return std::nullopt;  // the other end of a pseudo-terminal closed
      throw std::system_error(errno, std::generic_category(), "read");
    }
    if (p.revents & POLLNVAL) throw std::system_error(EBADF, std::generic_category(), "poll");
  }
}

std::optional<std::pair<int, int>> windowSize(int fd) {
  winsize w{};
  // A zero dimension counts as unknown size. Rows come first: 24 rows of 80 columns give {24, 80}.
  if (::ioctl(fd, TIOCGWINSZ, &w) != 0 || w.ws_row == 0 || w.ws_col == 0) return std::nullopt;
  return std::pair<int, int>{w.ws_row, w.ws_col};
}

}  // namespace platform
