#include "Platform/Read.hpp"

#include <gmpxx.h>

#include <pthread.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "Platform/ByteString.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Natural.hpp"
#include "Platform/ShortByteString.hpp"
#include "Platform/Show.hpp"
#include "Platform/Text.hpp"

namespace platform {

detail::ReadNodeBase::~ReadNodeBase() = default;


namespace detail {

void appendUtf8Lossy(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string utf8FromCodePoints(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) appendUtf8Lossy(out, c);
  return out;
}

std::optional<std::size_t> expectTextAt(ReadState& s, std::size_t pos, std::string_view text) {
  if (text.size() > 2 && text.front() == '`' && text.back() == '`') {
    const Lexeme* a = s.lexemeAt(pos);
    if (a == nullptr || !a->isPunc("`")) return std::nullopt;
    const Lexeme* b = s.lexemeAt(pos + 1);
    if (b == nullptr || b->text != text.substr(1, text.size() - 2)) return std::nullopt;
    const Lexeme* c = s.lexemeAt(pos + 2);
    if (c == nullptr || !c->isPunc("`")) return std::nullopt;
    return pos + 3;
  }
  const Lexeme* l = s.lexemeAt(pos);
  if (l == nullptr || l->text != text) return std::nullopt;
  if (l->kind != Lexeme::Kind::Punc && l->kind != Lexeme::Kind::Symbol && l->kind != Lexeme::Kind::Ident) return std::nullopt;
  return pos + 1;
}

std::optional<Integer> integerFromLexeme(const Lexeme& l, bool negative) {
  if (l.kind != Lexeme::Kind::Number || !l.number.isInteger()) return std::nullopt;
  const Number& n = l.number;
  try {
    std::optional<Integer> v;
    if (n.base == 10) {
      v = Integer::parse(n.digits);
    } else {
      const int bitsPerDigit = n.base == 16 ? 4 : 3;
      if (n.digits.size() > Integer::maxBits / static_cast<std::uint64_t>(bitsPerDigit)) return std::nullopt;
      v = Integer::fromMpz(mpz_class(std::string(n.digits), n.base));
    }
    if (v && negative) v = -*v;
    return v;
  } catch (const ArithException&) {
    return std::nullopt;  // too many digits
  }
}

std::optional<Natural> naturalFromLexeme(const Lexeme& l, bool negative) {
  std::optional<Integer> v = integerFromLexeme(l, negative);
  if (!v || v->signum() < 0) return std::nullopt;
  return Natural::fromInteger(std::move(*v));
}

}  // namespace detail

// ---- Numbers -------------------------------------------------------------------------------

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

template <class U>
std::optional<U> wrappedValue(const Number& n) {
  if (!n.isInteger()) return std::nullopt;
  U v = 0;
  for (char c : n.digits) v = static_cast<U>(v * static_cast<U>(n.base) + static_cast<U>(digitValue(c)));
  return v;
}

template <class F>
F fromChars(const std::string& text, std::chars_format fmt, bool huge) {
  F v{};
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, fmt);
  if (r.ec == std::errc::result_out_of_range) return huge ? std::numeric_limits<F>::infinity() : F(0);
  return v;
}

template <class F>
F numberToFloat(const Number& n) {
  if (n.base == 16 || n.base == 8) {
    std::string hex;
    if (n.base == 16) {
      hex.assign(n.digits);
    } else {
      // Regroup the octal digits' bits into hexadecimal digits.
      std::string bits;
      for (char c : n.digits) {
        const int d = c - '0';
        bits.push_back(static_cast<char>('0' + ((d >> 2) & 1)));
        bits.push_back(static_cast<char>('0' + ((d >> 1) & 1)));
        bits.push_back(static_cast<char>('0' + (d & 1)));
      }
      bits.insert(0, (4 - bits.size() % 4) % 4, '0');
      for (std::size_t i = 0; i < bits.size(); i += 4) {
        const int d = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
        hex.push_back("0123456789abcdef"[d]);
      }
    }
    return fromChars<F>(hex, std::chars_format::hex, true);
  }
  std::string all;
  all.reserve(n.digits.size() + n.fraction.size());
  all.append(n.digits);
  all.append(n.fraction);
  const std::size_t nz = all.find_first_not_of('0');
  if (nz == std::string::npos) return F(0);
  all.erase(0, nz);
  // value = all * 10^e, all without leading zeros; its magnitude is 10^(size + e - 1).
  const std::int64_t e = n.exponent - static_cast<std::int64_t>(n.fraction.size());
  const std::int64_t magnitude = static_cast<std::int64_t>(all.size()) + e;
  if (magnitude > 400) return std::numeric_limits<F>::infinity();
  if (magnitude < -400) return F(0);
  all.push_back('e');
  detail::appendDecimal(e, all);
  return fromChars<F>(all, std::chars_format::scientific, magnitude > 0);
}

}  // namespace

std::optional<std::uint64_t> Number::toWord64() const { return wrappedValue<std::uint64_t>(*this); }
std::optional<UInt128> Number::toWord128() const { return wrappedValue<UInt128>(*this); }
double Number::toDouble() const { return numberToFloat<double>(*this); }
float Number::toFloat() const { return numberToFloat<float>(*this); }

// ---- The lexer -----------------------------------------------------------------------------

namespace {

// Decodes valid UTF-8 at pos, advancing it.
char32_t decodeAt(std::string_view s, std::size_t& pos) {
  const unsigned char b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  return detail::decodeUtf8Checked(s, pos);
}

char32_t peek(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return 0xFFFFFFFF;
  return decodeAt(s, pos);
}

bool isSpaceChar(char32_t c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0) return true;
  if (c <= 0xFF) return false;
  return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER: return true;
    default: return false;
  }
}

bool isAlphaNum(char32_t c) {
  if (c < 0x80) return isLetter(c) || (c >= '0' && c <= '9');
  if (isLetter(c)) return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER: return true;
    default: return false;
  }
}

bool isPuncChar(char32_t c) {
  return c == ',' || c == ';' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == '`';
}

bool isSymbolChar(char32_t c) {
  if (c < 0x80) return c != 0 && std::string_view("!#$%&*+./<=>?@\\^|-~:").find(static_cast<char>(c)) != std::string_view::npos;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
    case U_DASH_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION: return true;
    default: return false;
  }
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

constexpr std::string_view reservedOps[] = {"..", "::", "=", "\\", "|", "<-", "->", "@", "~", "=>"};

// The ASCII control mnemonics, longest first where one is a prefix of another (SOH, SO).
struct Mnemonic {
  std::string_view name;
  char32_t code;
};
constexpr Mnemonic mnemonics[] = {
    {"NUL", 0},   {"SOH", 1},   {"STX", 2},   {"ETX", 3},   {"EOT", 4},   {"ENQ", 5},   {"ACK", 6},
    {"BEL", 7},   {"BS", 8},    {"HT", 9},    {"LF", 10},   {"VT", 11},   {"FF", 12},   {"CR", 13},
    {"SO", 14},   {"SI", 15},   {"DLE", 16},  {"DC1", 17},  {"DC2", 18},  {"DC3", 19},  {"DC4", 20},
    {"NAK", 21},  {"SYN", 22},  {"ETB", 23},  {"CAN", 24},  {"EM", 25},   {"SUB", 26},  {"ESC", 27},
    {"FS", 28},   {"GS", 29},   {"RS", 30},   {"US", 31},   {"SP", 32},   {"DEL", 127},
};

// A numeric escape's digits in a base; nullopt when there are none or the value is above
// U+10FFFF.
std::optional<char32_t> escapeNumber(std::string_view s, std::size_t& pos, int base) {
  const std::size_t start = pos;
  std::uint32_t v = 0;
  while (pos < s.size()) {
    const int d = digitValue(s[pos]);
    if (d >= base) break;
    v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
    if (v > 0x10FFFF) return std::nullopt;
    ++pos;
  }
  if (pos == start) return std::nullopt;
  return static_cast<char32_t>(v);
}

// The character of an escape; pos is just after the backslash.
std::optional<char32_t> lexEscape(std::string_view s, std::size_t& pos) {
  if (pos >= s.size()) return std::nullopt;
  const char c = s[pos];
  switch (c) {
    case 'a': ++pos; return U'\a';
    case 'b': ++pos; return U'\b';
    case 'f': ++pos; return U'\f';
    case 'n': ++pos; return U'\n';
    case 'r': ++pos; return U'\r';
    case 't': ++pos; return U'\t';
    case 'v': ++pos; return U'\v';
    case '\\': ++pos; return U'\\';
    case '"': ++pos; return U'"';
    case '\'': ++pos; return U'\'';
    case '^':
      if (pos + 1 < s.size() && s[pos + 1] >= '@' && s[pos + 1] <= '_') {
        const char32_t r = static_cast<char32_t>(s[pos + 1] - '@');
        pos += 2;
        return r;
      }
      return std::nullopt;
    case 'x': {
      ++pos;
      return escapeNumber(s, pos, 16);
    }
    case 'o': {
      ++pos;
      return escapeNumber(s, pos, 8);
    }
    default: break;
  }
  if (isDigit(static_cast<unsigned char>(c))) return escapeNumber(s, pos, 10);
  const Mnemonic* best = nullptr;
  for (const Mnemonic& m : mnemonics) {
    if (s.substr(pos, m.name.size()) == m.name && (best == nullptr || m.name.size() > best->name.size())) best = &m;
  }
  if (best == nullptr) return std::nullopt;
  pos += best->name.size();
  return best->code;
}

std::optional<std::size_t> lexCharLiteral(std::string_view s, std::size_t pos, Lexeme& out) {
  // pos is after the opening quote.
  if (pos >= s.size()) return std::nullopt;
  char32_t c;
  if (s[pos] == '\\') {
    ++pos;
    auto e = lexEscape(s, pos);
    if (!e) return std::nullopt;
    c = *e;
  } else {
    c = decodeAt(s, pos);
    if (c == '\'') return std::nullopt;
  }
  if (pos >= s.size() || s[pos] != '\'') return std::nullopt;
  out.kind = Lexeme::Kind::Char;
  out.ch = c;
  return pos + 1;
}

std::optional<std::size_t> lexStringLiteral(std::string_view s, std::size_t pos, Lexeme& out) {
  // pos is after the opening quote.
  std::u32string str;
  while (true) {
    if (pos >= s.size()) return std::nullopt;
    if (s[pos] == '"') break;
    if (s[pos] != '\\') {
      str.push_back(decodeAt(s, pos));
      continue;
    }
    ++pos;
    if (pos < s.size() && s[pos] == '&') {  // the empty escape
      ++pos;
      continue;
    }
    if (pos < s.size()) {
      std::size_t q = pos;
      if (isSpaceChar(peek(s, q))) {  // a gap: white space between two backslashes
        while (q < s.size() && isSpaceChar(peek(s, q))) decodeAt(s, q);
        if (q >= s.size() || s[q] != '\\') return std::nullopt;
        pos = q + 1;
        continue;
      }
    }
    auto e = lexEscape(s, pos);
    if (!e) return std::nullopt;
    str.push_back(*e);
  }
  out.kind = Lexeme::Kind::String;
  out.str = std::move(str);
  return pos + 1;
}

std::size_t lexNumber(std::string_view s, std::size_t pos, Lexeme& out) {
  Number n;
  const auto isBaseDigit = [&](std::size_t i, int base) { return i < s.size() && digitValue(s[i]) < base; };
  if (s[pos] == '0' && pos + 1 < s.size()) {
    const char p = s[pos + 1];
    const int base = (p == 'x' || p == 'X') ? 16 : (p == 'o' || p == 'O') ? 8 : 0;
    if (base != 0 && isBaseDigit(pos + 2, base)) {
      std::size_t q = pos + 2;
      while (isBaseDigit(q, base)) ++q;
      n.base = base;
      n.digits = s.substr(pos + 2, q - (pos + 2));
      out.kind = Lexeme::Kind::Number;
      out.number = n;
      return q;
    }
  }
  std::size_t q = pos;
  while (isBaseDigit(q, 10)) ++q;
  n.digits = s.substr(pos, q - pos);
  if (q + 1 < s.size() && s[q] == '.' && isBaseDigit(q + 1, 10)) {
    const std::size_t f = q + 1;
    q = f;
    while (isBaseDigit(q, 10)) ++q;
    n.hasFraction = true;
    n.fraction = s.substr(f, q - f);
  }
  if (q < s.size() && (s[q] == 'e' || s[q] == 'E')) {
    std::size_t e = q + 1;
    bool negative = false;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) negative = s[e++] == '-';
    if (isBaseDigit(e, 10)) {
      constexpr std::int64_t cap = 1'000'000'000'000'000;  // far beyond any exponent that matters
      std::int64_t v = 0;
      while (isBaseDigit(e, 10)) {
        if (v < cap) v = v * 10 + (s[e] - '0');
        ++e;
      }
      n.hasExponent = true;
      n.exponent = negative ? -v : v;
      q = e;
    }
  }
  out.kind = Lexeme::Kind::Number;
  out.number = n;
  return q;
}

}  // namespace

std::optional<std::pair<Lexeme, std::size_t>> lexAt(std::string_view s, std::size_t pos) {
  while (pos < s.size()) {
    std::size_t q = pos;
    if (!isSpaceChar(decodeAt(s, q))) break;
    pos = q;
  }
  Lexeme l;
  if (pos >= s.size()) {
    l.kind = Lexeme::Kind::EndOfInput;
    l.text = s.substr(s.size());
    return std::pair{std::move(l), s.size()};
  }
  const std::size_t start = pos;
  std::size_t q = pos;
  const char32_t c = decodeAt(s, q);
  std::optional<std::size_t> end;
  if (c == '\'') {
    end = lexCharLiteral(s, q, l);
  } else if (c == '"') {
    end = lexStringLiteral(s, q, l);
  } else if (isPuncChar(c)) {
    l.kind = Lexeme::Kind::Punc;
    end = q;
  } else if (isSymbolChar(c)) {
    std::size_t r = q;
    while (r < s.size()) {
      std::size_t r2 = r;
      if (!isSymbolChar(decodeAt(s, r2))) break;
      r = r2;
    }
    const std::string_view text = s.substr(start, r - start);
    l.kind = std::find(std::begin(reservedOps), std::end(reservedOps), text) != std::end(reservedOps) ? Lexeme::Kind::Punc
                                                                                                      : Lexeme::Kind::Symbol;
    end = r;
  } else if (isLetter(c) || c == '_') {
    std::size_t r = q;
    while (r < s.size()) {
      std::size_t r2 = r;
      const char32_t d = decodeAt(s, r2);
      if (!isAlphaNum(d) && d != '_' && d != '\'') break;
      r = r2;
    }
    l.kind = Lexeme::Kind::Ident;
    end = r;
  } else if (isDigit(c)) {
    end = lexNumber(s, start, l);
  }
  if (!end) return std::nullopt;
  l.text = s.substr(start, *end - start);
  return std::pair{std::move(l), *end};
}

// ---- The parse state -----------------------------------------------------------------------

namespace {

constexpr std::uintptr_t stackMargin = 256 * 1024;
constexpr std::uintptr_t stackBudgetCap = 64 * 1024 * 1024;

std::uintptr_t currentFrame() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

// The lowest frame address the parse may reach: the thread's stack bottom plus a margin (256
// KiB, or half the stack left if that is less), and no more than a fixed budget below the
// current frame.
std::uintptr_t stackLimitHere() {
  const std::uintptr_t here = currentFrame();
  // The thread's stack bottom, looked up once per thread (for the main thread the lookup
  // reads the process's memory map).
  thread_local const std::uintptr_t threadStackLow = [] {
    std::uintptr_t low = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      std::size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) low = reinterpret_cast<std::uintptr_t>(addr);
      pthread_attr_destroy(&attr);
    }
    return low;
  }();
  std::uintptr_t low = threadStackLow;
  if (low == 0 || low >= here) low = here > (1u << 20) ? here - (1u << 20) : 0;  // unknown: assume 1 MiB
  // The margin is at most half of the stack left, so that a thread with a small stack still
  // parses (to a depth its stack allows).
  std::uintptr_t limit = low + std::min(stackMargin, (here - low) / 2);
  if (here > stackBudgetCap && limit < here - stackBudgetCap) limit = here - stackBudgetCap;
  return std::min(limit, here);
}

}  // namespace

namespace {
struct MemoKeyHash {
  std::size_t operator()(const ReadState::Key& k) const noexcept {
    return std::hash<const void*>()(k.id) * 31u + std::hash<std::size_t>()(k.pos);
  }
};
}  // namespace

struct ReadState::Memo : std::unordered_map<Key, std::shared_ptr<void>, MemoKeyHash> {};
struct ReadState::Tables {
  std::unordered_map<std::size_t, std::size_t> runAt;
  Memo memo;
};

ReadState::~ReadState() = default;

ReadState::Tables& ReadState::tables() {
  if (!tables_) tables_ = std::make_unique<Tables>();
  return *tables_;
}

ReadState::Memo& ReadState::memo() { return tables().memo; }

ReadState::ReadState(std::string_view input) : input_(input) {
  for (std::size_t pos = 0; pos < input.size();) {
    if (static_cast<unsigned char>(input[pos]) < 0x80) ++pos;
    else detail::decodeUtf8Checked(input, pos);
  }
  stackLimit_ = stackLimitHere();
}

bool ReadState::stackExhausted() const noexcept { return currentFrame() < stackLimit_; }

bool ReadState::extend(std::size_t run) {
  Run& r0 = runs_[run];
  if (r0.finished) return false;
  const std::size_t offset = r0.ends.empty() ? r0.start : r0.ends.back();
  auto r = lexAt(input_, offset);
  if (!r) {
    r0.finished = true;
    return false;
  }
  Lexeme& l = r->first;
  if (l.kind == Lexeme::Kind::Punc && l.text.size() == 1) {
    const char c = l.text[0];
    if (c == '(' || c == '[' || c == '{') {
      if (++r0.depth > maxReadDepth) {
        r0.finished = true;
        return false;
      }
    } else if ((c == ')' || c == ']' || c == '}') && r0.depth > 0) {
      --r0.depth;
    }
  }
  if (l.kind == Lexeme::Kind::EndOfInput) r0.finished = r0.endOfInput = true;
  const std::size_t pos = (run << runShift) | r0.ends.size();
  r0.ends.push_back(r->second);
  Cached& c = cache_[pos % cacheSize];
  c.pos = pos;
  c.lexeme = std::move(l);
  return true;
}

const Lexeme* ReadState::lexemeAt(std::size_t pos) {
  const std::size_t run = pos >> runShift;
  std::size_t i = pos & indexMask;
  while (runs_[run].ends.size() <= i && extend(run)) {
  }
  const Run& r0 = runs_[run];
  if (i >= r0.ends.size()) {
    if (!r0.endOfInput) return nullptr;
    i = r0.ends.size() - 1;
    pos = (run << runShift) | i;
  }
  Cached& c = cache_[pos % cacheSize];
  if (c.pos != pos) {
    auto r = lexAt(input_, i == 0 ? r0.start : r0.ends[i - 1]);
    if (!r) return nullptr;  // cannot happen: this lexeme was lexed before
    c.pos = pos;
    c.lexeme = std::move(r->first);
  }
  return &c.lexeme;
}

std::size_t ReadState::restOffset(std::size_t pos) {
  const std::size_t run = pos >> runShift;
  const std::size_t i = pos & indexMask;
  if (i == 0) return runs_[run].start;
  lexemeAt(pos - 1);
  const Run& r0 = runs_[run];
  if (r0.ends.empty()) return r0.start;
  return r0.ends[std::min(i, r0.ends.size()) - 1];
}

std::size_t ReadState::positionAt(std::size_t offset) {
  if (offset == 0) return 0;
  const auto& ends = runs_[0].ends;
  if (auto it = std::lower_bound(ends.begin(), ends.end(), offset); it != ends.end() && *it == offset)
    return static_cast<std::size_t>(it - ends.begin()) + 1;
  auto [it, added] = tables().runAt.try_emplace(offset, runs_.size());
  if (added) runs_.push_back(Run{offset, {}, false, false, 0});
  return it->second << runShift;
}

std::string_view ReadState::rest(std::size_t pos) { return input_.substr(restOffset(pos)); }

// ---- The compiled combinators --------------------------------------------------------------

namespace detail {

bool puncAt(ReadState& s, std::size_t pos, std::string_view t) {
  const Lexeme* l = s.lexemeAt(pos);
  return l != nullptr && l->isPunc(t);
}

namespace {

// Parses of one run, owned, of the value type that `ops` describes.
class Results {
 public:
  explicit Results(const ResultOps* ops) : ops_(ops), p_(ops->create()) {}
  Results(Results&& o) noexcept : ops_(o.ops_), p_(std::exchange(o.p_, nullptr)) {}
  Results(const Results&) = delete;
  Results& operator=(const Results&) = delete;
  Results& operator=(Results&& o) noexcept {
    std::swap(ops_, o.ops_);
    std::swap(p_, o.p_);
    return *this;
  }
  ~Results() {
    if (p_ != nullptr) ops_->destroy(p_);
  }
  void* get() const noexcept { return p_; }
  std::size_t size() const noexcept { return ops_->size(p_); }
  std::size_t position(std::size_t i) const noexcept { return ops_->position(p_, i); }

 private:
  const ResultOps* ops_;
  void* p_;
};

class FailNode final : public ReadNodeBase {
 public:
  void runInto(ReadState&, int, std::size_t, void*) const override {}
};

// Runs n at (d, pos) into out on one explicit stack of tasks over every node that only
// arranges other parsers: choices (alt, orElse, choice), precedence changes and the steps of
// sequences (maps, binds, then). Those shapes nested into each other to any depth, either way,
// run as one loop; the other nodes (lexemes, parentheses, lists, the user's run functions) are
// called as they are.
void runArranged(const ReadNodeBase* n, ReadState& s, int d, std::size_t pos, void* out);

// A choice: the parses of every side of a tree of choices, in order, walked on an explicit
// stack.
class AltNode final : public ReadNodeBase {
 public:
  AltNode(ReadHandle p, ReadHandle q) : p_(std::move(p)), q_(std::move(q)) {}
  void runInto(ReadState& s, int d, std::size_t pos, void* out) const override { runArranged(this, s, d, pos, out); }

  ReadHandle p_, q_;
};

// A left-biased choice: the parses of the first side of a tree of such choices that has any
// (the choice is associative), walked on an explicit stack.
class OrElseNode final : public ReadNodeBase {
 public:
  OrElseNode(ReadHandle p, ReadHandle q, const ResultOps* ops) : p_(std::move(p)), q_(std::move(q)), ops_(ops) {}
  void runInto(ReadState& s, int d, std::size_t pos, void* out) const override { runArranged(this, s, d, pos, out); }

  ReadHandle p_, q_;
  const ResultOps* ops_;
};

// p, then q from where each parse of p stopped.
class ThenNode final : public ReadSpineNode {
 public:
  ThenNode(ReadHandle p, const ResultOps* pOps, ReadHandle q, const ResultOps* qOps)
      : ReadSpineNode(std::move(p), pOps, qOps), q_(std::move(q)) {}
  void follow(ReadState& s, int d, void* from, void* out) const override {
    const std::size_t n = firstOps_->size(from);
    for (std::size_t i = 0; i < n; ++i) q_.get()->runInto(s, d, firstOps_->position(from, i), out);
  }

  ReadHandle q_;
};

// A run of precedence changes (prec, step, reset) applied in a loop.
class PrecAdjustNode : public ReadNodeBase {
 public:
  explicit PrecAdjustNode(ReadHandle p) : p_(std::move(p)) {}
  void runInto(ReadState& s, int d, std::size_t pos, void* out) const final { runArranged(this, s, d, pos, out); }
  // The precedence to run p at, or false for no parse.
  virtual bool adjust(int& d) const noexcept = 0;
  ReadHandle p_;
};

class PrecNode final : public PrecAdjustNode {
 public:
  PrecNode(int n, ReadHandle p) : PrecAdjustNode(std::move(p)), n_(n) {}

 private:
  bool adjust(int& d) const noexcept override {
    if (d > n_) return false;
    d = n_;
    return true;
  }
  int n_;
};

class StepNode final : public PrecAdjustNode {
 public:
  using PrecAdjustNode::PrecAdjustNode;

 private:
  bool adjust(int& d) const noexcept override {
    if (d < std::numeric_limits<int>::max()) ++d;
    return true;
  }
};

class ResetNode final : public PrecAdjustNode {
 public:
  using PrecAdjustNode::PrecAdjustNode;

 private:
  bool adjust(int& d) const noexcept override {
    d = 0;
    return true;
  }
};

class ParenNode final : public ReadNodeBase {
 public:
  ParenNode(ReadHandle p, const ResultOps* ops) : p_(std::move(p)), ops_(ops) {}
  void runInto(ReadState& s, int, std::size_t pos, void* out) const override {
    if (!puncAt(s, pos, "(")) return;
    Results r(ops_);
    p_.get()->runInto(s, 0, pos + 1, r.get());
    const std::size_t n = r.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t q = r.position(i);
      if (puncAt(s, q, ")")) ops_->append(out, r.get(), i, q + 1, true);
    }
  }

 private:
  ReadHandle p_;
  const ResultOps* ops_;
};

// The memoised parses of a parser inside parentheses from one position.
struct ParensEntry {
  ReadHandle keep;  // keeps the parser, and so its identity, alive
  Results results;
  ParensEntry(ReadHandle k, const ResultOps* ops) : keep(std::move(k)), results(ops) {}
};

class ParensNode final : public ReadNodeBase {
 public:
  ParensNode(ReadHandle p, const ResultOps* ops) : p_(std::move(p)), ops_(ops) {}
  void runInto(ReadState& s, int d, std::size_t pos, void* out) const override {
    const ReadNodeBase* p = p_.get();
    p->runInto(s, d, pos, out);
    if (!puncAt(s, pos, "(")) return;
    if (!puncAt(s, pos + 1, "(") && !s.memo().contains({p, pos + 1})) {
      // One pair of parentheses: nothing to share, so the parses move out.
      if (s.stackExhausted()) return;
      Results r(ops_);
      p->runInto(s, 0, pos + 1, r.get());
      const std::size_t n = r.size();
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t q = r.position(i);
        if (puncAt(s, q, ")")) ops_->append(out, r.get(), i, q + 1, true);
      }
      return;
    }
    const std::shared_ptr<ParensEntry> inner = innerParses(s, pos + 1);
    const std::size_t n = inner->results.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t q = inner->results.position(i);
      if (puncAt(s, q, ")")) ops_->append(out, inner->results.get(), i, q + 1, false);
    }
  }

 private:
  // The parses of p at precedence 0 from pos, each optionally inside any number of balanced
  // parentheses starting at pos. Computed without recursion over a run of "(" and memoised by
  // position.
  std::shared_ptr<ParensEntry> innerParses(ReadState& s, std::size_t pos) const {
    auto& memo = s.memo();
    const void* id = p_.get();
    if (auto it = memo.find({id, pos}); it != memo.end()) return std::static_pointer_cast<ParensEntry>(it->second);
    std::vector<std::size_t> chain{pos};
    for (std::size_t j = pos; puncAt(s, j, "(") && !memo.contains({id, j + 1});) chain.push_back(++j);
    std::shared_ptr<ParensEntry> entry;
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
      entry = std::make_shared<ParensEntry>(p_, ops_);
      if (!s.stackExhausted()) p_.get()->runInto(s, 0, *c, entry->results.get());
      if (puncAt(s, *c, "(")) {
        auto it = memo.find({id, *c + 1});
        if (it != memo.end()) {
          auto inner = std::static_pointer_cast<ParensEntry>(it->second);
          const std::size_t n = inner->results.size();
          for (std::size_t i = 0; i < n; ++i) {
            const std::size_t q = inner->results.position(i);
            if (puncAt(s, q, ")")) ops_->append(entry->results.get(), inner->results.get(), i, q + 1, false);
          }
        }
      }
      memo[{id, *c}] = entry;
    }
    return entry;
  }

  ReadHandle p_;
  const ResultOps* ops_;
};

class ChoiceNode final : public ReadNodeBase {
 public:
  explicit ChoiceNode(std::vector<ReadHandle> ps) : ps_(std::move(ps)) {}
  void runInto(ReadState& s, int d, std::size_t pos, void* out) const override { runArranged(this, s, d, pos, out); }

  std::vector<ReadHandle> ps_;
};

// "[a, b, c]": breadth first over the number of elements. Each state is a chain of elements
// (a link to the last one) and the position after them; the lists are built at the end, from
// the chains, moving the elements when there is one list.
class ListFormNode final : public ReadNodeBase {
 public:
  ListFormNode(ReadHandle elem, const ResultOps* ops, const ListOps* lops) : elem_(std::move(elem)), ops_(ops), lops_(lops) {}
  void runInto(ReadState& s, int, std::size_t pos, void* out) const override {
    if (!puncAt(s, pos, "[")) return;
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    struct Link {
      std::size_t parent;  // the link of the element before, or none
      std::size_t batch;   // the run whose parse this element is
      std::size_t index;   // the parse's index in that run
    };
    std::vector<Results> batches;
    std::vector<Link> links;
    std::vector<std::pair<std::size_t, std::size_t>> lists;  // (last link or none, end position)
    // Each state: the last element's link and the position after it.
    std::vector<std::pair<std::size_t, std::size_t>> states{{none, pos + 1}}, next;
    bool started = false;
    while (!states.empty()) {
      next.clear();
      for (const auto& [link, q] : states) {
        if (puncAt(s, q, "]")) {
          lists.emplace_back(link, q + 1);
          // After an element only "," continues.
          if (started) continue;
        }
        std::size_t at = q;
        if (started) {
          if (!puncAt(s, q, ",")) continue;
          at = q + 1;
        }
        Results r(ops_);
        elem_.get()->runInto(s, 0, at, r.get());
        const std::size_t n = r.size();
        if (n == 0) continue;
        const std::size_t b = batches.size();
        for (std::size_t i = 0; i < n; ++i) {
          links.push_back({link, b, i});
          next.emplace_back(links.size() - 1, r.position(i));
        }
        batches.push_back(std::move(r));
      }
      std::swap(states, next);
      started = true;
    }
    const bool move = lists.size() == 1;
    std::vector<std::size_t> chain;
    for (const auto& [last, end] : lists) {
      chain.clear();
      for (std::size_t l = last; l != none; l = links[l].parent) chain.push_back(l);
      void* list = lops_->emplace(out, end, chain.size());
      for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        lops_->push(list, batches[links[*c].batch].get(), links[*c].index, move);
    }
  }

 private:
  ReadHandle elem_;
  const ResultOps* ops_;
  const ListOps* lops_;
};

class LazyNode final : public ReadNodeBase {
 public:
  explicit LazyNode(const ReadHandle& (*target)()) : target_(target) {}
  void runInto(ReadState& s, int d, std::size_t pos, void* out) const override {
    if (s.stackExhausted()) return;
    target_().get()->runInto(s, d, pos, out);
  }

 private:
  const ReadHandle& (*target_)();
};

// The arranging nodes, told apart by their dynamic type (every one is final; a comparison of
// type identities of classes local to this file is one of addresses, unlike a cast's search).
enum class Arranging : std::uint8_t { Alt, OrElse, Choice, Prec, Other };
Arranging arrangingOf(const ReadNodeBase* n) noexcept {
  const std::type_info& t = typeid(*n);
  if (t == typeid(AltNode)) return Arranging::Alt;
  if (t == typeid(OrElseNode)) return Arranging::OrElse;
  if (t == typeid(ChoiceNode)) return Arranging::Choice;
  if (t == typeid(PrecNode) || t == typeid(StepNode) || t == typeid(ResetNode)) return Arranging::Prec;
  return Arranging::Other;
}

// Run: run n at (d, pos) into out. Follow: n's first has put its parses into `from`; make n's
// parses of them into out. OrElse: run n's second side unless out has grown past `size`. Drop:
// the parser a bind gave (held in `keep`) has run.
enum class Task : std::uint8_t { Run, Follow, OrElse, Drop };
struct Work {
  Task task;
  const ReadNodeBase* n;
  int d;
  std::size_t pos;  // Run, OrElse: where; Follow: unused
  void* out;
  std::optional<Results> from;  // Follow: the parses of the step's first
  std::size_t before = 0;       // OrElse: how many parses out held before the first side ran
  ReadHandle keep{};            // Drop: the parser a bind gave, kept while it runs
};
// The tasks of the runs on this thread, one stack for all of them: a run nested in another's
// task (a lexeme's, a list's, a user's run function) works above the tasks of the run it is in,
// so that no run allocates a stack of its own. A run leaves the stack as it found it, also when
// a parser throws; the outermost gives a large stack's memory back when it is over.
class TaskStack {
 public:
  explicit TaskStack(std::vector<Work>& t) noexcept : t_(t), base_(t.size()) {}
  TaskStack(const TaskStack&) = delete;
  TaskStack& operator=(const TaskStack&) = delete;
  ~TaskStack() {
    while (t_.size() > base_) t_.pop_back();
    if (base_ == 0 && t_.capacity() > kept) std::vector<Work>().swap(t_);
  }
  bool done() const noexcept { return t_.size() == base_; }

 private:
  static constexpr std::size_t kept = 256;
  std::vector<Work>& t_;
  std::size_t base_;
};
std::vector<Work>& threadTasks() noexcept {
  thread_local std::vector<Work> tasks;
  return tasks;
}

void runArranged(const ReadNodeBase* root, ReadState& s, int d, std::size_t pos, void* out) {
  std::vector<Work>& todo = threadTasks();
  const TaskStack mine(todo);
  todo.push_back(Work{Task::Run, root, d, pos, out, std::nullopt});
  while (!mine.done()) {
    Work w = std::move(todo.back());
    todo.pop_back();
    if (w.task == Task::Drop) continue;
    if (w.task == Task::OrElse) {
      const auto* o = static_cast<const OrElseNode*>(w.n);
      if (o->ops_->size(w.out) != w.before) continue;
      todo.push_back(Work{Task::Run, o->q_.get(), w.d, w.pos, w.out, std::nullopt});
      continue;
    }
    if (w.task == Task::Follow) {
      const auto* step = static_cast<const ReadSpineNode*>(w.n);
      Results& from = *w.from;
      const std::size_t n = from.size();
      if (n == 0) continue;
      if (typeid(*step) == typeid(ThenNode)) {
        // q from where each parse stopped, in order.
        const auto* t = static_cast<const ThenNode*>(step);
        for (std::size_t i = n; i-- > 0;) todo.push_back(Work{Task::Run, t->q_.get(), w.d, from.position(i), w.out, std::nullopt});
      } else if (step->binds()) {
        // The parser each parse gives, from where it stopped, in order: tasks of this loop, so
        // binds whose functions bind again (to any depth) nest no call.
        std::vector<ReadHandle> nexts;
        nexts.reserve(n);
        for (std::size_t i = 0; i < n; ++i) nexts.push_back(step->next(from.get(), i));
        for (std::size_t i = n; i-- > 0;) {
          const ReadNodeBase* q = nexts[i].get();
          todo.push_back(Work{Task::Drop, nullptr, 0, 0, nullptr, std::nullopt, 0, std::move(nexts[i])});
          todo.push_back(Work{Task::Run, q, w.d, from.position(i), w.out, std::nullopt});
        }
      } else {
        step->follow(s, w.d, from.get(), w.out);
      }
      continue;
    }
    const ReadNodeBase* n = w.n;
    if (const ReadSpineNode* step = n->asSpine()) {
      Results from(step->firstOps_);
      void* into = from.get();
      todo.push_back(Work{Task::Follow, step, w.d, 0, w.out, std::move(from)});
      todo.push_back(Work{Task::Run, step->first_.get(), w.d, w.pos, into, std::nullopt});
      continue;
    }
    switch (arrangingOf(n)) {
      case Arranging::Alt: {
        const auto* a = static_cast<const AltNode*>(n);
        todo.push_back(Work{Task::Run, a->q_.get(), w.d, w.pos, w.out, std::nullopt});
        todo.push_back(Work{Task::Run, a->p_.get(), w.d, w.pos, w.out, std::nullopt});
        break;
      }
      case Arranging::OrElse: {
        // orElse is associative: the first side of a tree of them that has parses.
        const auto* o = static_cast<const OrElseNode*>(n);
        todo.push_back(Work{Task::OrElse, o, w.d, w.pos, w.out, std::nullopt, o->ops_->size(w.out)});
        todo.push_back(Work{Task::Run, o->p_.get(), w.d, w.pos, w.out, std::nullopt});
        break;
      }
      case Arranging::Choice: {
        const auto* c = static_cast<const ChoiceNode*>(n);
        for (std::size_t i = c->ps_.size(); i-- > 0;) todo.push_back(Work{Task::Run, c->ps_[i].get(), w.d, w.pos, w.out, std::nullopt});
        break;
      }
      case Arranging::Prec: {
        const auto* p = static_cast<const PrecAdjustNode*>(n);
        int e = w.d;
        if (p->adjust(e)) todo.push_back(Work{Task::Run, p->p_.get(), e, w.pos, w.out, std::nullopt});
        break;
      }
      case Arranging::Other: n->runInto(s, w.d, w.pos, w.out); break;
    }
  }
}

}  // namespace

// The steps beneath this one, down to the parser that is not a step, run from the bottom up:
// each step's parses made from all of the parses before it.
void ReadSpineNode::runInto(ReadState& s, int d, std::size_t pos, void* out) const { runArranged(this, s, d, pos, out); }

const ReadNodeBase* failNode() { return new FailNode(); }
const ReadNodeBase* altNode(ReadHandle p, ReadHandle q) { return new AltNode(std::move(p), std::move(q)); }
const ReadNodeBase* orElseNode(ReadHandle p, ReadHandle q, const ResultOps* ops) {
  return new OrElseNode(std::move(p), std::move(q), ops);
}
const ReadNodeBase* thenNode(ReadHandle p, const ResultOps* pOps, ReadHandle q, const ResultOps* qOps) {
  return new ThenNode(std::move(p), pOps, std::move(q), qOps);
}
const ReadNodeBase* precNode(int n, ReadHandle p) { return new PrecNode(n, std::move(p)); }
const ReadNodeBase* stepNode(ReadHandle p) { return new StepNode(std::move(p)); }
const ReadNodeBase* resetNode(ReadHandle p) { return new ResetNode(std::move(p)); }
const ReadNodeBase* parensNode(ReadHandle p, const ResultOps* ops) { return new ParensNode(std::move(p), ops); }
const ReadNodeBase* parenNode(ReadHandle p, const ResultOps* ops) { return new ParenNode(std::move(p), ops); }
const ReadNodeBase* choiceNode(std::vector<ReadHandle> ps) { return new ChoiceNode(std::move(ps)); }
const ReadNodeBase* listNode(ReadHandle elem, const ResultOps* ops, const ListOps* lops) {
  return new ListFormNode(std::move(elem), ops, lops);
}
const ReadNodeBase* lazyNode(const ReadHandle& (*target)()) { return new LazyNode(target); }

}  // namespace detail

namespace detail {

SequenceBuild::~SequenceBuild() = default;

namespace {

class SequenceNode final : public ReadNodeBase {
 public:
  SequenceNode(std::vector<SequenceItem> items, std::vector<std::string> after, std::unique_ptr<const SequenceBuild> build)
      : items_(std::move(items)), after_(std::move(after)), build_(std::move(build)) {}
  void runInto(ReadState& s, int, std::size_t pos, void* out) const override {
    std::vector<SequenceValue> values(items_.size());
    next(s, 0, pos, values, true, out);
  }

 private:
  static std::optional<std::size_t> texts(ReadState& s, std::size_t pos, const std::vector<std::string>& ts) {
    std::optional<std::size_t> q = pos;
    for (const auto& t : ts) {
      q = expectTextAt(s, *q, t);
      if (!q) break;
    }
    return q;
  }
  // Item i and those after it from pos (recursion as deep as the number of items).
  void next(ReadState& s, std::size_t i, std::size_t pos, std::vector<SequenceValue>& values, bool unique,
            void* out) const {
    if (i == items_.size()) {
      if (const std::optional<std::size_t> end = texts(s, pos, after_)) build_->build(out, values.data(), *end, unique);
      return;
    }
    const SequenceItem& item = items_[i];
    const std::optional<std::size_t> start = texts(s, pos, item.before);
    if (!start) return;
    Results r(item.ops);
    item.parser.get()->runInto(s, item.prec, *start, r.get());
    const std::size_t n = r.size();
    const bool u = unique && n == 1;
    for (std::size_t k = 0; k < n; ++k) {
      values[i] = SequenceValue{r.get(), k};
      next(s, i + 1, r.position(k), values, u, out);
    }
  }

  std::vector<SequenceItem> items_;
  std::vector<std::string> after_;
  std::unique_ptr<const SequenceBuild> build_;
};

}  // namespace

const ReadNodeBase* sequenceNode(std::vector<SequenceItem> items, std::vector<std::string> after, const SequenceBuild* build) {
  std::unique_ptr<const SequenceBuild> owned(build);
  return new SequenceNode(std::move(items), std::move(after), std::move(owned));
}

}  // namespace detail

// ---- Running a parser over the whole input ---------------------------------------------------

namespace detail {

std::ptrdiff_t runWhole(std::string_view s, const ReadHandle& p, const ResultOps* ops, void* results) {
  ReadState st(s);
  p.get()->runInto(st, 0, 0, results);
  std::ptrdiff_t found = wholeNoParse;
  const std::size_t n = ops->size(results);
  for (std::size_t i = 0; i < n; ++i) {
    const Lexeme* l = st.lexemeAt(ops->position(results, i));
    if (l == nullptr || l->kind != Lexeme::Kind::EndOfInput) continue;
    if (found != wholeNoParse) return wholeAmbiguous;
    found = static_cast<std::ptrdiff_t>(i);
  }
  return found;
}

std::string wholeFailure(std::ptrdiff_t code) {
  return code == wholeAmbiguous ? "Prelude.read: ambiguous parse" : "Prelude.read: no parse";
}

void failWhole(std::ptrdiff_t code) { fatal(wholeFailure(code)); }

}  // namespace detail

// ---- Lexeme parsers ------------------------------------------------------------------------

ReadPrec<Lexeme> lexP() {
  return ReadPrec<Lexeme>([](ReadState& s, int, std::size_t pos) {
    ReadResults<Lexeme> out;
    if (const Lexeme* l = s.lexemeAt(pos)) out.emplace_back(*l, pos + 1);
    return out;
  });
}

ReadPrec<Unit> expectP(Lexeme::Kind kind, std::string text) {
  return ReadPrec<Unit>([kind, text = std::move(text)](ReadState& s, int, std::size_t pos) {
    ReadResults<Unit> out;
    const Lexeme* l = s.lexemeAt(pos);
    if (l != nullptr && l->is(kind, text)) out.emplace_back(Unit{}, pos + 1);
    return out;
  });
}
ReadPrec<Unit> expectPunc(std::string text) { return expectP(Lexeme::Kind::Punc, std::move(text)); }
ReadPrec<Unit> expectIdent(std::string text) { return expectP(Lexeme::Kind::Ident, std::move(text)); }
ReadPrec<Unit> expectSymbol(std::string text) { return expectP(Lexeme::Kind::Symbol, std::move(text)); }


// ---- Instances of concrete types ----------------------------------------------------------

ReadPrec<bool> ReadInstance<bool>::readPrec() {
  return parens(detail::lexemeParser<bool>([](const Lexeme& l) -> std::optional<bool> {
    if (l.isIdent("True")) return true;
    if (l.isIdent("False")) return false;
    return std::nullopt;
  }));
}

ReadPrec<Ordering> ReadInstance<Ordering>::readPrec() {
  return parens(detail::lexemeParser<Ordering>([](const Lexeme& l) -> std::optional<Ordering> {
    if (l.isIdent("LT")) return Ordering::LT;
    if (l.isIdent("EQ")) return Ordering::EQ;
    if (l.isIdent("GT")) return Ordering::GT;
    return std::nullopt;
  }));
}

ReadPrec<Unit> ReadInstance<Unit>::readPrec() { return parens(paren(ReadPrec<Unit>::pure(Unit{}))); }

ReadPrec<char32_t> ReadInstance<char32_t>::readPrec() {
  return parens(detail::lexemeParser<char32_t>([](const Lexeme& l) -> std::optional<char32_t> {
    if (l.kind == Lexeme::Kind::Char) return l.ch;
    return std::nullopt;
  }));
}

ReadPrec<std::vector<char32_t>> ReadInstance<char32_t>::readListPrec() {
  auto literal = parens(detail::lexemeParser<std::vector<char32_t>>([](const Lexeme& l) -> std::optional<std::vector<char32_t>> {
    if (l.kind == Lexeme::Kind::String) return std::vector<char32_t>(l.str.begin(), l.str.end());
    return std::nullopt;
  }));
  return literal | readListWith(platform::readPrec<char32_t>());
}

ReadPrec<std::u32string> ReadInstance<std::u32string>::readPrec() {
  return platform::readListPrec<char32_t>().fmap([](std::vector<char32_t>&& v) { return std::u32string(v.begin(), v.end()); });
}

ReadPrec<std::string> ReadInstance<std::string>::readPrec() {
  return platform::readListPrec<char32_t>().fmap(
      [](std::vector<char32_t>&& v) { return detail::utf8FromCodePoints(std::u32string_view(v.data(), v.size())); });
}

ReadPrec<Integer> ReadInstance<Integer>::readPrec() { return readNumber<Integer>(&detail::integerFromLexeme); }

ReadPrec<Natural> ReadInstance<Natural>::readPrec() { return readNumber<Natural>(&detail::naturalFromLexeme); }

ReadPrec<ByteString> ReadInstance<ByteString>::readPrec() {
  return platform::readListPrec<char32_t>().fmap([](std::vector<char32_t>&& cs) {
    std::vector<std::uint8_t> bytes(cs.size());
    for (std::size_t i = 0; i < cs.size(); ++i) bytes[i] = static_cast<std::uint8_t>(cs[i]);
    return ByteString::fromVector(std::move(bytes));
  });
}

ReadPrec<LazyByteString> ReadInstance<LazyByteString>::readPrec() {
  return platform::readPrec<ByteString>().fmap([](ByteString b) { return LazyByteString::fromStrict(std::move(b)); });
}

ReadPrec<ShortByteString> ReadInstance<ShortByteString>::readPrec() {
  return platform::readPrec<ByteString>().fmap([](ByteString b) { return ShortByteString::fromByteString(b); });
}

ReadPrec<Text> ReadInstance<Text>::readPrec() {
  return platform::readPrec<std::string>().fmap([](std::string s) { return Text::unsafeFromUtf8(s); });
}

ReadPrec<LazyText> ReadInstance<LazyText>::readPrec() {
  return platform::readPrec<Text>().fmap([](Text t) { return LazyText::fromStrict(std::move(t)); });
}

namespace detail {
template <class T>
ReadPrec<T> readIntegralPrec() {
  return readNumber<T>(&integralFromLexeme<T>);
}
template <class T>
ReadPrec<T> readFloatingPrec() {
  return readNumber<T>(&floatFromLexeme<T>);
}
#define PLATFORM_READ_INSTANTIATE(F, T) template ReadPrec<T> F<T>();
PLATFORM_READ_NUMBERS(PLATFORM_READ_INSTANTIATE)
#undef PLATFORM_READ_INSTANTIATE
}  // namespace detail

#define PLATFORM_READ_INSTANTIATE(T)              \
  template const ReadPrec<T>& readPrec<T>();       \
  template const ReadPrec<std::vector<T>>& readListPrec<T>();
PLATFORM_READ_STANDARD(PLATFORM_READ_INSTANTIATE)
#undef PLATFORM_READ_INSTANTIATE

}  // namespace platform
