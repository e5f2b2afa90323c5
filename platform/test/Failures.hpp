#pragma once
// What a failing call reports: the text of the fatal error it raises, or the kind and text of
// its arithmetic exception. Shared by the test files.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Platform/Error.hpp"

#include <FamilyTest/FatalText.hpp>

namespace platform_test {

inline constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

using family_test::fatalText;

// f throws an ArithException of this kind and text.
template <class F>
void expectArith(F&& f, platform::ArithErrorKind kind, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << text;
  } catch (const platform::ArithException& e) {
    EXPECT_EQ(e.kind(), kind);
    EXPECT_STREQ(e.what(), text);
  }
}

}  // namespace platform_test
