/*
 * Pairs each float loader from the header with its width in bytes, 4 or 8. Each getter is built
 * once, on first call, and later calls return that same object.
 */
#include "Data/Serialize/IEEE754.hpp"

namespace data::serialize::ieee754 {

const get::Get<float>& getFloat32be() {
  static const get::Get<float> g = get::getWith<float, &detail::r32be>(4);
  return g;
}
const get::Get<float>& getFloat32le() {
  static const get::Get<float> g = get::getWith<float, &detail::r32le>(4);
  return g;
}
const get::Get<double>& getFloat64be() {
  static const get::Get<double> g = get::getWith<double, &detail::r64be>(8);
  return g;
}
const get::Get<double>& getFloat64le() {
  static const get::Get<double> g = get::getWith<double, &detail::r64le>(8);
  return g;
}

}  // namespace data::serialize::ieee754
