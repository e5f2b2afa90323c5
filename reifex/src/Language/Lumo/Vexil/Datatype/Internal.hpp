#pragma once
// Internal constants of the datatype reflection library that its callers may need.
#include <cstdint>

#include <Platform/Reflect/Syntax.hpp>

namespace language::lumo::vexil::datatype::internal {

// The name of the built-in equality-constraint constructor; its base text is "~".
const platform::reflect::Name& eqTypeName();

// The work of substitution and unification on this thread so far: the type nodes that
// substitution has visited and the steps unification has taken. Only differences between two
// readings mean anything; they show how work grows with the input.
std::uint64_t substitutionSteps() noexcept;

}  // namespace language::lumo::vexil::datatype::internal
