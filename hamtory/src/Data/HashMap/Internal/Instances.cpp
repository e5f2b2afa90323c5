/*
 * Checks the instance templates at compile time with std::int64_t as a sample key and value, so a
 * mismatch stops the build here, and defines the two failure exits of the reflection templates.
 */
#include "Data/HashMap/Internal/Instances.hpp"

// The map meets the platform's classes (checked once here, not in every unit that includes
// the header: the checks instantiate the operations).
static_assert(platform::Functor<data::hashmap::internal::HashMapBrand<std::int64_t>> &&
              platform::Foldable<data::hashmap::internal::HashMapBrand<std::int64_t>> &&
              platform::Traversable<data::hashmap::internal::HashMapBrand<std::int64_t>> &&
              platform::Bifoldable<data::hashmap::internal::HashMap2Brand> &&
              platform::NFData1<data::hashmap::internal::HashMapBrand<std::int64_t>> &&
              platform::NFData2<data::hashmap::internal::HashMap2Brand> &&
              platform::Read1<data::hashmap::internal::HashMapBrand<std::int64_t>>);
// These classes take a whole map type, not a brand; their instances exist only for a Hashable key,
// and Read also needs a readable key and value.
static_assert(platform::Monoid<data::hashmap::internal::HashMap<std::int64_t, std::int64_t>> &&
              platform::IsList<data::hashmap::internal::HashMap<std::int64_t, std::int64_t>> &&
              platform::Read<data::hashmap::internal::HashMap<std::int64_t, std::int64_t>> &&
              platform::Data<data::hashmap::internal::HashMap<std::int64_t, std::int64_t>>);

namespace data::hashmap::internal {

// Must not return: it is declared [[noreturn]], and gunfold has no other guard before it applies
// build.
void gunfoldFailure() { platform::fatal("gunfold"); }
// An empty map still has field 0, its empty pair list, so only the index matters: 1 or -1 ends
// here whatever the map holds.
void gmapQiFailure() { platform::fatal("Maybe.fromJust: Nothing"); }

}  // namespace data::hashmap::internal
