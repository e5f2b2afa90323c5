#pragma once
// Internal constants of the datatype reflection library that its callers may need.
#include <Platform/Reflect/Syntax.hpp>

namespace language::lumo::vexil::datatype::internal {

// The name of the built-in equality-constraint constructor; its base text is "~".
const platform::reflect::Name& eqTypeName();

}  // namespace language::lumo::vexil::datatype::internal
