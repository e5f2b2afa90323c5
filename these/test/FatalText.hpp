#pragma once
// The text of the platform::FatalError that f throws, or "(no failure)".
#include <functional>
#include <string>

#include "Platform/Error.hpp"

inline std::string fatalText(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::FatalError& e) {
    return e.what();
  }
  return "(no failure)";
}
