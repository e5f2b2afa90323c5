#include "Data/HashMap/Internal/Instances.hpp"

namespace data::hashmap::internal {

void gunfoldFailure() { platform::fatal("gunfold"); }
void gmapQiFailure() { platform::fatal("Maybe.fromJust: Nothing"); }

}  // namespace data::hashmap::internal
