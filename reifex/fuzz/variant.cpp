// Reads arbitrary bytes as a DatatypeVariant and as a list of them: text that is not UTF-8
// throws platform::UnicodeException, anything else gives a parse or none.
#include <Language/Lumo/Vexil/Datatype.hpp>
#include <Platform/Error.hpp>
#include <Platform/Utf8.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace d = language::lumo::vexil::datatype;
  std::string_view s(reinterpret_cast<const char*>(data), size);
  const bool text = platform::isValidUtf8(s);
  try {
    for (auto& [v, rest] : d::readsPrecDatatypeVariant(0, s)) {
      if (rest.size() > s.size()) __builtin_trap();
      if (!d::readMaybeDatatypeVariant(d::show(v))) __builtin_trap();
    }
    d::readListDatatypeVariant(s);
    d::readMaybeDatatypeVariant(s);
  } catch (const platform::UnicodeException&) {
    if (text) __builtin_trap();  // only what is not text is refused this way
    return 0;
  }
  if (!text) __builtin_trap();
  return 0;
}
