/*
 * Raises the array operations' fatal errors and holds their reflection descriptors, each built on
 * first call and shared by reference afterwards.
 */
#include "Data/Primitive/Array.hpp"

#include <string>

#include "Platform/Error.hpp"

namespace data::primitive::array {

namespace detail {
void Policy::die(const char* op, const char* problem) {
  // The entry is constant, so only the message tells which operation failed.
  platform::CallStack stack =
      platform::CallStack().push({"error", "primitive", "Data.Primitive.Array", "./Data/Primitive/Array", 373, 19, 24});
  platform::fatal(std::string("Data.Primitive.Array.") + op + ": " + problem, std::move(stack));
}
}  // namespace detail

const platform::DataType& arrayDataType() {
  static const platform::DataType dt = platform::DataType::algebraic("Data.Primitive.Array.Array", {platform::ConstrSpec{"fromList"}});
  return dt;
}
const platform::Constr& fromListConstr() {
  // Constructor indexes start at 1, so 1 picks "fromList", the sole entry; gunfold accepts only
  // that index.
  static const platform::Constr c = platform::indexConstr(arrayDataType(), 1);
  return c;
}
const platform::DataType& mutableArrayDataType() {
  static const platform::DataType dt = platform::DataType::noRep("Data.Primitive.Array.MutableArray");
  return dt;
}

}  // namespace data::primitive::array
