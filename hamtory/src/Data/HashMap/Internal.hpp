#pragma once
// The persistent hash map: a hash array mapped trie consuming 5 bits of the key's 64-bit hash
// per level, from the least significant end.
//
// A map is a handle to an immutable node (or null for the empty map). Nodes are reference
// counted with atomic counts; copies of a map share the node, untouched subtrees are shared
// between versions, and an update rebuilds only the path from the root to the changed node.
// Nodes are written in place only when the writer holds the only reference to them (the bulk
// builders, and the point writers given a map by rvalue), so
// maps may be read and copied from any number of threads at once.
//
// The node layout is an interface: other libraries build and match nodes through the
// factories `HashMap<K, V>::Empty/BitmapIndexed/Leaf/Full/Collision`, `kind()` and the field
// accessors, keeping the invariants that `valid` (Data/HashMap/Internal/Debug.hpp) checks.
// docs/hamtory.md lists them.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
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

namespace platform {
class Text;
class LazyText;
class ByteString;
class ShortByteString;
class LazyByteString;
class Integer;
class Natural;
}  // namespace platform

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
namespace detail {
// The nesting of the branch nodes that the recursive walks are inside, on this thread. A trie
// that keeps the invariants is at most 13 branch levels deep; the node factories accept any
// shape, so a walk refuses a deeper trie (with the iterator's error) instead of recursing
// without bound. One guard per branch level entered.
inline thread_local int walkDepth = 0;
inline constexpr int maxWalkDepth = 16;
[[noreturn]] void tooDeep();
struct Descent {
  Descent() {
    if (++walkDepth > maxWalkDepth) {
      --walkDepth;
      tooDeep();
    }
  }
  Descent(const Descent&) = delete;
  Descent& operator=(const Descent&) = delete;
  ~Descent() { --walkDepth; }
};
}  // namespace detail
// Evaluating it raises "Data.HashMap.alterF internal error: hit test_bottom".
[[noreturn]] void test_bottom();
// `bogus#`: raises "Data.HashMap.alterF internal error: hit bogus#" whatever it is given.
[[noreturn]] void bogusFail();
template <class A>
[[noreturn]] void bogusU(const A&) {
  bogusFail();
}

template <class K, class V> class HashMap;
template <class K, class V> class ChildrenView;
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
// subtree handles, the records of those children that are Leaf nodes, addressed by their rank
// in the records' bitmap, so such a pair costs no allocation, no reference count and no slot,
// and a lookup reaches it without leaving the block.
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
// The handle of a record, as the children views hand it out: its address with bit 0 set, and
// the distance from its block's start, in 8-byte units, in bits 48-63 (the platforms' user
// addresses fit in 48 bits). A copy of the handle is a counted reference to the block; inside
// a view it is not counted.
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
// The uncounted handle a map holds (a node's pointer, a record's tagged handle, or null).
template <class M>
NodeHeader* handleOf(const M& m) noexcept {
  return const_cast<NodeHeader*>(static_cast<const NodeHeader*>(m.identity()));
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
// The children of a BitmapIndexed or Full node in bitmap order, as the trie's walks read them:
// uncounted handles (a subtree's pointer, a record's tagged handle) written into the view
// itself, so the view is valid while the node lives and touches no reference count. Copying
// one of its handles (a `HashMap` made from `view[i]`) is a counted reference as usual.
template <class K, class V>
class BranchView : public ArrayView<HashMap<K, V>> {
 public:
  explicit BranchView(const HashMap<K, V>& t) noexcept : BranchView(t.block()) {}
  explicit BranchView(const Block* b) noexcept;
  BranchView(const BranchView& o) noexcept : ArrayView<HashMap<K, V>>(o) {
    std::memcpy(buf_, o.buf_, sizeof buf_);
    if (o.data_ == o.own()) this->data_ = own();
  }
  BranchView& operator=(const BranchView&) = delete;

 private:
  const HashMap<K, V>* own() const noexcept { return reinterpret_cast<const HashMap<K, V>*>(buf_); }
  alignas(8) unsigned char buf_[32 * sizeof(void*)];
};
// The children of a BitmapIndexed or Full node in bitmap order, read from the node itself: the
// view holds nothing but the node's address, so it, its iterators and everything taken from
// it stay valid as long as the map the node belongs to. `view[i]` and `*it` are the child as a
// map of its own (a counted handle: a record's handle holds its node), so a reference bound to
// one (`const auto& c = m.asBitmap().children[0];`) is a value that lives as long as the
// reference.
template <class K, class V>
class NodeChildren {
 public:
  using Map = HashMap<K, V>;
  explicit NodeChildren(const Map& t) noexcept : b_(t.block()) {}
  std::int64_t length() const noexcept;
  std::int64_t size() const noexcept { return length(); }
  Map operator[](std::int64_t i) const;
  class iterator {
   public:
    using value_type = Map;
    using reference = Map;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::random_access_iterator_tag;
    iterator() noexcept = default;
    iterator(const Block* b, std::int64_t i) noexcept : b_(b), i_(i) {}
    Map operator*() const { return NodeChildren(b_)[i_]; }
    Map operator[](difference_type n) const { return NodeChildren(b_)[i_ + n]; }
    iterator& operator++() noexcept { return ++i_, *this; }
    iterator operator++(int) noexcept { return iterator(b_, i_++); }
    iterator& operator--() noexcept { return --i_, *this; }
    iterator operator--(int) noexcept { return iterator(b_, i_--); }
    iterator& operator+=(difference_type n) noexcept { return i_ += n, *this; }
    iterator& operator-=(difference_type n) noexcept { return i_ -= n, *this; }
    friend iterator operator+(iterator i, difference_type n) noexcept { return i += n; }
    friend iterator operator+(difference_type n, iterator i) noexcept { return i += n; }
    friend iterator operator-(iterator i, difference_type n) noexcept { return i -= n; }
    friend difference_type operator-(iterator a, iterator b) noexcept { return a.i_ - b.i_; }
    friend bool operator==(iterator a, iterator b) noexcept { return a.i_ == b.i_; }
    friend auto operator<=>(iterator a, iterator b) noexcept { return a.i_ <=> b.i_; }

   private:
    const Block* b_ = nullptr;
    std::int64_t i_ = 0;
  };
  iterator begin() const noexcept { return iterator(b_, 0); }
  iterator end() const noexcept { return iterator(b_, length()); }
  // A copy of the children as an array.
  operator Array<Map>() const;

 private:
  explicit NodeChildren(const Block* b) noexcept : b_(b) {}
  const Block* b_;
};
// The fields of the other node kinds, read without touching a reference count. A
// BitmapIndexed or Full node's block holds a bitmap of the positions that are pairs (records)
// and one of those that are subtrees, then the records, then the subtrees; a Collision's block
// keeps its hash word in the header and its pairs after it.
template <class K, class V>
struct BitmapNode {
  Bitmap bitmap;
  NodeChildren<K, V> children;
};
template <class K, class V>
struct FullNode {
  NodeChildren<K, V> children;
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

// Types whose equality is known to hold between a value and itself, so that a map or a
// subtree compared with the very same node is equal without a look at its entries: the
// integral and enumeration types, pointers, the standard and family strings, byte strings and
// big integers, and pairs, tuples, optionals, vectors, arrays and maps of such. Floating point
// (a NaN is not equal to itself) and every other type are compared entry by entry.
template <class T> struct KnownReflexive : std::bool_constant<std::is_integral_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>> {};
template <class T> inline constexpr bool knownReflexive = KnownReflexive<std::remove_cv_t<T>>::value;
template <> struct KnownReflexive<std::string> : std::true_type {};
template <> struct KnownReflexive<std::string_view> : std::true_type {};
template <> struct KnownReflexive<platform::Text> : std::true_type {};
template <> struct KnownReflexive<platform::LazyText> : std::true_type {};
template <> struct KnownReflexive<platform::ByteString> : std::true_type {};
template <> struct KnownReflexive<platform::ShortByteString> : std::true_type {};
template <> struct KnownReflexive<platform::LazyByteString> : std::true_type {};
template <> struct KnownReflexive<platform::Integer> : std::true_type {};
template <> struct KnownReflexive<platform::Natural> : std::true_type {};
template <> struct KnownReflexive<platform::Unit> : std::true_type {};
template <class A, class B> struct KnownReflexive<std::pair<A, B>> : std::bool_constant<knownReflexive<A> && knownReflexive<B>> {};
template <class... Ts> struct KnownReflexive<std::tuple<Ts...>> : std::bool_constant<(knownReflexive<Ts> && ...)> {};
template <class A> struct KnownReflexive<std::optional<A>> : KnownReflexive<std::remove_cv_t<A>> {};
template <class A, class Al> struct KnownReflexive<std::vector<A, Al>> : KnownReflexive<std::remove_cv_t<A>> {};
template <class A, std::size_t N> struct KnownReflexive<std::array<A, N>> : KnownReflexive<std::remove_cv_t<A>> {};
template <class A, class B> struct KnownReflexive<HashMap<A, B>> : std::bool_constant<knownReflexive<A> && knownReflexive<B>> {};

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
// The path of a walk from the root to where it stands: per branch, the positions still to
// visit and the next record and subtree, read in place in the node (for a raw node, the slots
// still to visit and the next slot). No reference count is held.
template <class K, class V>
struct TrieFrames {
  struct Frame {
    const detail::InlineLeaf<K, V>* r;
    const HashMap<K, V>* s;
    std::uint32_t rest;
    std::uint32_t recBits;
    bool raw;
  };
  static constexpr int maxDepth = 16;
  // Enters branch node n.
  void push(const HashMap<K, V>& n);
  // The innermost branch with positions left, or null when the walk is over.
  Frame* top() noexcept {
    while (depth > 0 && frames[static_cast<std::size_t>(depth - 1)].rest == 0) --depth;
    return depth == 0 ? nullptr : &frames[static_cast<std::size_t>(depth - 1)];
  }
  std::array<Frame, maxDepth> frames{};
  int depth = 0;
};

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
  // A record is its pair and nothing else, so a node's records are an array of pairs.
  static constexpr bool recordsArePairs =
      sizeof(typename Map::Rec) == sizeof(Leaf<K, V>) && std::is_standard_layout_v<typename Map::Rec>;
  // The first pair at or after node n (null: after the current frames' last visited child).
  void settle(const Map* n);

  TrieFrames<K, V> path_;
  const Leaf<K, V>* cur_ = nullptr;
  const Leaf<K, V>* end_ = nullptr;
};

// ---- The map -------------------------------------------------------------------------------
template <class K, class V>
class HashMap {
  // A key type needs a hash and an equality, named where the map type is first used (the
  // platform's stand-in types, with which its class concepts check the map's instances, are
  // keys of no operation).
  static constexpr bool standIn = std::is_same_v<K, platform::archetype::A> || std::is_same_v<K, platform::archetype::B> ||
                                  std::is_same_v<K, platform::archetype::C> || std::is_same_v<K, platform::archetype::D>;
  static_assert(standIn || platform::Hashable<K>,
                "HashMap<K, V>: the key type K has no hash. Specialise platform::HashableInstance<K> "
                "(Platform/Hashable.hpp) with `static std::int64_t hashWithSalt(std::int64_t salt, const K& k)` "
                "(see 'Your own key type' in docs/guide-hamtory.md)");
  static_assert(standIn || std::equality_comparable<K>,
                "HashMap<K, V>: the key type K has no equality. Declare `bool operator==(const K&) const` "
                "(or `= default` it) for K");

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
    return branchBitmap();
  }
  // BitmapIndexed or Full: the children in bitmap order (a view that holds the node).
  ChildrenView<K, V> children() const {
    if (kind() != Kind::BitmapIndexed && kind() != Kind::Full) nodeKindError("BitmapIndexed or Full");
    return ChildrenView<K, V>(*this);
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
  friend class detail::BranchView<K, V>;
  friend class detail::NodeChildren<K, V>;
  friend class HashMapIterator<K, V>;
  explicit HashMap(detail::NodeHeader* p) noexcept : p_(p) {}

  // ---- Branch blocks ----
  // A BitmapIndexed or Full node is one allocation: the 16-byte header (reference count; tag,
  // record capacity and subtree capacity; the word holding the subtrees' bitmap in its low half
  // and the records' in its high half), then room for subCap subtree handles, then room for
  // recCap records. Subtrees and records are addressed by their rank in their own bitmap, so a
  // lookup's step into a subtree reads the header word and the handle and nothing else. A node
  // that the unchecked factories give a shape this layout cannot hold (a bitmap that does not
  // count its children, or Empty children) keeps the given bitmap and its children as one slot
  // array instead (the raw flag); only `valid`, the node API and destruction ever see such a
  // node, so a subtree handle of any other node is never null.
 public:
  using Rec = detail::InlineLeaf<K, V>;
  static constexpr bool inlinePairs = detail::inlinePairs<K, V>;
  static constexpr std::uint8_t rawFlag = 0x10;
  static constexpr std::size_t subtreesBase = sizeof(detail::Block);
  static std::uint32_t recBits(const detail::Block* b) noexcept { return static_cast<std::uint32_t>(b->word >> 32); }
  static std::uint32_t subBits(const detail::Block* b) noexcept { return static_cast<std::uint32_t>(b->word); }
  static std::uint32_t recCap(const detail::Block* b) noexcept { return (b->meta >> 8) & 0xFFU; }
  static std::uint32_t subCap(const detail::Block* b) noexcept { return (b->meta >> 16) & 0xFFU; }
  static bool isRaw(const detail::Block* b) noexcept { return (b->tag() & rawFlag) != 0; }
  static constexpr std::size_t recordsAt(std::size_t ns) noexcept {
    return (subtreesBase + ns * sizeof(HashMap) + alignof(Rec) - 1) / alignof(Rec) * alignof(Rec);
  }
  static HashMap* subs(const detail::Block* b) noexcept {
    return reinterpret_cast<HashMap*>(reinterpret_cast<std::byte*>(const_cast<detail::Block*>(b)) + subtreesBase);
  }
  static Rec* recs(const detail::Block* b) noexcept {
    return reinterpret_cast<Rec*>(reinterpret_cast<std::byte*>(const_cast<detail::Block*>(b)) + recordsAt(subCap(b)));
  }
  static std::uint32_t rank(std::uint32_t bits, std::uint32_t bit) noexcept { return static_cast<std::uint32_t>(std::popcount(bits & (bit - 1))); }
  // The handle of record r of block b (uncounted inside a view; counted once copied).
  static detail::NodeHeader* recordHandle(const detail::Block* b, const Rec* r) noexcept { return detail::inlineHandle(b, r); }
  Bitmap branchBitmap() const noexcept {
    const detail::Block* b = block();
    if (isRaw(b)) return b->word;
    return static_cast<Bitmap>(recBits(b) | subBits(b));
  }
  // A fresh branch block with room for nr records and ns subtrees, nothing constructed.
  static detail::Block* allocateBranch(std::size_t nr, std::size_t ns) {
    const std::size_t bytes = recordsAt(ns) + nr * sizeof(Rec);
    void* raw = ::operator new(bytes);
    if (nr > 0 && ((reinterpret_cast<std::uintptr_t>(raw) + bytes) >> 48) != 0) detail::addressOutOfReach();
    auto* b = ::new (raw) detail::Block(0);
    b->meta = static_cast<std::uint32_t>(array::detail::plainTag) | static_cast<std::uint32_t>(nr << 8) | static_cast<std::uint32_t>(ns << 16);
    b->word = 0;
    return b;
  }
  static void setBranch(detail::Block* b, std::uint32_t rb, std::uint32_t sb) noexcept {
    b->word = static_cast<std::uint64_t>(sb) | (static_cast<std::uint64_t>(rb) << 32);
    b->setTag(static_cast<std::uint8_t>((rb | sb) == 0xFFFFFFFFU ? Kind::Full : Kind::BitmapIndexed));
  }
  // Frees a branch block whose records and subtrees were moved out (nothing is destroyed).
  static void freeHollow(detail::Block* b) noexcept {
    b->~Block();
    ::operator delete(static_cast<void*>(b));
  }
  // Records are copied as one block where that cannot throw.
  static constexpr bool blockCopy = std::is_trivially_copyable_v<Rec>;

 private:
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
      detail::Block* b = a.unique() ? a.takeBlock() : Array<E>::fromView(a).takeBlock();
      b->setTag(static_cast<std::uint8_t>(k));
      b->word = word;
      return HashMap(b);
    } else {
      const std::int64_t n = a.length();
      bool fits = k == Kind::Full ? n == maxChildren : (word >> 32) == 0 && std::popcount(word) == n;
      for (std::int64_t i = 0; fits && i < n; ++i) fits = !a[i].isEmpty();
      if (!fits) {
        // The raw layout (a bitmap that does not count the children, or an Empty child: a
        // broken trie, for `valid` to report): the children as given, one slot each.
        detail::Block* b = a.unique() ? a.takeBlock() : Array<E>::fromView(a).takeBlock();
        b->setTag(static_cast<std::uint8_t>(static_cast<std::uint8_t>(k) | rawFlag));
        b->word = word;
        return HashMap(b);
      }
      const auto positions = static_cast<std::uint32_t>(word);
      std::uint32_t rb = 0, sb = 0;
      {
        std::int64_t i = 0;
        for (std::uint32_t rest = positions; rest != 0; rest &= rest - 1, ++i)
          (recordable(a[i]) ? rb : sb) |= rest & (~rest + 1);
      }
      static_assert(array::detail::slotOffset<HashMap> == subtreesBase);
      if (rb == 0 && a.unique()) {
        // Subtrees only: the array's own block becomes the node (its slots are the subtrees).
        detail::Block* b = a.takeBlock();
        b->meta = static_cast<std::uint32_t>(array::detail::plainTag) | (static_cast<std::uint32_t>(n) << 16);
        setBranch(b, 0, sb);
        if (k == Kind::BitmapIndexed) b->setTag(static_cast<std::uint8_t>(Kind::BitmapIndexed));
        return HashMap(b);
      }
      const bool own = a.unique();
      NodeFill f(static_cast<std::size_t>(std::popcount(rb)), static_cast<std::size_t>(std::popcount(sb)));
      HashMap* src = const_cast<HashMap*>(a.data());
      for (std::int64_t i = 0; i < n; ++i) {
        if (own) f.append(std::move(src[i]));
        else f.append(static_cast<const HashMap&>(src[i]));
      }
      detail::Block* b = f.finish(rb, sb);
      if (k == Kind::BitmapIndexed) b->setTag(static_cast<std::uint8_t>(Kind::BitmapIndexed));
      return HashMap(b);
    }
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

 public:
  // A branch block being filled: records and subtrees each appended in their order (or
  // children appended in bitmap order through append), then finished with the two bitmaps.
  // A throw frees what was built.
  struct NodeFill {
    detail::Block* b;
    std::uint32_t nrec = 0, nsub = 0;
    NodeFill(std::size_t records, std::size_t subtrees) : b(allocateBranch(records, subtrees)) {}
    NodeFill(const NodeFill&) = delete;
    NodeFill& operator=(const NodeFill&) = delete;
    ~NodeFill() {
      if (!b) return;
      for (std::uint32_t i = nrec; i > 0; --i) recs(b)[i - 1].~Rec();
      for (std::uint32_t i = nsub; i > 0; --i) subs(b)[i - 1].~HashMap();
      freeHollow(b);
    }
    template <class P>
    void record(Hash h, P&& pair) {
      Rec* r = recs(b) + nrec;
      if constexpr (detail::hashIsKey<K>) {
        (void)h;
        ::new (static_cast<void*>(r)) Rec{Pair(std::forward<P>(pair))};
      } else {
        ::new (static_cast<void*>(r)) Rec{h, Pair(std::forward<P>(pair))};
      }
      ++nrec;
    }
    void recordCopy(const Rec& r) {
      ::new (static_cast<void*>(recs(b) + nrec)) Rec(r);
      ++nrec;
    }
    // Records [from, to) of block o, copied (as one block where that cannot throw).
    void recordsFrom(const detail::Block* o, std::uint32_t from, std::uint32_t to) {
      if (from >= to) return;
      if constexpr (blockCopy) {
        std::memcpy(static_cast<void*>(recs(b) + nrec), static_cast<const void*>(recs(o) + from), (to - from) * sizeof(Rec));
        nrec += to - from;
      } else {
        for (std::uint32_t i = from; i < to; ++i) recordCopy(recs(o)[i]);
      }
    }
    void handle(HashMap&& c) {
      ::new (static_cast<void*>(subs(b) + nsub)) HashMap(std::move(c));
      ++nsub;
    }
    // Subtrees [from, to) of block o, shared: the handles copied as one block, then their
    // counts raised (all fetched first; a subtree's handle is a node's pointer, never a
    // record's).
    void subtreesFrom(const detail::Block* o, std::uint32_t from, std::uint32_t to) noexcept {
      if (from >= to) return;
      detail::NodeHeader* const* s = reinterpret_cast<detail::NodeHeader* const*>(subs(o)) + from;
      const std::uint32_t n = to - from;
      for (std::uint32_t i = 0; i < n; ++i) __builtin_prefetch(s[i], 1, 3);
      std::memcpy(static_cast<void*>(subs(b) + nsub), static_cast<const void*>(s), n * sizeof(HashMap));
      for (std::uint32_t i = 0; i < n; ++i) array::detail::retain(s[i]);
      nsub += n;
    }
    // A child copied: a Leaf's pair becomes a record, any other node is shared.
    void append(const HashMap& c) {
      if (recordable(c)) record(hashOf(c.p_), pairOf(c.p_));
      else handle(HashMap(c));
    }
    // A child handed over: a Leaf node nobody else holds gives its pair up.
    void append(HashMap&& c) {
      if (!recordable(c)) return handle(std::move(c));
      if (!detail::isInline(c.p_) && c.unique()) record(hashOf(c.p_), std::move(pairOf(c.p_)));
      else record(hashOf(c.p_), pairOf(c.p_));
      c = HashMap();
    }
    detail::Block* finish(std::uint32_t rb, std::uint32_t sb) noexcept {
      setBranch(b, rb, sb);
      return std::exchange(b, nullptr);
    }
  };

 private:
  void release() noexcept {
    detail::NodeHeader* p = detail::countedHeader(std::exchange(p_, nullptr));
    if (p && array::detail::dropRef(p)) destroy(p);
  }
  // Without recursion, whatever the trie's depth: a branch whose last reference goes keeps
  // the handles of its dying branch children in its own subtree slots (the other children are
  // released at once) and waits on a list linked through its header (the count of handles
  // still to free in the reference count, the next branch in the word) until they are freed.
  static void destroy(detail::NodeHeader* p) noexcept {
    switch (static_cast<Kind>(p->tag() & 7U)) {
      case Kind::Leaf:
        if (isCompact(p)) delete static_cast<detail::CompactLeafNode<K, V>*>(p);
        else delete static_cast<detail::LeafNode<K, V>*>(p);
        break;
      case Kind::BitmapIndexed:
      case Kind::Full: destroyBranches(static_cast<detail::Block*>(p)); break;
      case Kind::Collision: array::detail::destroy<Pair>(static_cast<detail::Block*>(p)); break;
      case Kind::Empty: break;
    }
  }
  static bool isBranch(const detail::NodeHeader* p) noexcept {
    const auto k = static_cast<Kind>(p->tag() & 7U);
    return k == Kind::BitmapIndexed || k == Kind::Full;
  }
  static void destroyBranches(detail::Block* first) noexcept {
    detail::Block* pending = nullptr;
    // Releases b's records and children; b then waits on the list, or is freed.
    auto open = [&pending](detail::Block* b) noexcept {
      detail::NodeHeader** s = reinterpret_cast<detail::NodeHeader**>(subs(b));
      std::uint32_t n;
      if (isRaw(b)) {
        n = b->size();
      } else {
        if constexpr (!std::is_trivially_destructible_v<Rec>) {
          Rec* r = recs(b);
          for (int i = std::popcount(recBits(b)); i > 0; --i) r[i - 1].~Rec();
        }
        n = static_cast<std::uint32_t>(std::popcount(subBits(b)));
      }
      // The subtrees' counts are fetched first, then dropped.
      for (std::uint32_t i = 0; i < n; ++i) __builtin_prefetch(detail::countedHeader(s[i]), 1, 3);
      std::uint32_t kept = 0;
      for (std::uint32_t i = 0; i < n; ++i) {  // kept <= i: a slot is read before it is reused
        detail::NodeHeader* c = detail::countedHeader(s[i]);
        if (c == nullptr || !array::detail::dropRef(c)) continue;
        if (isBranch(c)) s[kept++] = c;
        else destroy(c);
      }
      if (kept == 0) return freeHollow(b);
      b->refs.store(kept, std::memory_order_relaxed);
      b->word = reinterpret_cast<std::uintptr_t>(pending);
      pending = b;
    };
    open(first);
    while (pending != nullptr) {
      detail::Block* top = pending;
      const std::uint32_t n = top->refs.load(std::memory_order_relaxed);
      if (n == 0) {
        pending = reinterpret_cast<detail::Block*>(static_cast<std::uintptr_t>(top->word));
        freeHollow(top);
        continue;
      }
      top->refs.store(n - 1, std::memory_order_relaxed);
      open(static_cast<detail::Block*>(reinterpret_cast<detail::NodeHeader**>(subs(top))[n - 1]));
    }
  }

 public:
  // Unchecked field access for the trie's own walks (the kind is known). No reference count
  // is touched; the views are valid while this node lives.
  detail::Block* block() const noexcept { return static_cast<detail::Block*>(p_); }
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
  static Hash recHash(const Rec& r) noexcept {
    if constexpr (detail::hashIsKey<K>) return internal::hash(r.pair.key);
    else return r.hash;
  }
  static Hash hashOf(const detail::NodeHeader* p) noexcept {
    if (detail::isInline(p)) return recHash(*recordOf(p));
    if constexpr (detail::hashIsKey<K>)
      if (isCompact(p)) return internal::hash(static_cast<const detail::CompactLeafNode<K, V>*>(p)->pair.key);
    return static_cast<const detail::LeafNode<K, V>*>(p)->hash;
  }
  const Pair& leafPair() const noexcept { return pairOf(p_); }
  Hash leafHash() const noexcept { return hashOf(p_); }
  detail::BitmapNode<K, V> asBitmap() const noexcept { return {branchBitmap(), detail::NodeChildren<K, V>(*this)}; }
  detail::LeafView<K, V> asLeaf() const noexcept { return {leafHash(), leafPair()}; }
  detail::FullNode<K, V> asFull() const noexcept { return {detail::NodeChildren<K, V>(*this)}; }
  detail::CollisionNode<K, V> asCollision() const noexcept { return {block()->word, ArrayView<Pair>(pairSlots(), slotCount())}; }
  // The children of a BitmapIndexed or Full node in bitmap order.
  detail::NodeChildren<K, V> childArray() const noexcept { return detail::NodeChildren<K, V>(*this); }
  // The same as uncounted handles written into the view (valid while the view and the node
  // live): what the trie's own walks read.
  detail::BranchView<K, V> branchView() const noexcept { return detail::BranchView<K, V>(*this); }

 private:
  detail::NodeHeader* p_ = nullptr;
};

namespace detail {
template <class K, class V>
BranchView<K, V>::BranchView(const Block* b) noexcept {
  using Map = HashMap<K, V>;
  if (Map::isRaw(b)) {
    this->data_ = array::detail::slots<Map>(b);
    this->size_ = b->size();
    return;
  }
  const std::uint32_t rb = Map::recBits(b), sb = Map::subBits(b);
  const typename Map::Rec* r = Map::recs(b);
  const Map* s = Map::subs(b);
  auto* out = reinterpret_cast<Map*>(buf_);
  std::int64_t n = 0;
  for (std::uint32_t rest = rb | sb; rest != 0; rest &= rest - 1, ++n) {
    const std::uint32_t bit = rest & (~rest + 1);
    ::new (static_cast<void*>(out + n)) Map((rb & bit) != 0 ? Map::recordHandle(b, r++) : (s++)->p_);
  }
  this->data_ = out;
  this->size_ = n;
}
template <class K, class V>
std::int64_t NodeChildren<K, V>::length() const noexcept {
  if (Map::isRaw(b_)) return b_->size();
  return std::popcount(Map::recBits(b_) | Map::subBits(b_));
}
template <class K, class V>
HashMap<K, V> NodeChildren<K, V>::operator[](std::int64_t i) const {
  assert(i >= 0 && i < length());
  if (Map::isRaw(b_)) return array::detail::slots<Map>(b_)[i];
  const std::uint32_t rb = Map::recBits(b_), sb = Map::subBits(b_);
  std::uint32_t rest = rb | sb;
  for (std::int64_t j = 0; j < i; ++j) rest &= rest - 1;
  const std::uint32_t bit = rest & (~rest + 1);
  if ((sb & bit) != 0) return Map::subs(b_)[Map::rank(sb, bit)];
  NodeHeader* h = Map::recordHandle(b_, Map::recs(b_) + Map::rank(rb, bit));
  array::detail::retain(countedHeader(h));
  return Map(h);
}
template <class K, class V>
NodeChildren<K, V>::operator Array<HashMap<K, V>>() const {
  return Array<Map>::fromView(BranchView<K, V>(b_));
}
}  // namespace detail

// The children of a BitmapIndexed or Full node in bitmap order, as the node API hands them
// out: a view that holds a counted reference to the node (so it stays valid after the map is
// dropped). Its elements are the children's handles, records among them; a copy of one is a
// counted reference. It converts to an `Array` of the children (a copy) where one is wanted.
template <class K, class V>
struct ChildrenHolder {
  HashMap<K, V> node;
};
template <class K, class V>
class ChildrenView : private ChildrenHolder<K, V>, public detail::BranchView<K, V> {
 public:
  explicit ChildrenView(const HashMap<K, V>& t) : ChildrenHolder<K, V>{t}, detail::BranchView<K, V>(this->node) {}
  ChildrenView(const ChildrenView& o) : ChildrenHolder<K, V>{o.node}, detail::BranchView<K, V>(o) {}
  ChildrenView& operator=(const ChildrenView&) = delete;
  // The children as counted handles: view[i] and the elements of a walk over the view are
  // maps of their own (a record's handle holds the node), so they outlive the view; an
  // iterator reads the node itself, so it stays valid as long as the node.
  using iterator = typename detail::NodeChildren<K, V>::iterator;
  HashMap<K, V> operator[](std::int64_t i) const { return detail::BranchView<K, V>::operator[](i); }
  iterator begin() const noexcept { return detail::NodeChildren<K, V>(this->node).begin(); }
  iterator end() const noexcept { return detail::NodeChildren<K, V>(this->node).end(); }
  // The node's identity: every view of one node has it.
  const void* identity() const noexcept { return this->node.identity(); }
  operator Array<HashMap<K, V>>() const { return Array<HashMap<K, V>>::fromView(*this); }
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
  // The map whose root is the finished branch block b (its one reference).
  static Map adopt(detail::Block* b) noexcept { return Map(b); }
  // Nobody else holds t (a node and its children are one allocation).
  static bool uniqueWithArray(const Map& t) noexcept { return t.unique(); }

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

  // ---- Branch nodes: positions, records and subtrees ----
  using Fill = typename Map::NodeFill;
  using Rec = typename Map::Rec;
  // An uncounted handle seen as a map for the length of a call (a record's handle, or a
  // subtree's), never released.
  class Borrowed {
   public:
    explicit Borrowed(detail::NodeHeader* p) noexcept { ::new (static_cast<void*>(buf_)) Map(p); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    const Map& get() const noexcept { return *reinterpret_cast<const Map*>(buf_); }

   private:
    alignas(Map) unsigned char buf_[sizeof(Map)];
  };
  static std::uint32_t bitOf(Hash h, Shift s) noexcept { return std::uint32_t{1} << ((h >> s) & subkeyMask); }
  static std::uint32_t positions(const Map& t) noexcept { return Map::recBits(t.block()) | Map::subBits(t.block()); }
  // The child of branch t at position bit (which is set), uncounted.
  static detail::NodeHeader* childHandle(const Map& t, std::uint32_t bit) noexcept {
    const detail::Block* b = t.block();
    const std::uint32_t sb = Map::subBits(b);
    if ((sb & bit) != 0) return Map::subs(b)[Map::rank(sb, bit)].p_;
    return Map::recordHandle(b, Map::recs(b) + Map::rank(Map::recBits(b), bit));
  }
  // Whether child c is kept as a record of its parent.
  static bool recordableChild(const Map& c) noexcept { return Map::recordable(c); }
  // The children of branch t in bitmap order, as an array of their own (counted handles).
  static Children childrenArray(const Map& t) {
    auto m = array::new_<Map>(childCount(t));
    eachChild(t, [&m](const Map& c) { return m.construct(c), true; });
    return array::unsafeFreeze(std::move(m));
  }
  // The number of children of branch t.
  static std::int64_t childCount(const Map& t) noexcept {
    const detail::Block* b = t.block();
    return Map::isRaw(b) ? b->size() : std::popcount(positions(t));
  }
  // The i-th child of branch t in bitmap order, uncounted.
  static detail::NodeHeader* childAt(const Map& t, std::int64_t i) noexcept {
    const detail::Block* b = t.block();
    if (Map::isRaw(b)) return array::detail::slots<Map>(b)[i].p_;
    std::uint32_t rest = positions(t);
    for (; i > 0; --i) rest &= rest - 1;
    return childHandle(t, rest & (~rest + 1));
  }
  // g(child) for every child of branch t in bitmap order, read in place (a record seen
  // through an uncounted handle, which g may copy); stops at the first false g returns.
  template <class G>
  static bool eachChild(const Map& t, G&& g) {
    const detail::Block* b = t.block();
    if (Map::isRaw(b)) {
      const Map* s = array::detail::slots<Map>(b);
      for (std::uint32_t i = 0, n = b->size(); i < n; ++i)
        if (!g(s[i])) return false;
      return true;
    }
    const std::uint32_t rb = Map::recBits(b);
    const Rec* r = Map::recs(b);
    const Map* s = Map::subs(b);
    for (std::uint32_t rest = rb | Map::subBits(b); rest != 0; rest &= rest - 1) {
      if ((rb & rest & (~rest + 1)) != 0) {
        const Borrowed c(Map::recordHandle(b, r++));
        if (!g(c.get())) return false;
      } else if (!g(*s++)) {
        return false;
      }
    }
    return true;
  }

  // The branch t rebuilt with position bit changed: a new child there (Insert, bit free),
  // the child there replaced (Replace) or dropped (Remove). The new child is a record when
  // newRec (put appends it with Fill::record) or a subtree (put appends it with Fill::handle).
  // Copying (move false): the other records are copied as one block, the other subtrees
  // shared. Moving (t unique, move true): they move into the new block, the replaced or
  // dropped child is released and the old block freed; t becomes the new node. Records are
  // built first, so a throw (a record's copy) leaves t as it was.
  enum class Edit { Insert, Replace, Remove };
  // The record capacity of a node that a moved-in insert grows to n records: spare rooms for
  // the next inserts into a node only the caller holds (a copy is always exact).
  static constexpr std::size_t capacityClass(std::size_t n) noexcept {
    return n <= 2 ? n : n <= 4 ? 4 : n <= 6 ? 6 : n <= 8 ? 8 : n <= 12 ? 12 : n <= 16 ? 16 : n <= 24 ? 24 : 32;
  }
  // Gives back the spare rooms that the in-place inserts leave in the nodes only the caller
  // holds: each such branch whose block is larger than its records and subtrees moves into a
  // block of its exact size. Nodes that others hold are left as they are (they are never
  // written in place). The old blocks are freed when the walk is over, so that the new ones
  // are not carved from them (an allocator serves a request from a free chunk a little larger
  // than asked without splitting it, which would keep the rooms). Recursion by trie level only.
  static void trimRooms(Map& t) {
    struct Freed {
      detail::Block* first = nullptr;
      Freed() = default;
      Freed(const Freed&) = delete;
      Freed& operator=(const Freed&) = delete;
      ~Freed() {
        while (first != nullptr) Map::freeHollow(std::exchange(first, reinterpret_cast<detail::Block*>(static_cast<std::uintptr_t>(first->word))));
      }
    } freed;
    trimRooms(t, freed.first);
  }
  static void trimRooms(Map& t, detail::Block*& freed) {
    if (t.p_ == nullptr || detail::isInline(t.p_) || !Map::isBranch(t.p_) || !t.unique()) return;
    if (Map::isRaw(t.block())) return;
    const detail::Descent guard;
    detail::Block* o = t.block();
    const std::uint32_t rb = Map::recBits(o), sb = Map::subBits(o);
    const auto nr = static_cast<std::uint32_t>(std::popcount(rb)), ns = static_cast<std::uint32_t>(std::popcount(sb));
    if (Map::recCap(o) != nr || Map::subCap(o) != ns) {
      Fill f(nr, ns);
      Rec* from = Map::recs(o);
      if constexpr (Map::blockCopy) {
        f.recordsFrom(o, 0, nr);
      } else {
        for (std::uint32_t i = 0; i < nr; ++i) {
          if constexpr (std::is_nothrow_move_constructible_v<Rec>) ::new (static_cast<void*>(Map::recs(f.b) + f.nrec++)) Rec(std::move(from[i]));
          else f.recordCopy(from[i]);
        }
      }
      std::memcpy(static_cast<void*>(Map::subs(f.b)), static_cast<const void*>(Map::subs(o)), ns * sizeof(Map));
      f.nsub = ns;
      const std::uint8_t tag = o->tag();
      detail::Block* b = f.finish(rb, sb);
      b->setTag(tag);
      if constexpr (!std::is_trivially_destructible_v<Rec>)
        for (std::uint32_t j = nr; j > 0; --j) from[j - 1].~Rec();
      o->word = reinterpret_cast<std::uintptr_t>(freed);
      freed = o;
      t.p_ = b;
    }
    Map* subs = Map::subs(t.block());
    for (std::uint32_t i = 0; i < ns; ++i) trimRooms(subs[i], freed);
  }
  template <bool move, class Put>
  static detail::Block* rebuild(const Map& t, std::uint32_t bit, Edit e, bool newRec, const Put& put) {
    detail::Block* o = t.block();
    const std::uint32_t rb = Map::recBits(o), sb = Map::subBits(o);
    std::uint32_t rb2 = rb & ~bit, sb2 = sb & ~bit;
    if (e != Edit::Remove) (newRec ? rb2 : sb2) |= bit;
    const auto nr = static_cast<std::uint32_t>(std::popcount(rb)), ns = static_cast<std::uint32_t>(std::popcount(sb));
    const std::uint32_t ir = Map::rank(rb, bit), is = Map::rank(sb, bit);
    const std::uint32_t skipR = (rb & bit) != 0 ? 1 : 0, skipS = (sb & bit) != 0 ? 1 : 0;
    const auto records = static_cast<std::size_t>(std::popcount(rb2));
    Fill f(move && e == Edit::Insert && newRec ? capacityClass(records) : records, static_cast<std::size_t>(std::popcount(sb2)));
    f.recordsFrom(o, 0, ir);
    if (e != Edit::Remove && newRec) put(f);
    f.recordsFrom(o, ir + skipR, nr);
    Map* os = Map::subs(o);
    if constexpr (move) {
      Map* d = Map::subs(f.b);
      for (std::uint32_t j = 0; j < is; ++j) ::new (static_cast<void*>(d + j)) Map(std::exchange(os[j].p_, nullptr));
      f.nsub = is;
      if (e != Edit::Remove && !newRec) put(f);
      for (std::uint32_t j = is + skipS; j < ns; ++j) ::new (static_cast<void*>(d + f.nsub++)) Map(std::exchange(os[j].p_, nullptr));
      if (skipS != 0) os[is].~Map();
      if constexpr (!std::is_trivially_destructible_v<Rec>)
        for (std::uint32_t j = nr; j > 0; --j) Map::recs(o)[j - 1].~Rec();
      Map::freeHollow(o);
    } else {
      f.subtreesFrom(o, 0, is);
      if (e != Edit::Remove && !newRec) put(f);
      f.subtreesFrom(o, is + skipS, ns);
    }
    return f.finish(rb2, sb2);
  }
  template <class Put>
  static void moveRebuild(Map& t, std::uint32_t bit, Edit e, bool newRec, const Put& put) {
    detail::Block* b = rebuild<true>(t, bit, e, newRec, put);
    t.p_ = b;
  }
  template <class Put>
  static Map copyRebuild(const Map& t, std::uint32_t bit, Edit e, bool newRec, const Put& put) {
    return Map(rebuild<false>(t, bit, e, newRec, put));
  }
  // Appends child r to a fill: its pair as a record (moved out of a Leaf nobody else holds),
  // any other node as a subtree.
  static void putChild(Fill& f, Map& r) {
    if (Map::recordable(r)) {
      if (!detail::isInline(r.p_) && r.unique()) f.record(Map::hashOf(r.p_), std::move(Map::pairOf(r.p_)));
      else f.record(Map::hashOf(r.p_), Map::pairOf(r.p_));
    } else {
      f.handle(std::move(r));
    }
  }
  // Whether a new pair of hash h can be a record.
  static bool recordableNew(Hash h, const K& k) {
    if constexpr (!Map::inlinePairs) return false;
    else if constexpr (detail::hashIsKey<K>) return h == internal::hash(k);
    else return true;
  }
  // A unique branch t gains a Leaf (h, k, v) at the free position bit.
  static void insertLeafMoving(Map& t, std::uint32_t bit, Hash h, const K& k, const V& v) {
    if (recordableNew(h, k)) {
      if constexpr (Map::blockCopy) {
        // A spare room: the records after the new one move up by one, in the block.
        detail::Block* b = t.block();
        const std::uint32_t rb = Map::recBits(b), nr = static_cast<std::uint32_t>(std::popcount(rb));
        if (nr < Map::recCap(b)) {
          Rec* r = Map::recs(b) + Map::rank(rb, bit);
          std::memmove(static_cast<void*>(r + 1), static_cast<const void*>(r), (nr - Map::rank(rb, bit)) * sizeof(Rec));
          if constexpr (detail::hashIsKey<K>) ::new (static_cast<void*>(r)) Rec{Pair{k, v}};
          else ::new (static_cast<void*>(r)) Rec{h, Pair{k, v}};
          Map::setBranch(b, rb | bit, Map::subBits(b));
          return;
        }
      }
      moveRebuild(t, bit, Edit::Insert, true, [&](Fill& f) { f.record(h, Pair{k, v}); });
    } else {
      Map x = leaf(h, k, v);
      moveRebuild(t, bit, Edit::Insert, false, [&](Fill& f) { f.handle(std::move(x)); });
    }
  }
  // The record at position bit of the unique branch t gives way to the subtree r. Where the
  // records are copied as one block this happens inside the block: the handles take the room
  // the record leaves (the records move up by one handle's width when the subtree array has
  // no spare room), so no allocation is made.
  static void recordToSubtree(Map& t, std::uint32_t bit, Map&& r) {
    if constexpr (Map::blockCopy && alignof(Rec) == 8) {
      detail::Block* b = t.block();
      const std::uint32_t rb = Map::recBits(b), sb = Map::subBits(b);
      const auto nr = static_cast<std::uint32_t>(std::popcount(rb)), ns = static_cast<std::uint32_t>(std::popcount(sb));
      const std::uint32_t ir = Map::rank(rb, bit), is = Map::rank(sb, bit);
      auto* base = reinterpret_cast<std::byte*>(Map::recs(b));
      std::uint32_t rc = Map::recCap(b), sc = Map::subCap(b);
      std::byte* to = base;
      if (ns == sc) {
        // The records' rooms shift by one handle: one room fewer, one handle more.
        to = base + sizeof(Map);
        rc = static_cast<std::uint32_t>((rc * sizeof(Rec) - sizeof(Map)) / sizeof(Rec));
        ++sc;
      }
      std::memmove(to + ir * sizeof(Rec), base + (ir + 1) * sizeof(Rec), (nr - ir - 1) * sizeof(Rec));
      std::memmove(to, base, ir * sizeof(Rec));
      Map* hs = Map::subs(b);
      std::memmove(static_cast<void*>(hs + is + 1), static_cast<const void*>(hs + is), (ns - is) * sizeof(Map));
      ::new (static_cast<void*>(hs + is)) Map(std::exchange(r.p_, nullptr));
      b->meta = (b->meta & 0xFF0000FFU) | (rc << 8) | (sc << 16);
      Map::setBranch(b, rb & ~bit, sb | bit);
    } else {
      moveRebuild(t, bit, Edit::Replace, false, [&](Fill& f) { f.handle(std::move(r)); });
    }
  }
  // The child at position bit of the unique branch t becomes r (a record is rewritten in place
  // when r is a Leaf, a subtree's handle replaced when r is not; t is rebuilt when the kind
  // changes).
  static void setChild(Map& t, std::uint32_t bit, Map r) {
    detail::Block* b = t.block();
    const bool rRec = Map::recordable(r);
    if ((Map::subBits(b) & bit) != 0) {
      Map& c = Map::subs(b)[Map::rank(Map::subBits(b), bit)];
      if (sameNode(c, r)) return;
      if (!rRec) {
        c = std::move(r);
        return;
      }
    } else if (rRec) {
      Rec& rec = Map::recs(b)[Map::rank(Map::recBits(b), bit)];
      if (detail::isInline(r.p_) && Map::recordOf(r.p_) == &rec) return;
      if constexpr (!detail::hashIsKey<K>) rec.hash = Map::hashOf(r.p_);
      rec.pair = Map::pairOf(r.p_);
      return;
    }
    moveRebuild(t, bit, Edit::Replace, rRec, [&](Fill& f) { putChild(f, r); });
  }
  // The child at position bit of the unique branch t as a map of its own, taken out of t (a
  // record's pair moves into a Leaf node); t is left to be dropped.
  static Map takeChild(Map& t, std::uint32_t bit) {
    detail::Block* b = t.block();
    if ((Map::subBits(b) & bit) != 0) return std::move(Map::subs(b)[Map::rank(Map::subBits(b), bit)]);
    Rec& rec = Map::recs(b)[Map::rank(Map::recBits(b), bit)];
    return Map::Leaf(Map::recHash(rec), std::move(rec.pair));
  }
  static Map copyInsertLeaf(const Map& t, std::uint32_t bit, Hash h, const K& k, const V& v) {
    if (recordableNew(h, k)) return copyRebuild(t, bit, Edit::Insert, true, [&](Fill& f) { f.record(h, Pair{k, v}); });
    Map x = leaf(h, k, v);
    return copyRebuild(t, bit, Edit::Insert, false, [&](Fill& f) { f.handle(std::move(x)); });
  }
  static Map copyReplace(const Map& t, std::uint32_t bit, Map r) {
    return copyRebuild(t, bit, Edit::Replace, Map::recordable(r), [&](Fill& f) { putChild(f, r); });
  }
  static Map copyRemove(const Map& t, std::uint32_t bit) {
    return copyRebuild(t, bit, Edit::Remove, false, [](Fill&) {});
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
      return twoWith(s, h1, true, [&](Fill& f) { f.record(h1, std::move(p)); }, h2, t2);
    }
    return two(s, h1, leaf(h1, k1, x1), h2, t2);
  }
  static Map two(Shift s, Hash h1, Map l1, Hash h2, const Map& t2) {
    const bool r1 = Map::recordable(l1);
    return twoWith(s, h1, r1, [&](Fill& f) { f.append(std::move(l1)); }, h2, t2);
  }
  // The subtree of the new child that put1(fill) appends (hash h1, a record when r1) beside t2.
  template <class Put>
  static Map twoWith(Shift s, Hash h1, bool r1, const Put& put1, Hash h2, const Map& t2) {
    // The levels where both hashes share their index form a chain of one-child nodes; it is
    // built bottom-up, so the loop below has no recursion.
    Shift top = s;
    while (mask(h1, s) == mask(h2, s)) s = nextShift(s);
    const std::uint32_t b1 = bitOf(h1, s), b2 = bitOf(h2, s);
    const bool r2 = Map::recordable(t2);
    const std::size_t records = (r1 ? 1U : 0U) + (r2 ? 1U : 0U);
    Fill f(records, 2 - records);
    if (b1 < b2) {
      put1(f);
      f.append(t2);
    } else {
      f.append(t2);
      put1(f);
    }
    Map node(f.finish((r1 ? b1 : 0U) | (r2 ? b2 : 0U), (r1 ? 0U : b1) | (r2 ? 0U : b2)));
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
  static Found lookupRecordCollisionU(Hash h, const K& k, const Map& m) { return lookupFrom(h, k, m, 0); }
  // The same search in a node at shift s.
  static Found lookupFrom(Hash h, const K& k, const Map& m, Shift s) {
    // One pointer per level, no reference count traffic and no jump table: the branch kinds
    // (BitmapIndexed and Full, the odd tags) share one loop. A position in the subtrees'
    // bitmap is followed at once; one in the records' bitmap ends the walk.
    static_assert((static_cast<int>(Kind::BitmapIndexed) & 1) == 1 && (static_cast<int>(Kind::Full) & 1) == 1 &&
                  (static_cast<int>(Kind::Leaf) & 1) == 0 && (static_cast<int>(Kind::Collision) & 1) == 0);
    const detail::NodeHeader* p = m.p_;
    if (p == nullptr) return {nullptr, 0};
    if (detail::isInline(p)) return inRecord(h, k, *Map::recordOf(p));
    // The hash's unread bits, five consumed per level: the index is their low five bits.
    Hash rest = s < 64 ? h >> s : 0;
    while ((p->meta & 1U) != 0) {
      const detail::Block* b = static_cast<const detail::Block*>(p);
      const std::uint64_t w = b->word;
      const std::uint32_t bit = std::uint32_t{1} << (static_cast<unsigned>(rest) & subkeyMask);
      const auto sb = static_cast<std::uint32_t>(w);
      if ((sb & bit) == 0) {
        const auto rb = static_cast<std::uint32_t>(w >> 32);
        if ((rb & bit) == 0) return {nullptr, 0};
        return inRecord(h, k, Map::recs(b)[std::popcount(rb & (bit - 1))]);
      }
      // A subtree handle is never null (a node given Empty children is raw, never walked).
      p = Map::subs(b)[std::popcount(sb & (bit - 1))].p_;
      rest >>= bitsPerSubkey;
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
  // A record: an integer key is its own hash, so its stored hash equals h exactly when the
  // keys are equal and h is k's hash (known at once when the caller hashed k).
  static Found inRecord(Hash h, const K& k, const Rec& r) {
    if constexpr (detail::hashIsKey<K>) {
      if (internal::hash(k) == h && k == r.pair.key) return {&r.pair, -1};
    } else {
      if (r.hash == h && k == r.pair.key) return {&r.pair, -1};
    }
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
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) return copyInsertLeaf(t, bit, h, k, v);
        const Borrowed c(childHandle(t, bit));
        Map r = insertGo(h, k, v, c.get(), nextShift(s));
        if (sameNode(r, c.get())) return t;
        return copyReplace(t, bit, std::move(r));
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

  // The in-place variant: `t` is a slot that only the caller can reach; nodes with a reference
  // count of one are updated in place, anything shared is copied as by insertGo.
  template <class Combine>
  static void insertInPlace(Hash h, const K& k, const V& v, Map& t, Shift s, const Combine& combine) {
    // Down the unique part of the path in place; the first shared node is copied as by
    // insertWithGo (its copy is then ours alone). A record is never shared on its own: it is
    // unique with its node.
    Map* slot = &t;
    for (;;) {
      Map& u = *slot;
      if (!u.unique()) {
        u = insertWithGo(h, k, v, u, s, combine);
        return;
      }
      switch (u.kind()) {
        case Kind::BitmapIndexed:
        case Kind::Full: {
          detail::Block* b = u.block();
          const std::uint32_t bit = bitOf(h, s), sb = Map::subBits(b);
          if ((sb & bit) != 0) {
            slot = &Map::subs(b)[Map::rank(sb, bit)];
            s = nextShift(s);
            break;
          }
          const std::uint32_t rb = Map::recBits(b);
          if ((rb & bit) == 0) {
            insertLeafMoving(u, bit, h, k, v);
            return;
          }
          Rec& rec = Map::recs(b)[Map::rank(rb, bit)];
          if (Map::recHash(rec) == h && rec.pair.key == k) {
            storeInPlace(rec.pair, k, v, combine);
            return;
          }
          // The record gives way to the subtree of it and the new pair.
          Map r;
          {
            const Borrowed c(Map::recordHandle(b, &rec));
            r = insertWithGo(h, k, v, c.get(), nextShift(s), combine);
          }
          recordToSubtree(u, bit, std::move(r));
          return;
        }
        case Kind::Leaf: {
          Pair& pr = Map::pairOf(u.p_);
          if (Map::hashOf(u.p_) == h && pr.key == k) {
            storeInPlace(pr, k, v, combine);
            return;
          }
          u = insertWithGo(h, k, v, u, s, combine);
          return;
        }
        case Kind::Collision:
          if (u.block()->word != h || !collisionInPlace(h, k, v, u, combine)) u = insertWithGo(h, k, v, u, s, combine);
          return;
        case Kind::Empty: u = insertWithGo(h, k, v, u, s, combine); return;
      }
    }
  }
  // The pair of a present key rewritten in place (a Leaf's or a record's): an identical value
  // keeps the stored key.
  template <class Combine>
  static void storeInPlace(Pair& pr, const K& k, const V& v, const Combine& combine) {
    if constexpr (std::is_same_v<Combine, std::nullptr_t>) {
      if (detail::sameValue(v, pr.value)) return;
      pr.value = v;
    } else {
      pr.value = V(combine(k, v, pr.value));
    }
    pr.key = k;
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
        case Kind::BitmapIndexed:
        case Kind::Full: {
          const std::uint32_t bit = bitOf(h, s);
          if ((positions(t) & bit) == 0) return copyInsertLeaf(t, bit, h, k, v);
          const Borrowed c(childHandle(t, bit));
          return copyReplace(t, bit, insertWithGo(h, k, v, c.get(), nextShift(s), combine));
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
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) return copyInsertLeaf(t, bit, h, k, v);
        const Borrowed c(childHandle(t, bit));
        return copyReplace(t, bit, insertNewKey(h, k, v, c.get(), nextShift(s)));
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
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) break;
        const Borrowed c(childHandle(t, bit));
        return copyReplace(t, bit, insertKeyExists(p, h, k, v, c.get(), nextShift(s)));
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
  // The collapse rules of a branch t whose child old at position bit became r.
  static Map collapse(const Map& t, std::uint32_t bit, const Map& old, Map r, bool checkSame) {
    if (checkSame && sameNode(r, old)) return t;
    if (t.kind() == Kind::Full) {
      if (r.isEmpty()) return copyRemove(t, bit);
      return copyReplace(t, bit, std::move(r));
    }
    const std::uint32_t ps = positions(t);
    const int len = std::popcount(ps);
    if (r.isEmpty()) {
      if (len == 1) return Map();
      if (len == 2) {
        const std::uint32_t ob = ps & ~bit;
        const Borrowed o(childHandle(t, ob));
        if (isLeafOrCollision(o.get())) return liftChild(o.get());
        return bitmapIndexed(ob, array::singleton(Map(o.get())));
      }
      return copyRemove(t, bit);
    }
    if (isLeafOrCollision(r) && len == 1) return r;
    return copyReplace(t, bit, std::move(r));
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
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) return t;
        const Borrowed c(childHandle(t, bit));
        return collapse(t, bit, c.get(), deleteGo(h, k, c.get(), nextShift(s)), true);
      }
    }
    return t;
  }

  static Map deleteKeyExists(std::int64_t p, Hash h, const Map& t, Shift s) {
    switch (t.kind()) {
      case Kind::Leaf: return Map();
      case Kind::Collision: return collisionWithout(t.asCollision(), p);
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) break;
        const Borrowed c(childHandle(t, bit));
        return collapse(t, bit, c.get(), deleteKeyExists(p, h, c.get(), nextShift(s)), false);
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
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) return t;
        const Borrowed c(childHandle(t, bit));
        Map r = adjustGo(h, k, g, c.get(), nextShift(s));
        if (sameNode(r, c.get())) return t;
        return copyReplace(t, bit, std::move(r));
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
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const std::uint32_t bit = bitOf(h, s);
        if ((positions(t) & bit) == 0) return copyInsertLeaf(t, bit, h, k, x);
        const Borrowed c(childHandle(t, bit));
        Map r = insertModifying(h, k, x, g, c.get(), nextShift(s));
        if (sameNode(r, c.get())) return t;
        return copyReplace(t, bit, std::move(r));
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

  // The child at position bit of the unique branch t goes (a subtree that became empty, or a
  // record whose key is deleted): the collapse rules, in place.
  static void childGone(Map& t, std::uint32_t bit) {
    if (t.kind() != Kind::Full) {
      const std::uint32_t ps = positions(t);
      const int len = std::popcount(ps);
      if (len == 1) {
        t = Map();
        return;
      }
      if (len == 2) {
        const std::uint32_t ob = ps & ~bit;
        bool lift;
        {
          const Borrowed o(childHandle(t, ob));
          lift = isLeafOrCollision(o.get());
        }
        if (lift) {
          Map r = takeChild(t, ob);
          t = std::move(r);
          return;
        }
      }
    }
    moveRebuild(t, bit, Edit::Remove, false, [](Fill&) {});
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
        detail::Block* b = t.block();
        const std::uint32_t bit = bitOf(h, s), sb = Map::subBits(b), rb = Map::recBits(b);
        if ((sb & bit) != 0) {
          Map& c = Map::subs(b)[Map::rank(sb, bit)];
          deleteInPlace(h, k, c, nextShift(s));
          if (c.isEmpty()) {
            childGone(t, bit);
          } else if (t.kind() == Kind::BitmapIndexed && std::popcount(rb | sb) == 1 && isLeafOrCollision(c)) {
            Map r = std::move(c);
            t = std::move(r);
          }
          return;
        }
        if ((rb & bit) == 0) return;
        const Rec& rec = Map::recs(b)[Map::rank(rb, bit)];
        if (Map::recHash(rec) != h || !(rec.pair.key == k)) return;
        childGone(t, bit);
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
        case Kind::BitmapIndexed:
        case Kind::Full: {
          detail::Block* b = u.block();
          const std::uint32_t bit = bitOf(h, s), sb = Map::subBits(b), rb = Map::recBits(b);
          if ((sb & bit) != 0) {
            slot = &Map::subs(b)[Map::rank(sb, bit)];
            break;
          }
          if ((rb & bit) != 0) {
            Pair& pr = Map::recs(b)[Map::rank(rb, bit)].pair;
            if (Map::recHash(Map::recs(b)[Map::rank(rb, bit)]) == h && pr.key == k) {
              pr.value = V(g(pr.value));
              pr.key = k;
            }
          }
          return;
        }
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
    const std::uint32_t p1 = positions(t1), p2 = positions(t2);
    if ((p2 & ~p1) != 0) {
      // The children of t1 moved, those of t2 alone shared (their pairs copied), into a new
      // node.
      detail::Block* old = t1.block();
      const std::uint32_t rb1 = Map::recBits(old), sb1 = Map::subBits(old);
      std::uint32_t rb = rb1, sb = sb1;
      for (std::uint32_t rest = p2 & ~p1; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        const Borrowed c(childHandle(t2, bit));
        (Map::recordable(c.get()) ? rb : sb) |= bit;
      }
      Fill f(static_cast<std::size_t>(std::popcount(rb)), static_cast<std::size_t>(std::popcount(sb)));
      for (std::uint32_t rest = rb; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        if ((rb1 & bit) != 0) {
          f.recordCopy(Map::recs(old)[Map::rank(rb1, bit)]);
        } else {
          const Borrowed c(childHandle(t2, bit));
          f.record(c.get().leafHash(), c.get().leafPair());
        }
      }
      Map* os = Map::subs(old);
      for (std::uint32_t rest = sb; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        if ((sb1 & bit) != 0) {
          ::new (static_cast<void*>(Map::subs(f.b) + f.nsub++)) Map(std::exchange(os[Map::rank(sb1, bit)].p_, nullptr));
        } else {
          const Borrowed c(childHandle(t2, bit));
          f.handle(Map(c.get()));
        }
      }
      t1.p_ = f.finish(rb, sb);
      if constexpr (!std::is_trivially_destructible_v<Rec>)
        for (int j = std::popcount(rb1); j > 0; --j) Map::recs(old)[j - 1].~Rec();
      Map::freeHollow(old);
    }
    for (std::uint32_t rest = p2 & p1; rest != 0; rest &= rest - 1) {
      const std::uint32_t bit = rest & (~rest + 1);
      const Borrowed c2(childHandle(t2, bit));
      detail::Block* b = t1.block();
      if ((Map::subBits(b) & bit) != 0) {
        unionInPlace(go, nextShift(s), Map::subs(b)[Map::rank(Map::subBits(b), bit)], c2.get());
      } else {
        // A record of t1: the copying union of the pair with t2's child, set into t1.
        Map r;
        {
          const Borrowed c1(childHandle(t1, bit));
          r = go(nextShift(s), c1.get(), c2.get());
        }
        setChild(t1, bit, std::move(r));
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
        const detail::Descent guard;
        const detail::Block* b = t.block();
        std::int64_t total = 0;
        if (Map::isRaw(b)) {
          eachChild(t, [&total](const Map& c) { return total += size(c), true; });
          return total;
        }
        total = std::popcount(Map::recBits(b));
        const Map* s = Map::subs(b);
        for (int i = 0, n = std::popcount(Map::subBits(b)); i < n; ++i) total += size(s[i]);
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
      default: {
        const detail::Descent guard;
        const detail::Block* b = t.block();
        if (Map::isRaw(b)) return eachChild(t, [&f](const Map& c) { return forEachPair(c, f); });
        const std::uint32_t rb = Map::recBits(b);
        const Rec* r = Map::recs(b);
        const Map* s = Map::subs(b);
        for (std::uint32_t rest = rb | Map::subBits(b); rest != 0; rest &= rest - 1) {
          if ((rb & rest & (~rest + 1)) != 0) {
            if (!f((r++)->pair)) return false;
          } else if (!forEachPair(*s++, f)) {
            return false;
          }
        }
        return true;
      }
    }
  }
};

template <class K, class V>
void TrieFrames<K, V>::push(const HashMap<K, V>& n) {
  using Map = HashMap<K, V>;
  if (depth == maxDepth) detail::tooDeep();
  const detail::Block* b = n.block();
  if (Map::isRaw(b))
    frames[static_cast<std::size_t>(depth++)] = Frame{nullptr, &array::detail::slots<Map>(b)[0], static_cast<std::uint32_t>(b->size()), 0, true};
  else
    frames[static_cast<std::size_t>(depth++)] = Frame{Map::recs(b), Map::subs(b), Map::recBits(b) | Map::subBits(b), Map::recBits(b), false};
}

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
        case Kind::Full: path_.push(*n); break;
      }
    }
    auto* top = path_.top();
    if (top == nullptr) {
      cur_ = end_ = nullptr;
      return;
    }
    auto& f = *top;
    if (f.raw) {
      --f.rest;
      n = f.s++;
      continue;
    }
    const std::uint32_t bit = f.rest & (~f.rest + 1);
    if ((f.recBits & bit) != 0) {
      cur_ = &f.r->pair;
      if constexpr (recordsArePairs) {
        // The records up to the next subtree, side by side in the block: one run of pairs.
        const std::uint32_t subs = f.rest & ~f.recBits;
        const std::uint32_t run = subs == 0 ? f.rest : f.rest & ((subs & (~subs + 1)) - 1);
        const auto count = static_cast<std::uint32_t>(std::popcount(run));
        f.rest &= ~run;
        f.r += count;
        end_ = cur_ + count;
      } else {
        f.rest &= f.rest - 1;
        ++f.r;
        end_ = cur_ + 1;
      }
      return;
    }
    f.rest &= f.rest - 1;
    n = f.s++;
  }
}

// The Leaf and Collision nodes of a map in trie order, read in place (a record is a Leaf): a
// cursor that holds the path from the root, as the iterator does, and no reference count; it
// is valid while the map it came from lives. `next` gives the next one, or false at the end.
template <class K, class V>
class TrieLeaves {
 public:
  using Map = HashMap<K, V>;
  struct Item {
    const Map* collision;  // a Collision node, or null for a Leaf
    const Leaf<K, V>* pair;  // a Leaf's pair
    Hash hash;
  };
  explicit TrieLeaves(const Map& root) : pending_(&root) {}
  bool next(Item& out) {
    for (;;) {
      if (const Map* n = std::exchange(pending_, nullptr)) {
        switch (n->kind()) {
          case Kind::Leaf: out = Item{nullptr, &n->leafPair(), n->leafHash()}; return true;
          case Kind::Collision: out = Item{n, nullptr, n->block()->word}; return true;
          case Kind::Empty: break;
          case Kind::BitmapIndexed:
          case Kind::Full: path_.push(*n); break;
        }
      }
      auto* top = path_.top();
      if (top == nullptr) return false;
      auto& f = *top;
      if (f.raw) {
        --f.rest;
        pending_ = f.s++;
        continue;
      }
      const std::uint32_t bit = f.rest & (~f.rest + 1);
      f.rest &= f.rest - 1;
      if ((f.recBits & bit) != 0) {
        out = Item{nullptr, &f.r->pair, Map::recHash(*f.r)};
        ++f.r;
        return true;
      }
      pending_ = f.s++;
    }
  }

 private:
  TrieFrames<K, V> path_;
  const Map* pending_;
};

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
  Ops<K, V>::trimRooms(m);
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
  using Children = Array<Map>;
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
    const detail::Descent guard;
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
      if (Map::isRaw(t1.block()) || Map::isRaw(t2.block())) {
        // The unchecked factories' raw layout: the children as arrays.
        const Bitmap b1 = k1 == Kind::Full ? fullBitmap : t1.branchBitmap();
        const Bitmap b2 = k2 == Kind::Full ? fullBitmap : t2.branchBitmap();
        return O::bitmapIndexedOrFull(b1 | b2, unionArrayBy(child, b1, b2, ArrayView<Map>(O::childrenArray(t1)),
                                                            ArrayView<Map>(O::childrenArray(t2))));
      }
      return both(child, t1, t2);
    }
    if (!lc1) return beside(t1, t2, t2.hash(), s, child, true);
    return beside(t2, t1, t1.hash(), s, child, false);
  }

  // Two branches merged position by position, read in place and written into the new node at
  // once: the children at the common positions merged by child (in position order), the others
  // kept (a record copied, a subtree shared).
  template <class Child>
  static Map both(const Child& child, const Map& t1, const Map& t2) {
    const detail::Block* a = t1.block();
    const detail::Block* b = t2.block();
    const std::uint32_t p1 = O::positions(t1), p2 = O::positions(t2);
    const std::uint32_t rb1 = Map::recBits(a), sb1 = Map::subBits(a), rb2 = Map::recBits(b), sb2 = Map::subBits(b);
    std::array<Map, maxChildren> merged;
    std::uint32_t rb = (rb1 & ~p2) | (rb2 & ~p1);
    for (std::uint32_t rest = p1 & p2; rest != 0; rest &= rest - 1) {
      const std::uint32_t bit = rest & (~rest + 1);
      const typename O::Borrowed c1(O::childHandle(t1, bit));
      const typename O::Borrowed c2(O::childHandle(t2, bit));
      Map& m = merged[static_cast<std::size_t>(std::countr_zero(bit))];
      m = child(c1.get(), c2.get());
      if (O::recordableChild(m)) rb |= bit;
    }
    const std::uint32_t all = p1 | p2, sb = all & ~rb;
    typename O::Fill f(static_cast<std::size_t>(std::popcount(rb)), static_cast<std::size_t>(std::popcount(sb)));
    for (std::uint32_t rest = all; rest != 0; rest &= rest - 1) {
      const std::uint32_t bit = rest & (~rest + 1);
      if ((p1 & p2 & bit) != 0) O::putChild(f, merged[static_cast<std::size_t>(std::countr_zero(bit))]);
      else if ((rb1 & bit) != 0) f.recordCopy(Map::recs(a)[Map::rank(rb1, bit)]);
      else if ((sb1 & bit) != 0) f.handle(Map(Map::subs(a)[Map::rank(sb1, bit)]));
      else if ((rb2 & bit) != 0) f.recordCopy(Map::recs(b)[Map::rank(rb2, bit)]);
      else f.handle(Map(Map::subs(b)[Map::rank(sb2, bit)]));
    }
    return O::adopt(f.finish(rb, sb));
  }
  // Branch t against the Leaf or Collision l of hash h (firstIsBranch: t is the first map):
  // l added at its free position, or merged with the child there; t's other children kept.
  template <class Child>
  static Map beside(const Map& t, const Map& l, Hash h, Shift s, const Child& child, bool firstIsBranch) {
    if (Map::isRaw(t.block())) {
      Children cs = O::childrenArray(t);
      const Bitmap b = t.kind() == Kind::Full ? fullBitmap : t.branchBitmap(), m = mask(h, s);
      const std::int64_t i = t.kind() == Kind::Full ? index(h, s) : sparseIndex(b, m);
      if ((b & m) == 0) return O::bitmapIndexedOrFull(b | m, array::insert(ArrayView<Map>(cs), i, Map(l)));
      Map r = firstIsBranch ? child(cs[i], l) : child(l, cs[i]);
      return O::bitmapIndexedOrFull(b, array::update(ArrayView<Map>(cs), i, std::move(r)));
    }
    const std::uint32_t bit = O::bitOf(h, s);
    if ((O::positions(t) & bit) == 0)
      return O::copyRebuild(t, bit, O::Edit::Insert, O::recordableChild(l), [&l](typename O::Fill& f) { f.append(l); });
    Map r;
    {
      const typename O::Borrowed c(O::childHandle(t, bit));
      r = firstIsBranch ? child(c.get(), l) : child(l, c.get());
    }
    return O::copyReplace(t, bit, std::move(r));
  }
};

inline constexpr struct UnionFn {
  template <class K, class V>
  HashMap<K, V> operator()(const HashMap<K, V>& a, const HashMap<K, V>& b) const {
    return UnionOps<K, V>::template go<true>(0, 0, a, b);
  }
  template <class K, class V>
  HashMap<K, V> operator()(HashMap<K, V>&& a, const HashMap<K, V>& b) const {
    if (&a == &b) return (*this)(static_cast<const HashMap<K, V>&>(a), b);  // a map into itself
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
    if (&a == &b) return (*this)(f, static_cast<const HashMap<K, V>&>(a), b);  // a map into itself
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
  using Rec = typename Map::Rec;
  // The same shape with f(key, value) as every value, computed in trie order (f gives the
  // value to store: deferred for the lazy interface, evaluated for the strict one). A branch is
  // read in place and the new one written at once: a pair becomes a record of the new node
  // where the new pair can be one, else a Leaf node of its own.
  template <class W, class F>
  static HashMap<K, W> mapGo(const F& f, const Map& t) {
    using O = Ops<K, W>;
    using Out = HashMap<K, W>;
    using PW = internal::Leaf<K, W>;
    switch (t.kind()) {
      case Kind::Empty: return Out();
      case Kind::Leaf: {
        const auto& n = t.asLeaf();
        return O::leaf(n.hash, PW{n.pair.key, f(n.pair.key, n.pair.value)});
      }
      case Kind::Collision: {
        const auto& n = t.asCollision();
        return O::collisionNode(n.hash, array::map_([&f](const internal::Leaf<K, V>& p) { return PW{p.key, f(p.key, p.value)}; }, n.pairs));
      }
      case Kind::BitmapIndexed:
      case Kind::Full: break;
    }
    const detail::Descent guard;
    const detail::Block* b = t.block();
    if (Map::isRaw(b)) {
      // The unchecked factories' raw layout: the slots mapped one by one, the shape kept.
      const ArrayView<Map> cs(array::detail::slots<Map>(b), b->size());
      auto mapped = array::map_([&f](const Map& c) { return mapGo<W>(f, c); }, cs);
      return t.kind() == Kind::Full ? O::full(std::move(mapped)) : O::bitmapIndexed(t.branchBitmap(), std::move(mapped));
    }
    const std::uint32_t rb = Map::recBits(b), sb = Map::subBits(b);
    // The new node's records: the pairs (records, and Leaf nodes among the subtrees) that the
    // new node can keep inline.
    std::uint32_t rb2 = 0;
    {
      const Rec* r = Map::recs(b);
      const Map* sub = Map::subs(b);
      for (std::uint32_t rest = rb | sb; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        if ((rb & bit) != 0) {
          if (O::recordableNew(Map::recHash(*r), r->pair.key)) rb2 |= bit;
          ++r;
        } else {
          const Map& c = *sub++;
          if (c.kind() == Kind::Leaf && O::recordableNew(c.leafHash(), c.leafPair().key)) rb2 |= bit;
        }
      }
    }
    const std::uint32_t sb2 = (rb | sb) & ~rb2;
    typename Out::NodeFill fill(static_cast<std::size_t>(std::popcount(rb2)), static_cast<std::size_t>(std::popcount(sb2)));
    auto pair = [&](Hash h, const internal::Leaf<K, V>& p, std::uint32_t bit) {
      if ((rb2 & bit) != 0) fill.record(h, PW{p.key, f(p.key, p.value)});
      else fill.handle(O::leaf(h, PW{p.key, f(p.key, p.value)}));
    };
    const Rec* r = Map::recs(b);
    const Map* sub = Map::subs(b);
    for (std::uint32_t rest = rb | sb; rest != 0; rest &= rest - 1) {
      const std::uint32_t bit = rest & (~rest + 1);
      if ((rb & bit) != 0) {
        pair(Map::recHash(*r), r->pair, bit);
        ++r;
      } else if (const Map& c = *sub++; c.kind() == Kind::Leaf) {
        pair(c.leafHash(), c.leafPair(), bit);
      } else {
        fill.handle(mapGo<W>(f, c));
      }
    }
    Out out = O::adopt(fill.finish(rb2, sb2));
    // A BitmapIndexed node stays one even with every position taken.
    if (t.kind() == Kind::BitmapIndexed) out.block()->setTag(static_cast<std::uint8_t>(Kind::BitmapIndexed));
    return out;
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
        const detail::Descent guard;
        const detail::Block* b = t.block();
        if (Map::isRaw(b)) {
          const Map* cs = array::detail::slots<Map>(b);
          for (std::uint32_t i = b->size(); i > 0; --i) foldrGo(f, acc, cs[i - 1]);
          return;
        }
        // The positions from the highest down, records and subtrees read in place.
        const std::uint32_t rb = Map::recBits(b), sb = Map::subBits(b);
        const typename Map::Rec* r = Map::recs(b) + std::popcount(rb);
        const Map* sub = Map::subs(b) + std::popcount(sb);
        for (std::uint32_t rest = rb | sb; rest != 0;) {
          const std::uint32_t bit = std::uint32_t{1} << (31 - std::countl_zero(rest));
          rest &= ~bit;
          if ((rb & bit) != 0) {
            --r;
            acc = f(r->pair.key, r->pair.value, std::move(acc));
          } else {
            foldrGo(f, acc, *--sub);
          }
        }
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
      default: {
        const detail::Descent guard;
        const detail::Block* b = t.block();
        if (Map::isRaw(b)) {
          Ops<K, V>::eachChild(t, [&](const Map& c) { return foldlGo(f, acc, c), true; });
          return;
        }
        // The positions in ascending order, records and subtrees read in place.
        const std::uint32_t rb = Map::recBits(b);
        const typename Map::Rec* r = Map::recs(b);
        const Map* sub = Map::subs(b);
        for (std::uint32_t rest = rb | Map::subBits(b); rest != 0; rest &= rest - 1) {
          if ((rb & rest & (~rest + 1)) != 0) {
            acc = f(std::move(acc), r->pair.key, r->pair.value);
            ++r;
          } else {
            foldlGo(f, acc, *sub++);
          }
        }
      }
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
      const detail::Descent guard;
      using Map = HashMap<K, V>;
      const detail::Block* b = t.block();
      if (Map::isRaw(b)) {
        const Map* cs = array::detail::slots<Map>(b);
        const std::uint32_t n = b->size();
        if (n == 0) return memptyValue;
        M acc = foldMapWithKey(mappendOp, memptyValue, f, cs[n - 1]);
        for (std::uint32_t i = n - 1; i > 0; --i) acc = mappendOp(foldMapWithKey(mappendOp, memptyValue, f, cs[i - 1]), std::move(acc));
        return acc;
      }
      // The positions from the highest down, records and subtrees read in place.
      const std::uint32_t rb = Map::recBits(b), sb = Map::subBits(b);
      const typename Map::Rec* r = Map::recs(b) + std::popcount(rb);
      const Map* sub = Map::subs(b) + std::popcount(sb);
      std::uint32_t rest = rb | sb;
      auto next = [&]() -> M {
        const std::uint32_t bit = std::uint32_t{1} << (31 - std::countl_zero(rest));
        rest &= ~bit;
        if ((rb & bit) != 0) {
          --r;
          return f(r->pair.key, r->pair.value);
        }
        return foldMapWithKey(mappendOp, memptyValue, f, *--sub);
      };
      if (rest == 0) return memptyValue;
      M acc = next();
      while (rest != 0) acc = mappendOp(next(), std::move(acc));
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
  std::vector<HashMap<K, V>> stack{t};
  std::vector<HashMap<K, V>> out;
  while (!stack.empty()) {
    HashMap<K, V> n = std::move(stack.back());
    stack.pop_back();
    if (n.isEmpty()) continue;
    if (isLeafOrCollision(n)) {
      out.push_back(std::move(n));
      continue;
    }
    const std::size_t mark = stack.size();
    Ops<K, V>::eachChild(n, [&stack](const HashMap<K, V>& c) { return stack.push_back(c), true; });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
  out.insert(out.end(), std::make_move_iterator(acc.begin()), std::make_move_iterator(acc.end()));
  return out;
}

// The maps' structures compared position by position (equal key sets give equal trie shapes,
// up to the order of a Collision's pairs). sameIsEqual: eq is known to hold between a value and
// itself, so a subtree compared with the very same node is equal without a look inside (and two
// handles of one map compare in constant time).
template <bool sameIsEqual = false, class K, class V1, class V2, class Eq>
bool equal1(const Eq& eq, const HashMap<K, V1>& t1, const HashMap<K, V2>& t2) {
  if constexpr (sameIsEqual) {
    static_assert(std::is_same_v<V1, V2>);
    if (t1.identity() == t2.identity()) return true;
  }
  if (t1.kind() != t2.kind()) return false;
  switch (t1.kind()) {
    case Kind::Empty: return true;
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const detail::Descent guard;
      using M1 = HashMap<K, V1>;
      using M2 = HashMap<K, V2>;
      const detail::Block* b1 = t1.block();
      const detail::Block* b2 = t2.block();
      if (!M1::isRaw(b1) && !M2::isRaw(b2)) {
        // Position by position, read in place: two records compare their pairs at once; a
        // record may face a Leaf node (a subtree slot) holding an equal pair.
        const std::uint32_t rb1 = M1::recBits(b1), rb2 = M2::recBits(b2), all = rb1 | M1::subBits(b1);
        if (all != (rb2 | M2::subBits(b2))) return false;
        const typename M1::Rec* r1 = M1::recs(b1);
        const typename M2::Rec* r2 = M2::recs(b2);
        const M1* s1 = M1::subs(b1);
        const M2* s2 = M2::subs(b2);
        for (std::uint32_t rest = all; rest != 0; rest &= rest - 1) {
          const std::uint32_t bit = rest & (~rest + 1);
          const bool rec1 = (rb1 & bit) != 0, rec2 = (rb2 & bit) != 0;
          if (rec1 && rec2) {
            if (M1::recHash(*r1) != M2::recHash(*r2) || !(r1->pair.key == r2->pair.key) || !eq(r1->pair.value, r2->pair.value))
              return false;
            ++r1, ++r2;
            continue;
          }
          if (!rec1 && !rec2) {
            if (!equal1<sameIsEqual>(eq, *s1++, *s2++)) return false;
            continue;
          }
          const typename Ops<K, V1>::Borrowed c1(rec1 ? M1::recordHandle(b1, r1++) : detail::handleOf(*s1++));
          const typename Ops<K, V2>::Borrowed c2(rec2 ? M2::recordHandle(b2, r2++) : detail::handleOf(*s2++));
          if (!equal1<sameIsEqual>(eq, c1.get(), c2.get())) return false;
        }
        return true;
      }
      // A node of the unchecked factories' raw layout: its slots as given.
      if (t1.kind() == Kind::BitmapIndexed && t1.branchBitmap() != t2.branchBitmap()) return false;
      const std::int64_t n = Ops<K, V1>::childCount(t1);
      if (n != Ops<K, V2>::childCount(t2)) return false;
      for (std::int64_t i = 0; i < n; ++i) {
        const typename Ops<K, V1>::Borrowed c1(Ops<K, V1>::childAt(t1, i));
        const typename Ops<K, V2>::Borrowed c2(Ops<K, V2>::childAt(t2, i));
        if (!equal1<sameIsEqual>(eq, c1.get(), c2.get())) return false;
      }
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
  return equal1<std::is_same_v<V1, V2> && detail::knownReflexive<K>>([](const V1&, const V2&) { return true; }, t1, t2);
}
// The node lists compared in step with a key relation eqk and a value relation eqv
// (t1's elements always on the left).
template <class K1, class V1, class K2, class V2, class EK, class EV>
bool equalByLists(const EK& eqk, const EV& eqv, const HashMap<K1, V1>& t1, const HashMap<K2, V2>& t2) {
  TrieLeaves<K1, V1> l1(t1);
  TrieLeaves<K2, V2> l2(t2);
  typename TrieLeaves<K1, V1>::Item a{};
  typename TrieLeaves<K2, V2>::Item b{};
  for (;;) {
    const bool more1 = l1.next(a), more2 = l2.next(b);
    if (more1 != more2) return false;
    if (!more1) return true;
    if ((a.collision == nullptr) != (b.collision == nullptr) || a.hash != b.hash) return false;
    if (a.collision == nullptr) {
      if (!eqk(a.pair->key, b.pair->key) || !eqv(a.pair->value, b.pair->value)) return false;
    } else {
      const auto& x = a.collision->asCollision();
      const auto& y = b.collision->asCollision();
      if (x.pairs.length() != y.pairs.length()) return false;
      if (!list::isPermutationBy([&](const internal::Leaf<K1, V1>& p, const internal::Leaf<K2, V2>& q) {
            return eqk(p.key, q.key) && eqv(p.value, q.value);
          }, array::toList(x.pairs), array::toList(y.pairs)))
        return false;
    }
  }
}
template <class K1, class V1, class K2, class V2, class EK>
bool equalKeys1(const EK& eqk, const HashMap<K1, V1>& t1, const HashMap<K2, V2>& t2) {
  return equalByLists(eqk, [](const V1&, const V2&) { return true; }, t1, t2);
}

template <class K, class V>
  requires std::equality_comparable<K> && std::equality_comparable<V>
bool operator==(const HashMap<K, V>& a, const HashMap<K, V>& b) {
  return equal1<detail::knownReflexive<K> && detail::knownReflexive<V>>([](const V& x, const V& y) { return x == y; }, a, b);
}

// A total order over trie order and stored hashes (not the order of the keys).
template <class K1, class V1, class K2, class V2, class CK, class CV>
platform::Ordering cmp(const CK& cmpk, const CV& cmpv, const HashMap<K1, V1>& t1, const HashMap<K2, V2>& t2) {
  using platform::Ordering;
  TrieLeaves<K1, V1> l1(t1);
  TrieLeaves<K2, V2> l2(t2);
  typename TrieLeaves<K1, V1>::Item a{};
  typename TrieLeaves<K2, V2>::Item b{};
  for (;;) {
    const bool more1 = l1.next(a), more2 = l2.next(b);
    if (!more1) return more2 ? Ordering::LT : Ordering::EQ;
    if (!more2) return Ordering::GT;
    if (a.collision == nullptr && b.collision == nullptr) {
      if (a.hash != b.hash) return a.hash < b.hash ? Ordering::LT : Ordering::GT;
      Ordering o = cmpk(a.pair->key, b.pair->key);
      if (o == Ordering::EQ) o = cmpv(a.pair->value, b.pair->value);
      if (o != Ordering::EQ) return o;
    } else if (a.collision == nullptr) {
      return Ordering::LT;
    } else if (b.collision == nullptr) {
      return Ordering::GT;
    } else {
      const auto& ca = a.collision->asCollision();
      const auto& cb = b.collision->asCollision();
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
  TrieLeaves<K, V> leaves(m);
  typename TrieLeaves<K, V>::Item n{};
  while (leaves.next(n)) {
    if (n.collision == nullptr) {
      s = byStoredHash ? hv(platform::hashWord(s, n.hash), n.pair->value) : hv(hk(s, n.pair->key), n.pair->value);
    } else {
      const auto& c = n.collision->asCollision();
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
