#pragma once
// A key type whose hash is chosen by the test: equal ids are equal keys, `h` is the hash word.
#include <atomic>
#include <cstdint>
#include <string>

#include "Platform/Hashable.hpp"

namespace hamtory_test {

struct Key {
  std::int64_t id = 0;
  std::uint64_t h = 0;
  int tag = 0;  // ignored by equality: tells equal keys apart
  static inline std::atomic<long> comparisons{0};
  bool operator==(const Key& o) const {
    comparisons.fetch_add(1, std::memory_order_relaxed);
    return id == o.id;
  }
  bool operator<(const Key& o) const { return id < o.id; }
};

// Hash families that force the interesting shapes.
enum class Family { Identity, FewHashes, TopBit, Negative, Mixed };
inline std::uint64_t hashFor(Family f, std::int64_t id) {
  const auto u = static_cast<std::uint64_t>(id);
  switch (f) {
    case Family::Identity: return u;
    case Family::FewHashes: return (u % 7) * 0x9E3779B97F4A7C15ULL;       // many collisions
    case Family::TopBit: return ((u & 1) << 63) | ((u >> 1) % 3);         // differ only high up
    case Family::Negative: return ~u;                                     // negative as signed
    case Family::Mixed: return (u * 0x9E3779B97F4A7C15ULL) >> (u % 5 == 0 ? 40 : 0);
  }
  return u;
}
inline Key key(Family f, std::int64_t id) { return Key{id, hashFor(f, id)}; }
// A key with the given id and hash word.
inline Key k(std::int64_t id, std::uint64_t h) { return Key{id, h}; }

// A Leaf is kept by value in its parent's block, so a rebuilt node holds a copy of the pair:
// the same hash word and pair (a Collision or a branch is the very node).
template <class Map>
bool sameEntry(const Map& a, const Map& b) {
  if (a.kind() != b.kind()) return false;
  if (a.kind() != decltype(a.kind())::Leaf) return a.identity() == b.identity();
  return a.hash() == b.hash() && a.leaf().key == b.leaf().key && a.leaf().value == b.leaf().value;
}

}  // namespace hamtory_test

template <> struct platform::HashableInstance<hamtory_test::Key> {
  static std::int64_t hashWithSalt(std::int64_t s, const hamtory_test::Key& k) { return hashWord(s, k.h); }
  static std::int64_t hash(const hamtory_test::Key& k) { return static_cast<std::int64_t>(k.h); }
};
