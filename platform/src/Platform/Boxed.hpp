#pragma once
// A value of any type in a box of its own, moved and never copied: what a loop that runs a
// structure of typed steps (a zip of functions, a format's writer, a parser) keeps on its
// explicit stack between the steps, whose types it does not know. Unlike std::any it holds
// values that cannot be copied.
//
//   platform::Boxed b = platform::boxed<int>(7);
//   int x = platform::unbox<int>(b);   // 7, moved out
#include "Platform/Cxx20.hpp"

#include <memory>
#include <utility>

namespace platform {

struct BoxBase {
  virtual ~BoxBase() = default;
};
template <class T>
struct BoxOf final : BoxBase {
  template <class... X>
  explicit BoxOf(X&&... x) : v(std::forward<X>(x)...) {}
  T v;
};
using Boxed = std::unique_ptr<BoxBase>;

template <class T, class... X>
Boxed boxed(X&&... x) {
  return Boxed(new BoxOf<T>(std::forward<X>(x)...));
}
// The value in b (which holds a T).
template <class T>
T& boxedRef(const Boxed& b) noexcept {
  return static_cast<BoxOf<T>&>(*b).v;
}
template <class T>
T unbox(Boxed& b) {
  return std::move(static_cast<BoxOf<T>&>(*b).v);
}

}  // namespace platform
