// Control.Monad.Primitive: contexts that run primitive state steps. In C++ every such context
// is direct execution: a step (or an action) is a callable with no arguments, run once, at
// once, on the calling thread; the state thread is the calling code itself. So `primitive`
// and `internal` are the identity on steps, and the conversions between contexts run the
// action in place. Nothing here allocates or synchronises except the deferred forms
// (`unsafeInterleave`, `unsafeDupableInterleave`), which return a platform::Lazy.
#pragma once

#include <type_traits>
#include <utility>

#include "Platform/Lazy.hpp"

namespace control::monad::primitive {

namespace detail {
template <class T> struct IsLazy : std::false_type {};
template <class T> struct IsLazy<platform::Lazy<T>> : std::true_type {};
template <class F> using Result = std::invoke_result_t<std::decay_t<F>&>;
}  // namespace detail

// primitive: runs the step once and yields its result.
template <class F> decltype(auto) primitive(F&& step) { return std::forward<F>(step)(); }
// primitive_: runs the step, discarding its result.
template <class F> void primitive_(F&& step) { (void)std::forward<F>(step)(); }
// internal: the step of an action, which is the action itself.
template <class F> std::decay_t<F> internal(F&& action) { return std::forward<F>(action); }

// Conversions between contexts run the action where they stand. The unsafe forms are the same
// code: without state-thread types there is no requirement for them to drop.
template <class F> decltype(auto) primToPrim(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) liftPrim(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) primToIO(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) primToST(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) ioToPrim(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) stToPrim(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) unsafePrimToPrim(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) unsafePrimToST(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) unsafePrimToIO(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) unsafeSTToPrim(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) unsafeIOToPrim(F&& a) { return std::forward<F>(a)(); }
// The inline forms: the action's result as a plain value.
template <class F> decltype(auto) unsafeInlineIO(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) unsafeInlinePrim(F&& a) { return std::forward<F>(a)(); }
template <class F> decltype(auto) unsafeInlineST(F&& a) { return std::forward<F>(a)(); }

// touch / touchUnlifted: keep a value alive up to this point. A value the caller passes is
// alive for the whole call, so there is nothing to do.
template <class T> void touch(const T&) noexcept {}
template <class T> void touchUnlifted(const T&) noexcept {}
// keepAlive / keepAliveUnlifted: runs the action while holding a copy of the value (for a
// shared handle, its storage stays alive until the action returns, whatever the caller drops).
template <class T, class F> decltype(auto) keepAlive(const T& value, F&& action) {
  const T held = value;
  (void)held;
  return std::forward<F>(action)();
}
template <class T, class F> decltype(auto) keepAliveUnlifted(const T& value, F&& action) {
  return keepAlive(value, std::forward<F>(action));
}

// evalPrim: evaluates its argument when the action runs; for a platform::Lazy that forces it
// (an exception of the deferred value is raised here), any other value is returned as it is.
template <class T> std::decay_t<T> evalPrim(T&& value) {
  if constexpr (detail::IsLazy<std::decay_t<T>>::value) (void)value.force();
  return std::forward<T>(value);
}
// noDuplicate: the guard against two threads evaluating one deferred value; platform::Lazy
// already evaluates at most once, so there is nothing to do.
inline void noDuplicate() noexcept {}

// unsafeInterleave / unsafeDupableInterleave: the action's result as a value computed when it
// is first forced (never, if it never is), then shared. platform::Lazy runs the action at most
// once even when two threads force it together, so both forms give that guarantee.
template <class F> platform::Lazy<std::decay_t<detail::Result<F>>> unsafeDupableInterleave(F&& action) {
  return platform::Lazy<std::decay_t<detail::Result<F>>>::defer(std::forward<F>(action));
}
template <class F> platform::Lazy<std::decay_t<detail::Result<F>>> unsafeInterleave(F&& action) {
  return unsafeDupableInterleave(std::forward<F>(action));
}

}  // namespace control::monad::primitive
