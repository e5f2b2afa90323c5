#pragma once
// std::function, std::hash and the standard function objects, and `platform::invoke`, without
// the rest of <functional>: since C++17 that header also brings the searchers, and with them
// <unordered_map>, <array> and the algorithms, about a quarter of a small program's parse.
// `platform::invoke` is std::invoke (which only <functional> declares): a callable is called
// directly, a pointer to member through the standard library's own dispatch.
#include "Platform/Cxx20.hpp"

#include <type_traits>
#include <utility>

#if defined(__GLIBCXX__) && __has_include(<bits/std_function.h>) && __has_include(<bits/invoke.h>)
#include <bits/functional_hash.h>
#include <bits/invoke.h>
#include <bits/refwrap.h>
#include <bits/std_function.h>
#include <bits/stl_function.h>
#define PLATFORM_INVOKE_MEMBER ::std::__invoke
#else
#include <functional>
#define PLATFORM_INVOKE_MEMBER ::std::invoke
#endif

namespace platform {
template <class F, class... Args>
constexpr std::invoke_result_t<F, Args...> invoke(F&& f, Args&&... args) noexcept(
    std::is_nothrow_invocable_v<F, Args...>) {
  if constexpr (std::is_member_pointer_v<std::remove_cvref_t<F>>)
    return PLATFORM_INVOKE_MEMBER(std::forward<F>(f), std::forward<Args>(args)...);
  else
    return std::forward<F>(f)(std::forward<Args>(args)...);
}
}  // namespace platform
#undef PLATFORM_INVOKE_MEMBER
