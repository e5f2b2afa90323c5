/*
 * Short constructors and an exact text form let the value and text tests state a coefficient and
 * exponent as written, with no normalising step in between.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Data/Scientific.hpp"

namespace scitest {

using data::scientific::Scientific;
using platform::Integer;
using platform::Rational;

inline Scientific S(Integer c, std::int64_t e) { return Scientific{std::move(c), e}; }
inline Integer big(const char* s) { return Integer::fromString(s); }
// The representation, for exact comparisons: "c e".
inline std::string rep(const Scientific& s) { return s.coefficient.toString() + " " + std::to_string(s.base10Exponent); }

}  // namespace scitest
