#pragma once
// Helpers for the split tests: pieces of every input kind as UTF-8 strings or vectors.
#include <string>
#include <string_view>
#include <vector>

#include "Data/List/Split.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Text.hpp"
#include "Platform/Utf8.hpp"

namespace splittest {

using platform::LazyList;
using Strings = std::vector<std::string>;

inline std::u32string decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) out.push_back(platform::decodeUtf8At(s, i));
  return out;
}
template <class R>
std::string encode(const R& cps) {
  std::string out;
  for (char32_t c : cps) platform::appendUtf8(out, c);
  return out;
}
inline LazyList<char32_t> lazyText(std::string_view s) { return LazyList<char32_t>::fromRange(decode(s)); }

// The pieces as UTF-8 strings, whatever their type.
template <class Pieces>
Strings strs(const Pieces& ps) {
  Strings out;
  for (const auto& p : ps) {
    if constexpr (std::is_convertible_v<decltype(p), std::string_view>) out.emplace_back(std::string_view(p));
    else if constexpr (std::is_same_v<std::remove_cvref_t<decltype(p)>, platform::Text>) out.push_back(p.toString());
    else out.push_back(encode(p));
  }
  return out;
}

template <class T, class Pieces>
std::vector<std::vector<T>> vecs(const Pieces& ps) {
  std::vector<std::vector<T>> out;
  for (const auto& p : ps) out.emplace_back(p.begin(), p.end());
  return out;
}

}  // namespace splittest
