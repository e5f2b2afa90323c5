// The reflection constants of Fix.
#include "Data/Loopknot.hpp"

namespace data::loopknot {

// Each constant is built once, on first use, and later calls return the same object.
const platform::DataType& fixDataType() {
  static const platform::DataType dt = platform::DataType::algebraic("Data.Loopknot.Fix", {{"Fix"}});
  return dt;
}
// Constructor indexes start at one, so 1 picks the sole constructor, Fix.
const platform::Constr& fixConstr() {
  static const platform::Constr c = fixDataType().indexConstr(1);
  return c;
}

}  // namespace data::loopknot
