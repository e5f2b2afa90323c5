#pragma once
// Outside-class instances of the platform's vectors: the keyed classes of Data.Key (Keyed, Zip,
// ZipWithKey, Lookup, Indexable, Adjustable, FoldableWithKey, TraversableWithKey) for boxed
// vectors keyed by position (Int from 0 within the slice), Apply (every function with every
// argument, row-major) and Pointed (a one-element vector), and hashing of the four vector kinds
// (Hashable of boxed, unboxed, storable and primitive vectors, Hashable1 of boxed ones): the
// elements from index 0, each mixed into the salt, then the element count.
//
// Include this header wherever vectors meet these classes.
//   data::key::lookup(std::int64_t{1}, v);       // the second element, if any
//   platform::hashWithSalt(s, v);                // as the list of v's elements hashes
#include "Data/Rowkin/Keyed.hpp"
#include "Data/Rowkin/Pointed.hpp"
