// Reads SGR values, lists of them and enumeration values from arbitrary text; a value read
// back from its own text must be the same value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/Utf8.hpp"
#include "System/Console/ANSI/Types.hpp"

namespace t = system_::console::ansi::types;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view s(reinterpret_cast<const char*>(data), size);
  if (!platform::isValidUtf8(s)) return 0;
  for (int d : {0, 11}) {
    for (auto& [x, rest] : platform::readsPrec<t::SGR>(d, s)) {
      std::string text = platform::show(x);
      auto again = platform::readMaybe<t::SGR>(text);
      bool hasNan = false;
      if (auto* rgb = std::get_if<t::SetRGBColor>(&x))
        hasNan = rgb->color.red != rgb->color.red || rgb->color.green != rgb->color.green ||
                 rgb->color.blue != rgb->color.blue;
      if (!again || (!hasNan && !(*again == x))) __builtin_trap();
      (void)rest;
    }
  }
  (void)platform::readMaybe<std::vector<t::SGR>>(s);
  (void)platform::readMaybe<t::Color>(s);
  (void)platform::readMaybe<t::ConsoleLayer>(s);
  return 0;
}
