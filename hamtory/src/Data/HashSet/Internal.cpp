#include "Data/HashSet/Internal.hpp"

namespace data::hashset::internal {

const platform::DataType& hashSetDataType() {
  static const platform::DataType t = platform::DataType::algebraic("Data.HashSet.Internal.HashSet", {{"fromList"}});
  return t;
}
const platform::Constr& fromListConstr() {
  static const platform::Constr c = hashSetDataType().constrs().at(0);
  return c;
}
void gunfoldFailure() {
  platform::fatal("gunfold", platform::CallStack().push(platform::SrcLoc{"error", "hamtory", "Data.HashSet.Internal",
                                                                           "./Data/HashSet/Internal", 196, 24, 29}));
}

}  // namespace data::hashset::internal
