#pragma once
// Test helpers: a path's text, the text and call stack of the fatal error an action raises, and
// the check that the keys a container lists are the keys its lookup accepts.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Data/Key.hpp"

#include "Platform/Error.hpp"

// A path as "[1,0]".
inline std::string showPath(const data::key::Path& p) {
  std::string s = "[";
  for (std::int64_t c : p) s += (s.size() > 1 ? "," : "") + std::to_string(c);
  return s + "]";
}

template <class F>
std::string fatalText(F&& f) {
  try {
    f();
  } catch (const platform::FatalError& e) {
    return e.what();
  }
  return "no failure";
}
template <class F>
platform::CallStack fatalStack(F&& f) {
  try {
    f();
  } catch (const platform::FatalError& e) {
    return e.callStack();
  }
  return {};
}

// Every (key, element) that toKeyedList reports is found by lookup (and index, where given).
template <class T>
void expectConsistent(const T& t) {
  namespace k = data::key;
  for (const auto& [key, v] : k::toKeyedList(t)) {
    EXPECT_EQ(k::lookup(key, t), std::optional(v));
    if constexpr (requires { k::index(t, key); }) {
      EXPECT_EQ(k::index(t, key), v);
    }
  }
}
