// UTF-8 text made into documents (fromString, the string constructor, pretty of strings and of
// lazy text in chunks), then laid out and rendered, over arbitrary bytes.
//
// Checked: the conversion throws UnicodeException, at the first ill-formed sequence, exactly
// when the bytes are not well-formed UTF-8; a document made from text renders as that very
// text (its line feeds become line breaks at indentation 0) with every layout and renderer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../../platform/fuzz/Utf8Check.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Utf8.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Text.hpp"

namespace si = scrivana::internal;
namespace rt = scrivana::render::text;
using fuzzcheck::accepts;

namespace {

void rendersAs(const si::Doc<>& d, std::string_view text, std::size_t width) {
  const si::LayoutOptions narrow{si::AvailablePerLine{static_cast<std::int64_t>(width), 1.0}};
  const si::LayoutOptions unbounded{si::Unbounded{}};
  if (rt::renderStrict(si::layoutPretty(unbounded, d)).utf8() != text) __builtin_trap();
  if (rt::renderLazy(si::layoutPretty(narrow, d)).toString() != text) __builtin_trap();
  if (rt::renderStrict(si::layoutSmart(narrow, d)).utf8() != text) __builtin_trap();
  if (rt::renderStrict(si::layoutCompact(d)).utf8() != text) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t width = data[0] % 40 + 1;  // also where the text is cut into two chunks
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  si::Doc<> fromString, constructed, viaPretty;
  const bool valid = accepts(text, [&] { fromString = si::fromString(text); });
  if (accepts(text, [&] { constructed = si::Doc<>(text); }) != valid) __builtin_trap();
  if (accepts(text, [&] { viaPretty = si::pretty(std::string(text)); }) != valid) __builtin_trap();
  if (!valid) return 0;
  rendersAs(fromString, text, width);
  rendersAs(constructed, text, width);
  rendersAs(viaPretty, text, width);
  // Lazy text in two chunks, when the cut falls between code points.
  const std::string_view head = text.substr(0, width), tail = text.substr(head.size());
  if (platform::isValidUtf8(head) && platform::isValidUtf8(tail)) {
    std::vector<platform::Text> chunks{platform::Text::fromUtf8(head), platform::Text::fromUtf8(tail)};
    rendersAs(si::pretty(platform::LazyText::fromChunks(std::move(chunks))), text, width);
  }
  return 0;
}
