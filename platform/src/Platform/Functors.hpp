#pragma once
// The small wrappers over type constructors: Identity, Const and Proxy.
#include "Platform/Cxx20.hpp"

#include <compare>
#include <utility>

namespace platform {

template <class A>
struct Identity {
  A runIdentity;
  bool operator==(const Identity&) const = default;
  auto operator<=>(const Identity&) const requires std::three_way_comparable<A> = default;
};
template <class A> Identity(A) -> Identity<A>;

// Const<A, B> holds an A and ignores its second parameter.
template <class A, class B>
struct Const {
  A getConst;
  bool operator==(const Const&) const = default;
  auto operator<=>(const Const&) const requires std::three_way_comparable<A> = default;
};

// Proxy<T>: no value, only a type.
template <class T>
struct Proxy {
  constexpr bool operator==(const Proxy&) const noexcept = default;
  constexpr auto operator<=>(const Proxy&) const noexcept = default;
};

}  // namespace platform
