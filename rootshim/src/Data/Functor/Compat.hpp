#pragma once
// Data.Functor.Compat: unzip of a functor of pairs.
//
//   auto [as, bs] = data::functor::compat::unzip(std::vector<std::pair<int, char>>{...});
#include <utility>

#include "Platform/Functor.hpp"

namespace data::functor::compat {

// The functor of first components and the functor of second components (fmap of each
// selector over the container).
inline constexpr struct UnzipFn {
  template <class T>
  auto operator()(const T& xs) const {
    return std::pair(platform::fmap([](const auto& p) { return p.first; }, xs),
                     platform::fmap([](const auto& p) { return p.second; }, xs));
  }
} unzip{};

}  // namespace data::functor::compat
