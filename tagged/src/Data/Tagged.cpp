// The reflection constants of Tagged.
#include "Data/Tagged.hpp"

namespace data::tagged {

const platform::DataType& taggedDataType() {
  static const platform::DataType dt = platform::DataType::algebraic("Data.Tagged.Tagged", {{"Tagged"}});
  return dt;
}
const platform::Constr& taggedConstr() {
  // Constructor indices start at 1, the same index gunfold accepts. Going through taggedDataType()
  // ensures the data type is built first.
  static const platform::Constr c = taggedDataType().indexConstr(1);
  return c;
}

namespace detail {
void gunfoldFailed() { platform::fatal("gunfold"); }
// The caller's text leads the message: "f" gives "f: the value is not finite".
void notFinite(const char* what) { platform::fatal(std::string(what) + ": the value is not finite"); }
}  // namespace detail

}  // namespace data::tagged
