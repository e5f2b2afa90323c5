#pragma once
// The array layer under the hash trie: an immutable `Array` and its mutable twin `MArray`.
//
// An array is one allocation: a 16-byte header (an atomic reference count; a tag and the slot
// count in one 32-bit word; one spare word, which counts the slots constructed so far while
// the array is being filled) followed by the slots. The trie's nodes share the header: a
// Collision takes over the allocation of the pair array it is built from (when nobody else
// holds it) and keeps its hash in the spare word, and a branch built from an array of
// subtrees nobody else holds takes over that allocation (its slots are the subtree handles,
// the spare word its bitmaps), so a node and its children are one allocation and a lookup
// follows one pointer per level. The `Array` handle of a Collision's pairs is a counted
// reference to the node's own allocation.
//
// Slots of a fresh array are constructed front to back (the constructed slots are always a
// prefix, so destruction knows which slots hold objects); only a fully constructed array can
// be frozen. Every operation that returns a new Array allocates fresh storage, fills it and
// freezes it. The in-place operations (`unsafeThaw`, `unsafeUpdateM`) write into storage that
// an Array already refers to; the trie only uses them on arrays whose reference count is one,
// so nobody else can observe the write. Reference counts are thread-safe (relaxed increments,
// acquire-release decrements).
//
// Indices are the caller's responsibility, as in the rest of the trie: the trie's invariants
// guarantee every position it computes. Debug builds assert them. The mutable operations
// (`read`, `write`) check theirs.
#include <atomic>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/SmallArray.hpp"

namespace data::hashmap::internal::array {

// Raises "Data.HashMap.Internal.Array: Undefined element": the failure of reading a slot of a
// fresh array that was never written.
[[noreturn]] void undefinedElem();

namespace detail {

[[noreturn]] void refCountOverflow() noexcept;

// The prefix shared by every trie node and every array allocation: 8 bytes.
struct NodeHeader {
  explicit NodeHeader(std::uint32_t m) noexcept : refs(1), meta(m) {}
  std::atomic<std::uint32_t> refs;
  // Bits 0-7: a node kind, or plainTag for an array that is not (yet) a node. Bits 8-31: the
  // slot count of an array, or flags of a node without slots.
  std::uint32_t meta;
  std::uint8_t tag() const noexcept { return static_cast<std::uint8_t>(meta & 0xFFU); }
};
inline constexpr std::uint8_t plainTag = 0xFF;
// The largest slot count of one array (24 bits).
inline constexpr std::size_t maxSlots = 0xFFFFFF;

inline void retain(NodeHeader* h) noexcept {
  if (h && h->refs.fetch_add(1, std::memory_order_relaxed) >= 0x7FFFFFFFU) refCountOverflow();
}
// True when the caller dropped the last reference (the caller then destroys the object).
inline bool dropRef(NodeHeader* h) noexcept { return h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1; }
inline bool uniqueRef(const NodeHeader* h) noexcept { return h && h->refs.load(std::memory_order_acquire) == 1; }

// The header of an array allocation (16 bytes); the slots follow at slotOffset<E>. While the
// block is a plain array the spare word counts the slots constructed so far; a block that is
// a node is fully constructed and its word is the node's bitmap or hash.
struct Block : NodeHeader {
  explicit Block(std::uint32_t n) noexcept : NodeHeader(plainTag | (n << 8)), word(0) {}
  std::uint64_t word;
  std::uint32_t size() const noexcept { return meta >> 8; }
  void setSize(std::size_t n) noexcept { meta = (meta & 0xFFU) | (static_cast<std::uint32_t>(n) << 8); }
  void setTag(std::uint8_t t) noexcept { meta = (meta & ~0xFFU) | t; }
  std::uint32_t constructed() const noexcept { return tag() == plainTag ? static_cast<std::uint32_t>(word) : size(); }
  void setConstructed(std::uint32_t n) noexcept { word = n; }
};

template <class E>
inline constexpr std::size_t slotOffset = (sizeof(Block) + alignof(E) - 1) / alignof(E) * alignof(E);
template <class E>
inline constexpr bool overAligned = alignof(E) > alignof(Block) && alignof(E) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

template <class E>
E* slots(const Block* b) noexcept {
  return reinterpret_cast<E*>(reinterpret_cast<std::byte*>(const_cast<Block*>(b)) + slotOffset<E>);
}

// A fresh block of n slots, none constructed, reference count one.
template <class E>
Block* allocate(std::size_t n) {
  if (n > maxSlots) platform::detail::smallArraySizeError(n);
  const std::size_t bytes = slotOffset<E> + n * sizeof(E);
  void* raw;
  if constexpr (overAligned<E>) raw = ::operator new(bytes, std::align_val_t(alignof(E)));
  else raw = ::operator new(bytes);
  return ::new (raw) Block(static_cast<std::uint32_t>(n));
}
// Slots that are counted references to other allocations (trie nodes) announce them, so that a
// copy or a destruction of many slots can fetch all the counts it is about to change at once
// instead of waiting for each in turn.
template <class E>
concept PrefetchableSlot = requires(const E& e) { e.prefetchNode(); };
template <class E>
void prefetchSlots(const E* s, std::size_t n) noexcept {
  if constexpr (PrefetchableSlot<E>)
    for (std::size_t i = 0; i < n; ++i) s[i].prefetchNode();
  else
    (void)s, (void)n;
}

// Slots that may refer into the block holding them (a trie node's slot of a pair kept in the
// node's own block) are destroyed through their type, which is told the block.
template <class E>
concept BlockAwareSlot = requires(E& e, Block* b) { E::destroyIn(e, b); };
template <class E>
void destroySlot(Block* b, E& e) noexcept {
  if constexpr (BlockAwareSlot<E>) E::destroyIn(e, b);
  else (void)b, e.~E();
}

// Destroys the constructed slots and frees the block (the last reference is gone).
template <class E>
void destroy(Block* b) noexcept {
  E* s = slots<E>(b);
  prefetchSlots(s, b->constructed());
  for (std::uint32_t i = b->constructed(); i > 0; --i) destroySlot(b, s[i - 1]);
  b->~Block();
  if constexpr (overAligned<E>) ::operator delete(static_cast<void*>(b), std::align_val_t(alignof(E)));
  else ::operator delete(static_cast<void*>(b));
}
// Frees a block whose slots were moved out (or never constructed): no slot is destroyed.
template <class E>
void freeEmptied(Block* b) noexcept {
  b->setTag(plainTag);
  b->setConstructed(0);
  destroy<E>(b);
}
template <class E>
void release(Block* b) noexcept {
  if (b && dropRef(b)) destroy<E>(b);
}
template <class E, class... Args>
void constructNext(Block* b, Args&&... args) {
  const std::uint32_t c = b->constructed();
  assert(b->tag() == plainTag && c < b->size());
  ::new (static_cast<void*>(slots<E>(b) + c)) E(std::forward<Args>(args)...);
  b->setConstructed(c + 1);
}

// Frees a block under construction if filling it throws.
template <class E>
struct BlockGuard {
  Block* b;
  ~BlockGuard() {
    if (b) destroy<E>(b);
  }
  Block* done() noexcept { return std::exchange(b, nullptr); }
};

struct Adopt {};

}  // namespace detail

template <class E> class MArray;

// The slots of an array without a reference to it: what the trie's walks read. Valid while
// the array or node it was taken from lives.
template <class E>
class ArrayView {
 public:
  using value_type = E;
  ArrayView() noexcept = default;
  ArrayView(const E* data, std::int64_t n) noexcept : data_(data), size_(n) {}

  std::int64_t length() const noexcept { return size_; }
  const E& operator[](std::int64_t i) const noexcept {
    assert(i >= 0 && i < size_);
    return data_[i];
  }
  const E* data() const noexcept { return data_; }
  const E* begin() const noexcept { return data_; }
  const E* end() const noexcept { return data_ + size_; }

 protected:
  const E* data_ = nullptr;
  std::int64_t size_ = 0;
};

// An immutable array: a counted reference to its allocation. Copies share it.
template <class E>
class Array : public ArrayView<E> {
  static_assert(std::is_nothrow_destructible_v<E>);

 public:
  using value_type = E;
  Array() noexcept = default;
  // A copy of the elements of a platform array.
  explicit Array(const platform::SmallArray<E>& a) : Array(fromView(ArrayView<E>(a.data(), static_cast<std::int64_t>(a.size())))) {}
  Array(const Array& o) noexcept : ArrayView<E>(o), b_(o.b_) { detail::retain(b_); }
  Array(Array&& o) noexcept : ArrayView<E>(o), b_(std::exchange(o.b_, nullptr)) { o.data_ = nullptr, o.size_ = 0; }
  Array& operator=(const Array& o) noexcept {
    Array(o).swap(*this);
    return *this;
  }
  Array& operator=(Array&& o) noexcept {
    Array(std::move(o)).swap(*this);
    return *this;
  }
  ~Array() { detail::release<E>(b_); }
  void swap(Array& o) noexcept {
    std::swap(this->data_, o.data_);
    std::swap(this->size_, o.size_);
    std::swap(b_, o.b_);
  }

  // A copy of the elements as a platform array.
  platform::SmallArray<E> unArray() const { return platform::SmallArray<E>::fromRange(*static_cast<const ArrayView<E>*>(this)); }

  bool unique() const noexcept { return detail::uniqueRef(b_); }
  // The allocation's address (null for an array without allocation).
  const void* identity() const noexcept { return b_; }

  // ---- Representation access for the trie ----
  // A new reference to the block b (retained here).
  Array(detail::Adopt, detail::Block* b) noexcept : b_(b) {
    detail::retain(b_);
    refresh();
  }
  detail::Block* block() const noexcept { return b_; }
  // Hands the reference over to the caller; the handle becomes empty.
  detail::Block* takeBlock() noexcept {
    this->data_ = nullptr;
    this->size_ = 0;
    return std::exchange(b_, nullptr);
  }
  // A handle owning a reference that the caller hands over.
  static Array owning(detail::Block* b) noexcept {
    Array a;
    a.b_ = b;
    a.refresh();
    return a;
  }
  static Array fromView(const ArrayView<E>& v) {
    detail::BlockGuard<E> g{detail::allocate<E>(static_cast<std::size_t>(v.length()))};
    detail::prefetchSlots(v.data(), static_cast<std::size_t>(v.length()));
    for (const E& x : v) detail::constructNext<E>(g.b, x);
    return owning(g.done());
  }

 private:
  friend class MArray<E>;
  void refresh() noexcept {
    this->data_ = b_ ? detail::slots<E>(b_) : nullptr;
    this->size_ = b_ ? b_->size() : 0;
  }
  detail::Block* b_ = nullptr;
};

// A mutable array being filled. Copies of the handle denote one array. Slots of a fresh array
// (`new_`) are constructed front to back; reading a slot that was never written raises the
// undefined-element failure.
template <class E>
class MArray {
  static_assert(std::is_nothrow_destructible_v<E>);

 public:
  MArray() noexcept = default;
  // A copy of the constructed slots of a platform array.
  explicit MArray(const platform::SmallMutableArray<E>& a) : b_(detail::allocate<E>(a.size())) {
    for (std::size_t i = 0; i < a.constructed(); ++i) detail::constructNext<E>(b_, a[i]);
  }
  MArray(const MArray& o) noexcept : b_(o.b_) { detail::retain(b_); }
  MArray(MArray&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
  MArray& operator=(const MArray& o) noexcept {
    MArray(o).swap(*this);
    return *this;
  }
  MArray& operator=(MArray&& o) noexcept {
    MArray(std::move(o)).swap(*this);
    return *this;
  }
  ~MArray() { detail::release<E>(b_); }
  void swap(MArray& o) noexcept { std::swap(b_, o.b_); }

  // A copy of the constructed slots as a platform array.
  platform::SmallMutableArray<E> unMArray() const {
    auto m = platform::SmallMutableArray<E>::uninitialized(size());
    for (std::size_t i = 0; i < constructed(); ++i) m.construct(data()[i]);
    return m;
  }
  std::int64_t lengthM() const noexcept { return static_cast<std::int64_t>(size()); }
  std::size_t size() const noexcept { return b_ ? b_->size() : 0; }
  std::size_t constructed() const noexcept { return b_ ? b_->constructed() : 0; }
  E* data() const noexcept { return b_ ? detail::slots<E>(b_) : nullptr; }

  // The checked operations behind `read` and `write`.
  const E& read(std::size_t i) const {
    if (i >= constructed()) {
      if (i >= size()) platform::detail::smallArrayIndexError("readArray", i, size());
      undefinedElem();
    }
    return data()[i];
  }
  template <class U>
  void write(std::size_t i, U&& x) const {
    if (i < constructed()) {
      data()[i] = std::forward<U>(x);
    } else if (i == constructed() && i < size()) {
      detail::constructNext<E>(b_, std::forward<U>(x));
    } else if (i >= size()) {
      platform::detail::smallArrayIndexError("writeArray", i, size());
    } else {
      platform::detail::smallArrayUninitialisedError("writeArray", i, constructed());
    }
  }
  template <class... Args>
  void construct(Args&&... args) const {
    if (constructed() >= size()) platform::detail::smallArrayIndexError("construct", constructed(), size());
    detail::constructNext<E>(b_, std::forward<Args>(args)...);
  }
  // Destroys the slots from k on and makes the array k slots long, in place.
  void shrink(std::size_t k) const {
    if (k > size()) platform::detail::smallArrayIndexError("shrinkArray", k, size());
    if (!b_) return;
    E* s = data();
    for (std::size_t c = constructed(); c > k; --c) {
      detail::destroySlot(b_, s[c - 1]);
      if (b_->tag() == detail::plainTag) b_->setConstructed(static_cast<std::uint32_t>(c - 1));
    }
    b_->setSize(k);
  }

  // ---- Representation access for the trie ----
  static MArray owning(detail::Block* b) noexcept {
    MArray m;
    m.b_ = b;
    return m;
  }
  detail::Block* block() const noexcept { return b_; }
  detail::Block* takeBlock() noexcept { return std::exchange(b_, nullptr); }

 private:
  detail::Block* b_ = nullptr;
};

// ---- Construction and access ----------------------------------------------------------------

template <class E> std::int64_t length(const ArrayView<E>& a) noexcept { return a.length(); }
template <class E> std::int64_t lengthM(const MArray<E>& a) noexcept { return a.lengthM(); }

// n slots, each a copy of x.
template <class E> MArray<E> new_(std::int64_t n, const E& x) {
  detail::BlockGuard<E> g{detail::allocate<E>(static_cast<std::size_t>(n))};
  for (std::int64_t i = 0; i < n; ++i) detail::constructNext<E>(g.b, x);
  return MArray<E>::owning(g.done());
}
// n slots, none written yet.
template <class E> MArray<E> new_(std::int64_t n) {
  return MArray<E>::owning(detail::allocate<E>(static_cast<std::size_t>(n)));
}

template <class E> const E& read(const MArray<E>& m, std::int64_t i) { return m.read(static_cast<std::size_t>(i)); }
template <class E, class U> void write(const MArray<E>& m, std::int64_t i, U&& x) {
  m.write(static_cast<std::size_t>(i), std::forward<U>(x));
}
template <class E> void shrink(MArray<E>& m, std::int64_t k) { m.shrink(static_cast<std::size_t>(k)); }

// dst[o2, o2+k) := src[o1, o1+k).
template <class E>
void copy(const ArrayView<E>& src, std::int64_t o1, const MArray<E>& dst, std::int64_t o2, std::int64_t k) {
  if (o1 < 0 || k < 0 || o1 > src.length() || k > src.length() - o1)
    platform::detail::smallArrayRangeError("copyArray", static_cast<std::size_t>(o1), static_cast<std::size_t>(k), static_cast<std::size_t>(src.length()));
  for (std::int64_t i = 0; i < k; ++i) dst.write(static_cast<std::size_t>(o2 + i), src[o1 + i]);
}
template <class E>
void copyM(const MArray<E>& src, std::int64_t o1, const MArray<E>& dst, std::int64_t o2, std::int64_t k) {
  if (o1 < 0 || k < 0 || static_cast<std::size_t>(o1 + k) > src.constructed())
    platform::detail::smallArrayRangeError("copyMutableArray", static_cast<std::size_t>(o1), static_cast<std::size_t>(k), src.constructed());
  if (src.block() == dst.block() && o2 > o1) {
    // Overlapping move to the right within one array: back to front, over constructed slots.
    if (static_cast<std::size_t>(o2 + k) > dst.constructed()) undefinedElem();
    for (std::int64_t i = k; i > 0; --i) dst.data()[o2 + i - 1] = src.data()[o1 + i - 1];
    return;
  }
  for (std::int64_t i = 0; i < k; ++i) dst.write(static_cast<std::size_t>(o2 + i), src.data()[o1 + i]);
}
template <class E> MArray<E> cloneM(const MArray<E>& m, std::int64_t o, std::int64_t k) {
  auto r = new_<E>(k);
  copyM(m, o, r, 0, k);
  return r;
}
template <class E> MArray<E> thaw(const ArrayView<E>& a, std::int64_t o, std::int64_t k) {
  auto r = new_<E>(k);
  copy(a, o, r, 0, k);
  return r;
}
// Freezing and thawing without a copy: the reference moves from one view to the other.
template <class E> Array<E> unsafeFreeze(MArray<E>&& m) {
  if (m.constructed() != m.size()) undefinedElem();
  return Array<E>::owning(m.takeBlock());
}
template <class E> MArray<E> unsafeThaw(Array<E>&& a) { return MArray<E>::owning(a.takeBlock()); }
// Runs a filling action on a fresh array and freezes the result.
template <class F> auto run(F&& action) { return unsafeFreeze(std::forward<F>(action)()); }

template <class E> const E& index(const ArrayView<E>& a, std::int64_t i) noexcept { return a[i]; }
// The slot itself, never a copy.
template <class E> const E& indexU(const ArrayView<E>& a, std::int64_t i) noexcept { return a[i]; }
template <class E> E indexM(const ArrayView<E>& a, std::int64_t i) { return a[i]; }

// In place: writes x into slot i of `a` itself. Only for arrays nobody else holds.
template <class E, class U> void unsafeUpdateM(Array<E>& a, std::int64_t i, U&& x) {
  assert(i >= 0 && i < a.length());
  const_cast<E&>(a[i]) = std::forward<U>(x);
}

// ---- New arrays from old ones ---------------------------------------------------------------

template <class E> Array<E> singleton(E x) {
  detail::BlockGuard<E> g{detail::allocate<E>(1)};
  detail::constructNext<E>(g.b, std::move(x));
  return Array<E>::owning(g.done());
}
template <class E> Array<E> pair(E x, E y) {
  detail::BlockGuard<E> g{detail::allocate<E>(2)};
  detail::constructNext<E>(g.b, std::move(x));
  detail::constructNext<E>(g.b, std::move(y));
  return Array<E>::owning(g.done());
}

// Length n+1 with x at position i, the old elements around it.
template <class E> Array<E> insert(const ArrayView<E>& a, std::int64_t i, E x) {
  const std::int64_t n = a.length();
  assert(i >= 0 && i <= n);
  detail::BlockGuard<E> g{detail::allocate<E>(static_cast<std::size_t>(n + 1))};
  const E* s = a.data();
  detail::prefetchSlots(s, static_cast<std::size_t>(n));
  for (std::int64_t j = 0; j < i; ++j) detail::constructNext<E>(g.b, s[j]);
  detail::constructNext<E>(g.b, std::move(x));
  for (std::int64_t j = i; j < n; ++j) detail::constructNext<E>(g.b, s[j]);
  return Array<E>::owning(g.done());
}
template <class E> Array<E> snoc(const ArrayView<E>& a, E x) { return insert(a, a.length(), std::move(x)); }

// A copy with slot i replaced by x.
template <class E> Array<E> update(const ArrayView<E>& a, std::int64_t i, E x) {
  const std::int64_t n = a.length();
  assert(i >= 0 && i < n);
  detail::BlockGuard<E> g{detail::allocate<E>(static_cast<std::size_t>(n))};
  const E* s = a.data();
  detail::prefetchSlots(s, static_cast<std::size_t>(n));
  for (std::int64_t j = 0; j < i; ++j) detail::constructNext<E>(g.b, s[j]);
  detail::constructNext<E>(g.b, std::move(x));
  for (std::int64_t j = i + 1; j < n; ++j) detail::constructNext<E>(g.b, s[j]);
  return Array<E>::owning(g.done());
}
// f applied to slot i, then `update` with its result (stored values are already evaluated).
template <class E, class F> Array<E> updateWith_(const ArrayView<E>& a, std::int64_t i, F&& f) {
  return update(a, i, E(platform::invoke(f, a[i])));
}

// Length n-1 without slot i.
template <class E> Array<E> delete_(const ArrayView<E>& a, std::int64_t i) {
  const std::int64_t n = a.length();
  assert(i >= 0 && i < n);
  detail::BlockGuard<E> g{detail::allocate<E>(static_cast<std::size_t>(n - 1))};
  const E* s = a.data();
  detail::prefetchSlots(s, static_cast<std::size_t>(n));
  for (std::int64_t j = 0; j < n; ++j)
    if (j != i) detail::constructNext<E>(g.b, s[j]);
  return Array<E>::owning(g.done());
}

// The first n elements of a range, in order (the caller gives exactly n).
template <class E, class R> Array<E> fromList(std::int64_t n, R&& xs) {
  auto m = new_<E>(n);
  for (auto&& x : xs) {
    if (m.constructed() == m.size()) break;
    m.construct(std::forward<decltype(x)>(x));
  }
  if (m.constructed() != m.size()) undefinedElem();
  return unsafeFreeze(std::move(m));
}
template <class E, class R> Array<E> fromList_(std::int64_t n, R&& xs) { return fromList<E>(n, std::forward<R>(xs)); }

// f of every element, in index order.
template <class E, class F> auto map_(F&& f, const ArrayView<E>& a) {
  using B = std::decay_t<std::invoke_result_t<F&, const E&>>;
  detail::BlockGuard<B> g{detail::allocate<B>(static_cast<std::size_t>(a.length()))};
  for (const E& x : a) detail::constructNext<B>(g.b, platform::invoke(f, x));
  return Array<B>::owning(g.done());
}
template <class E, class F> auto map(F&& f, const ArrayView<E>& a) { return map_(std::forward<F>(f), a); }

// ---- Reading the whole array ----------------------------------------------------------------

template <class E> std::vector<E> toList(const ArrayView<E>& a) { return std::vector<E>(a.begin(), a.end()); }

template <class E, class Acc, class F> Acc foldl_(F&& f, Acc z, const ArrayView<E>& a) {
  for (const E& x : a) z = platform::invoke(f, std::move(z), x);
  return z;
}
template <class E, class Acc, class F> Acc foldr_(F&& f, Acc z, const ArrayView<E>& a) {
  for (std::int64_t i = a.length(); i > 0; --i) z = platform::invoke(f, a[i - 1], std::move(z));
  return z;
}
template <class E, class Acc, class F> Acc foldl(F&& f, Acc z, const ArrayView<E>& a) { return foldl_(f, std::move(z), a); }
template <class E, class Acc, class F> Acc foldr(F&& f, Acc z, const ArrayView<E>& a) { return foldr_(f, std::move(z), a); }

template <class E, class P> bool all(P&& p, const ArrayView<E>& a) {
  for (const E& x : a)
    if (!platform::invoke(p, x)) return false;
  return true;
}
template <class E1, class E2, class R> bool sameArray1(R&& eq, const ArrayView<E1>& a, const ArrayView<E2>& b) {
  if (a.length() != b.length()) return false;
  for (std::int64_t i = 0; i < a.length(); ++i)
    if (!platform::invoke(eq, a[i], b[i])) return false;
  return true;
}
template <class E> bool unsafeSameArray(const Array<E>& a, const Array<E>& b) noexcept {
  return a.identity() == b.identity();
}

}  // namespace data::hashmap::internal::array
