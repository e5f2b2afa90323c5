#pragma once
// The public interface of hash sets (module Data.HashSet); including it brings in the class
// instances of HashSet.
#include "Data/HashSet/Internal.hpp"

namespace data::hashset {

using data::hashset::internal::HashSet;
using data::hashset::internal::empty;
using data::hashset::internal::singleton;
using data::hashset::internal::toMap;
using data::hashset::internal::fromMap;
using data::hashset::internal::keysSet;
using data::hashset::internal::null;
using data::hashset::internal::size;
using data::hashset::internal::member;
using data::hashset::internal::insert;
using data::hashset::internal::delete_;
using data::hashset::internal::union_;
using data::hashset::internal::unions;
using data::hashset::internal::difference;
using data::hashset::internal::intersection;
using data::hashset::internal::isSubsetOf;
using data::hashset::internal::filter;
using data::hashset::internal::map;
using data::hashset::internal::toList;
using data::hashset::internal::fromList;
using data::hashset::internal::foldr;
using data::hashset::internal::foldr_;
using data::hashset::internal::foldl;
using data::hashset::internal::foldl_;
using data::hashset::internal::compare;
using data::hashset::internal::HashSetBrand;
using data::hashset::internal::mappend;
using data::hashset::internal::mconcat;
using data::hashset::internal::stimes;
using data::hashset::internal::operator==;
using data::hashset::internal::operator<;
using data::hashset::internal::operator<=;
using data::hashset::internal::operator>;
using data::hashset::internal::operator>=;
using data::hashset::internal::operator+;

}  // namespace data::hashset
