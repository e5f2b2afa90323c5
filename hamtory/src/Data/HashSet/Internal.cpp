/*
 * Builds the set's two reflection descriptors and its failure exit out of line, and checks at
 * compile time that the set satisfies the platform classes. Each descriptor is a function-local
 * static made on its first call, and the constructor is taken from the data type, so asking for
 * either one works in any order.
 */
#include "Data/HashSet/Internal.hpp"

// The set meets the platform's classes (checked once here, not in every unit that includes
// the header: the checks instantiate the operations).
static_assert(platform::Foldable<data::hashset::internal::HashSetBrand> && platform::Eq1<data::hashset::internal::HashSetBrand> &&
              platform::Ord1<data::hashset::internal::HashSetBrand> && platform::Show1<data::hashset::internal::HashSetBrand> &&
              platform::NFData1<data::hashset::internal::HashSetBrand>);
static_assert(platform::Monoid<data::hashset::internal::HashSet<std::int64_t>> &&
              platform::IsList<data::hashset::internal::HashSet<std::int64_t>> &&
              platform::Read<data::hashset::internal::HashSet<std::int64_t>> &&
              platform::Data<data::hashset::internal::HashSet<std::int64_t>> &&
              platform::Hashable<data::hashset::internal::HashSet<std::int64_t>>);

namespace data::hashset::internal {

const platform::DataType& hashSetDataType() {
  static const platform::DataType t = platform::DataType::algebraic("Data.HashSet.Internal.HashSet", {{"fromList"}});
  return t;
}
const platform::Constr& fromListConstr() {
  // Position 0 in this list is the constructor whose `index()` is 1, the number `gunfold` tests
  // for.
  static const platform::Constr c = hashSetDataType().constrs().at(0);
  return c;
}
// The header declares this [[noreturn]], so control must not come back from `fatal`.
void gunfoldFailure() {
  platform::fatal("gunfold", platform::CallStack().push(platform::SrcLoc{"error", "hamtory", "Data.HashSet.Internal",
                                                                           "./Data/HashSet/Internal", 196, 24, 29}));
}

}  // namespace data::hashset::internal
