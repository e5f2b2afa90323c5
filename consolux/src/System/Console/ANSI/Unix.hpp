#pragma once
// System.Console.ANSI.Unix: writing the control sequences of System.Console.ANSI.Codes to a
// handle (h-prefixed) or to standard output, capability tests from the handle and the
// environment ("TERM", "INSIDE_EMACS"), and terminal queries with their reply readers and
// parsers.
//
// Writers make one text write of the builder's text (nothing when it is empty) and never
// flush. Queries write their request to the given handle, flush it, and read the reply from
// standard input for at most 0.5 s, with echo and line buffering of the terminal on standard
// input switched off meanwhile and restored on every exit path. Replies are read byte by byte
// from the stream's buffer first and then from the descriptor, so the stream's own buffering
// does not delay them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Colour.hpp"
#include "Platform/Handle.hpp"
#include "System/Console/ANSI/Codes.hpp"
#include "System/Console/ANSI/Types.hpp"

namespace system_::console::ansi::unix_ {

using types::ConsoleLayer;
using types::SGR;

// ---- Writers ----
void hCursorUp(const platform::Handle& h, std::int64_t n);
void cursorUp(std::int64_t n);
void hCursorDown(const platform::Handle& h, std::int64_t n);
void cursorDown(std::int64_t n);
void hCursorForward(const platform::Handle& h, std::int64_t n);
void cursorForward(std::int64_t n);
void hCursorBackward(const platform::Handle& h, std::int64_t n);
void cursorBackward(std::int64_t n);
void hCursorDownLine(const platform::Handle& h, std::int64_t n);
void cursorDownLine(std::int64_t n);
void hCursorUpLine(const platform::Handle& h, std::int64_t n);
void cursorUpLine(std::int64_t n);
void hSetCursorColumn(const platform::Handle& h, std::int64_t column);
void setCursorColumn(std::int64_t column);
void hSetCursorPosition(const platform::Handle& h, std::int64_t row, std::int64_t column);
void setCursorPosition(std::int64_t row, std::int64_t column);
void hSaveCursor(const platform::Handle& h);
void saveCursor();
void hRestoreCursor(const platform::Handle& h);
void restoreCursor();
void hReportCursorPosition(const platform::Handle& h);
void reportCursorPosition();
void hClearFromCursorToScreenEnd(const platform::Handle& h);
void clearFromCursorToScreenEnd();
void hClearFromCursorToScreenBeginning(const platform::Handle& h);
void clearFromCursorToScreenBeginning();
void hClearScreen(const platform::Handle& h);
void clearScreen();
void hClearFromCursorToLineEnd(const platform::Handle& h);
void clearFromCursorToLineEnd();
void hClearFromCursorToLineBeginning(const platform::Handle& h);
void clearFromCursorToLineBeginning();
void hClearLine(const platform::Handle& h);
void clearLine();
void hScrollPageUp(const platform::Handle& h, std::int64_t n);
void scrollPageUp(std::int64_t n);
void hScrollPageDown(const platform::Handle& h, std::int64_t n);
void scrollPageDown(std::int64_t n);
void hUseAlternateScreenBuffer(const platform::Handle& h);
void useAlternateScreenBuffer();
void hUseNormalScreenBuffer(const platform::Handle& h);
void useNormalScreenBuffer();
void hHideCursor(const platform::Handle& h);
void hideCursor();
void hShowCursor(const platform::Handle& h);
void showCursor();
void hReportLayerColor(const platform::Handle& h, ConsoleLayer layer);
void reportLayerColor(ConsoleLayer layer);
void hSetSGR(const platform::Handle& h, const std::vector<SGR>& sgrs);
void setSGR(const std::vector<SGR>& sgrs);
void hSetTitle(const platform::Handle& h, std::string_view title);
void setTitle(std::string_view title);
void hHyperlinkWithParams(const platform::Handle& h, const std::vector<std::pair<std::string, std::string>>& params, std::string_view uri, std::string_view linkText);
void hyperlinkWithParams(const std::vector<std::pair<std::string, std::string>>& params, std::string_view uri, std::string_view linkText);
void hHyperlink(const platform::Handle& h, std::string_view uri, std::string_view linkText);
void hyperlink(std::string_view uri, std::string_view linkText);
void hHyperlinkWithId(const platform::Handle& h, std::string_view linkId, std::string_view uri, std::string_view linkText);
void hyperlinkWithId(std::string_view linkId, std::string_view uri, std::string_view linkText);

// ---- Capability tests ----
// A terminal device, and "TERM" absent or not exactly "dumb".
bool hSupportsANSI(const platform::Handle& h);
// Always present: writable and hSupportsANSI.
std::optional<bool> hSupportsANSIWithoutEmulation(const platform::Handle& h);
// hSupportsANSI, or else "INSIDE_EMACS" present and "TERM" exactly "dumb".
bool hSupportsANSIColor(const platform::Handle& h);

// ---- Reply readers (standard input; no request, no terminal mode change) ----
// The reply time limit, in microseconds.
inline constexpr std::int64_t replyTimeLimitMicroseconds = 500000;
// Reads a reply that begins with `start` and ends with one of `terminators` (empty ones are
// ignored). A mismatch in the start stops at the differing character; the empty string when
// the time limit runs out. An empty list of terminators is a FatalError
// "getReport requires a list of terminating sequences.".
std::string getReport(std::string_view start, const std::vector<std::string>& terminators);
std::string getReportedCursorPosition();
std::string getReportedLayerColor(ConsoleLayer layer);

// ---- Reply parsers: every reading of a prefix, with the rest of the input ----
template <class T> using Readings = std::vector<std::pair<T, std::string_view>>;
// ESC "[" row ";" column "R", the numbers as sent.
Readings<std::pair<std::int64_t, std::int64_t>> cursorPosition(std::string_view input);
// ESC "]" ("10" | "11") ";rgb:" r "/" g "/" b (BEL | ESC ""), 1 to 4 hex digits each, all of
// one length, scaled to 16 bits from the high end.
Readings<platform::RGB<std::uint16_t>> layerColor(ConsoleLayer layer, std::string_view input);

// ---- Queries ----
// 0-based (row, column).
std::optional<std::pair<std::int64_t, std::int64_t>> hGetCursorPosition(const platform::Handle& h);
std::optional<std::pair<std::int64_t, std::int64_t>> getCursorPosition();
std::optional<platform::RGB<std::uint16_t>> hGetLayerColor(const platform::Handle& h, ConsoleLayer layer);
std::optional<platform::RGB<std::uint16_t>> getLayerColor(ConsoleLayer layer);
// (rows, columns), by moving the cursor to the far corner and asking for its position.
std::optional<std::pair<std::int64_t, std::int64_t>> hGetTerminalSize(const platform::Handle& h);
std::optional<std::pair<std::int64_t, std::int64_t>> getTerminalSize();

}  // namespace system_::console::ansi::unix_
