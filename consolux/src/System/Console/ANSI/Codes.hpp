#pragma once
// System.Console.ANSI.Codes: pure builders of ECMA-48 control sequences (with the xterm
// extensions). Every builder returns UTF-8 text; nothing is written, read or validated except
// as noted. Counts, rows and columns are written unchanged, negative ones included.
//
// Text that ends up inside an operating-system command is filtered so that it cannot end
// the command early or start another sequence:
// - setTitleCode keeps only printable characters (letters, marks, numbers, punctuation,
//   symbols, space separators), which drops ESC, BEL, every other C0 and C1 control, DEL,
//   format characters, line and paragraph separators, private-use and unassigned code points;
// - the hyperlink builders drop C0 controls, DEL and C1 controls (U+0080 to U+009F, which
//   include the 8-bit CSI, OSC and ST) from the parameters and the URI, and also ":" and ";"
//   from parameter keys and values and "=" from keys, which would otherwise change where a
//   parameter or the parameter list ends. The link text is written between the two commands,
//   not inside one, and is left unchanged.
// osc() is the raw builder and filters nothing. Invalid UTF-8 in any text argument throws
// platform::UnicodeException.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "System/Console/ANSI/Types.hpp"

namespace system_::console::ansi::codes {

using types::Color;
using types::ConsoleLayer;
using types::SGR;

// ESC "[" + parameters joined by ";" + final.
std::string csi(const std::vector<std::int64_t>& parameters, std::string_view final);
// ESC "]" + a + ";" + b + ESC "\" (unfiltered).
std::string osc(std::string_view a, std::string_view b);
// 0 (Black) to 7 (White).
std::int64_t colorToCode(Color color) noexcept;

std::string cursorUpCode(std::int64_t n);
std::string cursorDownCode(std::int64_t n);
std::string cursorForwardCode(std::int64_t n);
std::string cursorBackwardCode(std::int64_t n);
std::string cursorDownLineCode(std::int64_t n);
std::string cursorUpLineCode(std::int64_t n);
std::string setCursorColumnCode(std::int64_t column);
std::string setCursorPositionCode(std::int64_t row, std::int64_t column);

extern const std::string saveCursorCode;
extern const std::string restoreCursorCode;
extern const std::string reportCursorPositionCode;
extern const std::string clearFromCursorToScreenEndCode;
extern const std::string clearFromCursorToScreenBeginningCode;
extern const std::string clearScreenCode;
extern const std::string clearFromCursorToLineEndCode;
extern const std::string clearFromCursorToLineBeginningCode;
extern const std::string clearLineCode;
extern const std::string useAlternateScreenBufferCode;
extern const std::string useNormalScreenBufferCode;
extern const std::string hideCursorCode;
extern const std::string showCursorCode;

std::string scrollPageUpCode(std::int64_t n);
std::string scrollPageDownCode(std::int64_t n);
// ESC "]10;?" ESC "\" (Foreground) or ESC "]11;?" ESC "\" (Background).
const std::string& reportLayerColorCode(ConsoleLayer layer) noexcept;

// The rendition's numeric parameters.
std::vector<std::int64_t> sgrToCode(const SGR& sgr);
// The parameters of every rendition, in order (the list step of setSGRCode).
std::vector<std::int64_t> sgrParameters(const std::vector<SGR>& sgrs);
// csi(sgrParameters(sgrs), "m").
std::string setSGRCode(const std::vector<SGR>& sgrs);

std::string setTitleCode(std::string_view title);
std::string hyperlinkWithParamsCode(const std::vector<std::pair<std::string, std::string>>& params, std::string_view uri,
                                    std::string_view linkText);
std::string hyperlinkCode(std::string_view uri, std::string_view linkText);
std::string hyperlinkWithIdCode(std::string_view linkId, std::string_view uri, std::string_view linkText);

}  // namespace system_::console::ansi::codes
