#pragma once
#include <gtest/gtest.h>
#include <string>

#include "FamilyTest/SmallStack.hpp"
#include "Platform/Show.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Debug.hpp"

namespace scrivana_test {
// The text form of the diagnostic mirror of a document: the oracle for tree shapes.
template <class A>
std::string dg(const scrivana::internal::Doc<A>& d) {
  return platform::show(scrivana::internal::debug::diag(d));
}

using family_test::onSmallStack;
}  // namespace scrivana_test
