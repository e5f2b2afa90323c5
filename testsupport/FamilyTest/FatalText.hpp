#pragma once
// The message of the platform::FatalError that a call raises, or `none` when it returns.
// Shared by the test executables of every library.
#include <string>

#include "Platform/Error.hpp"

namespace family_test {

template <class F>
std::string fatalText(F&& f, const char* none = "(no failure)") {
  try {
    f();
  } catch (const platform::FatalError& e) {
    return e.what();
  }
  return none;
}

}  // namespace family_test
