// The reply parsers on arbitrary bytes: at most one reading, whose rest is a suffix of the
// input, and a cursor reply that is accepted must start with ESC "[".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "System/Console/ANSI/Unix.hpp"

namespace u = system_::console::ansi::unix_;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  auto check = [&](const auto& readings) {
    if (readings.size() > 1) __builtin_trap();
    for (const auto& r : readings) {
      if (r.second.size() > s.size() || r.second.data() + r.second.size() != s.data() + s.size()) __builtin_trap();
    }
  };
  auto pos = u::cursorPosition(s);
  check(pos);
  if (!pos.empty() && s.substr(0, 2) != "\x1b[") __builtin_trap();
  check(u::layerColor(system_::console::ansi::types::ConsoleLayer::Foreground, s));
  check(u::layerColor(system_::console::ansi::types::ConsoleLayer::Background, s));
  return 0;
}
