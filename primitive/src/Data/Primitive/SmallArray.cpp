/*
 * Holds the non-template parts of the small array module: the fatal error path and the reflection
 * descriptors, each built on its first call and then shared by reference.
 */
#include "Data/Primitive/SmallArray.hpp"

#include <string>

#include "Platform/Error.hpp"

namespace data::primitive::smallarray {

namespace detail {
void Policy::die(const char* op, const char* problem) {
  platform::fatal(std::string("Data.Primitive.SmallArray.") + op + ": " + problem);
}
}  // namespace detail

const platform::DataType& smallArrayDataType() {
  static const platform::DataType dt =
      platform::DataType::algebraic("Data.Primitive.SmallArray.SmallArray", {platform::ConstrSpec{"fromList"}});
  return dt;
}
const platform::Constr& fromListConstr() {
  // Index 1 is the first and sole constructor, the same number gunfold checks for; the call builds
  // the data type first if needed.
  static const platform::Constr c = platform::indexConstr(smallArrayDataType(), 1);
  return c;
}
const platform::DataType& smallMutableArrayDataType() {
  static const platform::DataType dt = platform::DataType::noRep("Data.Primitive.SmallArray.SmallMutableArray");
  return dt;
}

}  // namespace data::primitive::smallarray
