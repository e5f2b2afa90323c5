#pragma once
// The public value-strict interface of hash maps: stored values are evaluated first.
#include "Data/HashMap/Internal/Strict.hpp"

namespace data::hashmap::strict {

using data::hashmap::internal::HashMap;
using data::hashmap::internal::Leaf;
using data::hashmap::internal::L;
using data::hashmap::internal::Kind;
using data::hashmap::internal::empty;
using data::hashmap::internal::strict::singleton;
using data::hashmap::internal::null;
using data::hashmap::internal::size;
using data::hashmap::internal::member;
using data::hashmap::internal::lookup;
using data::hashmap::internal::lookupU;
using data::hashmap::internal::atMaybe;
using data::hashmap::internal::at;
using data::hashmap::internal::findWithDefault;
using data::hashmap::internal::lookupDefault;
using data::hashmap::internal::strict::insert;
using data::hashmap::internal::delete_;
using data::hashmap::internal::strict::alter;
using data::hashmap::internal::strict::update;
using data::hashmap::internal::strict::adjust;
using data::hashmap::internal::strict::alterF;
using data::hashmap::internal::strict::insertWith;
using data::hashmap::internal::union_;
using data::hashmap::internal::strict::unionWith;
using data::hashmap::internal::strict::unionWithKey;
using data::hashmap::internal::unions;
using data::hashmap::internal::strict::mapWithKey;
using data::hashmap::internal::strict::map;
using data::hashmap::internal::foldrWithKey;
using data::hashmap::internal::foldrWithKey_;
using data::hashmap::internal::foldr;
using data::hashmap::internal::foldr_;
using data::hashmap::internal::foldlWithKey;
using data::hashmap::internal::foldlWithKey_;
using data::hashmap::internal::foldl;
using data::hashmap::internal::foldl_;
using data::hashmap::internal::forEachWithKey;
using data::hashmap::internal::toList;
using data::hashmap::internal::keys;
using data::hashmap::internal::elems;
using data::hashmap::internal::strict::fromList;
using data::hashmap::internal::strict::fromListWith;
using data::hashmap::internal::strict::fromListWithKey;
using data::hashmap::internal::equalKeys;
using data::hashmap::internal::compare;

}  // namespace data::hashmap::strict
