#pragma once
// The text and call stack of the fatal error an action raises.
#include <string>

#include "Platform/Error.hpp"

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
