/*
 * Defines the failure text that unsafeGetVector reports.
 */
#include "Data/Vector/Storable/UnsafeSerialize.hpp"

namespace data::vector::storable::unsafeserialize::detail {

// Being const, it has external linkage only through the header's extern declaration.
const char* const negativeLength = "getBytes: negative length requested";

}  // namespace data::vector::storable::unsafeserialize::detail
