#pragma once
// The text of the platform::FatalError that f throws, or "(no failure)".
#include <FamilyTest/FatalText.hpp>

using family_test::fatalText;
