#pragma once
// Data.Key: containers whose positions carry keys.
//
// The ten keyed classes (Data/Key/Class.hpp), the operations derived from them
// (Data/Key/Derived.hpp) and their instances for lists, non-empty lists, zip lists and
// sequences (keyed by position), ordered maps, integer maps and arrays (by key and index),
// hash maps (by key, in trie order), rose trees, free monads and cofree comonads (by the path
// from the root), functor products, sums and compositions, the small wrappers, pairs and
// functions, the reader transformer and the generic representation blocks. Paths into trees
// are KeyPath values (Data/Key/Path.hpp).
//
// Usage:
//   #include <Data/Key.hpp>
//   namespace k = data::key;
//   std::vector<char> v{'a', 'b'};
//   k::toKeyedList(v);                         // {(0, 'a'), (1, 'b')}
//   k::adjust([](char c) { return c + 1; }, 1, v);   // {'a', 'c'}
//   k::lookup(std::int64_t{5}, v);             // nullopt
#include "Data/Key/Class.hpp"
#include "Data/Key/Derived.hpp"
#include "Data/Key/Functors.hpp"
#include "Data/Key/Generic.hpp"
#include "Data/Key/HashMap.hpp"
#include "Data/Key/Maps.hpp"
#include "Data/Key/Path.hpp"
#include "Data/Key/Sequences.hpp"
#include "Data/Key/Transformers.hpp"
#include "Data/Key/Trees.hpp"
#include "Data/Key/Wrappers.hpp"
