#pragma once
// Singleton witnesses of type-level characters, naturals and symbols: SChar<'x'>, SNat<3>,
// SSymbol<"name">, each a type with exactly one value, which carries its index as `value`.
// Their equality and order are provided by strayset (Data/Orphans.hpp).
#include "Platform/Cxx20.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

template <char32_t C> struct SChar { static constexpr char32_t value = C; };
template <std::uint64_t N> struct SNat { static constexpr std::uint64_t value = N; };

// A text usable as a template argument (the index of SSymbol).
template <std::size_t N>
struct SymbolText {
  char chars[N]{};
  constexpr SymbolText(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
  constexpr std::string_view view() const { return std::string_view(chars, N - 1); }
};
template <SymbolText S> struct SSymbol { static constexpr std::string_view value = S.view(); };

}  // namespace platform
