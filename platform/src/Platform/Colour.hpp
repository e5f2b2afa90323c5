#pragma once
// Colours: the RGB colour value `Colour` (three single-precision sRGB-encoded components,
// nominally 0 to 1) and the plain three-component record `RGB<T>`.
//
// Colour
// - equality compares red, green and blue in that order, each by IEEE equality (a NaN
//   component makes a colour unequal to itself; -0.0 equals 0.0);
// - text form "Colour r g b", each component by the float text form at precedence 11, the
//   whole in parentheses at precedence 11 and above; reading accepts that form (optionally
//   parenthesised) with any float literal for a component;
// - toSRGB24: each component clamped to [0, 1] and scaled to 0..255, rounded to nearest (ties
//   to even); NaN becomes 0.
//
// RGB<T>: an aggregate {red, green, blue} with field-wise equality; its text form is the record
// form "RGB {red = r, green = g, blue = b}".
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>

#include "Platform/Read.hpp"
#include "Platform/Show.hpp"

namespace platform {

struct Colour {
  float red = 0;
  float green = 0;
  float blue = 0;
  friend bool operator==(const Colour& a, const Colour& b) noexcept {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }
};

// A colour from sRGB-encoded components (0 to 1).
inline Colour sRGB(float r, float g, float b) noexcept { return Colour{r, g, b}; }
// A colour from 8-bit sRGB components.
inline Colour sRGB24(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept {
  return Colour{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

template <class T>
struct RGB {
  T red{};
  T green{};
  T blue{};
  friend bool operator==(const RGB&, const RGB&) = default;
};

namespace detail {
inline std::uint8_t colourChannel8(float c) noexcept {
  if (!(c > 0.0f)) return 0;  // NaN, negative and zero
  if (c >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::nearbyint(static_cast<double>(c) * 255.0));
}
}  // namespace detail

// The 8-bit sRGB components of a colour.
inline RGB<std::uint8_t> toSRGB24(const Colour& c) noexcept {
  return {detail::colourChannel8(c.red), detail::colourChannel8(c.green), detail::colourChannel8(c.blue)};
}

template <>
struct ShowInstance<Colour> {
  static void showsPrec(int d, const Colour& c, std::string& out) {
    if (d > appPrec) out.push_back('(');
    out.append("Colour ");
    platform::showsPrec(appPrec1, c.red, out);
    out.push_back(' ');
    platform::showsPrec(appPrec1, c.green, out);
    out.push_back(' ');
    platform::showsPrec(appPrec1, c.blue, out);
    if (d > appPrec) out.push_back(')');
  }
};

template <>
struct ReadInstance<Colour> {
  static ReadPrec<Colour> readPrec() {
    auto comp = step(platform::readPrec<float>());
    return parens(prec(appPrec, expectIdent("Colour").then(comp.bind([comp](float r) {
      return comp.bind([comp, r](float g) {
        return comp.fmap([r, g](float b) { return Colour{r, g, b}; });
      });
    }))));
  }
};

template <Show T>
struct ShowInstance<RGB<T>> {
  static void showsPrec(int d, const RGB<T>& c, std::string& out) {
    if (d >= appPrec1) out.push_back('(');
    out.append("RGB {red = ");
    platform::showsPrec(0, c.red, out);
    out.append(", green = ");
    platform::showsPrec(0, c.green, out);
    out.append(", blue = ");
    platform::showsPrec(0, c.blue, out);
    out.push_back('}');
    if (d >= appPrec1) out.push_back(')');
  }
};

}  // namespace platform
