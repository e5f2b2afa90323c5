#pragma once
// The runtime's small boxed arrays.
//
// SmallMutableArray<T> and SmallArray<T> are two views of one representation: a single
// allocation holding a header (an atomic reference count, the slot count and the number of
// slots constructed so far) followed by the slots. Copies of a handle share the allocation;
// the elements are destroyed when the last handle goes. `unsafeFreeze` and `unsafeThaw` move a
// reference from one view to the other without copying; `freeze`, `thaw` and `copy` copy.
//
// An array is allocated either filled with a value or uninitialised. The slots of an
// uninitialised array are constructed in order, front to back (`write` at the first
// unconstructed slot constructs it), so the constructed slots are always a prefix and
// destruction knows exactly which slots hold objects. Only a fully constructed array can be
// frozen.
//
// Reference counts are thread-safe (relaxed increments, acquire-release decrements); the
// slots of a mutable array are not synchronised, like any other C++ object.
#include "Platform/Cxx20.hpp"

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

// Failures of the array operations, defined out of line (SmallArray.cpp).
[[noreturn]] void smallArrayIndexError(const char* operation, std::size_t index, std::size_t size);
[[noreturn]] void smallArrayRangeError(const char* operation, std::size_t offset, std::size_t length,
                                       std::size_t size);
[[noreturn]] void smallArrayUninitialisedError(const char* operation, std::size_t index, std::size_t constructed);
[[noreturn]] void smallArraySizeError(std::size_t size);

struct SmallArrayHeader {
  std::atomic<std::size_t> refs;
  std::size_t count;        // slots
  std::size_t constructed;  // slots [0, constructed) hold objects
};

// The shared representation: a counted pointer to the header, with the slots after it.
template <class T>
class SmallArrayRep {
 public:
  static constexpr std::size_t alignment = alignof(SmallArrayHeader) > alignof(T) ? alignof(SmallArrayHeader) : alignof(T);
  static constexpr std::size_t slotOffset = (sizeof(SmallArrayHeader) + alignof(T) - 1) / alignof(T) * alignof(T);

  SmallArrayRep() noexcept = default;
  SmallArrayRep(const SmallArrayRep& o) noexcept : h_(o.h_) {
    if (h_) h_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  SmallArrayRep(SmallArrayRep&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  SmallArrayRep& operator=(const SmallArrayRep& o) noexcept {
    SmallArrayRep(o).swap(*this);
    return *this;
  }
  SmallArrayRep& operator=(SmallArrayRep&& o) noexcept {
    SmallArrayRep(std::move(o)).swap(*this);
    return *this;
  }
  ~SmallArrayRep() { release(); }
  void swap(SmallArrayRep& o) noexcept { std::swap(h_, o.h_); }

  // A fresh allocation of n slots, none constructed, reference count one.
  static SmallArrayRep allocate(std::size_t n) {
    constexpr std::size_t maxSlots = (std::numeric_limits<std::size_t>::max() / 2 - slotOffset) / sizeof(T);
    if (n > maxSlots) smallArraySizeError(n);
    void* raw = ::operator new(slotOffset + n * sizeof(T), std::align_val_t(alignment));
    SmallArrayRep r;
    r.h_ = ::new (raw) SmallArrayHeader{{1}, n, 0};
    return r;
  }

  bool null() const noexcept { return h_ == nullptr; }
  const void* identity() const noexcept { return h_; }
  std::size_t size() const noexcept { return h_ ? h_->count : 0; }
  std::size_t constructed() const noexcept { return h_ ? h_->constructed : 0; }
  std::size_t refCount() const noexcept { return h_ ? h_->refs.load(std::memory_order_acquire) : 0; }
  bool unique() const noexcept { return h_ && h_->refs.load(std::memory_order_acquire) == 1; }

  T* slots() const noexcept {
    return h_ ? reinterpret_cast<T*>(reinterpret_cast<std::byte*>(h_) + slotOffset) : nullptr;
  }

  // Constructs the next unconstructed slot.
  template <class... Args>
  void constructNext(Args&&... args) const {
    assert(h_ && h_->constructed < h_->count);
    ::new (static_cast<void*>(slots() + h_->constructed)) T(std::forward<Args>(args)...);
    ++h_->constructed;
  }

  // Destroys the slots from n on and makes the array n slots long; no reallocation.
  void shrink(std::size_t n) const noexcept {
    assert(h_ && n <= h_->count);
    T* s = slots();
    while (h_->constructed > n) {
      --h_->constructed;
      s[h_->constructed].~T();
    }
    h_->count = n;
  }

 private:
  void release() noexcept {
    if (!h_) return;
    if (h_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      T* s = slots();
      for (std::size_t i = h_->constructed; i > 0; --i) s[i - 1].~T();
      h_->~SmallArrayHeader();
      ::operator delete(static_cast<void*>(h_), std::align_val_t(alignment));
    }
    h_ = nullptr;
  }

  SmallArrayHeader* h_ = nullptr;
};

}  // namespace detail

template <class T> class SmallArray;
template <class T> class SmallMutableArray;
template <class T> SmallArray<T> unsafeFreeze(SmallMutableArray<T>&& m);
template <class T> SmallMutableArray<T> unsafeThaw(SmallArray<T>&& a);

// A mutable array. Copies of the handle denote one array: a write through one is seen by all.
template <class T>
class SmallMutableArray {
  static_assert(std::is_nothrow_destructible_v<T>);

 public:
  using value_type = T;

  // An empty array without an allocation (also the state of a moved-from handle).
  SmallMutableArray() noexcept = default;

  // newSmallArray: n slots, each a copy of x.
  static SmallMutableArray filled(std::size_t n, const T& x) {
    SmallMutableArray m;
    m.rep_ = detail::SmallArrayRep<T>::allocate(n);
    for (std::size_t i = 0; i < n; ++i) m.rep_.constructNext(x);
    return m;
  }
  // n slots, none constructed yet: fill them in order with `write` (or `construct`).
  static SmallMutableArray uninitialized(std::size_t n) {
    SmallMutableArray m;
    m.rep_ = detail::SmallArrayRep<T>::allocate(n);
    return m;
  }

  std::size_t size() const noexcept { return rep_.size(); }
  bool empty() const noexcept { return size() == 0; }
  // The number of slots constructed so far (size() once filled).
  std::size_t constructed() const noexcept { return rep_.constructed(); }
  bool fullyConstructed() const noexcept { return rep_.constructed() == rep_.size(); }
  // This handle is the only reference to its allocation.
  bool unique() const noexcept { return rep_.unique(); }
  std::size_t useCount() const noexcept { return rep_.refCount(); }
  // The allocation's address: the array's identity (null for an array without allocation).
  const void* identity() const noexcept { return rep_.identity(); }

  // readSmallArray: checked.
  const T& read(std::size_t i) const {
    if (i >= rep_.constructed()) {
      if (i >= rep_.size()) detail::smallArrayIndexError("readSmallArray", i, rep_.size());
      detail::smallArrayUninitialisedError("readSmallArray", i, rep_.constructed());
    }
    return rep_.slots()[i];
  }
  T& at(std::size_t i) {
    return const_cast<T&>(static_cast<const SmallMutableArray*>(this)->read(i));
  }
  const T& at(std::size_t i) const { return read(i); }
  // Unchecked access to a constructed slot.
  T& operator[](std::size_t i) const noexcept {
    assert(i < rep_.constructed());
    return rep_.slots()[i];
  }

  // writeSmallArray: assigns a constructed slot, or constructs the first unconstructed one.
  template <class U = T>
  void write(std::size_t i, U&& x) const {
    if (i < rep_.constructed()) {
      rep_.slots()[i] = std::forward<U>(x);
    } else if (i == rep_.constructed() && i < rep_.size()) {
      rep_.constructNext(std::forward<U>(x));
    } else if (i >= rep_.size()) {
      detail::smallArrayIndexError("writeSmallArray", i, rep_.size());
    } else {
      detail::smallArrayUninitialisedError("writeSmallArray", i, rep_.constructed());
    }
  }
  // Constructs the first unconstructed slot in place.
  template <class... Args>
  T& construct(Args&&... args) const {
    if (rep_.constructed() >= rep_.size()) detail::smallArrayIndexError("construct", rep_.constructed(), rep_.size());
    rep_.constructNext(std::forward<Args>(args)...);
    return rep_.slots()[rep_.constructed() - 1];
  }

  // shrinkSmallMutableArray: destroys the slots from n on, in place; every handle sees the new
  // size. Growing is an error.
  void shrink(std::size_t n) const {
    if (n > rep_.size()) detail::smallArrayIndexError("shrinkSmallMutableArray", n, rep_.size());
    if (rep_.null()) return;
    rep_.shrink(n);
  }

  // The constructed slots.
  T* data() const noexcept { return rep_.slots(); }
  T* begin() const noexcept { return rep_.slots(); }
  T* end() const noexcept { return rep_.slots() + rep_.constructed(); }

  friend bool sameArray(const SmallMutableArray& a, const SmallMutableArray& b) noexcept {
    return a.rep_.identity() == b.rep_.identity();
  }
  // Handles are equal when they denote one array (sameSmallMutableArray).
  friend bool operator==(const SmallMutableArray& a, const SmallMutableArray& b) noexcept { return sameArray(a, b); }

 private:
  friend class SmallArray<T>;
  friend SmallArray<T> unsafeFreeze<T>(SmallMutableArray<T>&& m);
  friend SmallMutableArray<T> unsafeThaw<T>(SmallArray<T>&& a);
  explicit SmallMutableArray(detail::SmallArrayRep<T> r) noexcept : rep_(std::move(r)) {}
  detail::SmallArrayRep<T> rep_;
};

// An immutable array. Copies share the allocation.
template <class T>
class SmallArray {
  static_assert(std::is_nothrow_destructible_v<T>);

 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;

  // An empty array without an allocation (also the state of a moved-from handle).
  SmallArray() noexcept = default;
  SmallArray(std::initializer_list<T> xs) : SmallArray(fromRange(xs)) {}

  static SmallArray filled(std::size_t n, const T& x) { return unsafeFreeze(SmallMutableArray<T>::filled(n, x)); }
  // f(i) for i in [0, n).
  template <class F>
  static SmallArray generate(std::size_t n, F&& f) {
    auto m = SmallMutableArray<T>::uninitialized(n);
    for (std::size_t i = 0; i < n; ++i) m.construct(f(i));
    return unsafeFreeze(std::move(m));
  }
  // The elements of a range, in order (a range without a known size is read once, into a
  // vector first).
  template <class R>
  static SmallArray fromRange(R&& r) {
    if constexpr (requires { std::size(r); } && requires { std::begin(r) != std::end(r); }) {
      const auto n = static_cast<std::size_t>(std::size(r));
      auto m = SmallMutableArray<T>::uninitialized(n);
      for (auto it = std::begin(r); it != std::end(r) && m.constructed() < n; ++it) m.construct(*it);
      if (!m.fullyConstructed()) m.shrink(m.constructed());
      return unsafeFreeze(std::move(m));
    } else {
      std::vector<T> v;
      for (auto&& x : r) v.emplace_back(std::forward<decltype(x)>(x));
      return fromRange(std::move(v));
    }
  }

  std::size_t size() const noexcept { return rep_.size(); }
  bool empty() const noexcept { return size() == 0; }
  bool unique() const noexcept { return rep_.unique(); }
  std::size_t useCount() const noexcept { return rep_.refCount(); }
  const void* identity() const noexcept { return rep_.identity(); }

  // indexSmallArray: checked.
  const T& at(std::size_t i) const {
    if (i >= rep_.size()) detail::smallArrayIndexError("indexSmallArray", i, rep_.size());
    return rep_.slots()[i];
  }
  // Unchecked.
  const T& operator[](std::size_t i) const noexcept {
    assert(i < rep_.size());
    return rep_.slots()[i];
  }

  const T* data() const noexcept { return rep_.slots(); }
  const T* begin() const noexcept { return rep_.slots(); }
  const T* end() const noexcept { return rep_.slots() + rep_.size(); }

  friend bool sameArray(const SmallArray& a, const SmallArray& b) noexcept {
    return a.rep_.identity() == b.rep_.identity();
  }
  // Element-wise equality.
  friend bool operator==(const SmallArray& a, const SmallArray& b)
    requires requires(const T& x) { x == x; }
  {
    if (a.size() != b.size()) return false;
    if (sameArray(a, b)) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }

 private:
  friend class SmallMutableArray<T>;
  friend SmallArray<T> unsafeFreeze<T>(SmallMutableArray<T>&& m);
  friend SmallMutableArray<T> unsafeThaw<T>(SmallArray<T>&& a);
  explicit SmallArray(detail::SmallArrayRep<T> r) noexcept : rep_(std::move(r)) {}
  detail::SmallArrayRep<T> rep_;
};

// ---- Freezing and thawing ---------------------------------------------------------------------

// unsafeFreezeSmallArray: moves the reference into an immutable handle, without copying. The
// array must be fully constructed.
template <class T>
SmallArray<T> unsafeFreeze(SmallMutableArray<T>&& m) {
  if (!m.fullyConstructed()) detail::smallArrayUninitialisedError("unsafeFreezeSmallArray", m.constructed(), m.constructed());
  return SmallArray<T>(std::move(m.rep_));
}
// unsafeThawSmallArray: moves the reference into a mutable handle, without copying.
template <class T>
SmallMutableArray<T> unsafeThaw(SmallArray<T>&& a) {
  return SmallMutableArray<T>(std::move(a.rep_));
}

// A new array holding the `length` elements of `a` from `offset` (cloneSmallArray).
template <class T>
SmallArray<T> copy(const SmallArray<T>& a, std::size_t offset, std::size_t length) {
  if (offset > a.size() || length > a.size() - offset) detail::smallArrayRangeError("cloneSmallArray", offset, length, a.size());
  auto m = SmallMutableArray<T>::uninitialized(length);
  for (std::size_t i = 0; i < length; ++i) m.construct(a[offset + i]);
  return unsafeFreeze(std::move(m));
}
template <class T>
SmallArray<T> copy(const SmallArray<T>& a) { return copy(a, 0, a.size()); }

// A new mutable array holding a copy of the range (cloneSmallMutableArray); the range must be
// constructed.
template <class T>
SmallMutableArray<T> copy(const SmallMutableArray<T>& a, std::size_t offset, std::size_t length) {
  if (offset > a.size() || length > a.size() - offset) detail::smallArrayRangeError("cloneSmallMutableArray", offset, length, a.size());
  if (offset + length > a.constructed()) detail::smallArrayUninitialisedError("cloneSmallMutableArray", a.constructed(), a.constructed());
  auto m = SmallMutableArray<T>::uninitialized(length);
  for (std::size_t i = 0; i < length; ++i) m.construct(a[offset + i]);
  return m;
}

// freezeSmallArray: an immutable copy of the range.
template <class T>
SmallArray<T> freeze(const SmallMutableArray<T>& m, std::size_t offset, std::size_t length) {
  if (offset > m.size() || length > m.size() - offset) detail::smallArrayRangeError("freezeSmallArray", offset, length, m.size());
  return unsafeFreeze(copy(m, offset, length));
}
template <class T>
SmallArray<T> freeze(const SmallMutableArray<T>& m) { return freeze(m, 0, m.size()); }

// thawSmallArray: a mutable copy of the range.
template <class T>
SmallMutableArray<T> thaw(const SmallArray<T>& a, std::size_t offset, std::size_t length) {
  if (offset > a.size() || length > a.size() - offset) detail::smallArrayRangeError("thawSmallArray", offset, length, a.size());
  auto m = SmallMutableArray<T>::uninitialized(length);
  for (std::size_t i = 0; i < length; ++i) m.construct(a[offset + i]);
  return m;
}
template <class T>
SmallMutableArray<T> thaw(const SmallArray<T>& a) { return thaw(a, 0, a.size()); }

// copySmallArray: writes src[srcOffset, srcOffset + length) into dst from dstOffset. Each
// destination slot is assigned or, at the constructed frontier, constructed (see `write`).
template <class T>
void copyInto(const SmallMutableArray<T>& dst, std::size_t dstOffset, const SmallArray<T>& src, std::size_t srcOffset,
              std::size_t length) {
  if (srcOffset > src.size() || length > src.size() - srcOffset) detail::smallArrayRangeError("copySmallArray", srcOffset, length, src.size());
  if (dstOffset > dst.size() || length > dst.size() - dstOffset) detail::smallArrayRangeError("copySmallArray", dstOffset, length, dst.size());
  for (std::size_t i = 0; i < length; ++i) dst.write(dstOffset + i, src[srcOffset + i]);
}
// copySmallMutableArray: as copyInto, between mutable arrays; the ranges may overlap when both
// handles denote one array.
template <class T>
void copyInto(const SmallMutableArray<T>& dst, std::size_t dstOffset, const SmallMutableArray<T>& src,
              std::size_t srcOffset, std::size_t length) {
  if (srcOffset > src.size() || length > src.size() - srcOffset) detail::smallArrayRangeError("copySmallMutableArray", srcOffset, length, src.size());
  if (dstOffset > dst.size() || length > dst.size() - dstOffset) detail::smallArrayRangeError("copySmallMutableArray", dstOffset, length, dst.size());
  if (srcOffset + length > src.constructed()) detail::smallArrayUninitialisedError("copySmallMutableArray", src.constructed(), src.constructed());
  if (sameArray(dst, src) && dstOffset > srcOffset) {
    // Overlapping move to the right: copy back to front. All destination slots below the
    // constructed frontier must then already exist.
    if (dstOffset + length > dst.constructed()) detail::smallArrayUninitialisedError("copySmallMutableArray", dst.constructed(), dst.constructed());
    for (std::size_t i = length; i > 0; --i) dst[dstOffset + i - 1] = src[srcOffset + i - 1];
    return;
  }
  for (std::size_t i = 0; i < length; ++i) dst.write(dstOffset + i, src[srcOffset + i]);
}

}  // namespace platform
