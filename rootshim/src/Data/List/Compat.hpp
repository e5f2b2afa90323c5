#pragma once
// Data.List.Compat: `!?` (atMaybe) and unsnoc over lists.
//
//   data::list::compat::atMaybe(std::vector<int>{1, 2, 3}, 1)   // 2
//   data::list::compat::unsnoc(std::vector<int>{1, 2, 3})       // ({1, 2}, 3)
#include "Platform/Cxx20.hpp"

#include <cstdint>
#include <iterator>
#include <optional>
#include <ranges>
#include <utility>
#include <vector>

namespace data::list::compat {

// `!?`: the element at position n (from 0), nothing for a negative n (the list is not
// examined) or one past its end. Walks only as far as n, so an unbounded range is fine.
inline constexpr struct AtMaybeFn {
  template <std::ranges::input_range R>
  auto operator()(R&& xs, std::int64_t n) const -> std::optional<std::ranges::range_value_t<R>> {
    if (n < 0) return std::nullopt;
    for (auto&& x : xs) {
      if (n == 0) return x;
      --n;
    }
    return std::nullopt;
  }
} atMaybe{};

// Nothing for the empty list, else all elements but the last and the last.
inline constexpr struct UnsnocFn {
  template <std::ranges::input_range R>
  auto operator()(R&& xs) const
      -> std::optional<std::pair<std::vector<std::ranges::range_value_t<R>>, std::ranges::range_value_t<R>>> {
    std::vector<std::ranges::range_value_t<R>> init;
    for (auto&& x : xs) init.push_back(x);
    if (init.empty()) return std::nullopt;
    auto last = std::move(init.back());
    init.pop_back();
    return std::pair(std::move(init), std::move(last));
  }
} unsnoc{};

}  // namespace data::list::compat
