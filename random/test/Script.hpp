#pragma once
// A handle that replays given words and records which word operation took each one.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <System/Random/Internal.hpp>

namespace rtest {

inline constexpr std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();

struct Script {
  Script(std::initializer_list<std::uint64_t> ws) : words(ws) {}
  std::vector<std::uint64_t> words;
  std::size_t used = 0;
  std::string ops;  // one letter a draw: b(yte) h(alf) w(ord) d(ouble word)

  std::uint64_t take(char op) {
    if (used == words.size()) throw std::runtime_error("script exhausted after " + ops);
    ops.push_back(op);
    return words[used++];
  }
};

// The handle: copies share the script.
struct ScriptGen {
  Script* s;
};

}  // namespace rtest

template <>
struct system_::random::internal::StatefulGenInstance<rtest::ScriptGen> {
  static std::uint8_t uniformWord8(const rtest::ScriptGen& g) { return static_cast<std::uint8_t>(g.s->take('b')); }
  static std::uint16_t uniformWord16(const rtest::ScriptGen& g) { return static_cast<std::uint16_t>(g.s->take('h')); }
  static std::uint32_t uniformWord32(const rtest::ScriptGen& g) { return static_cast<std::uint32_t>(g.s->take('w')); }
  static std::uint64_t uniformWord64(const rtest::ScriptGen& g) { return g.s->take('d'); }
};
