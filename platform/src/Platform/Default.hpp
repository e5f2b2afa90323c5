#pragma once
// The default-value class: a type's default value, `def<T>()`. A type has one when it
// specialises DefaultInstance<T> with `static T def()`, or else when it is default-constructible
// (its value-initialised value: 0, false, empty containers and text, a default-constructed
// struct).
//
//   platform::def<int>();          // 0
//   platform::def<std::string>();  // ""
#include <concepts>

#include "Platform/Brand.hpp"

namespace platform {

template <class T>
struct DefaultInstance : NoInstance {};

template <class T>
concept Default = (HasInstance<DefaultInstance<T>> && requires { { DefaultInstance<T>::def() } -> std::convertible_to<T>; }) ||
                  std::default_initializable<T>;

template <Default T>
T def() {
  if constexpr (HasInstance<DefaultInstance<T>>) return DefaultInstance<T>::def();
  else return T{};
}

}  // namespace platform
