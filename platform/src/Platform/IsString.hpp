#pragma once
// The IsString class: values built from a string literal. fromString<T>(s) gives the T that
// the text s (UTF-8) stands for.
//
// An instance specialises IsStringInstance<T> with `static T fromString(std::string_view s)`.
// Instances: std::string (the text itself, validated), Identity and Const over a string-like type.
//
//   auto s = platform::fromString<platform::Identity<std::string>>("abc");   // Identity "abc"
#include <concepts>
#include <string>
#include <string_view>

#include "Platform/Brand.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Utf8.hpp"

namespace platform {

template <class T> struct IsStringInstance : NoInstance {};

template <class T>
concept IsString = HasInstance<IsStringInstance<T>> && requires(std::string_view s) {
  { IsStringInstance<T>::fromString(s) } -> std::same_as<T>;
};

template <IsString T>
T fromString(std::string_view s) {
  return IsStringInstance<T>::fromString(s);
}

template <> struct IsStringInstance<std::string> {
  // Invalid UTF-8 throws the platform's decoding exception.
  static std::string fromString(std::string_view s) {
    validateUtf8(s);
    return std::string(s);
  }
};
template <IsString A> struct IsStringInstance<Identity<A>> {
  static Identity<A> fromString(std::string_view s) { return {platform::fromString<A>(s)}; }
};
template <IsString A, class B> struct IsStringInstance<Const<A, B>> {
  static Const<A, B> fromString(std::string_view s) { return {platform::fromString<A>(s)}; }
};

}  // namespace platform
