/*
 * Raises the library's internal failure, putting a fixed prefix before the caller's text.
 */
#include "Data/Zipmesh/Internal.hpp"

#include <string>

#include "Platform/Error.hpp"

namespace data::zipmesh {

void oops(std::string_view what) { platform::fatal(std::string("Data.Align: internal error: ") + std::string(what)); }

}  // namespace data::zipmesh
