/*
 * Sends control sequences to a handle and, for the queries, reads the terminal's answer back from
 * standard input. Plain commands take their text from the codes builders and pass it to put. A
 * query runs in three stages: query sends the request under raw input, getReport collects the
 * reply bytes up to a terminator or the time limit, and a parser turns them into at most one
 * reading. Failure along that path shows up as an empty or unparsable reply, which the queries
 * return as nullopt. Requests go to the given handle, but replies are read from standard input
 * whatever the handle is.
 */
#include "System/Console/ANSI/Unix.hpp"

#include <cstdio>

#include <chrono>

#include "Platform/Error.hpp"
#include "Platform/Terminal.hpp"

namespace system_::console::ansi::unix_ {

namespace {
// Builders return empty text for a move by zero, and then the handle is not touched at all:
// hCursorUp(h, 0) writes nothing.
void put(const platform::Handle& h, const std::string& text) {
  if (!text.empty()) h.putStr(text);
}
}  // namespace

// In these pairs the h form writes to the given handle and the other form forwards to it with
// standard output. They do not flush, so a caller that needs the effect at once has to do so.
void hCursorUp(const platform::Handle& h, std::int64_t n) { put(h, codes::cursorUpCode(n)); }
void cursorUp(std::int64_t n) { hCursorUp(platform::stdOut(), n); }
void hCursorDown(const platform::Handle& h, std::int64_t n) { put(h, codes::cursorDownCode(n)); }
void cursorDown(std::int64_t n) { hCursorDown(platform::stdOut(), n); }
void hCursorForward(const platform::Handle& h, std::int64_t n) { put(h, codes::cursorForwardCode(n)); }
void cursorForward(std::int64_t n) { hCursorForward(platform::stdOut(), n); }
void hCursorBackward(const platform::Handle& h, std::int64_t n) { put(h, codes::cursorBackwardCode(n)); }
void cursorBackward(std::int64_t n) { hCursorBackward(platform::stdOut(), n); }
// Unlike the plain moves, a count of 0 still writes: the builder then returns the sequence for the
// first column.
void hCursorDownLine(const platform::Handle& h, std::int64_t n) { put(h, codes::cursorDownLineCode(n)); }
void cursorDownLine(std::int64_t n) { hCursorDownLine(platform::stdOut(), n); }
void hCursorUpLine(const platform::Handle& h, std::int64_t n) { put(h, codes::cursorUpLineCode(n)); }
void cursorUpLine(std::int64_t n) { hCursorUpLine(platform::stdOut(), n); }
void hSetCursorColumn(const platform::Handle& h, std::int64_t column) { put(h, codes::setCursorColumnCode(column)); }
void setCursorColumn(std::int64_t column) { hSetCursorColumn(platform::stdOut(), column); }
void hSetCursorPosition(const platform::Handle& h, std::int64_t row, std::int64_t column) { put(h, codes::setCursorPositionCode(row, column)); }
void setCursorPosition(std::int64_t row, std::int64_t column) { hSetCursorPosition(platform::stdOut(), row, column); }
void hSaveCursor(const platform::Handle& h) { put(h, codes::saveCursorCode); }
void saveCursor() { hSaveCursor(platform::stdOut()); }
void hRestoreCursor(const platform::Handle& h) { put(h, codes::restoreCursorCode); }
void restoreCursor() { hRestoreCursor(platform::stdOut()); }
// Sends the request only. The reply arrives later on standard input, and reading it is left to
// getReportedCursorPosition; hGetCursorPosition does both steps.
void hReportCursorPosition(const platform::Handle& h) { put(h, codes::reportCursorPositionCode); }
void reportCursorPosition() { hReportCursorPosition(platform::stdOut()); }
void hClearFromCursorToScreenEnd(const platform::Handle& h) { put(h, codes::clearFromCursorToScreenEndCode); }
void clearFromCursorToScreenEnd() { hClearFromCursorToScreenEnd(platform::stdOut()); }
void hClearFromCursorToScreenBeginning(const platform::Handle& h) { put(h, codes::clearFromCursorToScreenBeginningCode); }
void clearFromCursorToScreenBeginning() { hClearFromCursorToScreenBeginning(platform::stdOut()); }
void hClearScreen(const platform::Handle& h) { put(h, codes::clearScreenCode); }
void clearScreen() { hClearScreen(platform::stdOut()); }
void hClearFromCursorToLineEnd(const platform::Handle& h) { put(h, codes::clearFromCursorToLineEndCode); }
void clearFromCursorToLineEnd() { hClearFromCursorToLineEnd(platform::stdOut()); }
void hClearFromCursorToLineBeginning(const platform::Handle& h) { put(h, codes::clearFromCursorToLineBeginningCode); }
void clearFromCursorToLineBeginning() { hClearFromCursorToLineBeginning(platform::stdOut()); }
void hClearLine(const platform::Handle& h) { put(h, codes::clearLineCode); }
void clearLine() { hClearLine(platform::stdOut()); }
void hScrollPageUp(const platform::Handle& h, std::int64_t n) { put(h, codes::scrollPageUpCode(n)); }
void scrollPageUp(std::int64_t n) { hScrollPageUp(platform::stdOut(), n); }
void hScrollPageDown(const platform::Handle& h, std::int64_t n) { put(h, codes::scrollPageDownCode(n)); }
void scrollPageDown(std::int64_t n) { hScrollPageDown(platform::stdOut(), n); }
void hUseAlternateScreenBuffer(const platform::Handle& h) { put(h, codes::useAlternateScreenBufferCode); }
void useAlternateScreenBuffer() { hUseAlternateScreenBuffer(platform::stdOut()); }
void hUseNormalScreenBuffer(const platform::Handle& h) { put(h, codes::useNormalScreenBufferCode); }
void useNormalScreenBuffer() { hUseNormalScreenBuffer(platform::stdOut()); }
void hHideCursor(const platform::Handle& h) { put(h, codes::hideCursorCode); }
void hideCursor() { hHideCursor(platform::stdOut()); }
void hShowCursor(const platform::Handle& h) { put(h, codes::showCursorCode); }
void showCursor() { hShowCursor(platform::stdOut()); }
void hReportLayerColor(const platform::Handle& h, ConsoleLayer layer) { put(h, codes::reportLayerColorCode(layer)); }
void reportLayerColor(ConsoleLayer layer) { hReportLayerColor(platform::stdOut(), layer); }
void hSetSGR(const platform::Handle& h, const std::vector<SGR>& sgrs) { put(h, codes::setSGRCode(sgrs)); }
void setSGR(const std::vector<SGR>& sgrs) { hSetSGR(platform::stdOut(), sgrs); }
void hSetTitle(const platform::Handle& h, std::string_view title) { put(h, codes::setTitleCode(title)); }
void setTitle(std::string_view title) { hSetTitle(platform::stdOut(), title); }
void hHyperlinkWithParams(const platform::Handle& h, const std::vector<std::pair<std::string, std::string>>& params, std::string_view uri, std::string_view linkText) { put(h, codes::hyperlinkWithParamsCode(params, uri, linkText)); }
void hyperlinkWithParams(const std::vector<std::pair<std::string, std::string>>& params, std::string_view uri, std::string_view linkText) { hHyperlinkWithParams(platform::stdOut(), params, uri, linkText); }
void hHyperlink(const platform::Handle& h, std::string_view uri, std::string_view linkText) { put(h, codes::hyperlinkCode(uri, linkText)); }
void hyperlink(std::string_view uri, std::string_view linkText) { hHyperlink(platform::stdOut(), uri, linkText); }
void hHyperlinkWithId(const platform::Handle& h, std::string_view linkId, std::string_view uri, std::string_view linkText) { put(h, codes::hyperlinkWithIdCode(linkId, uri, linkText)); }
void hyperlinkWithId(std::string_view linkId, std::string_view uri, std::string_view linkText) { hHyperlinkWithId(platform::stdOut(), linkId, uri, linkText); }

// ---- Capability tests ----

bool hSupportsANSI(const platform::Handle& h) {
  bool terminal = h.isTerminalDevice();
  auto term = platform::lookupEnv("TERM");
  // An unset TERM counts as capable; only the exact value "dumb" rules a terminal out.
  return terminal && (!term || *term != "dumb");
}

std::optional<bool> hSupportsANSIWithoutEmulation(const platform::Handle& h) {
  bool writable = h.isWritable();
  bool ansi = hSupportsANSI(h);
  // The optional holds a value on every path here, so callers get a definite yes or no.
  return writable && ansi;
}

bool hSupportsANSIColor(const platform::Handle& h) {
  if (hSupportsANSI(h)) return true;
  bool emacs = platform::lookupEnv("INSIDE_EMACS").has_value();
  auto term = platform::lookupEnv("TERM");
  // Emacs shells set TERM to "dumb" yet can show colours. This path does not ask whether the
  // handle is a terminal, and an unset TERM gives false.
  return emacs && term && *term == "dumb";
}

// ---- Reply readers ----

namespace {
// The next byte of standard input before the deadline: first from the stream's buffer, then
// from the descriptor.
std::optional<unsigned char> nextByte(std::chrono::steady_clock::time_point deadline) {
  const platform::Handle& in = platform::stdIn();
  std::FILE* fp = in.file();
  // Bytes already in the stream's buffer arrived before those still in the descriptor. Reading the
  // descriptor first would put the reply out of order.
  if (fp != nullptr && in.waitingInput() > 0) {
    int c = std::getc(fp);
    if (c != EOF) return static_cast<unsigned char>(c);
  }
  return platform::readByteBefore(fp != nullptr ? ::fileno(fp) : 0, deadline);
}
}  // namespace

// Returns the whole reply, start and terminator included. Running out of time or input gives an
// empty string, while a mismatch in the start gives the characters read so far, the wrong one
// last. Bytes taken are not put back in either case.
std::string getReport(std::string_view start, const std::vector<std::string>& terminators) {
  // With no terminator the loop below could end only by running out of input or time.
  if (terminators.empty())
    platform::fatal("getReport requires a list of terminating sequences.",
                    platform::CallStack().push(platform::SrcLoc{"error", "consolux", "System.Console.ANSI.Unix",
                                                                "src/System/Console/ANSI/Unix", 106, 18, 23}));
  // One deadline covers the whole reply, so bytes that trickle in slowly do not extend the wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(replyTimeLimitMicroseconds);
  std::string reply;
  auto next = [&]() -> std::optional<char> {
    auto b = nextByte(deadline);
    if (!b) return std::nullopt;
    // Recorded before the caller compares it, which is why a mismatching character is part of the
    // returned text.
    reply.push_back(static_cast<char>(*b));
    return static_cast<char>(*b);
  };
  for (char expected : start) {
    auto c = next();
    if (!c) return {};
    // With start ESC "[" and input ESC "O", the result is ESC "O", which the parsers then reject.
    if (*c != expected) return reply;
  }
  for (;;) {
    auto c = next();
    if (!c) return {};
    const std::string* term = nullptr;
    for (const std::string& t : terminators) {
      // The first terminator in list order that begins with this character is chosen, and later
      // ones sharing that character are not tried. The size test guards t[0] and makes empty
      // terminators match nothing.
      if (!t.empty() && t[0] == *c) {
        term = &t;
        break;
      }
    }
    if (term == nullptr) continue;
    bool matched = true;
    for (std::size_t i = 1; i < term->size(); ++i) {
      auto d = next();
      if (!d) return {};
      // The characters read so far stay in the reply, and the scan goes on with the one after
      // them.
      if (*d != (*term)[i]) {
        matched = false;
        break;
      }
    }
    if (matched) return reply;
  }
}

std::string getReportedCursorPosition() { return getReport("\x1b[", {"R"}); }

std::string getReportedLayerColor(ConsoleLayer layer) {
  // Terminals end this reply with either BEL or ESC "\", so both are accepted. The start repeats
  // the number used in the request, 10 or 11, so a reply for the other layer is a mismatch.
  return getReport(layer == ConsoleLayer::Foreground ? "\x1b]10;rgb:" : "\x1b]11;rgb:", {"\x07", "\x1b\\"});
}

// ---- Reply parsers ----

namespace {
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
// The -1 doubles as the stop condition of the digit loop in layerColor.
int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// A run of decimal digits at pos, as a wrapping 64-bit number.
std::optional<std::int64_t> decimalRun(std::string_view s, std::size_t& pos) {
  std::size_t begin = pos;
  // Unsigned, so a run too long for 64 bits wraps and does not overflow a signed number.
  std::uint64_t v = 0;
  while (pos < s.size() && isDigit(s[pos])) v = v * 10u + static_cast<std::uint64_t>(s[pos++] - '0');
  // Tells a missing number from a written "0".
  if (pos == begin) return std::nullopt;
  return static_cast<std::int64_t>(v);
}
// Moves pos only on a match, so a caller can try another literal at the same place, as layerColor
// does with its two terminators. pos must not be beyond the end of s, or substr throws.
bool literal(std::string_view s, std::size_t& pos, std::string_view lit) {
  if (s.substr(pos, lit.size()) != lit) return false;
  pos += lit.size();
  return true;
}
}  // namespace

// Reads ESC "[" row ";" column "R" and keeps the numbers as sent, counted from 1: ESC "[12;40R"
// gives {12, 40} with an empty rest.
Readings<std::pair<std::int64_t, std::int64_t>> cursorPosition(std::string_view input) {
  std::size_t pos = 0;
  if (!literal(input, pos, "\x1b[")) return {};
  auto row = decimalRun(input, pos);
  if (!row || !literal(input, pos, ";")) return {};
  auto col = decimalRun(input, pos);
  if (!col || !literal(input, pos, "R")) return {};
  // The rest is a view into input, so it is valid only as long as the caller's text.
  return {{{*row, *col}, input.substr(pos)}};
}

// Reads three hex components separated by "/", checks their widths once the terminator has been
// seen, and widens them to 16 bits.
Readings<platform::RGB<std::uint16_t>> layerColor(ConsoleLayer layer, std::string_view input) {
  std::size_t pos = 0;
  if (!literal(input, pos, layer == ConsoleLayer::Foreground ? "\x1b]10;rgb:" : "\x1b]11;rgb:")) return {};
  std::uint64_t comp[3];
  std::size_t width[3];
  for (int k = 0; k < 3; ++k) {
    if (k > 0 && !literal(input, pos, "/")) return {};
    std::size_t begin = pos;
    std::uint64_t v = 0;
    while (pos < input.size() && hexValue(input[pos]) >= 0) {
      // Digits after the fifth are counted but not added. A width above 4 is refused below anyway,
      // so the value does not matter and v cannot overflow.
      if (pos - begin < 5) v = v * 16u + static_cast<std::uint64_t>(hexValue(input[pos]));
      ++pos;
    }
    width[k] = pos - begin;
    comp[k] = v;
  }
  if (!literal(input, pos, "\x07") && !literal(input, pos, "\x1b\\")) return {};
  std::size_t n = width[0];
  // The components must share one width of 1 to 4 digits: "ff/80/00" passes, "ff/8/00" and an
  // empty component do not.
  if (n < 1 || n > 4 || width[1] != n || width[2] != n) return {};
  // The digits become the high ones and the low bits are zero: with n = 2, ff is shifted by 8 to
  // ff00; with n = 4 nothing moves.
  auto scale = [n](std::uint64_t v) { return static_cast<std::uint16_t>(v << (4 * (4 - n))); };
  return {{platform::RGB<std::uint16_t>{scale(comp[0]), scale(comp[1]), scale(comp[2])}, input.substr(pos)}};
}

// ---- Queries ----

namespace {
// Writes the request, flushes, and reads the reply with echo and line buffering off.
template <class ReadReply>
std::string query(const platform::Handle& h, const std::string& request, ReadReply readReply) {
  const platform::Handle& in = platform::stdIn();
  std::FILE* fp = in.file();
  // Must come before the request, or the terminal could echo the reply or hold it back until a
  // newline. It is a local object, so it is still in force while readReply runs.
  platform::RawInput raw(fp != nullptr ? ::fileno(fp) : 0);
  // Input typed earlier would otherwise be read as the beginning of the reply.
  platform::discardWaitingInput(in);
  h.putStr(request);
  // Without the flush the request could stay in the handle's buffer while the read waits for an
  // answer until the time limit.
  h.flush();
  return readReply();
}
template <class T>
std::optional<T> single(const Readings<T>& rs) {
  // No reading means the reply was empty or malformed.
  if (rs.size() != 1) return std::nullopt;
  return rs.front().first;
}
}  // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> hGetCursorPosition(const platform::Handle& h) {
  std::string reply = query(h, codes::reportCursorPositionCode, [] { return getReportedCursorPosition(); });
  // The readings hold views into reply, so it needs a name that outlives them; single copies out
  // only the value.
  auto p = single(cursorPosition(reply));
  if (!p) return std::nullopt;
  // Wrapping, as the host's integers do: a reply of the smallest number cannot overflow.
  auto minusOne = [](std::int64_t v) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) - 1u); };
  // Back to the 0-based positions hSetCursorPosition takes: a reply of ESC "[1;1R" gives {0, 0}.
  return std::pair<std::int64_t, std::int64_t>{minusOne(p->first), minusOne(p->second)};
}
std::optional<std::pair<std::int64_t, std::int64_t>> getCursorPosition() { return hGetCursorPosition(platform::stdOut()); }

std::optional<platform::RGB<std::uint16_t>> hGetLayerColor(const platform::Handle& h, ConsoleLayer layer) {
  // Request, reader and parser must be given the same layer, because each expects its number in
  // the text.
  std::string reply = query(h, codes::reportLayerColorCode(layer), [layer] { return getReportedLayerColor(layer); });
  return single(layerColor(layer, reply));
}
std::optional<platform::RGB<std::uint16_t>> getLayerColor(ConsoleLayer layer) {
  return hGetLayerColor(platform::stdOut(), layer);
}

// Finds the size by sending the cursor far beyond the corner and asking where it stopped. The
// result is rows, then columns.
std::optional<std::pair<std::int64_t, std::int64_t>> hGetTerminalSize(const platform::Handle& h) {
  h.putStr(codes::saveCursorCode);
  // The terminal stops the cursor at its last row and column. A screen larger than 10000 either
  // way would be reported as 10000.
  h.putStr(codes::csi({10000, 10000}, "H"));
  auto pos = hGetCursorPosition(h);
  // Comes before the test of pos, so the cursor returns to its place even when no usable reply
  // came.
  h.putStr(codes::restoreCursorCode);
  // The flush inside the query happened before the restore was written, so this one needs its own.
  h.flush();
  if (!pos) return std::nullopt;
  auto plusOne = [](std::int64_t v) { return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) + 1u); };
  // Undoes the step to 0-based positions, since a size is the 1-based number of the last cell: ESC
  // "[24;80R" becomes {23, 79} and then {24, 80}.
  return std::pair<std::int64_t, std::int64_t>{plusOne(pos->first), plusOne(pos->second)};
}
std::optional<std::pair<std::int64_t, std::int64_t>> getTerminalSize() { return hGetTerminalSize(platform::stdOut()); }

}  // namespace system_::console::ansi::unix_
