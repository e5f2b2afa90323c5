// Control.Monad.Primitive: contexts that run primitive state steps. In C++ every such context
// is direct execution, so a step is a callable run once, at once.
#pragma once

#include <utility>

namespace control::monad::primitive {

// primitive: runs the step once and yields its result.
template <class F> decltype(auto) primitive(F&& step) { return std::forward<F>(step)(); }
// primitive_: runs the step, discarding its result.
template <class F> void primitive_(F&& step) { (void)std::forward<F>(step)(); }
// stToPrim / ioToPrim / unsafePrimToPrim and friends are the identity on direct effects.
template <class F> decltype(auto) stToPrim(F&& step) { return std::forward<F>(step)(); }
template <class F> decltype(auto) ioToPrim(F&& step) { return std::forward<F>(step)(); }
// touch: keeps a value alive up to this point (a no-op on values the caller holds).
template <class T> void touch(const T&) noexcept {}
// keepAlive: runs the step while the value is held.
template <class T, class F> decltype(auto) keepAlive(const T& value, F&& step) {
  const T held = value;
  (void)held;
  return std::forward<F>(step)();
}

}  // namespace control::monad::primitive
