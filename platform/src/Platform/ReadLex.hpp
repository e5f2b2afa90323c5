#pragma once
// The lexemes of the standard text form, and the per-parse table of lexemes that Read's
// parsers work over.
//
// Positions in a parse are lexeme indices: position i is "the first i lexemes consumed".
// Lexing is deterministic (longest match), so the lexemes of an input form one sequence; a
// ReadState lexes it on demand, once, and every alternative that reaches a position shares
// that position's lexeme.
#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"

namespace platform {

// Nesting of brackets ( [ { deeper than this is no parse.
inline constexpr std::size_t maxReadDepth = 10'000;

// A numeric literal: decimal "12", "1.5", "2.5e-3", "7E10", or an integer in hexadecimal
// ("0x1F", "0X1f") or octal ("0o17").
struct Number {
  int base = 10;                // 10, 16 or 8
  std::string_view digits;      // the integer part's digits (without the 0x/0o prefix)
  std::string_view fraction;    // the digits after '.', empty when there is no fraction
  bool hasFraction = false;
  bool hasExponent = false;
  std::int64_t exponent = 0;    // saturated far outside any representable range

  // Neither fraction nor exponent: a literal that integer types accept.
  bool isInteger() const noexcept { return !hasFraction && !hasExponent; }
  // The integer's value modulo 2^64 (the fixed-width types wrap, as their arithmetic does);
  // nullopt unless isInteger().
  std::optional<std::uint64_t> toWord64() const;
  // Modulo 2^128.
  std::optional<UInt128> toWord128() const;
  // The nearest double / float (correctly rounded); huge exponents give Infinity or 0.
  double toDouble() const;
  float toFloat() const;
};

struct Lexeme {
  enum class Kind : std::uint8_t {
    Char,        // 'a'
    String,      // "abc"
    Punc,        // , ; ( ) [ ] { } ` and the reserved symbols .. :: = \ | <- -> @ ~ =>
    Ident,       // letter or _ first, then letters, digits, _ and '
    Symbol,      // a run of symbol characters that is not reserved: + - :| %
    Number,      // see Number
    EndOfInput,  // only white space remains
  };
  Kind kind = Kind::EndOfInput;
  std::string_view text;  // the source text of the lexeme (UTF-8)
  char32_t ch = 0;        // Char: the character
  std::u32string str;     // String: the code points
  platform::Number number;

  bool is(Kind k, std::string_view t) const noexcept { return kind == k && text == t; }
  bool isPunc(std::string_view t) const noexcept { return is(Kind::Punc, t); }
  bool isIdent(std::string_view t) const noexcept { return is(Kind::Ident, t); }
  bool isSymbol(std::string_view t) const noexcept { return is(Kind::Symbol, t); }
};

// The lexeme at byte offset `offset` of `input` (after white space), and the offset after it;
// nullopt when no lexeme starts there (an unterminated literal, a bad escape, a stray quote,
// a character that is no lexeme). `input` must be valid UTF-8.
std::optional<std::pair<Lexeme, std::size_t>> lexAt(std::string_view input, std::size_t offset);

// The lexing state of one parse: the input, its lexemes so far, memo tables and the guard
// against running out of stack.
class ReadState {
 public:
  // Validates the input as UTF-8 (throws UnicodeException). The input must outlive the state.
  explicit ReadState(std::string_view input);
  ReadState(const ReadState&) = delete;
  ReadState& operator=(const ReadState&) = delete;
  ~ReadState();

  std::string_view input() const noexcept { return input_; }
  // The lexeme at position pos, or nullptr when the input has no lexeme there (bad input, or
  // brackets nested deeper than maxReadDepth). Past the end it is EndOfInput. The pointer
  // stays valid until lexemeAt is called for 64 other positions (or a parser is run).
  const Lexeme* lexemeAt(std::size_t pos);
  // The unconsumed input at a position: from the end of the previous lexeme.
  std::string_view rest(std::size_t pos);
  std::size_t restOffset(std::size_t pos);
  // The position whose unconsumed input starts at byte `offset`, for a parse that ends inside
  // a lexeme (a number of which only a prefix is read): the text after it is lexed as a run of
  // lexemes of its own. An offset where a lexeme of the input ends is that lexeme's position.
  std::size_t positionAt(std::size_t offset);

  // True when the parse has used up its stack budget; parsers give no parse then.
  bool stackExhausted() const noexcept;

  // Memo tables of the parsers, keyed by (parser identity, position).
  struct Key {
    const void* id;
    std::size_t pos;
    bool operator==(const Key&) const = default;
  };
  // The table (an unordered map from Key to std::shared_ptr<void>) is defined in Read.cpp,
  // where the parsers that memoise are compiled; it is made on first use.
  struct Memo;
  Memo& memo();

 private:
  struct Cached {
    std::size_t pos = static_cast<std::size_t>(-1);
    Lexeme lexeme;
  };
  static constexpr std::size_t cacheSize = 64;
  // A run of lexemes from a start offset: the input's own from 0, and one from each offset
  // inside a lexeme that positionAt was asked for. ends[i] is the offset after lexeme i.
  // Lexing is deterministic, so a lexeme that has left the cache is lexed again from the end of
  // the one before it; memory stays one offset per lexeme however long the input.
  struct Run {
    std::size_t start = 0;
    std::vector<std::size_t> ends;
    bool finished = false;    // no more lexemes: the end of input, or a lexing error
    bool endOfInput = false;  // the last lexeme is EndOfInput
    std::size_t depth = 0;
  };
  // A position is a run's number above runShift bits and the lexeme's index in the run below.
  static constexpr unsigned runShift = 40;
  static constexpr std::size_t indexMask = (std::size_t{1} << runShift) - 1;
  bool extend(std::size_t run);  // lexes one more lexeme of a run; false at its end or an error

  std::string_view input_;
  std::vector<Run> runs_{Run{}};
  // The runs after the first by start, and the memo tables: made on first use (Read.cpp).
  struct Tables;
  Tables& tables();
  std::array<Cached, cacheSize> cache_;  // by position modulo cacheSize
  std::uintptr_t stackLimit_ = 0;
  std::unique_ptr<Tables> tables_;
};

namespace detail {
// Appends the UTF-8 form of c; surrogates and values above U+10FFFF become U+FFFD.
void appendUtf8Lossy(std::string& out, char32_t c);
}  // namespace detail

}  // namespace platform
