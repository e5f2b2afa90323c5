#pragma once
// The trie's nodes: the layout constants and hashing, the node kinds (Leaf nodes, the branch
// block with its two bitmaps, its records and its subtrees, the Collision block and its key
// index), the map handle with the node factories and field accessors, the path frames of the
// walks and the views of a branch's children that the node API hands out.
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
// The bytes are read with no test between them (the multiplications are one chain that a test
// per byte would only lengthen); whether any was not ASCII is looked at once, at the end.
inline Hash hashText(const std::string& x) {
  auto s = static_cast<std::uint64_t>(platform::defaultSalt);
  const auto* p = reinterpret_cast<const unsigned char*>(x.data());
  const std::size_t n = x.size();
  unsigned seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    seen |= p[i];
    s = s * hashPrime4 ^ p[i];
  }
  if (seen >= 0x80) return static_cast<Hash>(platform::hash(x));
  return static_cast<Hash>(platform::hashWord(static_cast<std::int64_t>(s), n));
}
// Whether two texts are the same bytes: the lengths, then a short text's bytes as at most two
// overlapping words each, read in place (a longer one is compared by memcmp).
inline bool sameText(const std::string& a, const std::string& b) noexcept {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  const auto word = [](const char* at, std::size_t width) {
    std::uint64_t w = 0;
    std::memcpy(&w, at, width);
    return w;
  };
  if (n >= 8) {
    if (n > 16) return std::memcmp(p, q, n) == 0;
    return ((word(p, 8) ^ word(q, 8)) | (word(p + n - 8, 8) ^ word(q + n - 8, 8))) == 0;
  }
  if (n >= 4) return ((word(p, 4) ^ word(q, 4)) | (word(p + n - 4, 4) ^ word(q + n - 4, 4))) == 0;
  if (n == 0) return true;
  return p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1];
}
}  // namespace detail
inline constexpr struct HashKeyFn {
  template <platform::Hashable K>
  Hash operator()(const K& k) const {
    if constexpr (std::is_same_v<K, std::string>) return detail::hashText(k);
    else return static_cast<Hash>(platform::hash(k));
  }
} hash{};
// Key equality as the key's ==, a text key's compared by detail::sameText.
inline constexpr struct KeyEqFn {
  template <class K>
  bool operator()(const K& a, const K& b) const {
    if constexpr (std::is_same_v<K, std::string>) return detail::sameText(a, b);
    else return a == b;
  }
} keyEq{};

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

// The value policies of the writers: what happens to a value on its way into the trie. Each
// operation is written once over one of them; the lazy interface instantiates LazyValues, the
// value-strict interface StrictValues.
//   fresh(x)           a given value about to be stored (strict: evaluated first)
//   apply<W>(f, a...)  the value f(a...) to be stored (lazy: a Lazy running f on first force
//                      for Lazy values, f at once for plain ones; strict: f at once, evaluated)
//   copiesPath         the point writers that apply a function (insertWith, adjust) copy every
//                      node on the search path, even where nothing below changed (strict), or
//                      keep a node whose new value is the very stored one (lazy)
struct LazyValues {
  static constexpr bool strict = false, copiesPath = false;
  template <class V>
  static const V& fresh(const V& x) noexcept { return x; }
  template <class W, class F, class... A>
  static W apply(const F& f, const A&... a) {
    return deferValue<W>([f, a...] { return f(a...); });
  }
};
struct StrictValues {
  static constexpr bool strict = true, copiesPath = true;
  template <class V>
  static const V& fresh(const V& x) { return forceValue(x); }
  template <class W, class F, class... A>
  static W apply(const F& f, const A&... a) {
    return strictValue<W>([&] { return f(a...); });
  }
};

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
    if (kind() == Kind::Collision) return collisionBlock().hash();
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
    (void)collisionBlock();  // its invariants, asserted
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

  // A Collision node seen as its parts, read in place: the hash word its keys share, the pair
  // count, the pairs in arrival order, and whether its block carries the key index (exactly
  // when it holds indexedThreshold pairs or more; the index follows room for
  // indexedCapacity(count) pairs). Its block is an array block of pairs under the Collision
  // tag, so `pairs()` can hand out the node's own allocation as an Array. The accessors
  // assert the layout's invariants in debug builds.
  class CollisionBlock {
   public:
    explicit CollisionBlock(const HashMap& t) noexcept : CollisionBlock(t.block()) {}
    explicit CollisionBlock(const detail::Block* b) noexcept : b_(b) {
      assert(b != nullptr && !detail::isInline(b) && static_cast<Kind>(b->tag() & 7U) == Kind::Collision);
      assert(b->tag() == static_cast<std::uint8_t>(Kind::Collision) || b->tag() == detail::indexedCollisionTag);
      assert(indexed() == (count() >= detail::indexedThreshold));
    }
    const detail::Block* block() const noexcept { return b_; }
    Hash hash() const noexcept { return b_->word; }
    std::uint32_t count() const noexcept { return b_->size(); }
    bool indexed() const noexcept { return b_->tag() == detail::indexedCollisionTag; }
    const Pair* begin() const noexcept { return array::detail::slots<Pair>(b_); }
    const Pair* end() const noexcept { return begin() + count(); }
    const Pair& operator[](std::int64_t i) const noexcept {
      assert(i >= 0 && i < static_cast<std::int64_t>(count()));
      return begin()[i];
    }
    ArrayView<Pair> pairs() const noexcept { return ArrayView<Pair>(begin(), count()); }
    // The position of the pair whose key equals k, or -1: through the key index when the
    // block has one, else the first such pair in arrival order.
    std::int64_t find(const K& k) const {
      if (indexed()) return detail::indexFind<K, V>(b_, k);
      const Pair* ps = begin();
      for (std::uint32_t i = 0, n = count(); i < n; ++i)
        if (keyEq(k, ps[i].key)) return static_cast<std::int64_t>(i);
      return -1;
    }

   private:
    const detail::Block* b_;
  };

  // A branch node (BitmapIndexed or Full, not the raw layout) seen as its parts, read in
  // place: the records' and the subtrees' bitmaps (a position is set in at most one), their
  // counts, and the records and subtrees in their arrays, each addressed by its rank in its
  // own bitmap. The accessors assert the layout's invariants in debug builds.
  class Branch {
   public:
    explicit Branch(const HashMap& t) noexcept : Branch(t.block()) {}
    explicit Branch(const detail::Block* b) noexcept : b_(b) {
      assert(b != nullptr && !detail::isInline(b) && isBranch(b) && !isRaw(b));
      assert((recBits(b) & subBits(b)) == 0);
      assert(recordCount() <= recCap(b) && subtreeCount() <= subCap(b));
      assert(static_cast<Kind>(b->tag() & 7U) != Kind::Full || positions() == fullBitmap);
    }
    const detail::Block* block() const noexcept { return b_; }
    std::uint32_t recordBits() const noexcept { return recBits(b_); }
    std::uint32_t subtreeBits() const noexcept { return subBits(b_); }
    std::uint32_t positions() const noexcept { return recBits(b_) | subBits(b_); }
    std::uint32_t recordCount() const noexcept { return static_cast<std::uint32_t>(std::popcount(recBits(b_))); }
    std::uint32_t subtreeCount() const noexcept { return static_cast<std::uint32_t>(std::popcount(subBits(b_))); }
    // The records and the subtrees in position order.
    const Rec* records() const noexcept { return recs(b_); }
    const HashMap* subtrees() const noexcept {
      assert(subtreeCount() == 0 || !subs(b_)[0].isEmpty());
      return subs(b_);
    }
    bool isRecord(std::uint32_t bit) const noexcept {
      assert(std::has_single_bit(bit) && (positions() & bit) != 0);
      return (recBits(b_) & bit) != 0;
    }
    // The record or the subtree at position bit, which must hold one.
    const Rec& record(std::uint32_t bit) const noexcept {
      assert(std::has_single_bit(bit) && (recBits(b_) & bit) != 0);
      return recs(b_)[rank(recBits(b_), bit)];
    }
    const HashMap& subtree(std::uint32_t bit) const noexcept {
      assert(std::has_single_bit(bit) && (subBits(b_) & bit) != 0);
      const HashMap& s = subs(b_)[rank(subBits(b_), bit)];
      assert(!s.isEmpty() && !detail::isInline(s.p_));
      return s;
    }

   private:
    const detail::Block* b_;
  };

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
  detail::CollisionNode<K, V> asCollision() const noexcept {
    const CollisionBlock c(*this);
    return {c.hash(), c.pairs()};
  }
  // A Collision as its typed node.
  CollisionBlock collisionBlock() const noexcept { return CollisionBlock(*this); }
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

}  // namespace data::hashmap::internal
