#pragma once
// Vectors: immutable, sliceable arrays of four kinds, with mutable twins and one generic
// interface over all of them.
//
// - Vector<T>: boxed, any element type; shares a std::vector<T> between copies and slices.
// - UnboxedVector<T>: the elements of an Unbox type, stored contiguously by their own bytes.
// - StorableVector<T>: the memory images of a Storable type, contiguous and aligned to the
//   type's storable alignment; it may view bytes that live elsewhere (an input buffer), keeping
//   them alive through a shared owner.
// - PrimVector<T>: the elements of a trivially copyable type in a byte array, with an element
//   offset into it. The typed element access of the primitive library (Prim) works on its
//   byte array and offset.
//
// Copies and slices are O(1) and share storage; every vector is immutable once built. Mutable
// twins (MVector, UnboxedMVector, StorableMVector, PrimMVector) are handles: copies denote one
// mutable vector. Indices are checked: operator[] asserts, at() throws std::out_of_range, and the
// generic interface's index and write operations check too.
#include <algorithm>
#include <cassert>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Show.hpp"
#include "Platform/Storable.hpp"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Unbox: types stored in unboxed vectors by their own bytes. An instance derives from
// UnboxByCopy<T> (T trivially copyable and default-constructible).

template <class T>
struct UnboxInstance : NoInstance {};
template <class T>
struct UnboxByCopy {
  static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>,
                "UnboxByCopy needs a trivially copyable, default-constructible type");
};
template <class T>
concept Unbox = HasInstance<UnboxInstance<T>> && std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>;

template <> struct UnboxInstance<bool> : UnboxByCopy<bool> {};
template <> struct UnboxInstance<std::int8_t> : UnboxByCopy<std::int8_t> {};
template <> struct UnboxInstance<std::int16_t> : UnboxByCopy<std::int16_t> {};
template <> struct UnboxInstance<std::int32_t> : UnboxByCopy<std::int32_t> {};
template <> struct UnboxInstance<std::int64_t> : UnboxByCopy<std::int64_t> {};
template <> struct UnboxInstance<std::uint8_t> : UnboxByCopy<std::uint8_t> {};
template <> struct UnboxInstance<std::uint16_t> : UnboxByCopy<std::uint16_t> {};
template <> struct UnboxInstance<std::uint32_t> : UnboxByCopy<std::uint32_t> {};
template <> struct UnboxInstance<std::uint64_t> : UnboxByCopy<std::uint64_t> {};
template <> struct UnboxInstance<float> : UnboxByCopy<float> {};
template <> struct UnboxInstance<double> : UnboxByCopy<double> {};
template <> struct UnboxInstance<char32_t> : UnboxByCopy<char32_t> {};
template <> struct UnboxInstance<Unit> : UnboxByCopy<Unit> {};

// ---------------------------------------------------------------------------------------------
// Shared machinery.

namespace detail {
// The address every empty contiguous vector points at (aligned for any storable alignment).
alignas(64) extern const std::byte emptyVectorStorage[64];
// n bytes of zeroed storage aligned to `align` (a power of two), n > 0.
std::shared_ptr<void> allocateVectorBytes(std::size_t n, std::size_t align);
[[noreturn]] void throwVectorIndex(const char* kind, const char* op, std::size_t index, std::size_t size);
[[noreturn]] void throwVectorSlice(const char* kind, std::size_t offset, std::size_t length, std::size_t size);
[[noreturn]] void throwVectorTooLong(const char* kind, std::size_t length);
[[noreturn]] void throwVectorMisaligned(const char* kind, std::size_t alignment);
// The owner of a std::vector adopted whole, empty until the caller moves its elements in: a
// shared pointer to the void with a plain function as its deleter, so that an element type
// costs that one function and not a std::shared_ptr control block of its own. The owner exists
// before the elements move, so a failed allocation leaves them with the caller.
template <class V>
void deleteAdoptedVector(const void* p) noexcept {
  delete static_cast<const V*>(p);
}
template <class V>
std::shared_ptr<const void> adoptVector(V*& holder) {
  holder = new V();
  // Should the count's allocation fail, the constructor deletes the empty holder.
  return std::shared_ptr<const void>(static_cast<const void*>(holder), &deleteAdoptedVector<V>);
}

// How a contiguous vector kind lays out its elements.
template <class T>
struct UnboxedLayout {
  static constexpr const char* name = "UnboxedVector";
  static constexpr const char* lengthName = "Unboxed";
  static constexpr std::size_t width = sizeof(T);
  static constexpr std::size_t alignment = alignof(T);
  static T read(const std::byte* base, std::size_t i) noexcept { return StorableByCopy<T>::peekElemOff(base, i); }
  static void write(std::byte* base, std::size_t i, const T& x) noexcept { StorableByCopy<T>::pokeElemOff(base, i, x); }
  static constexpr bool adoptsVectors = !std::is_same_v<T, bool>;  // std::vector<bool> is packed
};
template <class T>
struct StorableLayout {
  static constexpr const char* name = "StorableVector";
  static constexpr const char* lengthName = "Storable";
  static constexpr std::size_t width = StorableInstance<T>::sizeOf;
  static constexpr std::size_t alignment = StorableInstance<T>::alignment;
  static_assert(alignment > 0 && (alignment & (alignment - 1)) == 0 && alignment <= 64,
                "a storable alignment is a power of two of at most 64");
  static T read(const std::byte* base, std::size_t i) { return StorableInstance<T>::peekElemOff(base, i); }
  static void write(std::byte* base, std::size_t i, const T& x) { StorableInstance<T>::pokeElemOff(base, i, x); }
  static constexpr bool adoptsVectors = requires { requires StorableInstance<T>::rawImage; } &&
                                        width == sizeof(T) && alignment <= alignof(T);
};
template <class T>
struct PrimLayout {
  static constexpr const char* name = "PrimVector";
  static constexpr const char* lengthName = "Primitive";
  static constexpr std::size_t width = sizeof(T);
  static constexpr std::size_t alignment = alignof(T);
  static T read(const std::byte* base, std::size_t i) noexcept { return StorableByCopy<T>::peekElemOff(base, i); }
  static void write(std::byte* base, std::size_t i, const T& x) noexcept { StorableByCopy<T>::pokeElemOff(base, i, x); }
  static constexpr bool adoptsVectors = !std::is_same_v<T, bool>;  // std::vector<bool> is packed
};

template <class T, class L>
class FlatMVector;

// Random-access iterator over a contiguous vector; yields elements by value.
template <class T, class L>
class FlatIterator {
 public:
  using value_type = T;
  using reference = T;
  using difference_type = std::ptrdiff_t;
  using iterator_concept = std::random_access_iterator_tag;
  using iterator_category = std::input_iterator_tag;

  FlatIterator() noexcept = default;
  FlatIterator(const std::byte* base, std::size_t i) noexcept : base_(base), i_(i) {}
  T operator*() const { return L::read(base_, i_); }
  T operator[](difference_type n) const { return L::read(base_, i_ + static_cast<std::size_t>(n)); }
  FlatIterator& operator++() noexcept { ++i_; return *this; }
  FlatIterator operator++(int) noexcept { FlatIterator t = *this; ++i_; return t; }
  FlatIterator& operator--() noexcept { --i_; return *this; }
  FlatIterator operator--(int) noexcept { FlatIterator t = *this; --i_; return t; }
  FlatIterator& operator+=(difference_type n) noexcept { i_ += static_cast<std::size_t>(n); return *this; }
  FlatIterator& operator-=(difference_type n) noexcept { i_ -= static_cast<std::size_t>(n); return *this; }
  friend FlatIterator operator+(FlatIterator a, difference_type n) noexcept { return a += n; }
  friend FlatIterator operator+(difference_type n, FlatIterator a) noexcept { return a += n; }
  friend FlatIterator operator-(FlatIterator a, difference_type n) noexcept { return a -= n; }
  friend difference_type operator-(const FlatIterator& a, const FlatIterator& b) noexcept {
    return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
  }
  friend bool operator==(const FlatIterator& a, const FlatIterator& b) noexcept { return a.i_ == b.i_; }
  friend std::strong_ordering operator<=>(const FlatIterator& a, const FlatIterator& b) noexcept { return a.i_ <=> b.i_; }

 private:
  const std::byte* base_ = nullptr;
  std::size_t i_ = 0;
};

// An immutable contiguous vector: a shared owner, the start of its storage, an element offset
// and a length. Elements are read through the layout L; the first element is aligned to
// L::alignment.
template <class T, class L>
class FlatVector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using const_iterator = FlatIterator<T, L>;
  using iterator = const_iterator;
  using Layout = L;

  // The empty vector; allocates nothing.
  FlatVector() noexcept : base_(emptyVectorStorage) {}
  FlatVector(std::initializer_list<T> xs) : FlatVector(std::span<const T>(xs.begin(), xs.size())) {}
  // The elements of a range, in order. A std::vector<T> passed as an rvalue whose buffer holds
  // exactly its elements is taken over without copying where the layout allows it.
  template <std::ranges::input_range R>
    requires(!std::same_as<std::remove_cvref_t<R>, FlatVector> && std::convertible_to<std::ranges::range_reference_t<R>, T>)
  explicit FlatVector(R&& xs) : base_(emptyVectorStorage) {
    if constexpr (L::adoptsVectors && std::same_as<R, std::vector<T>>) {
      if (xs.size() == xs.capacity() && !xs.empty()) {
        std::vector<T>* holder = nullptr;
        owner_ = detail::adoptVector(holder);
        *holder = std::move(xs);
        base_ = reinterpret_cast<const std::byte*>(holder->data());
        n_ = holder->size();
        return;
      }
    }
    if constexpr (std::ranges::sized_range<R> && std::ranges::forward_range<R>) {
      const auto n = static_cast<std::size_t>(std::ranges::size(xs));
      FlatMVector<T, L> m(n);
      std::size_t i = 0;
      for (auto&& x : xs) L::write(m.bytes(), i++, static_cast<T>(x));
      *this = std::move(m).freeze();
    } else {
      // Collected first (bools one per byte: std::vector<bool> is packed), then stored.
      std::vector<std::conditional_t<std::is_same_v<T, bool>, unsigned char, T>> tmp;
      for (auto&& x : xs) tmp.push_back(static_cast<T>(x));
      FlatMVector<T, L> m(tmp.size());
      for (std::size_t i = 0; i < tmp.size(); ++i) L::write(m.bytes(), i, static_cast<T>(tmp[i]));
      *this = std::move(m).freeze();
    }
  }

  // A vector of n elements viewing storage that `owner` keeps alive: element i at byte offset
  // (offset + i) * width from `base`. The caller guarantees that those bytes exist and stay
  // unchanged while the owner lives; the start must be aligned to the layout's alignment
  // (std::invalid_argument otherwise).
  static FlatVector unsafeFromStorage(std::shared_ptr<const void> owner, const std::byte* base, std::size_t offset,
                                      std::size_t n) {
    if (n == 0) return FlatVector();
    if (reinterpret_cast<std::uintptr_t>(base + offset * L::width) % L::alignment != 0)
      throwVectorMisaligned(L::name, L::alignment);
    return FlatVector(std::move(owner), base, offset, n);
  }

  std::size_t size() const noexcept { return n_; }
  bool empty() const noexcept { return n_ == 0; }
  // Unchecked index (asserted in debug builds).
  T operator[](std::size_t i) const {
    assert(i < n_);
    return L::read(base_, off_ + i);
  }
  // Checked index: std::out_of_range "<Kind>::at: index I out of range for size N".
  T at(std::size_t i) const {
    if (i >= n_) throwVectorIndex(L::name, "at", i, n_);
    return L::read(base_, off_ + i);
  }
  const_iterator begin() const noexcept { return const_iterator(base_, off_); }
  const_iterator end() const noexcept { return const_iterator(base_, off_ + n_); }

  // The `length` elements from `offset`, sharing storage; std::out_of_range
  // "<Kind>::slice: offset O length L out of range for size N" unless offset + length <= size().
  FlatVector slice(std::size_t offset, std::size_t length) const {
    if (offset > n_ || length > n_ - offset) throwVectorSlice(L::name, offset, length, n_);
    if (length == 0) return FlatVector();
    return FlatVector(owner_, base_, off_ + offset, length);
  }
  FlatVector take(std::size_t k) const { return slice(0, std::min(k, n_)); }
  FlatVector drop(std::size_t k) const {
    const std::size_t d = std::min(k, n_);
    return slice(d, n_ - d);
  }

  // The storage: its shared owner (null when empty), its start, and the element offset of this
  // vector in it. bytes() is the first element's image, aligned to the layout's alignment.
  const std::shared_ptr<const void>& owner() const noexcept { return owner_; }
  const std::byte* base() const noexcept { return base_; }
  std::size_t offset() const noexcept { return off_; }
  const std::byte* bytes() const noexcept { return base_ + off_ * L::width; }
  std::size_t sizeBytes() const noexcept { return n_ * L::width; }
  // The elements as objects, where the image is the object (aligned and contiguous).
  const T* data() const noexcept
    requires(L::adoptsVectors)
  {
    return reinterpret_cast<const T*>(bytes());
  }
  std::span<const T> span() const noexcept
    requires(L::adoptsVectors)
  {
    return {data(), n_};
  }

  friend bool operator==(const FlatVector& a, const FlatVector& b) {
    if (a.n_ != b.n_) return false;
    for (std::size_t i = 0; i < a.n_; ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }

 private:
  friend class FlatMVector<T, L>;
  FlatVector(std::shared_ptr<const void> owner, const std::byte* base, std::size_t off, std::size_t n) noexcept
      : owner_(std::move(owner)), base_(base), off_(off), n_(n) {}

  std::shared_ptr<const void> owner_;
  const std::byte* base_;
  std::size_t off_ = 0;
  std::size_t n_ = 0;
};

// The mutable twin: a handle to n zero-initialised slots, aligned to the layout's alignment.
template <class T, class L>
class FlatMVector {
 public:
  FlatMVector() noexcept : p_(const_cast<std::byte*>(emptyVectorStorage)) {}
  // n slots; a length above (2^63 - 1) / width (width taken as at least 1) throws
  // platform::FatalError "<Lengthname>.basicUnsafeNew: length too large: N".
  explicit FlatMVector(std::size_t n) : p_(const_cast<std::byte*>(emptyVectorStorage)), n_(n) {
    constexpr std::size_t limit = static_cast<std::size_t>(INT64_MAX) / (L::width == 0 ? 1 : L::width);
    if (n > limit) throwVectorTooLong(L::lengthName, n);
    if (n != 0 && L::width != 0) {
      owner_ = allocateVectorBytes(n * L::width, L::alignment);
      p_ = static_cast<std::byte*>(owner_.get());
    }
  }
  std::size_t size() const noexcept { return n_; }
  // Checked reads and writes: std::out_of_range "<Kind>::read: index I out of range for size N"
  // ("::write" for writes), Kind the immutable kind's name.
  T read(std::size_t i) const {
    if (i >= n_) throwVectorIndex(L::name, "read", i, n_);
    return L::read(p_, i);
  }
  void write(std::size_t i, const T& x) const {
    if (i >= n_) throwVectorIndex(L::name, "write", i, n_);
    L::write(p_, i, x);
  }
  // The storage, for writers that fill it directly (all size() * width bytes).
  std::byte* bytes() const noexcept { return p_; }
  // The immutable vector over the same storage, without copying. Writes through another copy of
  // this handle afterwards show through (the freeze is in place).
  FlatVector<T, L> freeze() const { return n_ == 0 ? FlatVector<T, L>() : FlatVector<T, L>(owner_, p_, 0, n_); }

 private:
  std::shared_ptr<void> owner_;
  std::byte* p_;
  std::size_t n_ = 0;
};
}  // namespace detail

template <Unbox T>
using UnboxedVector = detail::FlatVector<T, detail::UnboxedLayout<T>>;
template <Unbox T>
using UnboxedMVector = detail::FlatMVector<T, detail::UnboxedLayout<T>>;
template <Storable T>
using StorableVector = detail::FlatVector<T, detail::StorableLayout<T>>;
template <Storable T>
using StorableMVector = detail::FlatMVector<T, detail::StorableLayout<T>>;
template <class T>
  requires std::is_trivially_copyable_v<T>
using PrimVector = detail::FlatVector<T, detail::PrimLayout<T>>;
template <class T>
  requires std::is_trivially_copyable_v<T>
using PrimMVector = detail::FlatMVector<T, detail::PrimLayout<T>>;

// ---------------------------------------------------------------------------------------------
// Boxed vectors.

template <class T>
class MVector;

template <class T>
class Vector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using const_iterator = const T*;
  using iterator = const_iterator;

  Vector() noexcept = default;
  Vector(std::initializer_list<T> xs) : Vector(std::span<const T>(xs.begin(), xs.size())) {}
  // The elements of a range, in order; a std::vector<T> rvalue is taken over without copying.
  template <std::ranges::input_range R>
    requires(!std::same_as<std::remove_cvref_t<R>, Vector> && std::convertible_to<std::ranges::range_reference_t<R>, T>)
  explicit Vector(R&& xs) {
    if constexpr (std::same_as<T, bool>) {
      // No packed std::vector<bool> storage: one bool per slot.
      std::vector<std::uint8_t> bits;
      for (auto&& x : xs) bits.push_back(static_cast<bool>(x) ? 1 : 0);
      if (bits.empty()) return;
      std::shared_ptr<bool[]> a(new bool[bits.size()]);
      for (std::size_t i = 0; i < bits.size(); ++i) a[i] = bits[i] != 0;
      p_ = a.get();
      n_ = bits.size();
      owner_ = std::move(a);
    } else {
      std::vector<T> v;
      if constexpr (std::same_as<R, std::vector<T>>) {
        v = std::move(xs);
      } else {
        if constexpr (std::ranges::sized_range<R>) v.reserve(static_cast<std::size_t>(std::ranges::size(xs)));
        for (auto&& x : xs) v.push_back(static_cast<T>(x));
      }
      if (v.empty()) return;
      std::vector<T>* holder = nullptr;
      owner_ = detail::adoptVector(holder);
      *holder = std::move(v);
      p_ = holder->data();
      n_ = holder->size();
    }
  }

  std::size_t size() const noexcept { return n_; }
  bool empty() const noexcept { return n_ == 0; }
  const T& operator[](std::size_t i) const noexcept {
    assert(i < n_);
    return p_[i];
  }
  // Checked index: std::out_of_range "Vector::at: index I out of range for size N".
  const T& at(std::size_t i) const {
    if (i >= n_) detail::throwVectorIndex("Vector", "at", i, n_);
    return p_[i];
  }
  const T* begin() const noexcept { return p_; }
  const T* end() const noexcept { return p_ + n_; }
  const T* data() const noexcept { return p_; }

  // std::out_of_range "Vector::slice: offset O length L out of range for size N" unless
  // offset + length <= size(); shares storage.
  Vector slice(std::size_t offset, std::size_t length) const {
    if (offset > n_ || length > n_ - offset) detail::throwVectorSlice("Vector", offset, length, n_);
    if (length == 0) return Vector();
    return Vector(owner_, p_ + offset, off_ + offset, length);
  }
  Vector take(std::size_t k) const { return slice(0, std::min(k, n_)); }
  Vector drop(std::size_t k) const {
    const std::size_t d = std::min(k, n_);
    return slice(d, n_ - d);
  }
  // The element offset of this vector in its storage.
  std::size_t offset() const noexcept { return off_; }

  friend bool operator==(const Vector& a, const Vector& b) { return std::ranges::equal(a, b); }

 private:
  friend class MVector<T>;
  Vector(std::shared_ptr<const void> owner, const T* p, std::size_t off, std::size_t n) noexcept
      : owner_(std::move(owner)), p_(p), off_(off), n_(n) {}
  std::shared_ptr<const void> owner_;
  const T* p_ = nullptr;
  std::size_t off_ = 0;
  std::size_t n_ = 0;
};

// The boxed vectors as a type constructor (their class instances are in
// Platform/Functor/Vector.hpp).
struct BoxedVectorBrand { template <class A> using apply = Vector<A>; };
template <class A> struct Brand1Of<Vector<A>> { using type = BoxedVectorBrand; };

// The boxed mutable twin: a handle to n value-initialised slots.
template <class T>
class MVector {
 public:
  MVector() = default;
  explicit MVector(std::size_t n)
    requires std::default_initializable<T>
      : store_(n == 0 ? nullptr : std::make_shared<T[]>(n)), n_(n) {}
  std::size_t size() const noexcept { return n_; }
  // Checked: std::out_of_range "MVector::read: index I out of range for size N" ("::write").
  const T& read(std::size_t i) const {
    if (i >= n_) detail::throwVectorIndex("MVector", "read", i, n_);
    return store_[i];
  }
  void write(std::size_t i, T x) const {
    if (i >= n_) detail::throwVectorIndex("MVector", "write", i, n_);
    store_[i] = std::move(x);
  }
  // In place, as for the contiguous kinds.
  Vector<T> freeze() const { return n_ == 0 ? Vector<T>() : Vector<T>(store_, store_.get(), 0, n_); }

 private:
  std::shared_ptr<T[]> store_;
  std::size_t n_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The generic interface: VectorInstance<V> for each vector kind, with
//   using Elem, Mutable;
//   basicLength(v), basicUnsafeIndex(v, i), basicUnsafeNew(n), basicUnsafeWrite(m, i, x),
//   basicUnsafeFreeze(m) (in place, no copy),
// and optionally adopt(std::vector<Elem>&&), which freezes a filled std::vector (taking its
// buffer over where the kind can). The "unsafe" operations are checked all the same.

template <class V>
struct VectorInstance : NoInstance {};

template <class V>
concept GenericVector = HasInstance<VectorInstance<V>> && requires(const V& v, std::size_t i) {
  typename VectorInstance<V>::Elem;
  typename VectorInstance<V>::Mutable;
  { VectorInstance<V>::basicLength(v) } -> std::convertible_to<std::size_t>;
  VectorInstance<V>::basicUnsafeIndex(v, i);
};

template <class T, class L>
struct VectorInstance<detail::FlatVector<T, L>> {
  using V = detail::FlatVector<T, L>;
  using Elem = T;
  using Mutable = detail::FlatMVector<T, L>;
  static std::size_t basicLength(const V& v) noexcept { return v.size(); }
  static T basicUnsafeIndex(const V& v, std::size_t i) { return v.at(i); }
  static Mutable basicUnsafeNew(std::size_t n) { return Mutable(n); }
  static void basicUnsafeWrite(const Mutable& m, std::size_t i, const T& x) { m.write(i, x); }
  static V basicUnsafeFreeze(const Mutable& m) { return m.freeze(); }
  static V adopt(std::vector<T>&& xs) { return V(std::move(xs)); }
};

template <class T>
struct VectorInstance<Vector<T>> {
  using Elem = T;
  using Mutable = MVector<T>;
  static std::size_t basicLength(const Vector<T>& v) noexcept { return v.size(); }
  static const T& basicUnsafeIndex(const Vector<T>& v, std::size_t i) { return v.at(i); }
  static Mutable basicUnsafeNew(std::size_t n)
    requires std::default_initializable<T>
  {
    return Mutable(n);
  }
  static void basicUnsafeWrite(const Mutable& m, std::size_t i, T x) { m.write(i, std::move(x)); }
  static Vector<T> basicUnsafeFreeze(const Mutable& m) { return m.freeze(); }
  static Vector<T> adopt(std::vector<T>&& xs) { return Vector<T>(std::move(xs)); }
};

// ---------------------------------------------------------------------------------------------
// Text form: the list form of the elements, "[1,2,3]".

template <Show T, class L>
struct ShowInstance<detail::FlatVector<T, L>> {
  static void showsPrec(int, const detail::FlatVector<T, L>& v, std::string& out) {
    platform::showList(v, out);
  }
};
template <Show T>
struct ShowInstance<Vector<T>> {
  static void showsPrec(int, const Vector<T>& v, std::string& out) { platform::showList(v, out); }
};

}  // namespace platform
