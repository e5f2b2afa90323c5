#pragma once
// Helpers shared by the layout, render, fuse and stream tests.
#include <cstdint>
#include <string>
#include <vector>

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

namespace scrivana_layout_test {
// Documents whose layout once recursed per line or per level, or took exponential or
// super-quadratic time, at a given size.
struct Shapes {
  // vsep of n group(a + softline + b).
  static Doc<> groupedLines(int n) {
    return vsep(std::vector<Doc<>>(static_cast<std::size_t>(n), group(Doc<>::Char('a') + softline + Doc<>::Char('b'))));
  }
  // hcat of n softline.
  static Doc<> softlines(int n) { return hcat(std::vector<Doc<>>(static_cast<std::size_t>(n), softline)); }
  // x + nest(200, hcat(n group(line))).
  static Doc<> deepBreaks(int n) {
    return Doc<>::Char('x') + nest(200, hcat(std::vector<Doc<>>(static_cast<std::size_t>(n), group(line))));
  }
  // nest(1, group(d + softline)) nested n deep.
  static Doc<> nestedGroups(int n) {
    Doc<> d = Doc<>::Char('d');
    for (int i = 0; i < n; ++i) d = nest(1, group(d + softline));
    return d;
  }
  // group(d + nest(2, line + y)) nested n deep (left-nested).
  static Doc<> leftNestedGroups(int n) {
    Doc<> d = Doc<>::Char('d');
    for (int i = 0; i < n; ++i) d = group(d + nest(2, line + Doc<>::Char('y')));
    return d;
  }
  // group(align(y + line + d)) nested n deep, after a prefix "ab" (right-nested).
  static Doc<> nestedAlignedGroups(int n) {
    Doc<> d = Doc<>::Char('d');
    for (int i = 0; i < n; ++i) d = group(align(Doc<>::Char('y') + line + d));
    return Doc<>("ab") + d;
  }
  // The same through a column function of the caller's: group(column(k -> y + line + d)).
  static Doc<> nestedColumnGroups(int n) {
    Doc<> d = Doc<>::Char('d');
    for (int i = 0; i < n; ++i) d = group(column([d](std::int64_t) { return Doc<>::Char('y') + line + d; }));
    return Doc<>("ab") + d;
  }
  // align nested n deep around two lines.
  static Doc<> nestedAligns(int n) {
    Doc<> d = Doc<>::Char('x') + hardline + Doc<>::Char('y');
    for (int i = 0; i < n; ++i) d = align(d);
    return d;
  }
};
}  // namespace scrivana_layout_test
