#pragma once
// The output values of the caller-decorated renderers (both SimpleDocTree and StackMachine) and
// of the style-stack machine: an empty value and an append. Every platform Monoid qualifies;
// platform::Text and platform::TextBuilder qualify too (appending copies the right operand's
// bytes), since the HTML renderers write into a text builder.
#include <concepts>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Applicative.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Text.hpp"
#include "Platform/TextBuilder.hpp"

namespace scrivana::render::util::output {

template <class W>
concept OutputMonoid = std::same_as<W, platform::TextBuilder> || std::same_as<W, platform::Text> || platform::Monoid<W>;

// The empty output.
template <OutputMonoid W>
W empty() {
  if constexpr (std::same_as<W, platform::TextBuilder> || std::same_as<W, platform::Text>) return W();
  else return platform::mempty<W>();
}

// a followed by b.
template <OutputMonoid W>
W append(W a, const W& b) {
  if constexpr (std::same_as<W, platform::TextBuilder>) {
    a.add(b.toText());
    return a;
  } else if constexpr (std::same_as<W, platform::Text>) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return platform::Text::concat(std::vector<platform::Text>{std::move(a), b});
  } else {
    return platform::mappend(std::move(a), b);
  }
}

// The action of applicative F yielding W: its brand and result type.
template <class FW>
using ActionBrand = platform::Brand1<FW>;
template <class FW>
using ActionResult = platform::ElementType<FW>;

// Combines two actions, effects of `a` first, results appended.
template <class FW>
FW appendA(const FW& a, const FW& b) {
  using W = ActionResult<FW>;
  return platform::liftA2([](const W& x, const W& y) { return append<W>(x, y); }, a, b);
}
// The action yielding the empty output.
template <class FW>
FW emptyA() {
  return platform::pure<ActionBrand<FW>>(empty<ActionResult<FW>>());
}

}  // namespace scrivana::render::util::output
