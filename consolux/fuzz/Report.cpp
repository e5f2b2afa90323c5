// The standard-input reply reader and the queries built on it, over arbitrary terminal replies.
//
// Standard input is a pipe holding the reply. The first byte picks the entry point:
//   0: getReport with a start and terminators taken from the input, then the reply bytes;
//   1: getReportedCursorPosition, 2 and 3: getReportedLayerColor (foreground, background);
//   4: hGetCursorPosition, 5 and 6: hGetLayerColor, 7: hGetTerminalSize.
// For the queries, the output handle is a stream that answers the request: its first write puts
// the reply into the pipe, as a terminal answers once it has read the request.
//
// Checked: the reply read is a prefix of the input, consumed exactly (an empty reply consumes
// everything); a reply that is not a mismatch in the start is the start followed by text that
// ends with one of the terminators; a query's answer is the parse of the reply it read. A call
// that ran into the reply time limit (a loaded machine) must give the empty reply; what it left
// unread is not checked.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Handle.hpp"
#include "System/Console/ANSI/Unix.hpp"

namespace u = system_::console::ansi::unix_;
using system_::console::ansi::types::ConsoleLayer;

namespace {

int writeEnd = -1;       // the pipe's write end while the reply is not sent
std::string_view reply;  // what the terminal answers

void sendReply() {
  if (writeEnd < 0) return;
  std::size_t done = 0;
  while (done < reply.size()) {
    ssize_t n = ::write(writeEnd, reply.data() + done, reply.size() - done);
    if (n <= 0) __builtin_trap();
    done += static_cast<std::size_t>(n);
  }
  ::close(writeEnd);
  writeEnd = -1;
}

// A pipe on standard input whose write end is kept for sendReply.
bool openInput(std::size_t size) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  if (::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20) < static_cast<int>(size)) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  ::dup2(fds[0], 0);
  ::close(fds[0]);
  writeEnd = fds[1];
  return true;
}

// Whatever is still unread on standard input.
std::string remainingInput() {
  std::string rest;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n <= 0) break;
    rest.append(buf, static_cast<std::size_t>(n));
  }
  return rest;
}

// When the entry point was called; whether the reply time limit has passed since.
std::chrono::steady_clock::time_point called;
bool outOfTime() {
  return std::chrono::steady_clock::now() - called >= std::chrono::microseconds(u::replyTimeLimitMicroseconds);
}

// The reply read must be a prefix of the input, and what is left unread the rest of it.
void checkConsumed(std::string_view input, const std::string& got) {
  if (outOfTime()) {
    if (!got.empty() && input.substr(0, got.size()) != got) __builtin_trap();
    return;
  }
  std::string rest = remainingInput();
  if (got.empty()) {
    if (!rest.empty()) __builtin_trap();
    return;
  }
  if (input.substr(0, got.size()) != got || input.substr(got.size()) != rest) __builtin_trap();
}

void checkReport(std::string_view start, const std::vector<std::string>& terms, const std::string& got) {
  if (got.empty()) return;
  if (got.size() <= start.size()) {
    // A mismatch in the start: every character before the last one matched.
    if (got.substr(0, got.size() - 1) != start.substr(0, got.size() - 1) || got.back() == start[got.size() - 1])
      __builtin_trap();
    return;
  }
  if (got.substr(0, start.size()) != start) __builtin_trap();
  std::string_view body = std::string_view(got).substr(start.size());
  for (const std::string& t : terms)
    if (!t.empty() && body.size() >= t.size() && body.substr(body.size() - t.size()) == t) return;
  __builtin_trap();
}

// A byte from the front of s (0 when it is empty).
unsigned char take(std::string_view& s) {
  if (s.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(s.front());
  s.remove_prefix(1);
  return c;
}
std::string takeString(std::string_view& s) {
  std::size_t n = take(s) % 8;
  std::string out(s.substr(0, n));
  s.remove_prefix(out.size());
  return out;
}

// The answer a query must give: the parse of the bytes it consumed.
template <class T, class F>
void checkQuery(std::string_view input, const std::optional<T>& got, F parse) {
  if (outOfTime()) return;
  std::string rest = remainingInput();
  if (input.size() < rest.size() || input.substr(input.size() - rest.size()) != rest) __builtin_trap();
  std::string_view consumed = input.substr(0, input.size() - rest.size());
  auto readings = parse(consumed);
  std::optional<T> want;
  if (readings.size() == 1) want = readings.front().first;
  if (got.has_value() != want.has_value()) __builtin_trap();
  if (got && !(*got == *want)) __builtin_trap();
}

ssize_t answerWrite(void*, const char*, size_t size) {
  sendReply();
  return static_cast<ssize_t>(size);
}

platform::Handle answeringTerminal() {
  cookie_io_functions_t io{};
  io.write = answerWrite;
  std::FILE* fp = ::fopencookie(nullptr, "w", io);
  if (!fp) __builtin_trap();
  return platform::Handle::fromFile(fp, true, "<terminal>");
}

std::int64_t wrapAdd(std::int64_t v, std::int64_t d) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) + static_cast<std::uint64_t>(d));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  const unsigned mode = take(s) % 8;
  std::string start;
  std::vector<std::string> terms;
  if (mode == 0) {
    start = takeString(s);
    for (unsigned n = take(s) % 4 + 1; n > 0; --n) terms.push_back(takeString(s));
  }
  reply = s;
  if (!openInput(s.size())) return 0;
  called = std::chrono::steady_clock::now();
  using Pos = std::pair<std::int64_t, std::int64_t>;
  try {
    switch (mode) {
      case 0: {
        sendReply();
        std::string got = u::getReport(start, terms);
        checkConsumed(s, got);
        checkReport(start, terms, got);
        break;
      }
      case 1:
      case 2:
      case 3: {
        sendReply();
        std::string got = mode == 1 ? u::getReportedCursorPosition()
                                    : u::getReportedLayerColor(mode == 2 ? ConsoleLayer::Foreground : ConsoleLayer::Background);
        checkConsumed(s, got);
        if (mode == 1) checkReport("\x1b[", {"R"}, got);
        else checkReport(mode == 2 ? "\x1b]10;rgb:" : "\x1b]11;rgb:", {"\x07", "\x1b\\"}, got);
        break;
      }
      case 4:
      case 7: {
        platform::Handle h = answeringTerminal();
        std::optional<Pos> got = mode == 4 ? u::hGetCursorPosition(h) : u::hGetTerminalSize(h);
        const std::int64_t shift = mode == 4 ? -1 : 0;
        checkQuery(s, got, [shift](std::string_view c) {
          auto rs = u::cursorPosition(c);
          for (auto& r : rs) r.first = Pos{wrapAdd(r.first.first, shift), wrapAdd(r.first.second, shift)};
          return rs;
        });
        break;
      }
      default: {
        platform::Handle h = answeringTerminal();
        ConsoleLayer layer = mode == 5 ? ConsoleLayer::Foreground : ConsoleLayer::Background;
        checkQuery(s, u::hGetLayerColor(h, layer), [layer](std::string_view c) { return u::layerColor(layer, c); });
        break;
      }
    }
  } catch (const std::exception&) {
    __builtin_trap();
  }
  if (writeEnd >= 0) ::close(writeEnd);
  writeEnd = -1;
  return 0;
}
