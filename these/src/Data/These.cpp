/*
 * Defines the decoder's bad-tag failure once, outside the templates that call it.
 */
#include "Data/These.hpp"

namespace data::these {

void failInvalidTheseIndex(platform::BinaryGet& g) { g.fail("Invalid These index"); }

}  // namespace data::these
