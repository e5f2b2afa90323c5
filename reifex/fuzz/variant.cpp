// Reads arbitrary text as a DatatypeVariant and as a list of them.
#include <Language/Lumo/Vexil/Datatype.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace d = language::lumo::vexil::datatype;
  std::string_view s(reinterpret_cast<const char*>(data), size);
  for (auto& [v, rest] : d::readsPrecDatatypeVariant(0, s)) {
    if (rest.size() > s.size()) __builtin_trap();
    if (!d::readMaybeDatatypeVariant(d::show(v))) __builtin_trap();
  }
  d::readListDatatypeVariant(s);
  d::readMaybeDatatypeVariant(s);
  return 0;
}
