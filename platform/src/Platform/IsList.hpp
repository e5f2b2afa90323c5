#pragma once
// The list-literal class: a type built from, and turned back into, a list of its items.
//
// An instance specialises IsListInstance<T> with `using Item = ...;`,
// `static T fromList(std::vector<Item>)` and `static std::vector<Item> toList(const T&)`, and
// optionally `static T fromListN(std::int64_t n, std::vector<Item>)` (n is the length, a hint).
//
// platform::fromList<T>({...}) builds a value; the class's toList is platform::islist::toList
// (platform::toList is Foldable's, which lists a structure's elements instead).
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Error.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/NonEmpty.hpp"

namespace platform {

template <class T> struct IsListInstance : NoInstance {};

template <class T>
concept IsList = HasInstance<IsListInstance<T>> && requires(std::vector<typename IsListInstance<T>::Item> xs, const T& t) {
  { IsListInstance<T>::fromList(std::move(xs)) } -> std::convertible_to<T>;
  { IsListInstance<T>::toList(t) } -> std::convertible_to<std::vector<typename IsListInstance<T>::Item>>;
};

template <IsList T> using ItemOf = typename IsListInstance<T>::Item;

template <IsList T>
T fromList(std::vector<ItemOf<T>> xs) {
  return IsListInstance<T>::fromList(std::move(xs));
}
template <IsList T>
T fromListN(std::int64_t n, std::vector<ItemOf<T>> xs) {
  if constexpr (requires { IsListInstance<T>::fromListN(n, std::move(xs)); }) return IsListInstance<T>::fromListN(n, std::move(xs));
  else return IsListInstance<T>::fromList(std::move(xs));
}

namespace islist {
struct ToListFn {
  template <IsList T> std::vector<ItemOf<T>> operator()(const T& t) const { return IsListInstance<T>::toList(t); }
};
inline constexpr ToListFn toList{};
}  // namespace islist

// ---- Instances ------------------------------------------------------------------------------
template <class A, class Al>
struct IsListInstance<std::vector<A, Al>> {
  using Item = A;
  static std::vector<A, Al> fromList(std::vector<A> xs) {
    if constexpr (std::same_as<Al, std::allocator<A>>) return xs;
    else return std::vector<A, Al>(std::make_move_iterator(xs.begin()), std::make_move_iterator(xs.end()));
  }
  static std::vector<A> toList(const std::vector<A, Al>& xs) { return std::vector<A>(xs.begin(), xs.end()); }
};
// NonEmpty: the empty list fails with "NonEmpty.fromList: empty list".
template <class A>
struct IsListInstance<NonEmpty<A>> {
  using Item = A;
  static NonEmpty<A> fromList(std::vector<A> xs) { return NonEmpty<A>::fromList(std::move(xs)); }
  static std::vector<A> toList(const NonEmpty<A>& xs) { return xs.toVector(); }
};
template <class A>
struct IsListInstance<LazyList<A>> {
  using Item = A;
  static LazyList<A> fromList(std::vector<A> xs) { return LazyList<A>::fromRange(std::move(xs)); }
  static std::vector<A> toList(const LazyList<A>& xs) { return xs.toVector(); }
};
template <>
struct IsListInstance<std::u32string> {
  using Item = char32_t;
  static std::u32string fromList(std::vector<char32_t> xs) { return std::u32string(xs.begin(), xs.end()); }
  static std::vector<char32_t> toList(const std::u32string& s) { return std::vector<char32_t>(s.begin(), s.end()); }
};

namespace detail {
// UTF-8 for the std::string instance: invalid input throws UnicodeException; a surrogate or a
// value above U+10FFFF is written as U+FFFD.
inline void islistAppendUtf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
inline std::vector<char32_t> islistDecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t c;
    char32_t lo;
    if (b0 < 0x80) { out.push_back(b0); ++i; continue; }
    if (b0 >= 0xC2 && b0 <= 0xDF) { n = 2; c = b0 & 0x1F; lo = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { n = 3; c = b0 & 0x0F; lo = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { n = 4; c = b0 & 0x07; lo = 0x10000; }
    else throw UnicodeException(i, b0);
    if (s.size() - i < n) throw UnicodeException(i, b0);
    for (std::size_t k = 1; k < n; ++k) {
      auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) throw UnicodeException(i, b0);
      c = (c << 6) | (b & 0x3F);
    }
    if (c < lo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) throw UnicodeException(i, b0);
    out.push_back(c);
    i += n;
  }
  return out;
}
}  // namespace detail

// std::string is a list of characters in UTF-8: its items are code points.
template <>
struct IsListInstance<std::string> {
  using Item = char32_t;
  static std::string fromList(std::vector<char32_t> xs) {
    std::string out;
    out.reserve(xs.size());
    for (char32_t c : xs) detail::islistAppendUtf8(out, c);
    return out;
  }
  static std::vector<char32_t> toList(const std::string& s) { return detail::islistDecodeUtf8(s); }
};

}  // namespace platform
