#pragma once
// FPFormat: the floating-point format selector of text builders that render numbers:
// exponent notation, fixed notation, or the generic choice between the two that each
// renderer defines. Decimal renderers (scientific numbers, JSON printers) take it.
#include "Platform/Cxx20.hpp"


namespace platform {

// Constructors in declaration order.
enum class FPFormat { Exponent, Fixed, Generic };

}  // namespace platform
