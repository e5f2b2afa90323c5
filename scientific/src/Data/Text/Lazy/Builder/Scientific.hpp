#pragma once
// Data.Text.Lazy.Builder.Scientific: renders a Scientific straight into a text builder: exactly
// the text that formatScientific gives. The result is a deferred rendering, run into a
// TextBuilder (with << or by calling it) as often as wanted.
//
//   platform::TextBuilder b;
//   b << formatScientificBuilder(platform::FPFormat::Fixed, 2, data::scientific::Scientific{12345, -3});
//   // b holds "12.35"
#include <cstdint>
#include <optional>

#include "Data/Scientific.hpp"
#include "Platform/TextBuilder.hpp"
#include "Platform/FPFormat.hpp"

template <>
void data::scientific::detail::Rendering<platform::TextBuilder>::operator()(platform::TextBuilder& out) const;

namespace data::text::lazy::builder::scientific {

// A deferred rendering of one value, run with << or by calling it.
using ScientificBuilder = data::scientific::detail::Rendering<platform::TextBuilder>;

inline ScientificBuilder formatScientificBuilder(platform::FPFormat format, std::optional<std::int64_t> decimals,
                                                 data::scientific::Scientific value) {
  return ScientificBuilder(format, decimals, std::move(value));
}
// The generic form without a decimal count.
inline ScientificBuilder scientificBuilder(data::scientific::Scientific value) {
  return ScientificBuilder(platform::FPFormat::Generic, std::nullopt, std::move(value));
}

}  // namespace data::text::lazy::builder::scientific
