#pragma once
// A lazy element whose forcing fails with the given text.
#include <cstdint>
#include <string>

#include "Platform/Error.hpp"
#include "Platform/Lazy.hpp"

namespace primitive_test {

inline platform::Lazy<std::int64_t> bottom(std::string text) {
  return platform::Lazy<std::int64_t>::defer([text]() -> std::int64_t { platform::fatal(text); });
}

}  // namespace primitive_test
