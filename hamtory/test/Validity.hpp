#pragma once
// Whether a map's trie keeps every structural invariant the debug checker knows.
#include <variant>

#include "Data/HashMap/Internal/Debug.hpp"

namespace hamtory_test {

template <class K, class V>
bool isValid(const data::hashmap::internal::HashMap<K, V>& m) {
  return std::holds_alternative<data::hashmap::internal::debug::Valid>(data::hashmap::internal::debug::valid(m));
}

}  // namespace hamtory_test
