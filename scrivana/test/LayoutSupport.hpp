#pragma once
// Helpers shared by the layout, render, fuse and stream tests.
#include <cstdint>
#include <string>

#include "Platform/Show.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/String.hpp"

namespace scrivana_layout_test {
using namespace scrivana::internal;

inline LayoutOptions opts(std::int64_t w, double r = 1.0) { return LayoutOptions{PageWidth{AvailablePerLine{w, r}}}; }
inline const LayoutOptions unbounded{PageWidth{Unbounded{}}};

// The rendered text of a stream; "<FAIL>" marks where panicUncaughtFail was raised.
template <class A>
std::string text(const SimpleDocStream<A>& s) {
  std::string out;
  try {
    renderShowS(s, out);
  } catch (const platform::FatalError&) {
    out += "<FAIL>";
  }
  return out;
}
template <class A>
std::string prettyAt(std::int64_t w, const Doc<A>& d) {
  return text(layoutPretty(opts(w), d));
}
template <class A>
std::string smart(std::int64_t w, const Doc<A>& d) {
  return text(layoutSmart(opts(w), d));
}
template <class A>
std::string compact(const Doc<A>& d) {
  return text(layoutCompact(d));
}
template <class A>
std::string sh(const SimpleDocStream<A>& s) {
  return platform::show(s);
}
inline Doc<> txt(const char* s) { return Doc<>(s); }
}  // namespace scrivana_layout_test
