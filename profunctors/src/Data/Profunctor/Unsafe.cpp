// The run and the copy-on-extend of flat chains of functions.
#include "Data/Profunctor/Unsafe.hpp"

namespace data::profunctor::unsafe::detail {
std::any runFlat(const std::deque<FlatStep>& steps, std::any v) {
  for (const FlatStep& s : steps) v = s(std::move(v));
  return v;
}
FlatSteps ownFlat(const FlatSteps& s) {
  if (s.use_count() == 1) return s;
  return std::make_shared<std::deque<FlatStep>>(*s);
}
}  // namespace data::profunctor::unsafe::detail
