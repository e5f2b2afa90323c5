#pragma once
// The text of the FatalError a call throws, or "no failure" when it returns.
#include <string>

#include <FamilyTest/FatalText.hpp>

namespace primitive_test {

template <class F> std::string failureOf(F&& f) { return family_test::fatalText(f, "no failure"); }

}  // namespace primitive_test
