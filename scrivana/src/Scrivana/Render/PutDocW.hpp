#pragma once
// Scrivana.Util, output part: putDocW.
#include <cstdint>

#include "Platform/Handle.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Text.hpp"

namespace scrivana::util {

// Lays `d` out without its annotations with layoutPretty at `width` columns (ribbon fraction
// 1.0) and writes it to standard output. The width is not checked.
template <internal::DocArgument X>
void putDocW(std::int64_t width, const X& d) {
  const internal::LayoutOptions o{internal::PageWidth{internal::AvailablePerLine{width, 1.0}}};
  render::text::renderIO(platform::stdOut(), internal::layoutPretty(o, internal::unAnnotate(d)));
}

}  // namespace scrivana::util
