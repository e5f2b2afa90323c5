#pragma once
// Data.ByteString.Builder.Scientific: renders a Scientific straight into a byte builder, as
// the ASCII bytes of exactly the text that formatScientific gives. The result is a deferred
// rendering, run into a ByteBuilder (with << or by calling it) as often as wanted.
//
//   platform::ByteBuilder b;
//   b << formatScientificBuilder(platform::FPFormat::Fixed, 2, data::scientific::Scientific{12345, -3});
//   // b holds "12.35"
#include <cstdint>
#include <optional>

#include "Data/Scientific.hpp"
#include "Platform/ByteBuilder.hpp"
#include "Platform/FPFormat.hpp"

template <>
void data::scientific::detail::Rendering<platform::ByteBuilder>::operator()(platform::ByteBuilder& out) const;

namespace data::bytestring::builder::scientific {

// A deferred rendering of one value, run with << or by calling it.
using ScientificBuilder = data::scientific::detail::Rendering<platform::ByteBuilder>;

inline ScientificBuilder formatScientificBuilder(platform::FPFormat format, std::optional<std::int64_t> decimals,
                                                 data::scientific::Scientific value) {
  return ScientificBuilder(format, decimals, std::move(value));
}
// The generic form without a decimal count.
inline ScientificBuilder scientificBuilder(data::scientific::Scientific value) {
  return ScientificBuilder(platform::FPFormat::Generic, std::nullopt, std::move(value));
}

}  // namespace data::bytestring::builder::scientific
