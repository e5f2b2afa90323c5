#pragma once
// The persistent hash map: a hash array mapped trie consuming 5 bits of the key's 64-bit hash
// per level, from the least significant end.
//
// A map is a handle to an immutable node (or null for the empty map). Nodes are reference
// counted with atomic counts; copies of a map share the node, untouched subtrees are shared
// between versions, and an update rebuilds only the path from the root to the changed node.
// Nodes are written in place only when the writer holds the only reference to them and to
// their child array (the bulk builders, and the point writers given a map by rvalue), so
// maps may be read and copied from any number of threads at once.
//
// The node layout is an interface: other libraries build and match nodes through the
// factories `HashMap<K, V>::Empty/BitmapIndexed/Leaf/Full/Collision`, `kind()` and the field
// accessors, keeping the invariants that `valid` (Data/HashMap/Internal/Debug.hpp) checks.
// docs/hamtory.md lists them.
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Data/HashMap/Internal/Array.hpp"
#include "Data/HashMap/Internal/List.hpp"
#include "Platform/Data.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Show.hpp"
#include "Platform/Core.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Hashable.hpp"
#include "Platform/Lazy.hpp"

namespace data::hashmap::internal {

using array::Array;
using array::ArrayView;
using array::MArray;

// ---- Layout constants ----------------------------------------------------------------------
using Hash = std::uint64_t;
using Bitmap = std::uint64_t;
using Shift = int;

inline constexpr std::int64_t bitsPerSubkey = 5;
inline constexpr std::int64_t maxChildren = 32;
inline constexpr std::uint64_t subkeyMask = 0x1f;
inline constexpr std::uint64_t fullBitmap = 0xFFFFFFFFULL;

// The node kinds, in constructor order.
enum class Kind : std::uint8_t { Empty, BitmapIndexed, Leaf, Full, Collision };

// The key/value pair of a Leaf node or a Collision array (constructor `L`).
template <class K, class V>
struct Leaf {
  K key;
  V value;
  bool operator==(const Leaf&) const = default;
};
template <class K, class V>
Leaf<std::decay_t<K>, std::decay_t<V>> L(K&& k, V&& v) {
  return {std::forward<K>(k), std::forward<V>(v)};
}

// The result of the collision-aware lookup.
struct Absent {
  bool operator==(const Absent&) const = default;
};
template <class A>
struct Present {
  A value;
  std::int64_t position;  // index in a Collision array, -1 for a Leaf
  bool operator==(const Present&) const = default;
};
template <class A>
using LookupRes = std::variant<Absent, Present<A>>;

// ---- Hashing and indexing ------------------------------------------------------------------
constexpr std::int64_t index(Hash h, Shift s) noexcept {
  return static_cast<std::int64_t>((h >> s) & subkeyMask);
}
constexpr Bitmap mask(Hash h, Shift s) noexcept { return Bitmap{1} << ((h >> s) & subkeyMask); }
constexpr std::int64_t sparseIndex(Bitmap b, Bitmap m) noexcept { return std::popcount(b & (m - 1)); }
constexpr Shift nextShift(Shift s) noexcept { return s + static_cast<Shift>(bitsPerSubkey); }

// The key's hash word: the hashing class's `hash`, its bits read as unsigned.
// For text keys (std::string) the same word is computed faster on ASCII text: the word step
// of a code point below 2^16 is s * P^4 xor c (its three upper 16-bit pieces are zero), one
// multiplication per byte; text with any other byte takes the platform's path, which also
// validates it.
namespace detail {
inline constexpr std::uint64_t hashPrime4 = platform::hashPrime * platform::hashPrime * platform::hashPrime * platform::hashPrime;
inline Hash hashText(const std::string& x) {
  auto s = static_cast<std::uint64_t>(platform::defaultSalt);
  for (const char ch : x) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) return static_cast<Hash>(platform::hash(x));
    s = s * hashPrime4 ^ c;
  }
  return static_cast<Hash>(platform::hashWord(static_cast<std::int64_t>(s), x.size()));
}
}  // namespace detail
inline constexpr struct HashKeyFn {
  template <platform::Hashable K>
  Hash operator()(const K& k) const {
    if constexpr (std::is_same_v<K, std::string>) return detail::hashText(k);
    else return static_cast<Hash>(platform::hash(k));
  }
} hash{};

// Failures raised by the module itself (out of line in Internal.cpp).
[[noreturn]] void keyNotFound(const platform::CallStack& callers);
[[noreturn]] void nodeKindError(const char* wanted);
[[noreturn]] void nodeShapeError(const char* what);
// Evaluating it raises "Data.HashMap.alterF internal error: hit test_bottom".
[[noreturn]] void test_bottom();
// `bogus#`: raises "Data.HashMap.alterF internal error: hit bogus#" whatever it is given.
[[noreturn]] void bogusFail();
template <class A>
[[noreturn]] void bogusU(const A&) {
  bogusFail();
}

template <class K, class V> class HashMap;
template <class K, class V> struct Ops;

// Brands of the map over its values (key fixed) and over both arguments.
template <class K> struct HashMapBrand {
  template <class A> using apply = HashMap<K, A>;
};
struct HashMap2Brand {
  template <class A, class B> using apply = HashMap<A, B>;
};

namespace detail {

using array::ArrayView;
using array::detail::Block;
using array::detail::NodeHeader;
using array::detail::refCountOverflow;

// A Leaf node: its own small allocation, the pair stored inline after the hash word.
template <class K, class V>
struct LeafNode : NodeHeader {
  LeafNode(Hash h, Leaf<K, V> p) : NodeHeader(static_cast<std::uint8_t>(Kind::Leaf)), hash(h), pair(std::move(p)) {}
  LeafNode(Hash h, const K& k, const V& v) : NodeHeader(static_cast<std::uint8_t>(Kind::Leaf)), hash(h), pair{k, v} {}
  Hash hash;
  Leaf<K, V> pair;
};
// Keys whose hash word is their own value read as unsigned (the integer types) need not
// store it: a Leaf whose stored hash is the key's hash (every Leaf the operations build) is
// this compact node, and its hash is recomputed when asked for. A Leaf built by the node
// factory with any other hash word keeps the full layout.
template <class K>
inline constexpr bool hashIsKey = platform::HashableInteger<K>;
inline constexpr std::uint32_t compactLeafFlag = 0x100;
template <class K, class V>
struct CompactLeafNode : NodeHeader {
  explicit CompactLeafNode(Leaf<K, V> p) : NodeHeader(static_cast<std::uint8_t>(Kind::Leaf) | compactLeafFlag), pair(std::move(p)) {}
  CompactLeafNode(const K& k, const V& v) : NodeHeader(static_cast<std::uint8_t>(Kind::Leaf) | compactLeafFlag), pair{k, v} {}
  Leaf<K, V> pair;
};
// A pair kept in its parent's block. A BitmapIndexed or Full node's block holds, after its
// child slots, the records of those children that are Leaf nodes; the child's slot is then a
// tagged handle to its record instead of a pointer to a node of its own, so such a pair costs
// no allocation and no reference count, and a lookup reaches it without leaving the block.
// The record of an integer key leaves the hash word out (it is the key's own hash; a Leaf
// with another word stays a node of its own).
template <class K, class V, bool = hashIsKey<K>>
struct alignas(8) InlineLeaf {
  Hash hash;
  Leaf<K, V> pair;
};
template <class K, class V>
struct alignas(8) InlineLeaf<K, V, true> {
  Leaf<K, V> pair;
};
// The handle of a record: its address with bit 0 set, and the distance from its block's
// start, in 8-byte units, in bits 48-63 (the platforms' user addresses fit in 48 bits). A copy
// of the handle outside the block is a counted reference to the block; the slot in the block
// itself is not counted.
inline constexpr std::uintptr_t inlineBit = 1;
inline constexpr std::uintptr_t inlineAddressMask = (std::uintptr_t{1} << 48) - 2;
inline bool isInline(const NodeHeader* p) noexcept { return (reinterpret_cast<std::uintptr_t>(p) & inlineBit) != 0; }
inline std::byte* inlineRecord(const NodeHeader* p) noexcept {
  return reinterpret_cast<std::byte*>(reinterpret_cast<std::uintptr_t>(p) & inlineAddressMask);
}
inline Block* inlineOwner(const NodeHeader* p) noexcept {
  const auto v = reinterpret_cast<std::uintptr_t>(p);
  return reinterpret_cast<Block*>((v & inlineAddressMask) - ((v >> 48) << 3));
}
inline NodeHeader* inlineHandle(const Block* owner, const void* record) noexcept {
  const auto r = reinterpret_cast<std::uintptr_t>(record);
  const std::uintptr_t off = (r - reinterpret_cast<std::uintptr_t>(owner)) >> 3;
  return reinterpret_cast<NodeHeader*>(r | inlineBit | (off << 48));
}
// The header that counts references to what p denotes.
inline NodeHeader* countedHeader(NodeHeader* p) noexcept { return isInline(p) ? inlineOwner(p) : p; }
// Pairs are kept inline when a full node of them stays within the handle's reach.
template <class K, class V>
inline constexpr bool inlinePairs =
    alignof(InlineLeaf<K, V>) <= 16 && 16 + 32 * (8 + sizeof(InlineLeaf<K, V>)) + 16 < (std::size_t{1} << 19);
[[noreturn]] void addressOutOfReach() noexcept;

// The fields of a Leaf.
template <class K, class V>
struct LeafView {
  Hash hash;
  const Leaf<K, V>& pair;
};
// The fields of the other node kinds. Such a node is an array allocation (array::detail::Block)
// whose spare word holds the bitmap (BitmapIndexed) or the hash (Collision); these views read
// them without touching the reference count.
template <class K, class V>
struct BitmapNode {
  Bitmap bitmap;
  ArrayView<HashMap<K, V>> children;
};
template <class K, class V>
struct FullNode {
  ArrayView<HashMap<K, V>> children;
};
template <class K, class V>
struct CollisionNode {
  Hash hash;
  ArrayView<Leaf<K, V>> pairs;
};


// Reference identity of stored values: deferred values and maps have it; plain C++ values do
// not, and count as never identical.
template <class T> struct IsLazy : std::false_type {};
template <class T> struct IsLazy<platform::Lazy<T>> : std::true_type {};
template <class T> inline constexpr bool isLazy = IsLazy<T>::value;

template <class T> struct IsHashMap : std::false_type {};
template <class K, class V> struct IsHashMap<HashMap<K, V>> : std::true_type {};

template <class T>
bool sameValue(const T& a, const T& b) noexcept {
  if constexpr (isLazy<T>)
    return a.sameCell(b);
  else if constexpr (IsHashMap<T>::value)
    return a.identity() == b.identity();
  else if constexpr (std::is_empty_v<T>)
    return true;  // values of a type without state (the unit value) are all the same value
  else
    return false;
}

// A value computed by f(): for Lazy values a Lazy that runs f on first force, otherwise f()
// at once (plain values are stored evaluated).
template <class V, class F>
V deferValue(F&& f) {
  if constexpr (isLazy<V>) {
    using T = typename V::value_type;
    return V::defer([g = std::forward<F>(f)]() mutable -> T { return V(g()).force(); });
  } else {
    return V(std::forward<F>(f)());
  }
}
// f() evaluated: a Lazy result is forced before it is stored.
template <class V, class F>
V strictValue(F&& f) {
  V v(std::forward<F>(f)());
  if constexpr (isLazy<V>) (void)v.force();
  return v;
}
template <class V>
const V& forceValue(const V& v) {
  if constexpr (isLazy<V>) (void)v.force();
  return v;
}

}  // namespace detail

// ---- Indexed collisions ----------------------------------------------------------------------
// A Collision of indexedThreshold pairs or more finds a key without scanning its pairs: its block
// holds, after the pair slots, an open-addressing table over a second hash of the keys. That
// hash is the key's salted hash (platform::hashWithSalt) under a per-process secret drawn once
// from the operating system, so keys that an outsider chose to share one hash word do not
// share it; the stored hash word, the pair order and everything the node API shows are
// unchanged. The block's capacity is bit_ceil(size), so a Collision that nobody else holds
// takes new pairs in place, its block doubling when full.
namespace detail {
inline constexpr std::uint8_t indexedCollisionTag = static_cast<std::uint8_t>(Kind::Collision) | 8U;
inline constexpr std::uint32_t indexedThreshold = 8;
// The per-process secret (Internal.cpp: getrandom once).
std::uint64_t collisionSecret() noexcept;
template <class K>
std::uint64_t indexHash(const K& k) {
  std::uint64_t x = static_cast<std::uint64_t>(platform::hashWithSalt(static_cast<std::int64_t>(collisionSecret()), k));
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}
constexpr std::uint32_t indexedCapacity(std::uint32_t n) noexcept { return std::bit_ceil(n < indexedThreshold ? indexedThreshold : n); }
// Entries: 0 is empty; else the hash's upper 32 bits and position + 1.
template <class P>
std::uint64_t* indexTable(const Block* b, std::uint32_t cap) noexcept {
  const std::size_t off = (array::detail::slotOffset<P> + cap * sizeof(P) + 7) / 8 * 8;
  return reinterpret_cast<std::uint64_t*>(reinterpret_cast<std::byte*>(const_cast<Block*>(b)) + off);
}
template <class P>
void indexAdd(const Block* b, std::uint32_t cap, std::uint64_t ih, std::uint32_t pos) noexcept {
  std::uint64_t* t = indexTable<P>(b, cap);
  const std::uint64_t mask = 2 * static_cast<std::uint64_t>(cap) - 1;
  std::uint64_t i = ih & mask;
  while (t[i] != 0) i = (i + 1) & mask;
  t[i] = (ih & 0xFFFFFFFF00000000ULL) | (static_cast<std::uint64_t>(pos) + 1);
}
// The position of k among the pairs of an indexed Collision block, or -1.
template <class K, class V>
std::int64_t indexFind(const Block* b, const K& k) {
  const std::uint32_t cap = indexedCapacity(b->size());
  const std::uint64_t* t = indexTable<Leaf<K, V>>(b, cap);
  const Leaf<K, V>* ps = array::detail::slots<Leaf<K, V>>(b);
  const std::uint64_t ih = indexHash(k), mask = 2 * static_cast<std::uint64_t>(cap) - 1, tag = ih & 0xFFFFFFFF00000000ULL;
  for (std::uint64_t i = ih & mask;; i = (i + 1) & mask) {
    const std::uint64_t e = t[i];
    if (e == 0) return -1;
    if ((e & 0xFFFFFFFF00000000ULL) == tag) {
      const std::uint32_t pos = static_cast<std::uint32_t>(e) - 1;
      if (k == ps[pos].key) return pos;
    }
  }
}
// A fresh indexed Collision block for hash h: its pairs taken from src[0..n) (moved when
// `move`), then a copy of *extra when given, its table built. Its capacity is that of its size.
template <class K, class V>
Block* newIndexed(Hash h, Leaf<K, V>* src, std::uint32_t n, bool move, const Leaf<K, V>* extra = nullptr) {
  const std::uint32_t count = n + (extra != nullptr ? 1U : 0U);
  const std::uint32_t cap = indexedCapacity(count);
  using P = Leaf<K, V>;
  static_assert(!array::detail::overAligned<P>);
  if (cap > array::detail::maxSlots) platform::detail::smallArraySizeError(cap);
  const std::size_t tableOff = (array::detail::slotOffset<P> + cap * sizeof(P) + 7) / 8 * 8;
  const std::size_t bytes = tableOff + 2 * static_cast<std::size_t>(cap) * sizeof(std::uint64_t);
  Block* b = ::new (::operator new(bytes)) Block(cap);
  array::detail::BlockGuard<P> g{b};
  for (std::uint32_t i = 0; i < n; ++i) {
    if (move) array::detail::constructNext<P>(b, std::move(src[i]));
    else array::detail::constructNext<P>(b, src[i]);
  }
  if (extra != nullptr) array::detail::constructNext<P>(b, *extra);
  std::uint64_t* t = indexTable<P>(b, cap);
  std::fill(t, t + 2 * static_cast<std::size_t>(cap), std::uint64_t{0});
  for (std::uint32_t i = 0; i < count; ++i) indexAdd<P>(b, cap, indexHash(array::detail::slots<P>(b)[i].key), i);
  g.done();
  b->setSize(count);
  b->setTag(indexedCollisionTag);
  b->word = h;
  return b;
}
}  // namespace detail

// Passed to the node factories to skip the shape checks (for tests of `valid` only: the other
// operations assume the checked shapes).
struct Unchecked {};
inline constexpr Unchecked unchecked{};

// ---- Iteration -----------------------------------------------------------------------------
// A forward iterator over the pairs of a map in trie order (children in index order, the pairs
// of a Collision in array order): the order of `toList` and of every fold. It holds the path
// from the root to the current pair (at most 13 branch levels) and no reference count; it is
// valid while the map it came from lives. `*it` is the pair, so `for (const auto& [k, v] : m)`.
template <class K, class V>
class HashMapIterator {
 public:
  using Map = HashMap<K, V>;
  using value_type = Leaf<K, V>;
  using reference = const Leaf<K, V>&;
  using pointer = const Leaf<K, V>*;
  using difference_type = std::ptrdiff_t;
  using iterator_category = std::forward_iterator_tag;
  using iterator_concept = std::forward_iterator_tag;

  HashMapIterator() noexcept = default;
  explicit HashMapIterator(const Map& root) { settle(&root); }

  reference operator*() const noexcept { return *cur_; }
  pointer operator->() const noexcept { return cur_; }
  HashMapIterator& operator++() {
    if (++cur_ == end_) settle(nullptr);
    return *this;
  }
  HashMapIterator operator++(int) {
    HashMapIterator t = *this;
    ++*this;
    return t;
  }
  friend bool operator==(const HashMapIterator& a, const HashMapIterator& b) noexcept { return a.cur_ == b.cur_; }

 private:
  struct Frame {
    const Map* slots;
    std::uint32_t next;
    std::uint32_t count;
  };
  static constexpr int maxDepth = 16;
  // The first pair at or after node n (null: after the current frames' last visited child).
  void settle(const Map* n);

  std::array<Frame, maxDepth> frames_{};
  int depth_ = 0;
  const Leaf<K, V>* cur_ = nullptr;
  const Leaf<K, V>* end_ = nullptr;
};

// ---- The map -------------------------------------------------------------------------------
template <class K, class V>
class HashMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using Brand1 = HashMapBrand<K>;
  using Brand2 = HashMap2Brand;
  using Pair = internal::Leaf<K, V>;
  using Children = Array<HashMap>;
  using Pairs = Array<Pair>;
  using value_type = Pair;
  using iterator = HashMapIterator<K, V>;
  using const_iterator = iterator;

  // The empty map.
  HashMap() noexcept = default;
  HashMap(const HashMap& o) noexcept : p_(o.p_) { array::detail::retain(detail::countedHeader(p_)); }
  HashMap(HashMap&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  HashMap& operator=(const HashMap& o) noexcept {
    HashMap(o).swap(*this);
    return *this;
  }
  HashMap& operator=(HashMap&& o) noexcept {
    HashMap(std::move(o)).swap(*this);
    return *this;
  }
  ~HashMap() { release(); }
  void swap(HashMap& o) noexcept { std::swap(p_, o.p_); }

  // ---- Node factories (the constructors of the trie) ----
  // A factory given an array that nobody else holds makes that array's allocation the node
  // itself; a shared array is copied first.
  static HashMap Empty() noexcept { return HashMap(); }
  // Children in ascending bit order; the set bits of the low 32 bits must count the children.
  static HashMap BitmapIndexed(Bitmap b, Children children) {
    if (std::popcount(b & fullBitmap) != children.length()) nodeShapeError("BitmapIndexed: bitmap does not count the children");
    return BitmapIndexed(unchecked, b, std::move(children));
  }
  static HashMap BitmapIndexed(Unchecked, Bitmap b, Children children) {
    return fromArray(Kind::BitmapIndexed, b, std::move(children));
  }
  static HashMap Leaf(Hash h, Pair p) {
    if constexpr (detail::hashIsKey<K>)
      if (h == internal::hash(p.key)) return HashMap(new detail::CompactLeafNode<K, V>(std::move(p)));
    return HashMap(new detail::LeafNode<K, V>(h, std::move(p)));
  }
  static HashMap Leaf(Hash h, K k, V v) { return Leaf(h, Pair{std::move(k), std::move(v)}); }
  // Exactly 32 children, by index.
  static HashMap Full(Children children) {
    if (children.length() != maxChildren) nodeShapeError("Full: not 32 children");
    return Full(unchecked, std::move(children));
  }
  static HashMap Full(Unchecked, Children children) { return fromArray(Kind::Full, fullBitmap, std::move(children)); }
  static HashMap Collision(Hash h, Pairs pairs) { return fromArray(Kind::Collision, h, std::move(pairs)); }

  // ---- Matching ----
  Kind kind() const noexcept {
    if (p_ == nullptr) return Kind::Empty;
    return detail::isInline(p_) ? Kind::Leaf : static_cast<Kind>(p_->tag() & 7U);
  }
  bool isEmpty() const noexcept { return p_ == nullptr; }
  // BitmapIndexed: the bitmap.
  Bitmap bitmap() const {
    if (kind() != Kind::BitmapIndexed) nodeKindError("BitmapIndexed");
    return block()->word;
  }
  // BitmapIndexed or Full: the child array (a reference to the node's own allocation).
  Children children() const {
    if (kind() != Kind::BitmapIndexed && kind() != Kind::Full) nodeKindError("BitmapIndexed or Full");
    return Children(array::detail::Adopt{}, block());
  }
  // Leaf or Collision: the stored hash word.
  Hash hash() const {
    if (kind() == Kind::Leaf) return leafHash();
    if (kind() == Kind::Collision) return block()->word;
    nodeKindError("Leaf or Collision");
  }
  // Leaf: its pair.
  const Pair& leaf() const {
    if (kind() != Kind::Leaf) nodeKindError("Leaf");
    return leafPair();
  }
  // Collision: its pairs, in arrival order (a reference to the node's own allocation).
  Pairs pairs() const {
    if (kind() != Kind::Collision) nodeKindError("Collision");
    return Pairs(array::detail::Adopt{}, block());
  }

  // Reference identity of the root node (null for the empty map).
  const void* identity() const noexcept { return p_; }
  // Nobody else holds this node.
  bool unique() const noexcept { return array::detail::uniqueRef(detail::countedHeader(p_)); }
  // Asks the processor to fetch the node's header (its reference count) for writing.
  void prefetchNode() const noexcept {
    if (p_) __builtin_prefetch(detail::countedHeader(p_), 1, 3);
  }

  // ---- Convenience ----
  std::int64_t size() const;
  bool empty() const noexcept { return p_ == nullptr; }
  // The pairs in trie order (a forward range).
  iterator begin() const { return iterator(*this); }
  iterator end() const noexcept { return iterator(); }

 private:
  friend struct Ops<K, V>;
  explicit HashMap(detail::NodeHeader* p) noexcept : p_(p) {}

  template <class E>
  static HashMap fromArray(Kind k, std::uint64_t word, Array<E>&& a) {
    if constexpr (std::is_same_v<E, Pair>) {
      // A large Collision gets a block of its own with the key index (the pairs moved out of
      // an array nobody else holds, else copied).
      if (k == Kind::Collision && a.length() >= static_cast<std::int64_t>(detail::indexedThreshold)) {
        const auto n = static_cast<std::uint32_t>(a.length());
        if (a.unique()) {
          array::detail::BlockGuard<Pair> g{a.takeBlock()};
          return HashMap(detail::newIndexed<K, V>(word, array::detail::slots<Pair>(g.b), n, true));
        }
        return HashMap(detail::newIndexed<K, V>(word, const_cast<Pair*>(&a[0]), n, false));
      }
    }
    if constexpr (std::is_same_v<E, HashMap> && inlinePairs) {
      // Leaf children become records in the node's block, unless the array is already the
      // block of a node (a node's own child array, given back).
      const bool ownNode = a.unique() && a.block()->tag() != array::detail::plainTag;
      if (!ownNode && k != Kind::Collision && a.length() <= maxChildren) {
        std::size_t records = 0;
        for (const HashMap& c : a) records += recordable(c) ? 1 : 0;
        if (records > 0) {
          const bool own = a.unique();
          NodeFill f(static_cast<std::size_t>(a.length()), records);
          HashMap* src = const_cast<HashMap*>(a.data());
          for (std::int64_t i = 0; i < a.length(); ++i) {
            if (own) f.append(std::move(src[i]));
            else f.append(static_cast<const HashMap&>(src[i]));
          }
          return HashMap(f.finish(k, word));
        }
      }
    }
    detail::Block* b = a.unique() ? a.takeBlock() : Array<E>::fromView(a).takeBlock();
    b->setTag(static_cast<std::uint8_t>(k));
    b->word = word;
    return HashMap(b);
  }

  // ---- Pairs kept in their parent's block ----
  using Rec = detail::InlineLeaf<K, V>;
  static constexpr bool inlinePairs = detail::inlinePairs<K, V>;
  static constexpr std::size_t recordsOffset(std::size_t n) noexcept {
    return (array::detail::slotOffset<HashMap> + n * sizeof(HashMap) + alignof(Rec) - 1) / alignof(Rec) * alignof(Rec);
  }
  static Rec* recordOf(const detail::NodeHeader* p) noexcept { return reinterpret_cast<Rec*>(detail::inlineRecord(p)); }
  // A child whose pair its parent's block can keep: a Leaf (a node of its own, or a record in
  // another block) whose hash word the record keeps.
  static bool recordable(const HashMap& c) noexcept {
    if constexpr (!inlinePairs) {
      return false;
    } else {
      const detail::NodeHeader* p = c.p_;
      if (p == nullptr) return false;
      if (detail::isInline(p)) return true;
      if (static_cast<Kind>(p->tag() & 7U) != Kind::Leaf) return false;
      if constexpr (detail::hashIsKey<K>) return isCompact(p);
      else return true;
    }
  }
  // A node block of n slots and room for that many records, filled front to back; a throw
  // frees what was built.
  struct NodeFill {
    detail::Block* b;
    Rec* next;
    NodeFill(std::size_t n, std::size_t records) {
      const std::size_t bytes = recordsOffset(n) + records * sizeof(Rec);
      void* raw = ::operator new(bytes);
      if (records > 0 && ((reinterpret_cast<std::uintptr_t>(raw) + bytes) >> 48) != 0) detail::addressOutOfReach();
      b = ::new (raw) detail::Block(static_cast<std::uint32_t>(n));
      next = reinterpret_cast<Rec*>(reinterpret_cast<std::byte*>(b) + recordsOffset(n));
    }
    NodeFill(const NodeFill&) = delete;
    NodeFill& operator=(const NodeFill&) = delete;
    ~NodeFill() {
      if (b) array::detail::destroy<HashMap>(b);
    }
    template <class P>
    void record(Hash h, P&& pair) {
      Rec* r = next;
      if constexpr (detail::hashIsKey<K>) {
        (void)h;
        ::new (static_cast<void*>(r)) Rec{Pair(std::forward<P>(pair))};
      } else {
        ::new (static_cast<void*>(r)) Rec{h, Pair(std::forward<P>(pair))};
      }
      ++next;
      array::detail::constructNext<HashMap>(b, HashMap(detail::inlineHandle(b, r)));
    }
    void handle(HashMap&& c) { array::detail::constructNext<HashMap>(b, std::move(c)); }
    // A child copied: a Leaf's pair becomes a record, any other node is shared.
    void append(const HashMap& c) {
      if (recordable(c)) record(hashOf(c.p_), pairOf(c.p_));
      else handle(HashMap(c));
    }
    // A sibling copied from another node: its record is copied, any other child shared
    // as it is (not looked into, so the copy reads no child's header).
    void appendSibling(const HashMap& c) {
      if (c.p_ != nullptr && detail::isInline(c.p_)) record(hashOf(c.p_), pairOf(c.p_));
      else handle(HashMap(c));
    }
    // A child handed over: a Leaf node nobody else holds gives its pair up.
    void append(HashMap&& c) {
      if (!recordable(c)) return handle(std::move(c));
      if (!detail::isInline(c.p_) && c.unique()) record(hashOf(c.p_), std::move(pairOf(c.p_)));
      else record(hashOf(c.p_), pairOf(c.p_));
      c = HashMap();
    }
    // The slot `from` of a block that is being emptied (only the caller holds it): its record
    // moves over, any other handle moves as it is.
    void takeFrom(detail::Block* old, HashMap& from) {
      if (inBlock(from, old)) {
        Rec* r = recordOf(from.p_);
        record(hashOf(from.p_), std::move(r->pair));
        r->~Rec();
        from.p_ = nullptr;
      } else {
        handle(std::move(from));
      }
    }
    detail::Block* finish(Kind k, std::uint64_t word) noexcept {
      b->setTag(static_cast<std::uint8_t>(k));
      b->word = word;
      return std::exchange(b, nullptr);
    }
  };
  // The records a node block needs for these children.
  template <class R>
  static std::size_t recordsFor(const R& children) noexcept {
    std::size_t n = 0;
    for (const HashMap& c : children) n += recordable(c) ? 1 : 0;
    return n;
  }
  // Slot e lives in block b and refers to its own record there (an uncounted handle).
  static bool inBlock(const HashMap& e, const detail::Block* b) noexcept {
    return e.p_ != nullptr && detail::isInline(e.p_) && detail::inlineOwner(e.p_) == b;
  }

 public:
  // Destroys slot e of block b: a record of b is destroyed in place, any other handle released.
  static void destroyIn(HashMap& e, detail::Block* b) noexcept {
    if (inBlock(e, b)) {
      recordOf(e.p_)->~Rec();
      e.p_ = nullptr;
    } else {
      e.~HashMap();
    }
  }

 private:

  void release() noexcept {
    detail::NodeHeader* p = detail::countedHeader(std::exchange(p_, nullptr));
    if (p && array::detail::dropRef(p)) destroy(p);
  }
  // Children are released by their slots: recursion by trie level only.
  static void destroy(detail::NodeHeader* p) noexcept {
    switch (static_cast<Kind>(p->tag() & 7U)) {
      case Kind::Leaf:
        if (isCompact(p)) delete static_cast<detail::CompactLeafNode<K, V>*>(p);
        else delete static_cast<detail::LeafNode<K, V>*>(p);
        break;
      case Kind::BitmapIndexed:
      case Kind::Full: array::detail::destroy<HashMap>(static_cast<detail::Block*>(p)); break;
      case Kind::Collision: array::detail::destroy<Pair>(static_cast<detail::Block*>(p)); break;
      case Kind::Empty: break;
    }
  }

 public:
  // Unchecked field access for the trie's own walks (the kind is known). No reference count
  // is touched; the views are valid while this node lives.
  detail::Block* block() const noexcept { return static_cast<detail::Block*>(p_); }
  const HashMap* slots() const noexcept { return array::detail::slots<HashMap>(block()); }
  const Pair* pairSlots() const noexcept { return array::detail::slots<Pair>(block()); }
  std::int64_t slotCount() const noexcept { return block()->size(); }
  // A Leaf node of its own (not a record) without a hash word.
  static bool isCompact(const detail::NodeHeader* p) noexcept {
    if constexpr (detail::hashIsKey<K>) return (p->meta & detail::compactLeafFlag) != 0;
    else return false;
  }
  // A Leaf's pair and hash word (a node of its own or a record).
  static Pair& pairOf(const detail::NodeHeader* q) noexcept {
    auto* p = const_cast<detail::NodeHeader*>(q);
    if (detail::isInline(p)) return recordOf(p)->pair;
    if (isCompact(p)) return static_cast<detail::CompactLeafNode<K, V>*>(p)->pair;
    return static_cast<detail::LeafNode<K, V>*>(p)->pair;
  }
  static Hash hashOf(const detail::NodeHeader* p) noexcept {
    if (detail::isInline(p)) {
      if constexpr (detail::hashIsKey<K>) return internal::hash(recordOf(p)->pair.key);
      else return recordOf(p)->hash;
    }
    if constexpr (detail::hashIsKey<K>)
      if (isCompact(p)) return internal::hash(static_cast<const detail::CompactLeafNode<K, V>*>(p)->pair.key);
    return static_cast<const detail::LeafNode<K, V>*>(p)->hash;
  }
  const Pair& leafPair() const noexcept { return pairOf(p_); }
  Hash leafHash() const noexcept { return hashOf(p_); }
  detail::BitmapNode<K, V> asBitmap() const noexcept { return {block()->word, childArray()}; }
  detail::LeafView<K, V> asLeaf() const noexcept { return {leafHash(), leafPair()}; }
  detail::FullNode<K, V> asFull() const noexcept { return {childArray()}; }
  detail::CollisionNode<K, V> asCollision() const noexcept { return {block()->word, ArrayView<Pair>(pairSlots(), slotCount())}; }
  // The child slots of a BitmapIndexed or Full node.
  ArrayView<HashMap> childArray() const noexcept { return ArrayView<HashMap>(slots(), slotCount()); }

 private:
  detail::NodeHeader* p_ = nullptr;
};

}  // namespace data::hashmap::internal
// The map iterates over its pairs, but as a Functor and Foldable its elements are the values.
template <class K, class V>
struct platform::ElementOf<data::hashmap::internal::HashMap<K, V>> {
  using type = V;
};
namespace data::hashmap::internal {

template <class K, class V>
bool ptrEq(const HashMap<K, V>& a, const HashMap<K, V>& b) noexcept {
  return a.identity() == b.identity();
}
template <class E>
bool ptrEq(const Array<E>& a, const Array<E>& b) noexcept {
  return a.identity() == b.identity();
}
template <class T>
bool ptrEq(const platform::Lazy<T>& a, const platform::Lazy<T>& b) noexcept {
  return a.sameCell(b);
}

template <class K, class V>
bool isLeafOrCollision(const HashMap<K, V>& t) noexcept {
  return t.kind() == Kind::Leaf || t.kind() == Kind::Collision;
}

// ---- The trie operations -------------------------------------------------------------------
// Static members of one struct per map type; the public operations below forward to them.
template <class K, class V>
struct Ops {
  using Map = HashMap<K, V>;
  using Pair = internal::Leaf<K, V>;
  using Children = Array<Map>;
  using Pairs = Array<Pair>;

  static bool sameNode(const Map& a, const Map& b) noexcept { return a.p_ == b.p_; }
  // Nobody else holds t (a node and its children are one allocation).
  static bool uniqueWithArray(const Map& t) noexcept { return t.unique(); }
  // The child slots of a BitmapIndexed or Full node that the caller holds the only reference to.
  static Map* mutableSlots(Map& t) noexcept { return array::detail::slots<Map>(t.block()); }

  static Map bitmapIndexedOrFull(Bitmap b, Children ary) {
    if (b == fullBitmap) return Map::fromArray(Kind::Full, fullBitmap, std::move(ary));
    return Map::fromArray(Kind::BitmapIndexed, b, std::move(ary));
  }
  static Map bitmapIndexed(Bitmap b, Children ary) { return Map::fromArray(Kind::BitmapIndexed, b, std::move(ary)); }
  static Map full(Children ary) { return Map::fromArray(Kind::Full, fullBitmap, std::move(ary)); }
  static Map leaf(Hash h, const K& k, const V& v) {
    if constexpr (detail::hashIsKey<K>)
      if (h == internal::hash(k)) return Map(new detail::CompactLeafNode<K, V>(k, v));
    return Map(new detail::LeafNode<K, V>(h, k, v));
  }
  static Map leaf(Hash h, Pair p) { return Map::Leaf(h, std::move(p)); }
  static Map collision(Hash h, Pair p1, Pair p2) {
    return Map::fromArray(Kind::Collision, h, array::pair(std::move(p1), std::move(p2)));
  }
  static Map collisionNode(Hash h, Pairs ps) { return Map::fromArray(Kind::Collision, h, std::move(ps)); }

  // A unique BitmapIndexed or Full node t rebuilt into a new block of bitmap nb: child i gets
  // a new child before it (Insert), is replaced (Replace) or dropped (Remove); the new child,
  // if any, is what put(fill) appends (newRecords: the records it takes). The other children
  // and their records move (not copied) into the new block; the old block, ours alone, is
  // freed without a count.
  enum class Edit { Insert, Replace, Remove };
  template <class Put>
  static void moveRebuild(Map& t, Bitmap nb, std::int64_t i, Edit e, std::size_t newRecords, const Put& put) {
    detail::Block* old = t.block();
    Map* cs = mutableSlots(t);
    const std::int64_t n = t.slotCount();
    const std::int64_t n2 = e == Edit::Insert ? n + 1 : e == Edit::Remove ? n - 1 : n;
    std::size_t records = newRecords;
    // Room for each record handle (one of another block's, which a slot seldom holds, leaves
    // its room unused when the records are copied without a throw).
    constexpr bool noThrow = std::is_trivially_copyable_v<typename Map::Rec>;
    for (std::int64_t j = 0; j < n; ++j)
      if (j != i || e == Edit::Insert) records += (noThrow ? detail::isInline(cs[j].p_) : Map::inBlock(cs[j], old)) ? 1 : 0;
    typename Map::NodeFill f(static_cast<std::size_t>(n2), records);
    if constexpr (noThrow) {
      // Nothing below can throw: slots move over as they are and records are copied in slot
      // order (the rooms left unused are dropped); the block is counted full once.
      using Rec = typename Map::Rec;
      Map* d = const_cast<Map*>(array::detail::slots<Map>(f.b));
      std::uint32_t o = 0;
      const auto moveSlot = [&](Map& c) {
        detail::NodeHeader* p = c.p_;
        if (Map::inBlock(c, old)) {
          Rec* r = f.next++;
          ::new (static_cast<void*>(r)) Rec(*Map::recordOf(p));
          p = detail::inlineHandle(f.b, r);
        }
        ::new (static_cast<void*>(d + o++)) Map(p);
        c.p_ = nullptr;
      };
      const auto putNew = [&] {
        f.b->setConstructed(o);
        put(f);
        o = f.b->constructed();
      };
      for (std::int64_t j = 0; j < n; ++j) {
        if (j != i) {
          moveSlot(cs[j]);
          continue;
        }
        if (e != Edit::Remove) putNew();
        if (e == Edit::Insert) {
          moveSlot(cs[j]);
        } else {
          Map::destroyIn(cs[j], old);
          ::new (static_cast<void*>(&cs[j])) Map();
        }
      }
      if (e == Edit::Insert && i == n) putNew();
      f.b->setConstructed(o);
      t.p_ = f.finish(nb == fullBitmap ? Kind::Full : Kind::BitmapIndexed, nb);
      array::detail::freeEmptied<Map>(old);
      return;
    }
    for (std::int64_t j = 0; j < n; ++j) {
      if (j == i) {
        if (e != Edit::Remove) put(f);
        if (e == Edit::Insert) {
          f.takeFrom(old, cs[j]);
        } else {
          Map::destroyIn(cs[j], old);
          ::new (static_cast<void*>(&cs[j])) Map();
        }
        continue;
      }
      f.takeFrom(old, cs[j]);
    }
    if (e == Edit::Insert && i == n) put(f);
    t.p_ = f.finish(nb == fullBitmap ? Kind::Full : Kind::BitmapIndexed, nb);
    array::detail::freeEmptied<Map>(old);
  }
  // Whether a new pair of hash h can be a record.
  static bool recordableNew(Hash h, const K& k) {
    if constexpr (!Map::inlinePairs) return false;
    else if constexpr (detail::hashIsKey<K>) return h == internal::hash(k);
    else return true;
  }
  // A unique BitmapIndexed node t gains a Leaf (h, k, v) at position i (bit m).
  static void insertLeafMoving(Map& t, Bitmap m, std::int64_t i, Hash h, const K& k, const V& v) {
    const Bitmap nb = t.block()->word | m;
    if (recordableNew(h, k)) {
      Pair p{k, v};
      moveRebuild(t, nb, i, Edit::Insert, 1, [&](typename Map::NodeFill& f) { f.record(h, std::move(p)); });
    } else {
      Map x = leaf(h, k, v);
      moveRebuild(t, nb, i, Edit::Insert, 0, [&](typename Map::NodeFill& f) { f.handle(std::move(x)); });
    }
  }
  // Slot i of the unique branch t becomes r (a record of t's is rewritten in place when r is
  // a Leaf; t is rebuilt when a record gives way to a subtree).
  static void setChild(Map& t, std::int64_t i, Map r) {
    Map& c = mutableSlots(t)[i];
    if (sameNode(c, r)) return;
    if (!Map::inBlock(c, t.block())) {
      c = std::move(r);
      return;
    }
    if (Map::recordable(r)) {
      auto* rec = Map::recordOf(c.p_);
      if constexpr (!detail::hashIsKey<K>) rec->hash = Map::hashOf(r.p_);
      rec->pair = Map::pairOf(r.p_);
      return;
    }
    const std::size_t extra = 0;
    Map x = std::move(r);
    moveRebuild(t, t.block()->word, i, Edit::Replace, extra, [&](typename Map::NodeFill& f) { f.handle(std::move(x)); });
  }
  // A standalone handle for child c of a node that is going away: a record's pair moves into a
  // Leaf node of its own (c is the unique t's slot), any other handle moves as it is.
  static Map takeChild(Map& t, Map& c) {
    if (!Map::inBlock(c, t.block())) return std::move(c);
    Map l = Map::Leaf(c.leafHash(), std::move(Map::pairOf(c.p_)));
    Map::destroyIn(c, t.block());
    ::new (static_cast<void*>(&c)) Map();
    return l;
  }
  // A copy of the branch t under bitmap nb: child i gets a new child before it (Insert), is
  // replaced (Replace) or dropped (Remove), the new child being what put(fill) appends
  // (newRecords: the records it takes). The other records are copied, subtrees shared.
  template <class Put>
  static Map copyRebuild(const Map& t, Bitmap nb, std::int64_t i, Edit e, std::size_t newRecords, const Put& put) {
    const Map* cs = t.slots();
    const std::int64_t n = t.slotCount();
    const std::int64_t n2 = e == Edit::Insert ? n + 1 : e == Edit::Remove ? n - 1 : n;
    array::detail::prefetchSlots(cs, static_cast<std::size_t>(n));
    std::size_t records = newRecords;
    for (std::int64_t j = 0; j < n; ++j)
      if (j != i || e == Edit::Insert) records += cs[j].p_ != nullptr && detail::isInline(cs[j].p_) ? 1 : 0;
    typename Map::NodeFill f(static_cast<std::size_t>(n2), records);
    for (std::int64_t j = 0; j < n; ++j) {
      if (j == i) {
        if (e != Edit::Remove) put(f);
        if (e == Edit::Insert) f.appendSibling(cs[j]);
        continue;
      }
      f.appendSibling(cs[j]);
    }
    if (e == Edit::Insert && i == n) put(f);
    return Map(f.finish(nb == fullBitmap ? Kind::Full : Kind::BitmapIndexed, nb));
  }
  static Map copyInsertLeaf(const Map& t, Bitmap nb, std::int64_t i, Hash h, const K& k, const V& v) {
    if (recordableNew(h, k)) return copyRebuild(t, nb, i, Edit::Insert, 1, [&](typename Map::NodeFill& f) { f.record(h, Pair{k, v}); });
    Map x = leaf(h, k, v);
    return copyRebuild(t, nb, i, Edit::Insert, 0, [&](typename Map::NodeFill& f) { f.handle(std::move(x)); });
  }
  // The copy keeps the node's layout: each record at its place in the new block (a room left
  // unused stays so), shared children counted; a new record takes the replaced one's room, or
  // one at the end.
  static Map copyReplace(const Map& t, std::int64_t i, Map r) {
    using Rec = typename Map::Rec;
    const Map* cs = t.slots();
    const std::int64_t n = t.slotCount();
    array::detail::prefetchSlots(cs, static_cast<std::size_t>(n));
    const std::size_t base = Map::recordsOffset(static_cast<std::size_t>(n));
    // The end of the last record room in use (a subtree's pointer, or null, has bit 0 clear).
    std::size_t end = base;
    for (std::int64_t j = 0; j < n; ++j) {
      const detail::NodeHeader* p = cs[j].p_;
      if (detail::isInline(p) && recordAt(p) + sizeof(Rec) > end) end = recordAt(p) + sizeof(Rec);
    }
    const bool rRecord = Map::recordable(r);
    std::size_t at = 0;
    if (rRecord) {
      if (cs[i].p_ != nullptr && detail::isInline(cs[i].p_)) {
        at = recordAt(cs[i].p_);
      } else {
        at = end;
        end += sizeof(Rec);
      }
    }
    typename Map::NodeFill f(static_cast<std::size_t>(n), (end - base) / sizeof(Rec));
    std::byte* nb = reinterpret_cast<std::byte*>(f.b);
    if constexpr (std::is_nothrow_copy_constructible_v<Rec> && std::is_nothrow_move_constructible_v<Rec>) {
      // Nothing below can throw: the slots are written in one pass, a record's handle moving
      // with it (the same offset in the new block), and the block counted full at the end.
      Map* d = const_cast<Map*>(array::detail::slots<Map>(f.b));
      const std::uintptr_t shift = reinterpret_cast<std::uintptr_t>(nb) - reinterpret_cast<std::uintptr_t>(t.block());
      for (std::int64_t j = 0; j < n; ++j) {
        detail::NodeHeader* p = cs[j].p_;
        if (p != nullptr && detail::isInline(p)) {
          if (j != i) ::new (static_cast<void*>(nb + recordAt(p))) Rec(*Map::recordOf(p));
          p = reinterpret_cast<detail::NodeHeader*>(reinterpret_cast<std::uintptr_t>(p) + shift);
        } else if (j != i) {
          array::detail::retain(p);
        }
        ::new (static_cast<void*>(d + j)) Map(p);
      }
      if (rRecord) {
        Rec* rec = reinterpret_cast<Rec*>(nb + at);
        if constexpr (detail::hashIsKey<K>) {
          ::new (static_cast<void*>(rec)) Rec{Map::pairOf(r.p_)};
        } else {
          ::new (static_cast<void*>(rec)) Rec{Map::hashOf(r.p_), Map::pairOf(r.p_)};
        }
        d[i].p_ = detail::inlineHandle(f.b, rec);
      } else {
        d[i].p_ = std::exchange(r.p_, nullptr);
      }
      f.b->setConstructed(static_cast<std::uint32_t>(n));
      return Map(f.finish(t.kind(), t.block()->word));
    }
    for (std::int64_t j = 0; j < n; ++j) {
      const detail::NodeHeader* p = cs[j].p_;
      if (j == i) {
        if (!rRecord) {
          f.handle(std::move(r));
          continue;
        }
        f.next = reinterpret_cast<Rec*>(nb + at);
        if (!detail::isInline(r.p_) && r.unique()) f.record(Map::hashOf(r.p_), std::move(Map::pairOf(r.p_)));
        else f.record(Map::hashOf(r.p_), Map::pairOf(r.p_));
      } else if (p != nullptr && detail::isInline(p)) {
        f.next = reinterpret_cast<Rec*>(nb + recordAt(p));
        f.record(Map::hashOf(p), Map::pairOf(p));
      } else {
        f.handle(Map(cs[j]));
      }
    }
    return Map(f.finish(t.kind(), t.block()->word));
  }
  // The byte offset of a record from its block's start.
  static std::size_t recordAt(const detail::NodeHeader* p) noexcept {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(p) >> 48) << 3;
  }
  static Map copyRemove(const Map& t, Bitmap nb, std::int64_t i) {
    return copyRebuild(t, nb, i, Edit::Remove, 0, [](typename Map::NodeFill&) {});
  }
  // A copy of child c to stand on its own (a record is copied into a Leaf node of its own, so
  // the result does not hold the old node's block).
  static Map liftChild(const Map& c) {
    if (c.p_ != nullptr && detail::isInline(c.p_)) return Map::Leaf(c.leafHash(), c.leafPair());
    return c;
  }

  // The subtree holding a new leaf (h1, k1, x1) beside the Leaf or Collision t2 of hash h2 != h1.
  static Map two(Shift s, Hash h1, const K& k1, const V& x1, Hash h2, const Map& t2) {
    if (recordableNew(h1, k1)) {
      Pair p{k1, x1};
      return twoWith(s, h1, 1, [&](typename Map::NodeFill& f) { f.record(h1, std::move(p)); }, h2, t2);
    }
    return two(s, h1, leaf(h1, k1, x1), h2, t2);
  }
  static Map two(Shift s, Hash h1, Map l1, Hash h2, const Map& t2) {
    const std::size_t r1 = Map::recordable(l1) ? 1 : 0;
    return twoWith(s, h1, r1, [&](typename Map::NodeFill& f) { f.append(std::move(l1)); }, h2, t2);
  }
  // The subtree of the new child that put1(fill) appends (hash h1, r1 records) beside t2.
  template <class Put>
  static Map twoWith(Shift s, Hash h1, std::size_t r1, const Put& put1, Hash h2, const Map& t2) {
    // The levels where both hashes share their index form a chain of one-child nodes; it is
    // built bottom-up, so the loop below has no recursion.
    Shift top = s;
    while (mask(h1, s) == mask(h2, s)) s = nextShift(s);
    const Bitmap b1 = mask(h1, s), b2 = mask(h2, s);
    typename Map::NodeFill f(2, r1 + (Map::recordable(t2) ? 1 : 0));
    if (index(h1, s) < index(h2, s)) {
      put1(f);
      f.append(t2);
    } else {
      f.append(t2);
      put1(f);
    }
    Map node(f.finish(Kind::BitmapIndexed, b1 | b2));
    while (s > top) {
      s -= static_cast<Shift>(bitsPerSubkey);
      node = bitmapIndexed(mask(h1, s), array::singleton(std::move(node)));
    }
    return node;
  }

  // ---- Lookup ----
  // The pair of k (and its position in a Collision, -1 for a Leaf), or null.
  struct Found {
    const Pair* pair;
    std::int64_t position;
  };
  static Found lookupRecordCollisionU(Hash h, const K& k, const Map& m) {
    // One pointer per level, no reference count traffic and no jump table: the branch kinds
    // (BitmapIndexed and Full, the odd tags) share one loop, a Full node's word being the
    // full bitmap, so its sparse index is its plain index.
    static_assert((static_cast<int>(Kind::BitmapIndexed) & 1) == 1 && (static_cast<int>(Kind::Full) & 1) == 1 &&
                  (static_cast<int>(Kind::Leaf) & 1) == 0 && (static_cast<int>(Kind::Collision) & 1) == 0);
    const detail::NodeHeader* p = m.p_;
    if (p == nullptr) return {nullptr, 0};
    // The hash's unread bits, five consumed per level: the index is their low five bits.
    Hash rest = h;
    while (!detail::isInline(p) && (p->meta & 1U) != 0) {
      const detail::Block* b = static_cast<const detail::Block*>(p);
      const Map* slots = array::detail::slots<Map>(b);
      const unsigned i = static_cast<unsigned>(rest) & subkeyMask;
      // The wanted slot lies at most i slots in (exactly there in a Full node): fetch that
      // line while the header's line arrives.
      __builtin_prefetch(slots + i);
      const Bitmap bm = b->word, bit = Bitmap{1} << i;
      if ((bm & bit) == 0) return {nullptr, 0};
      p = slots[std::popcount(bm & (bit - 1))].p_;
      if (p == nullptr) return {nullptr, 0};
      rest >>= bitsPerSubkey;
    }
    if (detail::isInline(p)) {
      // A record: an integer key is its own hash, so its stored hash equals h exactly when
      // the keys are equal and h is k's hash (known at once when the caller hashed k).
      const auto* r = Map::recordOf(p);
      if constexpr (detail::hashIsKey<K>) {
        if (internal::hash(k) == h && k == r->pair.key) return {&r->pair, -1};
      } else {
        if (r->hash == h && k == r->pair.key) return {&r->pair, -1};
      }
      return {nullptr, 0};
    }
    if (static_cast<Kind>(p->tag() & 7U) == Kind::Leaf) {
      const Pair& pr = Map::pairOf(p);
      if (Map::hashOf(p) == h && k == pr.key) return {&pr, -1};
      return {nullptr, 0};
    }
    const detail::Block* b = static_cast<const detail::Block*>(p);  // a Collision
    if (b->word != h) return {nullptr, 0};
    const Pair* ps = array::detail::slots<Pair>(b);
    if (b->tag() == detail::indexedCollisionTag) {
      const std::int64_t i = detail::indexFind<K, V>(b, k);
      if (i < 0) return {nullptr, 0};
      return {&ps[i], i};
    }
    for (std::uint32_t i = 0, n = b->size(); i < n; ++i)
      if (k == ps[i].key) return {&ps[i], static_cast<std::int64_t>(i)};
    return {nullptr, 0};
  }

  static std::optional<std::int64_t> indexOf(const K& k, const ArrayView<Pair>& a) {
    for (std::int64_t i = 0; i < a.length(); ++i)
      if (k == a[i].key) return i;
    return std::nullopt;
  }

  // ---- Insertion ----
  static Map insertGo(Hash h, const K& k, const V& v, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Empty: return leaf(h, k, v);
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        if (n.hash == h) {
          if (n.pair.key == k) return detail::sameValue(v, n.pair.value) ? t : leaf(h, k, v);
          return collision(h, n.pair, Pair{k, v});
        }
        return two(s, h, k, v, n.hash, t);
      }
      case Kind::BitmapIndexed: {
        const auto& n = t.asBitmap();
        const Bitmap m = mask(h, s);
        const std::int64_t i = sparseIndex(n.bitmap, m);
        if ((n.bitmap & m) == 0) return copyInsertLeaf(t, n.bitmap | m, i, h, k, v);
        const Map& c = n.children[i];
        Map r = insertGo(h, k, v, c, nextShift(s));
        if (sameNode(r, c)) return t;
        return copyReplace(t, i, std::move(r));
      }
      case Kind::Full: {
        const auto& n = t.asFull();
        const std::int64_t i = index(h, s);
        const Map& c = n.children[i];
        Map r = insertGo(h, k, v, c, nextShift(s));
        if (sameNode(r, c)) return t;
        return copyReplace(t, i, std::move(r));
      }
      case Kind::Collision: {
        const auto& n = t.asCollision();
        if (n.hash == h)
          return collisionNode(h, updateOrSnocWithKey([](const K&, const V& nv, const V&) { return nv; }, k, v, n.pairs));
        return insertBeside(h, k, v, t, n.hash, s);
      }
    }
    return t;
  }
  // A Collision t (hash hy) treated as the only child of a BitmapIndexed node, then rule 3.
  static Map insertBeside(Hash h, const K& k, const V& v, const Map& t, Hash hy, Shift s) {
    const Bitmap bt = mask(hy, s), m = mask(h, s);
    if (bt != m) {
      return index(h, s) < index(hy, s) ? bitmapIndexed(bt | m, array::pair(leaf(h, k, v), Map(t)))
                                        : bitmapIndexed(bt | m, array::pair(Map(t), leaf(h, k, v)));
    }
    return bitmapIndexed(bt, array::singleton(insertGo(h, k, v, t, nextShift(s))));
  }

  // The in-place variant: `t` is a slot that only the caller can reach; nodes and arrays with
  // a reference count of one are updated in place, anything shared is copied as by insertGo.
  template <class Combine>
  static void insertInPlace(Hash h, const K& k, const V& v, Map& t, Shift s, const Combine& combine) {
    // Down the unique part of the path in place; the first shared node is copied as by
    // insertWithGo (its copy is then ours alone).
    // A record of the parent is never shared on its own: it is unique with its parent.
    Map* slot = &t;
    Map* parent = nullptr;
    for (;;) {
      Map& u = *slot;
      if (!u.unique()) {
        u = insertWithGo(h, k, v, u, s, combine);
        return;
      }
      switch (u.kind()) {
        case Kind::BitmapIndexed: {
          const Bitmap bm = u.block()->word;
          const Bitmap m = mask(h, s);
          const std::int64_t i = sparseIndex(bm, m);
          if ((bm & m) == 0) {
            insertLeafMoving(u, m, i, h, k, v);
            return;
          }
          parent = &u;
          slot = &mutableSlots(u)[i];
          s = nextShift(s);
          break;
        }
        case Kind::Full:
          parent = &u;
          slot = &mutableSlots(u)[index(h, s)];
          s = nextShift(s);
          break;
        case Kind::Leaf: {
          Pair& pr = Map::pairOf(u.p_);
          if (Map::hashOf(u.p_) == h && pr.key == k) {
            if constexpr (std::is_same_v<Combine, std::nullptr_t>) {
              if (detail::sameValue(v, pr.value)) return;
              pr.value = v;
            } else {
              pr.value = V(combine(k, v, pr.value));
            }
            pr.key = k;
            return;
          }
          if (parent != nullptr && Map::inBlock(u, parent->block())) {
            Map r = insertWithGo(h, k, v, u, s, combine);
            // The record gives way to the subtree: its room in the parent's block stays unused
            // until the parent is next rebuilt (when it gains or loses a child).
            Map::destroyIn(u, parent->block());
            ::new (static_cast<void*>(&u)) Map(std::move(r));
          } else {
            u = insertWithGo(h, k, v, u, s, combine);
          }
          return;
        }
        case Kind::Collision:
          if (u.block()->word != h || !collisionInPlace(h, k, v, u, combine)) u = insertWithGo(h, k, v, u, s, combine);
          return;
        case Kind::Empty: u = insertWithGo(h, k, v, u, s, combine); return;
      }
    }
  }

  // A Collision u of hash h that only the caller holds takes (k, v) in place: a present key's
  // pair is rewritten, a new key appended (a block without room, or a small one reaching the
  // index threshold, is moved into a new indexed block first). False: a small Collision to be
  // copied instead.
  template <class Combine>
  static bool collisionInPlace(Hash h, const K& k, const V& v, Map& u, const Combine& combine) {
    detail::Block* b = u.block();
    const bool indexed = b->tag() == detail::indexedCollisionTag;
    Pair* ps = array::detail::slots<Pair>(b);
    const std::uint32_t n = b->size();
    std::int64_t pos = -1;
    if (indexed) {
      pos = detail::indexFind<K, V>(b, k);
    } else {
      for (std::uint32_t i = 0; i < n; ++i)
        if (k == ps[i].key) {
          pos = i;
          break;
        }
    }
    if (pos >= 0) {
      // Unlike a Leaf, a collision pair takes the new key even when the value is the very
      // stored one (as the copying insert's new array does).
      Pair& pr = ps[pos];
      if constexpr (std::is_same_v<Combine, std::nullptr_t>) {
        if (!detail::sameValue(v, pr.value)) pr.value = v;
      } else {
        pr.value = V(combine(k, v, pr.value));
      }
      pr.key = k;
      return true;
    }
    if (!indexed && n + 1 < detail::indexedThreshold) return false;
    if (!indexed || n == detail::indexedCapacity(n)) {
      const Pair extra{k, v};
      u.p_ = detail::newIndexed<K, V>(h, ps, n, true, &extra);
      array::detail::destroy<Pair>(b);
      return true;
    }
    const std::uint64_t ih = detail::indexHash(k);
    ::new (static_cast<void*>(ps + n)) Pair{k, v};
    b->setSize(n + 1);
    detail::indexAdd<Pair>(b, detail::indexedCapacity(n + 1), ih, n);
    return true;
  }

  // insertGo with a combining function for a present key (nullptr_t: replace, keep identity).
  template <class Combine>
  static Map insertWithGo(Hash h, const K& k, const V& v, const Map& t, Shift s, const Combine& combine) {
    if constexpr (std::is_same_v<Combine, std::nullptr_t>) {
      return insertGo(h, k, v, t, s);
    } else {
      switch (t.kind()) {
        case Kind::Empty: return leaf(h, k, v);
        case Kind::Leaf: {
          const auto& n = t.asLeaf();
          if (n.hash == h) {
            if (n.pair.key == k) return leaf(h, k, combine(k, v, n.pair.value));
            return collision(h, n.pair, Pair{k, v});
          }
          return two(s, h, k, v, n.hash, t);
        }
        case Kind::BitmapIndexed: {
          const auto& n = t.asBitmap();
          const Bitmap m = mask(h, s);
          const std::int64_t i = sparseIndex(n.bitmap, m);
          if ((n.bitmap & m) == 0) return copyInsertLeaf(t, n.bitmap | m, i, h, k, v);
          return copyReplace(t, i, insertWithGo(h, k, v, n.children[i], nextShift(s), combine));
        }
        case Kind::Full: {
          const auto& n = t.asFull();
          const std::int64_t i = index(h, s);
          return copyReplace(t, i, insertWithGo(h, k, v, n.children[i], nextShift(s), combine));
        }
        case Kind::Collision: {
          const auto& n = t.asCollision();
          if (n.hash == h) return collisionNode(h, updateOrSnocWithKey(combine, k, v, n.pairs));
          const Bitmap bt = mask(n.hash, s), m = mask(h, s);
          if (bt != m)
            return index(h, s) < index(n.hash, s) ? bitmapIndexed(bt | m, array::pair(leaf(h, k, v), Map(t)))
                                                  : bitmapIndexed(bt | m, array::pair(Map(t), leaf(h, k, v)));
          return bitmapIndexed(bt, array::singleton(insertWithGo(h, k, v, t, nextShift(s), combine)));
        }
      }
      return t;
    }
  }

  static Map insertNewKey(Hash h, const K& k, const V& v, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Empty: return leaf(h, k, v);
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        if (n.hash == h) return collision(h, n.pair, Pair{k, v});
        return two(s, h, k, v, n.hash, t);
      }
      case Kind::BitmapIndexed: {
        const auto& n = t.asBitmap();
        const Bitmap m = mask(h, s);
        const std::int64_t i = sparseIndex(n.bitmap, m);
        if ((n.bitmap & m) == 0) return copyInsertLeaf(t, n.bitmap | m, i, h, k, v);
        return copyReplace(t, i, insertNewKey(h, k, v, n.children[i], nextShift(s)));
      }
      case Kind::Full: {
        const auto& n = t.asFull();
        const std::int64_t i = index(h, s);
        return copyReplace(t, i, insertNewKey(h, k, v, n.children[i], nextShift(s)));
      }
      case Kind::Collision: {
        const auto& n = t.asCollision();
        if (n.hash == h) return collisionNode(h, array::snoc(n.pairs, Pair{k, v}));
        const Bitmap bt = mask(n.hash, s), m = mask(h, s);
        if (bt != m)
          return index(h, s) < index(n.hash, s) ? bitmapIndexed(bt | m, array::pair(leaf(h, k, v), Map(t)))
                                                : bitmapIndexed(bt | m, array::pair(Map(t), leaf(h, k, v)));
        return bitmapIndexed(bt, array::singleton(insertNewKey(h, k, v, t, nextShift(s))));
      }
    }
    return t;
  }

  static Map insertKeyExists(std::int64_t p, Hash h, const K& k, const V& v, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Leaf: return leaf(t.asLeaf().hash, k, v);
      case Kind::BitmapIndexed: {
        const auto& n = t.asBitmap();
        const std::int64_t i = sparseIndex(n.bitmap, mask(h, s));
        return copyReplace(t, i, insertKeyExists(p, h, k, v, n.children[i], nextShift(s)));
      }
      case Kind::Full: {
        const auto& n = t.asFull();
        const std::int64_t i = index(h, s);
        return copyReplace(t, i, insertKeyExists(p, h, k, v, n.children[i], nextShift(s)));
      }
      case Kind::Collision: {
        const auto& n = t.asCollision();
        return collisionNode(n.hash, array::update(n.pairs, p, Pair{k, v}));
      }
      case Kind::Empty: break;
    }
    nodeShapeError("insertKeyExists: the key is not in the map");
  }

  template <class F>
  static Pairs updateOrSnocWithKey(const F& f, const K& k, const V& v, const ArrayView<Pair>& a) {
    for (std::int64_t i = 0; i < a.length(); ++i)
      if (k == a[i].key) return array::update(a, i, Pair{k, V(f(k, v, a[i].value))});
    return array::snoc(a, Pair{k, v});
  }

  // ---- Deletion ----
  // The collapse rules of a BitmapIndexed parent t whose child i (bit m) became r.
  static Map collapseBitmap(const Map& t, std::int64_t i, Bitmap m, Map r, bool checkSame) {
    const auto& n = t.asBitmap();
    const std::int64_t len = n.children.length();
    if (checkSame && sameNode(r, n.children[i])) return t;
    if (r.isEmpty()) {
      if (len == 1) return Map();
      if (len == 2) {
        const Map& o = n.children[i == 0 ? 1 : 0];
        if (isLeafOrCollision(o)) return liftChild(o);
        return bitmapIndexed(n.bitmap & ~m, array::singleton(Map(o)));
      }
      return copyRemove(t, n.bitmap & ~m, i);
    }
    if (isLeafOrCollision(r) && len == 1) return r;
    return copyReplace(t, i, std::move(r));
  }
  static Map collapseFull(const Map& t, std::int64_t i, Map r, bool checkSame) {
    const auto& n = t.asFull();
    if (checkSame && sameNode(r, n.children[i])) return t;
    if (r.isEmpty()) return copyRemove(t, fullBitmap & ~(Bitmap{1} << i), i);
    return copyReplace(t, i, std::move(r));
  }
  static Map collisionWithout(const detail::CollisionNode<K, V>& n, std::int64_t i) {
    if (n.pairs.length() == 2) return leaf(n.hash, n.pairs[i == 0 ? 1 : 0]);
    return collisionNode(n.hash, array::delete_(n.pairs, i));
  }

  static Map deleteGo(Hash h, const K& k, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Empty: return t;
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        if (n.hash == h && n.pair.key == k) return Map();
        return t;
      }
      case Kind::Collision: {
        const auto& n = t.asCollision();
        if (n.hash != h) return t;
        auto i = indexOf(k, n.pairs);
        if (!i) return t;
        return collisionWithout(n, *i);
      }
      case Kind::BitmapIndexed: {
        const auto& n = t.asBitmap();
        const Bitmap m = mask(h, s);
        if ((n.bitmap & m) == 0) return t;
        const std::int64_t i = sparseIndex(n.bitmap, m);
        return collapseBitmap(t, i, m, deleteGo(h, k, n.children[i], nextShift(s)), true);
      }
      case Kind::Full: {
        const std::int64_t i = index(h, s);
        return collapseFull(t, i, deleteGo(h, k, t.asFull().children[i], nextShift(s)), true);
      }
    }
    return t;
  }

  static Map deleteKeyExists(std::int64_t p, Hash h, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Leaf: return Map();
      case Kind::Collision: return collisionWithout(t.asCollision(), p);
      case Kind::BitmapIndexed: {
        const auto& n = t.asBitmap();
        const Bitmap m = mask(h, s);
        const std::int64_t i = sparseIndex(n.bitmap, m);
        return collapseBitmap(t, i, m, deleteKeyExists(p, h, n.children[i], nextShift(s)), false);
      }
      case Kind::Full: {
        const std::int64_t i = index(h, s);
        return collapseFull(t, i, deleteKeyExists(p, h, t.asFull().children[i], nextShift(s)), false);
      }
      case Kind::Empty: break;
    }
    nodeShapeError("deleteKeyExists: the key is not in the map");
  }

  // ---- Adjustment ----
  // g(stored value) -> new value; an identical value (deferred values, maps) leaves the node.
  template <class G>
  static Map adjustGo(Hash h, const K& k, const G& g, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Empty: return t;
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        if (n.hash == h && n.pair.key == k) {
          V r(g(n.pair.value));
          if (detail::sameValue(r, n.pair.value)) return t;
          return leaf(h, Pair{k, std::move(r)});
        }
        return t;
      }
      case Kind::BitmapIndexed: {
        const auto& n = t.asBitmap();
        const Bitmap m = mask(h, s);
        if ((n.bitmap & m) == 0) return t;
        const std::int64_t i = sparseIndex(n.bitmap, m);
        Map r = adjustGo(h, k, g, n.children[i], nextShift(s));
        if (sameNode(r, n.children[i])) return t;
        return copyReplace(t, i, std::move(r));
      }
      case Kind::Full: {
        const auto& n = t.asFull();
        const std::int64_t i = index(h, s);
        Map r = adjustGo(h, k, g, n.children[i], nextShift(s));
        if (sameNode(r, n.children[i])) return t;
        return copyReplace(t, i, std::move(r));
      }
      case Kind::Collision: {
        const auto& n = t.asCollision();
        if (n.hash != h) return t;
        for (std::int64_t i = 0; i < n.pairs.length(); ++i) {
          if (k == n.pairs[i].key) {
            V r(g(n.pairs[i].value));
            if (detail::sameValue(r, n.pairs[i].value)) return t;
            return collisionNode(n.hash, array::update(n.pairs, i, Pair{k, std::move(r)}));
          }
        }
        return t;
      }
    }
    return t;
  }

  // x for an absent key; g(stored) for a present one, the node unchanged when identical.
  template <class G>
  static Map insertModifying(Hash h, const K& k, const V& x, const G& g, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Empty: return leaf(h, k, x);
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        if (n.hash == h) {
          if (n.pair.key == k) {
            V r(g(n.pair.value));
            if (detail::sameValue(r, n.pair.value)) return t;
            return leaf(h, Pair{k, std::move(r)});
          }
          return collision(h, n.pair, Pair{k, x});
        }
        return two(s, h, k, x, n.hash, t);
      }
      case Kind::BitmapIndexed: {
        const auto& n = t.asBitmap();
        const Bitmap m = mask(h, s);
        const std::int64_t i = sparseIndex(n.bitmap, m);
        if ((n.bitmap & m) == 0) return copyInsertLeaf(t, n.bitmap | m, i, h, k, x);
        Map r = insertModifying(h, k, x, g, n.children[i], nextShift(s));
        if (sameNode(r, n.children[i])) return t;
        return copyReplace(t, i, std::move(r));
      }
      case Kind::Full: {
        const auto& n = t.asFull();
        const std::int64_t i = index(h, s);
        Map r = insertModifying(h, k, x, g, n.children[i], nextShift(s));
        if (sameNode(r, n.children[i])) return t;
        return copyReplace(t, i, std::move(r));
      }
      case Kind::Collision: {
        const auto& n = t.asCollision();
        if (n.hash == h) {
          for (std::int64_t i = 0; i < n.pairs.length(); ++i) {
            if (k == n.pairs[i].key) {
              V r(g(n.pairs[i].value));
              if (detail::sameValue(r, n.pairs[i].value)) return t;
              return collisionNode(h, array::update(n.pairs, i, Pair{k, std::move(r)}));
            }
          }
          return collisionNode(h, array::snoc(n.pairs, Pair{k, x}));
        }
        const Bitmap bt = mask(n.hash, s), m = mask(h, s);
        if (bt != m)
          return index(h, s) < index(n.hash, s) ? bitmapIndexed(bt | m, array::pair(leaf(h, k, x), Map(t)))
                                                : bitmapIndexed(bt | m, array::pair(Map(t), leaf(h, k, x)));
        return bitmapIndexed(bt, array::singleton(insertModifying(h, k, x, g, t, nextShift(s))));
      }
    }
    return t;
  }


  // ---- In-place writers (a map given by rvalue) ----
  // Each walks down the part of the path that only the caller holds, writing there, and runs
  // the copying writer from the first shared node on; the result is the trie the copying
  // writer builds.

  // A unique BitmapIndexed or Full node t loses its child i (bit m), which is empty: a node of
  // one slot less, the other children moved (not copied) into it.
  static void removeEmptyChildMoving(Map& t, Bitmap m, std::int64_t i) {
    const Bitmap nb = t.block()->word & ~m;  // a Full node's word is the full bitmap
    moveRebuild(t, nb, i, Edit::Remove, 0, [](typename Map::NodeFill&) {});
  }
  // The collapse rules for a unique BitmapIndexed or Full node t whose child i (bit m) was just
  // rewritten in place.
  static void collapseInPlace(Map& t, std::int64_t i, Bitmap m) {
    Map* cs = mutableSlots(t);
    const std::int64_t len = t.slotCount();
    if (t.kind() == Kind::Full) {
      if (cs[i].isEmpty()) removeEmptyChildMoving(t, m, i);
      return;
    }
    if (cs[i].isEmpty()) {
      if (len == 1) {
        t = Map();
      } else if (len == 2 && isLeafOrCollision(cs[i == 0 ? 1 : 0])) {
        Map o = takeChild(t, cs[i == 0 ? 1 : 0]);
        t = std::move(o);
      } else {
        removeEmptyChildMoving(t, m, i);
      }
      return;
    }
    if (len == 1 && isLeafOrCollision(cs[i])) {
      Map r = takeChild(t, cs[i]);
      t = std::move(r);
    }
  }
  static void deleteInPlace(Hash h, const K& k, Map& t, Shift s) {
    if (!t.unique()) {
      Map r = deleteGo(h, k, t, s);
      if (!sameNode(r, t)) t = std::move(r);
      return;
    }
    switch (t.kind()) {
      case Kind::Empty: return;
      case Kind::Leaf:
        if (t.leafHash() == h && t.leafPair().key == k) t = Map();
        return;
      case Kind::Collision: {
        Map r = deleteGo(h, k, t, s);
        if (!sameNode(r, t)) t = std::move(r);
        return;
      }
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const Bitmap bm = t.block()->word, m = mask(h, s);
        if ((bm & m) == 0) return;
        const std::int64_t i = sparseIndex(bm, m);
        Map& c = mutableSlots(t)[i];
        if (Map::inBlock(c, t.block())) {
          // A record of this node: dropped here when it holds the key.
          if (c.leafHash() != h || !(c.leafPair().key == k)) return;
          Map::destroyIn(c, t.block());
        } else {
          deleteInPlace(h, k, c, nextShift(s));
        }
        collapseInPlace(t, i, m);
        return;
      }
    }
  }
  // g(stored value) -> new value for a present key.
  template <class G>
  static void adjustInPlace(Hash h, const K& k, const G& g, Map& t, Shift s) {
    Map* slot = &t;
    for (;;) {
      Map& u = *slot;
      if (!u.unique() || u.kind() == Kind::Collision) {
        Map r = adjustGo(h, k, g, u, s);
        if (!sameNode(r, u)) u = std::move(r);
        return;
      }
      switch (u.kind()) {
        case Kind::Empty: return;
        case Kind::Leaf: {
          Pair& pr = Map::pairOf(u.p_);
          if (Map::hashOf(u.p_) == h && pr.key == k) {
            pr.value = V(g(pr.value));
            pr.key = k;
          }
          return;
        }
        case Kind::BitmapIndexed: {
          const Bitmap bm = u.block()->word, m = mask(h, s);
          if ((bm & m) == 0) return;
          slot = &mutableSlots(u)[sparseIndex(bm, m)];
          break;
        }
        case Kind::Full: slot = &mutableSlots(u)[index(h, s)]; break;
        case Kind::Collision: return;
      }
      s = nextShift(s);
    }
  }

  // A union written into t1 where only the caller holds it: t2's children are merged into t1's
  // node in place (a node that gains children moves its own into a new allocation), and
  // go(s, a, b), the copying union, runs from the first shared node or leaf on.
  template <class Go>
  static void unionInPlace(const Go& go, Shift s, Map& t1, const Map& t2) {
    if (t2.isEmpty()) return;
    const Kind k1 = t1.kind(), k2 = t2.kind();
    const bool branch1 = k1 == Kind::BitmapIndexed || k1 == Kind::Full;
    const bool branch2 = k2 == Kind::BitmapIndexed || k2 == Kind::Full;
    if (!t1.unique() || !branch1 || !branch2) {
      Map r = go(s, t1, t2);
      if (!sameNode(r, t1)) t1 = std::move(r);
      return;
    }
    const Bitmap b1 = t1.block()->word, b2 = t2.block()->word, b = b1 | b2;
    const Map* c2 = t2.slots();
    if (b != b1) {
      // The children of t1 moved, those of t2 alone shared (their pairs copied), into a node of
      // popcount(b) slots.
      detail::Block* old = t1.block();
      Map* c1 = mutableSlots(t1);
      std::size_t records = 0;
      {
        std::int64_t i1 = 0, i2 = 0;
        for (Bitmap rest = b; rest != 0; rest &= rest - 1) {
          const Bitmap bit = rest & (~rest + 1);
          if ((b1 & bit) != 0) records += Map::inBlock(c1[i1++], old) ? 1 : 0;
          else records += Map::recordable(c2[i2]) ? 1 : 0;
          if ((b2 & bit) != 0) ++i2;
        }
      }
      typename Map::NodeFill f(static_cast<std::size_t>(std::popcount(b)), records);
      std::int64_t i1 = 0, i2 = 0;
      for (Bitmap rest = b; rest != 0; rest &= rest - 1) {
        const Bitmap bit = rest & (~rest + 1);
        if ((b1 & bit) != 0) f.takeFrom(old, c1[i1++]);
        else f.append(c2[i2]);
        if ((b2 & bit) != 0) ++i2;
      }
      t1.p_ = f.finish(b == fullBitmap ? Kind::Full : Kind::BitmapIndexed, b);
      array::detail::freeEmptied<Map>(old);
    }
    std::int64_t i2 = 0;
    for (Bitmap rest = b2; rest != 0; rest &= rest - 1, ++i2) {
      const Bitmap bit = rest & (~rest + 1);
      if ((b1 & bit) == 0) continue;
      const std::int64_t i = sparseIndex(b, bit);
      Map& c = mutableSlots(t1)[i];
      if (Map::inBlock(c, t1.block())) {
        // A record of t1: the copying union of the pair with t2's child, set into t1.
        Map r = go(nextShift(s), c, c2[i2]);
        setChild(t1, i, std::move(r));
      } else {
        unionInPlace(go, nextShift(s), c, c2[i2]);
      }
    }
  }

  // ---- Whole-map walks (recursion by trie level only) ----
  static std::int64_t size(const Map& t) {
    switch (t.kind()) {
      case Kind::Empty: return 0;
      case Kind::Leaf: return 1;
      case Kind::Collision: return t.asCollision().pairs.length();
      default: {
        std::int64_t total = 0;
        for (const Map& c : t.childArray()) total += size(c);
        return total;
      }
    }
  }
  // f(pair) for every pair in trie order; stops early when f returns false.
  template <class F>
  static bool forEachPair(const Map& t, F& f) {
    switch (t.kind()) {
      case Kind::Empty: return true;
      case Kind::Leaf: return f(t.asLeaf().pair);
      case Kind::Collision:
        for (const Pair& p : t.asCollision().pairs)
          if (!f(p)) return false;
        return true;
      default:
        for (const Map& c : t.childArray())
          if (!forEachPair(c, f)) return false;
        return true;
    }
  }
};

template <class K, class V>
void HashMapIterator<K, V>::settle(const Map* n) {
  for (;;) {
    if (n != nullptr) {
      switch (n->kind()) {
        case Kind::Leaf:
          cur_ = &n->leafPair();
          end_ = cur_ + 1;
          return;
        case Kind::Collision:
          if (n->slotCount() > 0) {
            cur_ = n->pairSlots();
            end_ = cur_ + n->slotCount();
            return;
          }
          break;
        case Kind::Empty: break;
        case Kind::BitmapIndexed:
        case Kind::Full:
          if (depth_ == maxDepth) nodeShapeError("iterator: the trie is deeper than its hash allows");
          frames_[static_cast<std::size_t>(depth_++)] = Frame{n->slots(), 0, static_cast<std::uint32_t>(n->slotCount())};
          break;
      }
    }
    while (depth_ > 0 && frames_[static_cast<std::size_t>(depth_ - 1)].next == frames_[static_cast<std::size_t>(depth_ - 1)].count) --depth_;
    if (depth_ == 0) {
      cur_ = end_ = nullptr;
      return;
    }
    Frame& f = frames_[static_cast<std::size_t>(depth_ - 1)];
    n = &f.slots[f.next++];
  }
}

template <class K, class V>
std::int64_t HashMap<K, V>::size() const {
  return Ops<K, V>::size(*this);
}

// ---- Public operations -----------------------------------------------------------------------
// Function objects, so that the module a caller names decides (the value-strict module
// declares the same names). The key's equality is operator==, its hashing HashableInstance.

template <class T> using Id = std::type_identity_t<T>;

// What a key type needs: a hashing instance (platform::HashableInstance) and operator==. The
// operations that hash keys require HashableKey, so a key type without one of them fails at
// the call with the name of what is missing.
template <class K>
concept HasHashableInstance = platform::Hashable<K>;
template <class K>
concept HasEqualityOperator = std::equality_comparable<K>;
template <class K>
concept HashableKey = HasHashableInstance<K> && HasEqualityOperator<K>;

template <class K, class V>
HashMap<K, V> empty() noexcept {
  return HashMap<K, V>();
}

inline constexpr struct SingletonFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(K k, V v) const {
    const Hash h = internal::hash(k);
    return HashMap<K, V>::Leaf(h, std::move(k), std::move(v));
  }
} singleton{};

inline constexpr struct NullFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const noexcept { return m.isEmpty(); }
} null{};
inline constexpr struct SizeFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const { return m.size(); }
} size{};

inline constexpr struct BitmapIndexedOrFullFn {
  template <class K, class V>
  auto operator()(Bitmap b, Array<HashMap<K, V>> ary) const {
    return Ops<K, V>::bitmapIndexedOrFull(b, std::move(ary));
  }
} bitmapIndexedOrFull{};
inline constexpr struct CollisionFn {
  template <class K, class V>
  auto operator()(Hash h, Leaf<K, V> p1, Leaf<K, V> p2) const {
    return Ops<K, V>::collision(h, std::move(p1), std::move(p2));
  }
} collision{};
inline constexpr struct TwoFn {
  template <class K, class V>
  auto operator()(Shift s, Hash h1, const K& k1, const V& x1, Hash h2,
                  const HashMap<K, V>& t2) const { return Ops<K, V>::two(s, h1, k1, x1, h2, t2); }
} two{};

// -- Lookup --
// `lookup#`: a pointer to the stored value (valid while the map lives), or null.
inline constexpr struct LookupUnboxedFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<K>& k, const HashMap<K, V>& m) const -> const V* {
    auto f = Ops<K, V>::lookupRecordCollisionU(internal::hash(k), k, m);
    return f.pair ? &f.pair->value : nullptr;
  }
} lookupU{};
inline constexpr struct LookupFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<K>& k, const HashMap<K, V>& m) const -> std::optional<V> {
    if (const V* v = lookupU(k, m)) return *v;
    return std::nullopt;
  }
} lookup{};
inline constexpr struct MemberFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<K>& k, const HashMap<K, V>& m) const {
    return lookupU(k, m) != nullptr;
  }
} member{};
// `!?`: the map first.
inline constexpr struct AtMaybeFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const HashMap<K, V>& m, const Id<K>& k) const { return lookup(k, m); }
} atMaybe{};
inline constexpr struct FindWithDefaultFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<V>& d, const Id<K>& k, const HashMap<K, V>& m) const -> V {
    if (const V* v = lookupU(k, m)) return *v;
    return d;
  }
} findWithDefault{};
inline constexpr auto lookupDefault = findWithDefault;
// `!`: the value of a present key; an absent key raises "Data.HashMap.Internal.(!): key not
// found", the raising point pushed in front of the caller's call stack.
inline constexpr struct AtFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const HashMap<K, V>& m, const Id<K>& k,
                  const platform::CallStack& callers = {}) const -> V {
    if (const V* v = lookupU(k, m)) return *v;
    keyNotFound(callers);
  }
} at{};
// `lookupRecordCollision#`: pointer to the pair and its position.
inline constexpr struct LookupRecordCollisionUnboxedFn {
  template <class K, class V>
  auto operator()(Hash h, const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::lookupRecordCollisionU(h, k, m);
  }
} lookupRecordCollisionU{};
inline constexpr struct LookupRecordCollisionFn {
  template <class K, class V>
  auto operator()(Hash h, const Id<K>& k,
                  const HashMap<K, V>& m) const -> LookupRes<V> {
    auto f = Ops<K, V>::lookupRecordCollisionU(h, k, m);
    if (!f.pair) return Absent{};
    return Present<V>{f.pair->value, f.position};
  }
} lookupRecordCollision{};
inline constexpr struct LookupResToMaybeFn {
  template <class A>
  auto operator()(const LookupRes<A>& r) const -> std::optional<A> {
    if (const auto* p = std::get_if<Present<A>>(&r)) return p->value;
    return std::nullopt;
  }
} lookupResToMaybe{};
// `lookup'`: with a precomputed hash word.
inline constexpr struct LookupPrimeFn {
  template <class K, class V>
  auto operator()(Hash h, const Id<K>& k, const HashMap<K, V>& m) const -> std::optional<V> {
    auto f = Ops<K, V>::lookupRecordCollisionU(h, k, m);
    if (f.pair) return f.pair->value;
    return std::nullopt;
  }
} lookup_{};
inline constexpr struct IndexOfFn {
  template <class K, class V>
  auto operator()(const Id<K>& k, const ArrayView<Leaf<K, V>>& a) const {
    return Ops<K, V>::indexOf(k, a);
  }
} indexOf{};

// -- Insertion --
// A map given by rvalue that nobody else holds is updated in place; otherwise the path is copied.
// Every writer takes the map as `const HashMap&` (the path to the change is copied, the old
// version stays) or as `HashMap&&` (the caller gives the map up: the part of the path that
// nobody else holds is written in place). Both give the same trie.
inline constexpr struct InsertPrimeFn {
  template <class K, class V>
  HashMap<K, V> operator()(Hash h, const Id<K>& k, const Id<V>& v, const HashMap<K, V>& m) const {
    return Ops<K, V>::insertGo(h, k, v, m, 0);
  }
  template <class K, class V>
  HashMap<K, V> operator()(Hash h, const Id<K>& k, const Id<V>& v, HashMap<K, V>&& m) const {
    HashMap<K, V> r(std::move(m));
    Ops<K, V>::insertInPlace(h, k, v, r, 0, nullptr);
    return r;
  }
} insert_{};
inline constexpr struct InsertFn {
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<K>& k, const Id<V>& v, const HashMap<K, V>& m) const {
    return insert_(internal::hash(k), k, v, m);
  }
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<K>& k, const Id<V>& v, HashMap<K, V>&& m) const {
    return insert_(internal::hash(k), k, v, std::move(m));
  }
} insert{};
inline constexpr struct InsertNewKeyFn {
  template <class K, class V>
  auto operator()(Hash h, const Id<K>& k, const Id<V>& v, const HashMap<K, V>& m) const {
    return Ops<K, V>::insertNewKey(h, k, v, m, 0);
  }
} insertNewKey{};
inline constexpr struct InsertKeyExistsFn {
  template <class K, class V>
  auto operator()(std::int64_t p, Hash h, const Id<K>& k, const Id<V>& v,
                  const HashMap<K, V>& m) const {
    return Ops<K, V>::insertKeyExists(p, h, k, v, m, 0);
  }
} insertKeyExists{};
// f(key, new value, stored value) for an equal key; else the pair appended.
inline constexpr struct UpdateOrSnocWithKeyFn {
  template <class K, class V, class F>
  auto operator()(const F& f, const Id<K>& k, const Id<V>& v,
                  const ArrayView<Leaf<K, V>>& a) const {
    return Ops<K, V>::updateOrSnocWithKey(f, k, v, a);
  }
} updateOrSnocWithKey{};
// `updateWith#`: g(stored value) for an equal key; the array itself when absent or identical.
inline constexpr struct UpdateWithUnboxedFn {
  template <class K, class V, class G>
  auto operator()(const G& g, const Id<K>& k, const Array<Leaf<K, V>>& a) const {
    for (std::int64_t i = 0; i < a.length(); ++i) {
      if (k == a[i].key) {
        V r(g(a[i].value));
        if (detail::sameValue(r, a[i].value)) return a;
        return array::update(a, i, Leaf<K, V>{k, std::move(r)});
      }
    }
    return a;
  }
} updateWithU{};
// a's pairs, those whose key is also in b combined as f(a's key, a's value, b's value), then
// b's other pairs in b's order.
inline constexpr struct UpdateOrConcatWithKeyFn {
  template <class K, class V, class F>
  auto operator()(const F& f, const ArrayView<Leaf<K, V>>& a,
                  const ArrayView<Leaf<K, V>>& b) const {
    const std::int64_t n = a.length(), mlen = b.length();
    std::vector<std::int64_t> found(static_cast<std::size_t>(mlen), -1);
    std::int64_t extra = 0;
    for (std::int64_t j = 0; j < mlen; ++j) {
      if (auto i = Ops<K, V>::indexOf(b[j].key, a)) found[static_cast<std::size_t>(j)] = *i;
      else ++extra;
    }
    std::vector<Leaf<K, V>> out(a.begin(), a.end());
    out.reserve(static_cast<std::size_t>(n + extra));
    for (std::int64_t j = 0; j < mlen; ++j) {
      const std::int64_t i = found[static_cast<std::size_t>(j)];
      if (i >= 0) out[static_cast<std::size_t>(i)] = Leaf<K, V>{a[i].key, V(f(a[i].key, a[i].value, b[j].value))};
      else out.push_back(b[j]);
    }
    return array::fromList<Leaf<K, V>>(n + extra, std::move(out));
  }
} updateOrConcatWithKey{};
// r(a's value, b's value) for every key of a, which must all be in b.
inline constexpr struct SubsetArrayFn {
  template <class K, class V1, class V2, class R>
  auto operator()(const R& r, const ArrayView<Leaf<K, V1>>& a,
                  const ArrayView<Leaf<K, V2>>& b) const {
    if (a.length() > b.length()) return false;
    for (const auto& pa : a) {
      const Leaf<K, V2>* hit = nullptr;
      for (const auto& pb : b)
        if (pa.key == pb.key) {
          hit = &pb;
          break;
        }
      if (!hit || !r(pa.value, hit->value)) return false;
    }
    return true;
  }
} subsetArray{};
template <class E>
Array<E> update32(const Array<E>& a, std::int64_t i, E x) {
  return array::update(a, i, std::move(x));
}
template <class E>
Array<E> update32M(const Array<E>& a, std::int64_t i, E x) {
  return array::update(a, i, std::move(x));
}
template <class E, class G>
Array<E> update32With_(const Array<E>& a, std::int64_t i, G&& g) {
  return array::updateWith_(a, i, std::forward<G>(g));
}

// -- Deletion --
inline constexpr struct DeleteFn {
  // `delete`
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::deleteGo(internal::hash(k), k, m, 0);
  }
  template <class K, class V>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<K>& k, HashMap<K, V>&& m) const {
    return (*this)(internal::hash(k), k, std::move(m));
  }
  // `delete'`: with a precomputed hash word.
  template <class K, class V>
  HashMap<K, V> operator()(Hash h, const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::deleteGo(h, k, m, 0);
  }
  template <class K, class V>
  HashMap<K, V> operator()(Hash h, const Id<K>& k, HashMap<K, V>&& m) const {
    HashMap<K, V> r(std::move(m));
    Ops<K, V>::deleteInPlace(h, k, r, 0);
    return r;
  }
} delete_{};
inline constexpr struct DeleteKeyExistsFn {
  template <class K, class V>
  auto operator()(std::int64_t p, Hash h, const Id<K>& k, const HashMap<K, V>& m) const {
    (void)k;
    return Ops<K, V>::deleteKeyExists(p, h, m, 0);
  }
} deleteKeyExists{};

// -- Alteration --
// f(optional stored value) -> optional new value.
inline constexpr struct AlterFn {
  template <class K, class V, class F>
    requires HashableKey<K>
  auto operator()(const F& f, const Id<K>& k, const HashMap<K, V>& m) const {
    const Hash h = internal::hash(k);
    auto found = Ops<K, V>::lookupRecordCollisionU(h, k, m);
    if (!found.pair) {
      const std::optional<V> nothing;
      std::optional<V> r = f(nothing);
      if (!r) return m;
      return Ops<K, V>::insertNewKey(h, k, *r, m, 0);
    }
    std::optional<V> r = f(std::optional<V>(found.pair->value));
    if (!r) return Ops<K, V>::deleteKeyExists(found.position, h, m, 0);
    if (detail::sameValue(*r, found.pair->value)) return m;
    return Ops<K, V>::insertKeyExists(found.position, h, k, *r, m, 0);
  }
  template <class K, class V, class F>
    requires HashableKey<K>
  HashMap<K, V> operator()(const F& f, const Id<K>& k, HashMap<K, V>&& m) const {
    HashMap<K, V> t(std::move(m));
    const Hash h = internal::hash(k);
    auto found = Ops<K, V>::lookupRecordCollisionU(h, k, t);
    if (!found.pair) {
      const std::optional<V> nothing;
      if (std::optional<V> r = f(nothing)) Ops<K, V>::insertInPlace(h, k, *r, t, 0, nullptr);
      return t;
    }
    std::optional<V> r = f(std::optional<V>(found.pair->value));
    if (!r) Ops<K, V>::deleteInPlace(h, k, t, 0);
    else if (!detail::sameValue(*r, found.pair->value)) Ops<K, V>::insertInPlace(h, k, *r, t, 0, nullptr);
    return t;
  }
} alter{};
// g(stored value) -> optional new value.
inline constexpr struct UpdateFn {
  template <class K, class V, class G>
    requires HashableKey<K>
  auto operator()(const G& g, const Id<K>& k, const HashMap<K, V>& m) const {
    return alter([&g](const std::optional<V>& y) -> std::optional<V> {
      if (!y) return std::nullopt;
      return g(*y);
    }, k, m);
  }
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const G& g, const Id<K>& k, HashMap<K, V>&& m) const {
    return alter([&g](const std::optional<V>& y) -> std::optional<V> {
      if (!y) return std::nullopt;
      return g(*y);
    }, k, std::move(m));
  }
} update{};
// `adjust#`: g(stored value) -> new value; the map itself when absent or identical.
inline constexpr struct AdjustUnboxedFn {
  template <class K, class V, class G>
    requires HashableKey<K>
  auto operator()(const G& g, const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::adjustGo(internal::hash(k), k, g, m, 0);
  }
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const G& g, const Id<K>& k, HashMap<K, V>&& m) const {
    HashMap<K, V> t(std::move(m));
    Ops<K, V>::adjustInPlace(internal::hash(k), k, g, t, 0);
    return t;
  }
} adjustU{};
// For Lazy values the stored value becomes a Lazy applying g on demand.
inline constexpr struct AdjustFn {
  template <class K, class V, class G>
    requires HashableKey<K>
  auto operator()(const G& g, const Id<K>& k, const HashMap<K, V>& m) const {
    return Ops<K, V>::adjustGo(internal::hash(k), k,
                               [&g](const V& y) { return detail::deferValue<V>([g, y] { return g(y); }); }, m, 0);
  }
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const G& g, const Id<K>& k, HashMap<K, V>&& m) const {
    return adjustU([&g](const V& y) { return detail::deferValue<V>([g, y] { return g(y); }); }, k, std::move(m));
  }
} adjust{};
inline constexpr struct InsertModifyingFn {
  template <class K, class V, class G>
    requires HashableKey<K>
  auto operator()(const Id<V>& x, const G& g, const Id<K>& k,
                  const HashMap<K, V>& m) const {
    return Ops<K, V>::insertModifying(internal::hash(k), k, x, g, m, 0);
  }
  template <class K, class V, class G>
    requires HashableKey<K>
  HashMap<K, V> operator()(const Id<V>& x, const G& g, const Id<K>& k, HashMap<K, V>&& m) const {
    HashMap<K, V> t(std::move(m));
    Ops<K, V>::insertInPlace(internal::hash(k), k, x, t, 0, [&g](const K&, const V&, const V& y) { return g(y); });
    return t;
  }
} insertModifying{};
// f(new value, stored value) for a present key.
inline constexpr struct InsertWithFn {
  template <class K, class V, class F>
    requires HashableKey<K>
  auto operator()(const F& f, const Id<K>& k, const Id<V>& v,
                  const HashMap<K, V>& m) const {
    return Ops<K, V>::insertModifying(internal::hash(k), k, v,
                                      [&f, &v](const V& y) { return detail::deferValue<V>([f, v, y] { return f(v, y); }); },
                                      m, 0);
  }
  template <class K, class V, class F>
    requires HashableKey<K>
  HashMap<K, V> operator()(const F& f, const Id<K>& k, const Id<V>& v, HashMap<K, V>&& m) const {
    return insertModifying(v, [&f, &v](const V& y) { return detail::deferValue<V>([f, v, y] { return f(v, y); }); }, k,
                           std::move(m));
  }
} insertWith{};

// alterF over any functor: `fmap(g, fx)` is the functor's map operation, f(optional stored
// value) returns the functor value of the decision.
inline constexpr struct AlterFFn {
  template <class FMap, class K, class V, class F>
    requires HashableKey<K>
  auto operator()(const FMap& fmap, const F& f, const Id<K>& k,
                  const HashMap<K, V>& m) const {
    const Hash h = internal::hash(k);
    std::optional<V> mv = lookup_(h, k, m);
    const bool present = mv.has_value();
    return fmap([h, k, m, present](const std::optional<V>& r) -> HashMap<K, V> {
      if (r) return insert_(h, k, *r, m);
      if (!present) return m;
      return delete_(h, k, m);
    }, f(mv));
  }
} alterF{};
inline constexpr struct AlterFEagerFn {
  template <class FMap, class K, class V, class F>
    requires HashableKey<K>
  auto operator()(const FMap& fmap, const F& f, const Id<K>& k,
                  const HashMap<K, V>& m) const {
    const Hash h = internal::hash(k);
    auto found = Ops<K, V>::lookupRecordCollisionU(h, k, m);
    if (!found.pair) {
      const std::optional<V> nothing;
      return fmap([h, k, m](const std::optional<V>& r) -> HashMap<K, V> {
        if (!r) return m;
        return Ops<K, V>::insertNewKey(h, k, *r, m, 0);
      }, f(nothing));
    }
    const V y = found.pair->value;
    const std::int64_t p = found.position;
    return fmap([h, k, m, y, p](const std::optional<V>& r) -> HashMap<K, V> {
      if (!r) return Ops<K, V>::deleteKeyExists(p, h, m, 0);
      if (detail::sameValue(*r, y)) return m;
      return Ops<K, V>::insertKeyExists(p, h, k, *r, m, 0);
    }, f(std::optional<V>(y)));
  }
} alterFEager{};
// The two probes are ignored.
inline constexpr struct AlterFWeirdFn {
  template <class FMap, class P1, class P2, class K, class V, class F>
  auto operator()(
                  const FMap& fmap, const P1&, const P2&, const F& f, const Id<K>& k,
                  const HashMap<K, V>& m) const { return alterFEager(fmap, f, k, m); }
} alterFWeird{};

// -- In-place bulk building --
// Writes into nodes of m that nobody else holds (reference count one), copies the rest.
inline constexpr struct UnsafeInsertFn {
  template <class K, class V>
    requires HashableKey<K>
  auto operator()(const Id<K>& k, const Id<V>& v, HashMap<K, V> m) const {
    Ops<K, V>::insertInPlace(internal::hash(k), k, v, m, 0, nullptr);
    return m;
  }
} unsafeInsert{};
// f(key, new value, stored value) for a present key.
inline constexpr struct UnsafeInsertWithKeyFn {
  template <class K, class V, class F>
    requires HashableKey<K>
  auto operator()(const F& f, const Id<K>& k, const Id<V>& v,
                  HashMap<K, V> m) const {
    Ops<K, V>::insertInPlace(internal::hash(k), k, v, m, 0, f);
    return m;
  }
} unsafeInsertWithKey{};

namespace detail {
template <class R>
using PairOf = std::ranges::range_value_t<R>;
template <class R>
using KeyOf = std::decay_t<std::tuple_element_t<0, PairOf<R>>>;
template <class R>
using ValueOf = std::decay_t<std::tuple_element_t<1, PairOf<R>>>;
}  // namespace detail

namespace detail {
// The pairs inserted in order into a map only this builder holds; combine as insertInPlace takes it.
template <class R, class Combine>
HashMap<KeyOf<R>, ValueOf<R>> buildInPlace(R&& pairs, const Combine& combine) {
  using K = KeyOf<R>;
  using V = ValueOf<R>;
  HashMap<K, V> m;
  for (auto&& kv : pairs) {
    const auto& [k, v] = kv;
    Ops<K, V>::insertInPlace(internal::hash(k), k, v, m, 0, combine);
  }
  return m;
}
}  // namespace detail

// A map of (key, value) pairs; for equal keys the later pair wins.
inline constexpr struct FromListFn {
  template <std::ranges::input_range R>
    requires HashableKey<detail::KeyOf<R>>
  auto operator()(R&& pairs) const {
    return detail::buildInPlace(std::forward<R>(pairs), nullptr);
  }
} fromList{};
// g(new, stored) for a repeated key (a Lazy applying it, for Lazy values).
inline constexpr struct FromListWithFn {
  template <class G, std::ranges::input_range R>
    requires HashableKey<detail::KeyOf<R>>
  auto operator()(const G& g, R&& pairs) const {
    using K = detail::KeyOf<R>;
    using V = detail::ValueOf<R>;
    auto combine = [&g](const K&, const V& nv, const V& ov) { return detail::deferValue<V>([g, nv, ov] { return g(nv, ov); }); };
    return detail::buildInPlace(std::forward<R>(pairs), combine);
  }
} fromListWith{};
inline constexpr struct FromListWithKeyFn {
  template <class G, std::ranges::input_range R>
    requires HashableKey<detail::KeyOf<R>>
  auto operator()(const G& g, R&& pairs) const {
    using K = detail::KeyOf<R>;
    using V = detail::ValueOf<R>;
    auto combine = [&g](const K& k, const V& nv, const V& ov) {
      return detail::deferValue<V>([g, k, nv, ov] { return g(k, nv, ov); });
    };
    return detail::buildInPlace(std::forward<R>(pairs), combine);
  }
} fromListWithKey{};

// -- Folds and lists (trie order) --
// f(key, value) for every pair in trie order; f may return false to stop.
template <class K, class V, class F>
void forEachWithKey(const HashMap<K, V>& m, F&& f) {
  auto g = [&f](const Leaf<K, V>& p) {
    if constexpr (std::is_same_v<decltype(f(p.key, p.value)), bool>) return f(p.key, p.value);
    else {
      f(p.key, p.value);
      return true;
    }
  };
  Ops<K, V>::forEachPair(m, g);
}
inline constexpr struct ToListFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const {
    std::vector<std::pair<K, V>> out;
    out.reserve(static_cast<std::size_t>(m.size()));
    forEachWithKey(m, [&out](const K& k, const V& v) { out.emplace_back(k, v); });
    return out;
  }
} toList{};
inline constexpr struct KeysFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const {
    std::vector<K> out;
    forEachWithKey(m, [&out](const K& k, const V&) { out.push_back(k); });
    return out;
  }
} keys{};
inline constexpr struct ElemsFn {
  template <class K, class V>
  auto operator()(const HashMap<K, V>& m) const {
    std::vector<V> out;
    forEachWithKey(m, [&out](const K&, const V& v) { out.push_back(v); });
    return out;
  }
} elems{};


// ---- Union ---------------------------------------------------------------------------------
// Children of two nodes merged by bit: f(child of a1, child of a2) where both have one.
template <class E, class F>
Array<E> unionArrayBy(const F& f, Bitmap b1, Bitmap b2, const ArrayView<E>& a1, const ArrayView<E>& a2) {
  Bitmap b = b1 | b2;
  auto m = array::new_<E>(std::popcount(b));
  std::int64_t i1 = 0, i2 = 0;
  while (b != 0) {
    const Bitmap bit = b & (~b + 1);
    if ((b1 & b2 & bit) != 0) m.construct(f(a1[i1++], a2[i2++]));
    else if ((b1 & bit) != 0) m.construct(a1[i1++]);
    else m.construct(a2[i2++]);
    b &= b - 1;
  }
  return array::unsafeFreeze(std::move(m));
}

template <class K, class V>
struct UnionOps {
  using Map = HashMap<K, V>;
  using O = Ops<K, V>;
  using Pair = internal::Leaf<K, V>;

  static Map join(Shift s, Hash h1, Hash h2, const Map& t1, const Map& t2) {
    // The chain of shared indices is built bottom-up, like `two`.
    Shift top = s;
    while (mask(h1, s) == mask(h2, s)) s = nextShift(s);
    const Bitmap m1 = mask(h1, s), m2 = mask(h2, s);
    Map node = m1 < m2 ? O::bitmapIndexed(m1 | m2, array::pair(Map(t1), Map(t2)))
                       : O::bitmapIndexed(m1 | m2, array::pair(Map(t2), Map(t1)));
    while (s > top) {
      s -= static_cast<Shift>(bitsPerSubkey);
      node = O::bitmapIndexed(mask(h1, s), array::singleton(std::move(node)));
    }
    return node;
  }

  // f(key, first value, second value); keepFirst: the first map's leaf and values as they are.
  template <bool keepFirst, class F>
  static Map go(const F& f, Shift s, const Map& t1, const Map& t2) {
    if (t2.isEmpty()) return t1;
    if (t1.isEmpty()) return t2;
    const Kind k1 = t1.kind(), k2 = t2.kind();
    const bool lc1 = k1 == Kind::Leaf || k1 == Kind::Collision, lc2 = k2 == Kind::Leaf || k2 == Kind::Collision;
    auto comb = [&f](const K& k, const V& a, const V& b) -> V {
      if constexpr (keepFirst) {
        (void)k;
        (void)b;
        return a;
      } else {
        return V(f(k, a, b));
      }
    };
    if (lc1 && lc2) {
      const Hash h1 = t1.hash(), h2 = t2.hash();
      if (h1 != h2) return join(s, h1, h2, t1, t2);
      if (k1 == Kind::Leaf && k2 == Kind::Leaf) {
        const Pair& p1 = t1.asLeaf().pair;
        const Pair& p2 = t2.asLeaf().pair;
        if (p1.key == p2.key) {
          if constexpr (keepFirst) return t1;
          else return O::leaf(h1, Pair{p1.key, comb(p1.key, p1.value, p2.value)});
        }
        return O::collision(h1, p1, p2);
      }
      if (k1 == Kind::Leaf) {
        const Pair& p1 = t1.asLeaf().pair;
        return O::collisionNode(h1, O::updateOrSnocWithKey(comb, p1.key, p1.value, t2.asCollision().pairs));
      }
      if (k2 == Kind::Leaf) {
        const Pair& p2 = t2.asLeaf().pair;
        auto swapped = [&comb](const K& k, const V& a, const V& b) { return comb(k, b, a); };
        return O::collisionNode(h1, O::updateOrSnocWithKey(swapped, p2.key, p2.value, t1.asCollision().pairs));
      }
      return O::collisionNode(h1, updateOrConcatWithKey(comb, t1.asCollision().pairs, t2.asCollision().pairs));
    }
    auto child = [&f, s](const Map& a, const Map& b) { return go<keepFirst>(f, nextShift(s), a, b); };
    if (!lc1 && !lc2) {
      const Bitmap b1 = k1 == Kind::Full ? fullBitmap : t1.asBitmap().bitmap;
      const Bitmap b2 = k2 == Kind::Full ? fullBitmap : t2.asBitmap().bitmap;
      return O::bitmapIndexedOrFull(b1 | b2, unionArrayBy(child, b1, b2, t1.childArray(), t2.childArray()));
    }
    if (!lc1) {  // t1 a branch, t2 a Leaf or Collision
      const Hash h2 = t2.hash();
      if (k1 == Kind::Full) {
        const std::int64_t i = index(h2, s);
        return O::full(array::update(t1.asFull().children, i, child(t1.asFull().children[i], t2)));
      }
      const auto& n = t1.asBitmap();
      const Bitmap m = mask(h2, s);
      const std::int64_t i = sparseIndex(n.bitmap, m);
      if ((n.bitmap & m) == 0) return O::bitmapIndexedOrFull(n.bitmap | m, array::insert(n.children, i, Map(t2)));
      return O::bitmapIndexed(n.bitmap, array::update(n.children, i, child(n.children[i], t2)));
    }
    const Hash h1 = t1.hash();  // t1 a Leaf or Collision, t2 a branch
    if (k2 == Kind::Full) {
      const std::int64_t i = index(h1, s);
      return O::full(array::update(t2.asFull().children, i, child(t1, t2.asFull().children[i])));
    }
    const auto& n = t2.asBitmap();
    const Bitmap m = mask(h1, s);
    const std::int64_t i = sparseIndex(n.bitmap, m);
    if ((n.bitmap & m) == 0) return O::bitmapIndexedOrFull(n.bitmap | m, array::insert(n.children, i, Map(t1)));
    return O::bitmapIndexed(n.bitmap, array::update(n.children, i, child(t1, n.children[i])));
  }
};

// For a key in both maps the first map's entry (`union`). A first map given by rvalue takes
// the second's entries in place where nobody else holds its nodes.
inline constexpr struct UnionFn {
  template <class K, class V>
  HashMap<K, V> operator()(const HashMap<K, V>& a, const HashMap<K, V>& b) const {
    return UnionOps<K, V>::template go<true>(0, 0, a, b);
  }
  template <class K, class V>
  HashMap<K, V> operator()(HashMap<K, V>&& a, const HashMap<K, V>& b) const {
    HashMap<K, V> t(std::move(a));
    Ops<K, V>::unionInPlace(
        [](Shift s, const HashMap<K, V>& x, const HashMap<K, V>& y) { return UnionOps<K, V>::template go<true>(0, s, x, y); }, 0,
        t, b);
    return t;
  }
} union_{};
// f(key, first value, second value) for a key in both (a Lazy applying it, for Lazy values).
inline constexpr struct UnionWithKeyFn {
  template <class K, class V, class F>
  HashMap<K, V> operator()(const F& f, const HashMap<K, V>& a, const HashMap<K, V>& b) const {
    return UnionOps<K, V>::template go<false>(combine<K, V>(f), 0, a, b);
  }
  template <class K, class V, class F>
  HashMap<K, V> operator()(const F& f, HashMap<K, V>&& a, const HashMap<K, V>& b) const {
    HashMap<K, V> t(std::move(a));
    auto g = combine<K, V>(f);
    Ops<K, V>::unionInPlace(
        [&g](Shift s, const HashMap<K, V>& x, const HashMap<K, V>& y) { return UnionOps<K, V>::template go<false>(g, s, x, y); }, 0,
        t, b);
    return t;
  }

 private:
  template <class K, class V, class F>
  static auto combine(const F& f) {
    return [&f](const K& k, const V& x, const V& y) { return detail::deferValue<V>([f, k, x, y] { return f(k, x, y); }); };
  }
} unionWithKey{};
inline constexpr struct UnionWithFn {
  template <class K, class V, class F>
  HashMap<K, V> operator()(const F& f, const HashMap<K, V>& a, const HashMap<K, V>& b) const {
    return unionWithKey([f](const K&, const V& x, const V& y) { return f(x, y); }, a, b);
  }
  template <class K, class V, class F>
  HashMap<K, V> operator()(const F& f, HashMap<K, V>&& a, const HashMap<K, V>& b) const {
    return unionWithKey([f](const K&, const V& x, const V& y) { return f(x, y); }, std::move(a), b);
  }
} unionWith{};
// `<>`, `mconcat`, `stimes` of the map semigroup.
template <class K, class V>
HashMap<K, V> mappend(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return union_(a, b);
}
template <class K, class V>
HashMap<K, V> operator+(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return union_(a, b);
}
template <class K, class V>
HashMap<K, V> mconcat(const std::vector<HashMap<K, V>>& ms) {
  HashMap<K, V> acc;
  for (const HashMap<K, V>& m : ms) acc = union_(acc, m);
  return acc;
}
[[noreturn]] void stimesNegative();
template <std::integral N, class K, class V>
HashMap<K, V> stimes(N n, const HashMap<K, V>& x) {
  if (n > N(0)) return x;
  if (n == N(0)) return HashMap<K, V>();
  stimesNegative();
}

// ---- Mapping and folding -------------------------------------------------------------------
template <class K, class V>
struct WalkOps {
  using Map = HashMap<K, V>;
  template <class W, class F>
  static HashMap<K, W> mapGo(const F& f, const Map& t) {
    using O = Ops<K, W>;
    using PW = internal::Leaf<K, W>;
    switch (t.kind()) {
      case Kind::Empty: return HashMap<K, W>();
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        return O::leaf(n.hash, PW{n.pair.key, f(n.pair.key, n.pair.value)});
      }
      case Kind::Collision: {
        const auto& n = t.asCollision();
        return O::collisionNode(n.hash, array::map_([&f](const internal::Leaf<K, V>& p) { return PW{p.key, f(p.key, p.value)}; }, n.pairs));
      }
      case Kind::BitmapIndexed:
        return O::bitmapIndexed(t.asBitmap().bitmap, array::map_([&f](const Map& c) { return mapGo<W>(f, c); }, t.asBitmap().children));
      case Kind::Full:
        return O::full(array::map_([&f](const Map& c) { return mapGo<W>(f, c); }, t.asFull().children));
    }
    return HashMap<K, W>();
  }
  // acc := f(k, v, acc) from the last pair in trie order to the first.
  template <class Acc, class F>
  static void foldrGo(const F& f, Acc& acc, const Map& t) {
    switch (t.kind()) {
      case Kind::Empty: return;
      case Kind::Leaf: acc = f(t.asLeaf().pair.key, t.asLeaf().pair.value, std::move(acc)); return;
      case Kind::Collision: {
        const auto& ps = t.asCollision().pairs;
        for (std::int64_t i = ps.length(); i > 0; --i) acc = f(ps[i - 1].key, ps[i - 1].value, std::move(acc));
        return;
      }
      default: {
        const auto& cs = t.childArray();
        for (std::int64_t i = cs.length(); i > 0; --i) foldrGo(f, acc, cs[i - 1]);
      }
    }
  }
  template <class Acc, class F>
  static void foldlGo(const F& f, Acc& acc, const Map& t) {
    switch (t.kind()) {
      case Kind::Empty: return;
      case Kind::Leaf: acc = f(std::move(acc), t.asLeaf().pair.key, t.asLeaf().pair.value); return;
      case Kind::Collision:
        for (const auto& p : t.asCollision().pairs) acc = f(std::move(acc), p.key, p.value);
        return;
      default:
        for (const Map& c : t.childArray()) foldlGo(f, acc, c);
    }
  }
};

// f(key, value) for every pair; for Lazy results a Lazy applying f on demand.
inline constexpr struct MapWithKeyFn {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    using W = std::decay_t<std::invoke_result_t<const F&, const K&, const V&>>;
    return WalkOps<K, V>::template mapGo<W>([&f](const K& k, const V& v) { return detail::deferValue<W>([f, k, v] { return f(k, v); }); }, m);
  }
} mapWithKey{};
inline constexpr struct MapFn {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    using W = std::decay_t<std::invoke_result_t<const F&, const V&>>;
    return WalkOps<K, V>::template mapGo<W>([&f](const K&, const V& v) { return detail::deferValue<W>([f, v] { return f(v); }); }, m);
  }
} map{};
// `<$`: x in every pair.
inline constexpr struct ReplaceAllFn {
  template <class W, class K, class V>
  auto operator()(const W& x, const HashMap<K, V>& m) const {
    return WalkOps<K, V>::template mapGo<W>([&x](const K&, const V&) { return x; }, m);
  }
} replaceAll{};

// The primed folds are loops in trie order (recursion by trie level only); the right ones apply
// f to the last entry first. The unprimed folds are those loops too unless the accumulator is
// a platform::Lazy<B>: then they are lazy (below) and return a Lazy<B> at once.
namespace detail {
// f's result as a B: a Lazy result is forced.
template <class B, class R>
B foldStep(R&& r) {
  if constexpr (isLazy<std::remove_cvref_t<R>>) return B(r.force());
  else return B(std::forward<R>(r));
}
template <class K, class V, class B, class F>
struct LazyFold {
  using It = HashMapIterator<K, V>;
  using LB = platform::Lazy<B>;
  // What every deferred step shares: the function, the start and the map (which keeps the
  // pairs the iterators point at alive).
  struct Shared {
    F f;
    LB z;
    HashMap<K, V> root;
  };
  // f(k1, v1, rest) with rest the deferred fold of the pairs after the iterator: a function
  // that leaves rest unforced ends the walk there.
  static LB right(std::shared_ptr<const Shared> s, It it) {
    return LB::defer([s = std::move(s), it]() -> B {
      if (it == It()) return s->z.force();
      It next = it;
      ++next;
      return foldStep<B>(s->f(it->key, it->value, right(s, next)));
    });
  }
  // f(acc, kn, vn) with acc the deferred fold of the pairs before the last; each earlier
  // accumulator is deferred too, so only what f forces is computed.
  static LB left(std::shared_ptr<const Shared> s) {
    return LB::defer([s = std::move(s)]() -> B {
      LB acc = s->z;
      for (It it(s->root); it != It();) {
        const Leaf<K, V>* p = &*it;
        if (++it == It()) return foldStep<B>(s->f(std::move(acc), p->key, p->value));
        acc = LB::defer([s, prev = std::move(acc), p]() -> B { return foldStep<B>(s->f(prev, p->key, p->value)); });
      }
      return acc.force();
    });
  }
  template <class G>
  static std::shared_ptr<const Shared> share(G&& f, LB z, const HashMap<K, V>& m) {
    return std::make_shared<const Shared>(Shared{F(std::forward<G>(f)), std::move(z), m});
  }
};
}  // namespace detail

inline constexpr struct FoldrWithKeyPrimeFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    WalkOps<K, V>::foldrGo(f, z, m);
    return z;
  }
} foldrWithKey_{};
inline constexpr struct FoldrPrimeFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    WalkOps<K, V>::foldrGo([&f](const K&, const V& v, Acc&& acc) { return f(v, std::move(acc)); }, z, m);
    return z;
  }
} foldr_{};
inline constexpr struct FoldlWithKeyPrimeFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    WalkOps<K, V>::foldlGo(f, z, m);
    return z;
  }
} foldlWithKey_{};
inline constexpr struct FoldlPrimeFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    WalkOps<K, V>::foldlGo([&f](Acc&& acc, const K&, const V& v) { return f(std::move(acc), v); }, z, m);
    return z;
  }
} foldl_{};
// The lazy right folds: with z a Lazy<B>, f(key, value, rest) (foldr: f(value, rest)) gets the
// fold of the later pairs as a Lazy<B> and returns a B (or a Lazy<B>, forced); the walk goes
// only as far as f forces rest, so a function that ignores it stops at the first pair. Each
// rest that f forces is one nested call: a fold that forces everything belongs in foldrWithKey_.
inline constexpr struct FoldrWithKeyFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    if constexpr (detail::isLazy<Acc>) {
      using L = detail::LazyFold<K, V, typename Acc::value_type, F>;
      return L::right(L::share(f, std::move(z), m), HashMapIterator<K, V>(m));
    } else {
      return foldrWithKey_(f, std::move(z), m);
    }
  }
} foldrWithKey{};
inline constexpr struct FoldrFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    if constexpr (detail::isLazy<Acc>) {
      auto g = [f](const K&, const V& v, Acc rest) { return f(v, std::move(rest)); };
      using L = detail::LazyFold<K, V, typename Acc::value_type, decltype(g)>;
      return L::right(L::share(std::move(g), std::move(z), m), HashMapIterator<K, V>(m));
    } else {
      return foldr_(f, std::move(z), m);
    }
  }
} foldr{};
// The lazy left folds: with z a Lazy<B>, f(acc, key, value) (foldl: f(acc, value)) gets the
// fold of the earlier pairs as a Lazy<B>; the result is f applied to the last pair, and an
// earlier accumulator is computed only when f forces it. (Forcing every accumulator nests
// one call per pair: such a fold belongs in foldlWithKey_.)
inline constexpr struct FoldlWithKeyFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    if constexpr (detail::isLazy<Acc>) {
      using L = detail::LazyFold<K, V, typename Acc::value_type, F>;
      return L::left(L::share(f, std::move(z), m));
    } else {
      return foldlWithKey_(f, std::move(z), m);
    }
  }
} foldlWithKey{};
inline constexpr struct FoldlFn {
  template <class K, class V, class Acc, class F>
  auto operator()(const F& f, Acc z, const HashMap<K, V>& m) const {
    if constexpr (detail::isLazy<Acc>) {
      auto g = [f](Acc acc, const K&, const V& v) { return f(std::move(acc), v); };
      using L = detail::LazyFold<K, V, typename Acc::value_type, decltype(g)>;
      return L::left(L::share(std::move(g), std::move(z), m));
    } else {
      return foldl_(f, std::move(z), m);
    }
  }
} foldl{};
// mappend(f(k1, v1), mappend(f(k2, v2), ...)) in trie order, nested as the trie; mempty for
// the empty map. The monoid is given as its two operations.
template <class K, class V, class M, class Append, class F>
M foldMapWithKey(const Append& mappendOp, const M& memptyValue, const F& f, const HashMap<K, V>& t) {
  switch (t.kind()) {
    case Kind::Empty: return memptyValue;
    case Kind::Leaf: return f(t.asLeaf().pair.key, t.asLeaf().pair.value);
    case Kind::Collision: {
      const auto& ps = t.asCollision().pairs;
      M acc = f(ps[ps.length() - 1].key, ps[ps.length() - 1].value);
      for (std::int64_t i = ps.length() - 1; i > 0; --i) acc = mappendOp(f(ps[i - 1].key, ps[i - 1].value), std::move(acc));
      return acc;
    }
    default: {
      const auto& cs = t.childArray();
      if (cs.length() == 0) return memptyValue;
      M acc = foldMapWithKey(mappendOp, memptyValue, f, cs[cs.length() - 1]);
      for (std::int64_t i = cs.length() - 1; i > 0; --i) acc = mappendOp(foldMapWithKey(mappendOp, memptyValue, f, cs[i - 1]), std::move(acc));
      return acc;
    }
  }
}
[[noreturn]] void emptyStructure(const char* what);
inline constexpr struct Foldr1Fn {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    std::optional<V> acc;
    WalkOps<K, V>::foldrGo([&f](const K&, const V& v, std::optional<V>&& a) { return std::optional<V>(a ? V(f(v, *a)) : v); }, acc, m);
    if (!acc) emptyStructure("foldr1: empty structure");
    return *acc;
  }
} foldr1{};
inline constexpr struct Foldl1Fn {
  template <class K, class V, class F>
  auto operator()(const F& f, const HashMap<K, V>& m) const {
    std::optional<V> acc;
    WalkOps<K, V>::foldlGo([&f](std::optional<V>&& a, const K&, const V& v) { return std::optional<V>(a ? V(f(*a, v)) : v); }, acc, m);
    if (!acc) emptyStructure("foldl1: empty structure");
    return *acc;
  }
} foldl1{};
inline constexpr struct ElemFn {
  template <class K, class V>
  auto operator()(const Id<V>& x, const HashMap<K, V>& m) const {
    bool found = false;
    forEachWithKey(m, [&](const K&, const V& v) { return !(found = (x == v)); });
    return found;
  }
} elem{};

// ---- Equality and order ----------------------------------------------------------------------
// The Leaf and Collision nodes in trie order (they fix a map's contents; a valid trie's shape
// depends only on the key hashes).
template <class K, class V>
std::vector<HashMap<K, V>> leavesAndCollisions(const HashMap<K, V>& t, std::vector<HashMap<K, V>> acc = {}) {
  std::vector<const HashMap<K, V>*> stack{&t};
  std::vector<HashMap<K, V>> out;
  while (!stack.empty()) {
    const HashMap<K, V>* n = stack.back();
    stack.pop_back();
    if (n->isEmpty()) continue;
    if (isLeafOrCollision(*n)) {
      out.push_back(*n);
      continue;
    }
    const auto& cs = n->childArray();
    for (std::int64_t i = cs.length(); i > 0; --i) stack.push_back(&cs[i - 1]);
  }
  out.insert(out.end(), std::make_move_iterator(acc.begin()), std::make_move_iterator(acc.end()));
  return out;
}

template <class K, class V1, class V2, class Eq>
bool equal1(const Eq& eq, const HashMap<K, V1>& t1, const HashMap<K, V2>& t2) {
  if (t1.kind() != t2.kind()) return false;
  switch (t1.kind()) {
    case Kind::Empty: return true;
    case Kind::BitmapIndexed:
    case Kind::Full: {
      if (t1.kind() == Kind::BitmapIndexed && t1.asBitmap().bitmap != t2.asBitmap().bitmap) return false;
      const auto& a = t1.childArray();
      const auto& b = t2.childArray();
      if (a.length() != b.length()) return false;
      for (std::int64_t i = 0; i < a.length(); ++i)
        if (!equal1(eq, a[i], b[i])) return false;
      return true;
    }
    case Kind::Leaf: {
      const auto& a = t1.asLeaf();
      const auto& b = t2.asLeaf();
      return a.hash == b.hash && a.pair.key == b.pair.key && eq(a.pair.value, b.pair.value);
    }
    case Kind::Collision: {
      if (t1.asCollision().hash != t2.asCollision().hash) return false;
      const auto& a = t1.asCollision().pairs;
      const auto& b = t2.asCollision().pairs;
      return list::isPermutationBy([&eq](const internal::Leaf<K, V1>& x, const internal::Leaf<K, V2>& y) {
        return x.key == y.key && eq(x.value, y.value);
      }, array::toList(a), array::toList(b));
    }
  }
  return false;
}
template <class K, class V1, class V2>
bool equalKeys(const HashMap<K, V1>& t1, const HashMap<K, V2>& t2) {
  return equal1([](const V1&, const V2&) { return true; }, t1, t2);
}
// The node lists compared in step with a key relation eqk and a value relation eqv
// (t1's elements always on the left).
template <class K1, class V1, class K2, class V2, class EK, class EV>
bool equalByLists(const EK& eqk, const EV& eqv, const HashMap<K1, V1>& t1, const HashMap<K2, V2>& t2) {
  const auto l1 = leavesAndCollisions(t1);
  const auto l2 = leavesAndCollisions(t2);
  if (l1.size() != l2.size()) return false;
  for (std::size_t i = 0; i < l1.size(); ++i) {
    const auto& a = l1[i];
    const auto& b = l2[i];
    if (a.kind() != b.kind()) return false;
    if (a.kind() == Kind::Leaf) {
      const auto& x = a.asLeaf();
      const auto& y = b.asLeaf();
      if (x.hash != y.hash || !eqk(x.pair.key, y.pair.key) || !eqv(x.pair.value, y.pair.value)) return false;
    } else {
      const auto& x = a.asCollision();
      const auto& y = b.asCollision();
      if (x.hash != y.hash || x.pairs.length() != y.pairs.length()) return false;
      if (!list::isPermutationBy([&](const internal::Leaf<K1, V1>& p, const internal::Leaf<K2, V2>& q) {
            return eqk(p.key, q.key) && eqv(p.value, q.value);
          }, array::toList(x.pairs), array::toList(y.pairs)))
        return false;
    }
  }
  return true;
}
template <class K1, class V1, class K2, class V2, class EK>
bool equalKeys1(const EK& eqk, const HashMap<K1, V1>& t1, const HashMap<K2, V2>& t2) {
  return equalByLists(eqk, [](const V1&, const V2&) { return true; }, t1, t2);
}

template <class K, class V>
  requires std::equality_comparable<K> && std::equality_comparable<V>
bool operator==(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return equal1([](const V& x, const V& y) { return x == y; }, a, b);
}

// A total order over trie order and stored hashes (not the order of the keys).
template <class K1, class V1, class K2, class V2, class CK, class CV>
platform::Ordering cmp(const CK& cmpk, const CV& cmpv, const HashMap<K1, V1>& t1, const HashMap<K2, V2>& t2) {
  using platform::Ordering;
  const auto l1 = leavesAndCollisions(t1);
  const auto l2 = leavesAndCollisions(t2);
  std::size_t i = 0;
  for (;; ++i) {
    if (i == l1.size()) return i == l2.size() ? Ordering::EQ : Ordering::LT;
    if (i == l2.size()) return Ordering::GT;
    const auto& a = l1[i];
    const auto& b = l2[i];
    if (a.kind() == Kind::Leaf && b.kind() == Kind::Leaf) {
      if (a.asLeaf().hash != b.asLeaf().hash) return a.asLeaf().hash < b.asLeaf().hash ? Ordering::LT : Ordering::GT;
      Ordering o = cmpk(a.asLeaf().pair.key, b.asLeaf().pair.key);
      if (o == Ordering::EQ) o = cmpv(a.asLeaf().pair.value, b.asLeaf().pair.value);
      if (o != Ordering::EQ) return o;
    } else if (a.kind() == Kind::Leaf) {
      return Ordering::LT;
    } else if (b.kind() == Kind::Leaf) {
      return Ordering::GT;
    } else {
      const auto& ca = a.asCollision();
      const auto& cb = b.asCollision();
      if (ca.hash != cb.hash) return ca.hash < cb.hash ? Ordering::LT : Ordering::GT;
      if (ca.pairs.length() != cb.pairs.length()) return ca.pairs.length() < cb.pairs.length() ? Ordering::LT : Ordering::GT;
      const Ordering o = list::unorderedCompare([&](const internal::Leaf<K1, V1>& x, const internal::Leaf<K2, V2>& y) {
        const Ordering ok = cmpk(x.key, y.key);
        return ok == Ordering::EQ ? cmpv(x.value, y.value) : ok;
      }, array::toList(ca.pairs), array::toList(cb.pairs));
      if (o != Ordering::EQ) return o;
    }
  }
}
namespace detail {
// A type with an order: a free compare(a, b) giving an Ordering, or < and ==.
template <class T>
concept Orderable = requires(const T& a, const T& b) {
  { compare(a, b) } -> std::same_as<platform::Ordering>;
} || requires(const T& a, const T& b) {
  { a < b } -> std::convertible_to<bool>;
  { a == b } -> std::convertible_to<bool>;
};
}  // namespace detail

template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
platform::Ordering compare(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  auto c = [](const auto& x, const auto& y) { return platform::detail::compareValues(x, y); };
  return cmp(c, c, a, b);
}
template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
bool operator<(const HashMap<K, V>& x, const HashMap<K, V>& y) { return compare(y, x) == platform::Ordering::GT; }
template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
bool operator<=(const HashMap<K, V>& x, const HashMap<K, V>& y) { return compare(x, y) != platform::Ordering::GT; }
template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
bool operator>(const HashMap<K, V>& x, const HashMap<K, V>& y) { return compare(x, y) == platform::Ordering::GT; }
template <class K, class V>
  requires detail::Orderable<K> && detail::Orderable<V>
bool operator>=(const HashMap<K, V>& x, const HashMap<K, V>& y) { return y <= x; }
// `max` and `min` of the order: max(x, y) is x only when x compares greater, else y; min(x, y)
// is y only when x compares greater, else x (so on equal maps min gives x and max gives y).
inline constexpr struct MaxFn {
  template <class K, class V>
    requires detail::Orderable<K> && detail::Orderable<V>
  HashMap<K, V> operator()(const HashMap<K, V>& x, const HashMap<K, V>& y) const {
    return compare(x, y) == platform::Ordering::GT ? x : y;
  }
} max{};
inline constexpr struct MinFn {
  template <class K, class V>
    requires detail::Orderable<K> && detail::Orderable<V>
  HashMap<K, V> operator()(const HashMap<K, V>& x, const HashMap<K, V>& y) const {
    return compare(x, y) == platform::Ordering::GT ? y : x;
  }
} min{};

// ---- Hashing ---------------------------------------------------------------------------------
template <class K, class V, class HK, class HV>
std::int64_t hashMapWithSalt(const HK& hk, const HV& hv, bool byStoredHash, std::int64_t s, const HashMap<K, V>& m) {
  for (const auto& n : leavesAndCollisions(m)) {
    if (n.kind() == Kind::Leaf) {
      const auto& l = n.asLeaf();
      s = byStoredHash ? hv(platform::hashWord(s, l.hash), l.pair.value) : hv(hk(s, l.pair.key), l.pair.value);
    } else {
      const auto& c = n.asCollision();
      const std::int64_t s1 = platform::hashWord(s, c.hash);
      std::vector<std::int64_t> hs;
      for (const auto& p : c.pairs) hs.push_back(hv(hk(s1, p.key), p.value));
      std::sort(hs.begin(), hs.end());
      s = s1;
      for (std::int64_t x : hs) s = platform::hashWord(s, static_cast<std::uint64_t>(x));
    }
  }
  return s;
}

// ---- Reflection ------------------------------------------------------------------------------
// The map as one constructor `fromList` applied to its pair list.
const platform::DataType& hashMapDataType();
const platform::Constr& fromListConstr();

}  // namespace data::hashmap::internal

// ---- Instances ---------------------------------------------------------------------------------
template <class K, class V>
  requires platform::Hashable<K> && platform::Hashable<V>
struct platform::HashableInstance<data::hashmap::internal::HashMap<K, V>> {
  static std::int64_t hashWithSalt(std::int64_t s, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::hashMapWithSalt(platform::hashWithSalt, platform::hashWithSalt, true, s, m);
  }
};
template <class K>
  requires platform::Hashable<K>
struct platform::Hashable1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class H, class V>
  static std::int64_t liftHashWithSalt(H&& hv, std::int64_t s, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::hashMapWithSalt(platform::hashWithSalt, hv, false, s, m);
  }
};
template <>
struct platform::Hashable2Instance<data::hashmap::internal::HashMap2Brand> {
  template <class HK, class HV, class K, class V>
  static std::int64_t liftHashWithSalt2(HK&& hk, HV&& hv, std::int64_t s, const data::hashmap::internal::HashMap<K, V>& m) {
    return data::hashmap::internal::hashMapWithSalt(hk, hv, false, s, m);
  }
};
template <class K>
struct platform::Eq1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class Eq, class V1, class V2>
  static bool liftEq(Eq&& eq, const data::hashmap::internal::HashMap<K, V1>& a, const data::hashmap::internal::HashMap<K, V2>& b) {
    return data::hashmap::internal::equal1(eq, a, b);
  }
};
template <class K>
struct platform::Ord1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class Cmp, class V1, class V2>
  static platform::Ordering liftCompare(Cmp&& c, const data::hashmap::internal::HashMap<K, V1>& a,
                                        const data::hashmap::internal::HashMap<K, V2>& b) {
    return data::hashmap::internal::cmp([](const K& x, const K& y) { return platform::detail::compareValues(x, y); }, c, a, b);
  }
};
template <>
struct platform::Eq2Instance<data::hashmap::internal::HashMap2Brand> {
  template <class EK, class EV, class K1, class V1, class K2, class V2>
  static bool liftEq2(EK&& ek, EV&& ev, const data::hashmap::internal::HashMap<K1, V1>& a,
                      const data::hashmap::internal::HashMap<K2, V2>& b) {
    return data::hashmap::internal::equalByLists(ek, ev, a, b);
  }
};
template <>
struct platform::Ord2Instance<data::hashmap::internal::HashMap2Brand> {
  template <class CK, class CV, class K1, class V1, class K2, class V2>
  static platform::Ordering liftCompare2(CK&& ck, CV&& cv, const data::hashmap::internal::HashMap<K1, V1>& a,
                                         const data::hashmap::internal::HashMap<K2, V2>& b) {
    return data::hashmap::internal::cmp(ck, cv, a, b);
  }
};
template <>
struct platform::Show2Instance<data::hashmap::internal::HashMap2Brand> {
  template <class SPK, class SLK, class SPV, class SLV, class K, class V>
  static void liftShowsPrec2(SPK&& spk, SLK&&, SPV&& spv, SLV&&, int d, const data::hashmap::internal::HashMap<K, V>& m,
                             std::string& out) {
    if (d > 10) out.push_back('(');
    out.append("fromList [");
    bool first = true;
    data::hashmap::internal::forEachWithKey(m, [&](const K& k, const V& v) {
      if (!first) out.push_back(',');
      first = false;
      out.push_back('(');
      spk(0, k, out);
      out.push_back(',');
      spv(0, v, out);
      out.push_back(')');
    });
    out.push_back(']');
    if (d > 10) out.push_back(')');
  }
};
template <class K>
  requires platform::Show<K>
struct platform::Show1Instance<data::hashmap::internal::HashMapBrand<K>> {
  template <class SP, class SL, class V>
  static void liftShowsPrec(SP&& sp, SL&& sl, int d, const data::hashmap::internal::HashMap<K, V>& m, std::string& out) {
    platform::Show2Instance<data::hashmap::internal::HashMap2Brand>::liftShowsPrec2(
        [](int p, const K& k, std::string& o) { platform::showsPrec(p, k, o); }, [](const auto&, std::string&) {}, sp, sl, d, m,
        out);
  }
};
template <class K, class V>
  requires platform::NFData<K> && platform::NFData<V>
struct platform::NFDataInstance<data::hashmap::internal::HashMap<K, V>> {
  static void rnf(const data::hashmap::internal::HashMap<K, V>& m) {
    data::hashmap::internal::forEachWithKey(m, [](const K& k, const V& v) {
      platform::rnf(k);
      platform::rnf(v);
    });
  }
};
template <class K, class V>
  requires platform::NFData<K> && platform::NFData<V>
struct platform::NFDataInstance<data::hashmap::internal::Leaf<K, V>> {
  static void rnf(const data::hashmap::internal::Leaf<K, V>& p) {
    platform::rnf(p.key);
    platform::rnf(p.value);
  }
};
// "fromList [(k,v),...]" in trie order, in parentheses above precedence 10.
template <class K, class V>
  requires platform::Show<K> && platform::Show<V>
struct platform::ShowInstance<data::hashmap::internal::HashMap<K, V>> {
  static void showsPrec(int d, const data::hashmap::internal::HashMap<K, V>& m, std::string& out) {
    if (d > 10) out.push_back('(');
    out.append("fromList [");
    bool first = true;
    data::hashmap::internal::forEachWithKey(m, [&](const K& k, const V& v) {
      if (!first) out.push_back(',');
      first = false;
      out.push_back('(');
      platform::showsPrec(0, k, out);
      out.push_back(',');
      platform::showsPrec(0, v, out);
      out.push_back(')');
    });
    out.push_back(']');
    if (d > 10) out.push_back(')');
  }
};

namespace data::hashmap::internal {

// The text form ("fromList [(k,v),...]") on a stream.
template <class K, class V>
  requires platform::Show<HashMap<K, V>>
std::ostream& operator<<(std::ostream& os, const HashMap<K, V>& m) {
  return os << platform::show(m);
}

// ---- Difference ----------------------------------------------------------------------------------
// Built from point operations over trie order: the first map's entries that the second lacks,
// inserted into a private accumulator. (The submap test, intersection and filtering are node
// walks, in Data/HashMap/Internal/Ops.hpp.)

// The keys of a that b lacks, in a's trie order, built into a private accumulator.
inline constexpr struct DifferenceFn {
  template <class K, class V, class W>
  auto operator()(const HashMap<K, V>& a, const HashMap<K, W>& b) const {
    HashMap<K, V> acc;
    forEachWithKey(a, [&](const K& k, const V& v) {
      if (!lookupU(k, b)) acc = unsafeInsert(k, v, std::move(acc));
    });
    return acc;
  }
} difference{};
// f(a's value, b's value): empty drops the key.
inline constexpr struct DifferenceWithFn {
  template <class K, class V, class W, class F>
  auto operator()(const F& f, const HashMap<K, V>& a,
                  const HashMap<K, W>& b) const {
    HashMap<K, V> acc;
    forEachWithKey(a, [&](const K& k, const V& v) {
      const W* w = lookupU(k, b);
      if (!w) {
        acc = unsafeInsert(k, v, std::move(acc));
      } else if (std::optional<V> r = f(v, *w)) {
        acc = unsafeInsert(k, *r, std::move(acc));
      }
    });
    return acc;
  }
} differenceWith{};

}  // namespace data::hashmap::internal

// The node walks (submap test, intersection, filtering, key mapping, traversal) and the class
// instances; Ops.hpp includes Instances.hpp at its end, so either header may be included first.
#include "Data/HashMap/Internal/Ops.hpp"
