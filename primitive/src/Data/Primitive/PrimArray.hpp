// Data.Primitive.PrimArray: typed unboxed arrays over byte arrays. Sizes, indices, offsets and
// counts are in elements and checked, the byte products too; failures throw
// platform::FatalError with "Data.Primitive.PrimArray.<operation>: <problem>".
//
// Effects are direct: a function given to a `P` builder is called in index order and what it
// returns is stored. The `A` builders and traversePrimArray run in any applicative of the
// platform's class encoding (the brand of the function's result), once per result produced.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Types.hpp"
#include "Platform/Applicative.hpp"
#include "Platform/Core.hpp"
#include "Platform/Foldable.hpp"
#include "Platform/Functor.hpp"
#include "Platform/IsList.hpp"
#include "Platform/Monad.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"
#include "Platform/Traversable.hpp"

namespace data::primitive::primarray {

using bytearray::ByteArray;
using bytearray::MutableByteArray;
using types::Prim;
using types::PrimInstance;
using types::Ptr;

namespace detail {
[[noreturn]] void die(const char* op, const char* problem);
std::int64_t byteSize(const char* op, std::int64_t n, std::int64_t w);
inline void checkIndex(const char* op, std::int64_t n, std::int64_t i) {
  if (i < 0 || i >= n) die(op, "index out of bounds");
}
inline void checkRange(const char* op, std::int64_t n, std::int64_t off, std::int64_t len) {
  if (off < 0 || len < 0 || off > n || len > n - off) die(op, "index out of bounds");
}
[[noreturn]] void listTooShort();
[[noreturn]] void listTooLong();
}  // namespace detail

// A random-access iterator over the elements of a typed array, giving each by value (an element
// is decoded from its bytes, so there is no object to refer to for every element type).
template <Prim T> class PrimArrayIterator {
 public:
  using iterator_concept = std::random_access_iterator_tag;
  using iterator_category = std::input_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using reference = T;

  PrimArrayIterator() = default;
  PrimArrayIterator(const unsigned char* base, std::ptrdiff_t i) noexcept : base_(base), i_(i) {}
  T operator*() const { return PrimInstance<T>::index(base_, i_); }
  T operator[](difference_type n) const { return PrimInstance<T>::index(base_, i_ + n); }
  PrimArrayIterator& operator++() noexcept { return ++i_, *this; }
  PrimArrayIterator operator++(int) noexcept { return {base_, i_++}; }
  PrimArrayIterator& operator--() noexcept { return --i_, *this; }
  PrimArrayIterator operator--(int) noexcept { return {base_, i_--}; }
  PrimArrayIterator& operator+=(difference_type n) noexcept { return i_ += n, *this; }
  PrimArrayIterator& operator-=(difference_type n) noexcept { return i_ -= n, *this; }
  friend PrimArrayIterator operator+(PrimArrayIterator it, difference_type n) noexcept { return it += n; }
  friend PrimArrayIterator operator+(difference_type n, PrimArrayIterator it) noexcept { return it += n; }
  friend PrimArrayIterator operator-(PrimArrayIterator it, difference_type n) noexcept { return it -= n; }
  friend difference_type operator-(const PrimArrayIterator& a, const PrimArrayIterator& b) noexcept { return a.i_ - b.i_; }
  friend bool operator==(const PrimArrayIterator& a, const PrimArrayIterator& b) noexcept { return a.i_ == b.i_; }
  friend std::strong_ordering operator<=>(const PrimArrayIterator& a, const PrimArrayIterator& b) noexcept {
    return a.i_ <=> b.i_;
  }

 private:
  const unsigned char* base_ = nullptr;
  std::ptrdiff_t i_ = 0;
};

template <Prim T> class MutablePrimArray {
 public:
  explicit MutablePrimArray(MutableByteArray a) : a_(std::move(a)) {}
  const MutableByteArray& byteArray() const noexcept { return a_; }
  std::int64_t size() const noexcept { return a_.size() / PrimInstance<T>::sizeOfType; }
  unsigned char* bytes() const noexcept { return a_.data(); }
  // Identity of the storage.
  friend bool operator==(const MutablePrimArray& x, const MutablePrimArray& y) noexcept { return x.a_ == y.a_; }

  // For machine scalars, which are stored as themselves: the elements as a contiguous range
  // (valid while the storage lives and does not shrink), and element i by reference,
  // "Data.Primitive.PrimArray.operator[]: index out of bounds" outside the array. Other element
  // types are read and written with readPrimArray and writePrimArray.
  std::span<T> span() const noexcept
    requires types::detail::MachineScalar<T>
  {
    return {reinterpret_cast<T*>(a_.data()), static_cast<std::size_t>(size())};
  }
  T& operator[](std::int64_t i) const
    requires types::detail::MachineScalar<T>
  {
    detail::checkIndex("operator[]", size(), i);
    return span()[static_cast<std::size_t>(i)];
  }

 private:
  MutableByteArray a_;
};

template <Prim T> class PrimArray {
 public:
  PrimArray() = default;  // the shared empty array
  explicit PrimArray(ByteArray a) : a_(std::move(a)) {}
  const ByteArray& byteArray() const noexcept { return a_; }
  std::int64_t size() const noexcept { return a_.size() / PrimInstance<T>::sizeOfType; }
  const unsigned char* bytes() const noexcept { return a_.data(); }
  // Element i without the index check: the caller guarantees 0 <= i < size().
  T unsafeIndex(std::int64_t i) const { return PrimInstance<T>::index(a_.data(), i); }
  // Element i; "Data.Primitive.PrimArray.operator[]: index out of bounds" outside the array.
  T operator[](std::int64_t i) const {
    detail::checkIndex("operator[]", size(), i);
    return unsafeIndex(i);
  }
  // The elements in order, by value: a random-access range.
  using iterator = PrimArrayIterator<T>;
  iterator begin() const noexcept { return {a_.data(), 0}; }
  iterator end() const noexcept { return {a_.data(), static_cast<std::ptrdiff_t>(size())}; }
  // For machine scalars, which are stored as themselves: the elements as a contiguous range,
  // valid while the array lives.
  std::span<const T> span() const noexcept
    requires types::detail::MachineScalar<T>
  {
    return {reinterpret_cast<const T*>(a_.data()), static_cast<std::size_t>(size())};
  }

  // Equal when both hold one storage; else when their byte counts agree and every element is
  // equal, compared from the last element down.
  friend bool operator==(const PrimArray& x, const PrimArray& y) {
    if (x.a_.storage() == y.a_.storage()) return true;
    if (x.a_.size() != y.a_.size()) return false;
    for (std::int64_t i = x.size(); i-- > 0;)
      if (!(x.unsafeIndex(i) == y.unsafeIndex(i))) return false;
    return true;
  }

 private:
  ByteArray a_;
};

// ---- Creation, size and identity --------------------------------------------------------------

// A new array of n elements, zero until written.
template <Prim T> MutablePrimArray<T> newPrimArray(std::int64_t n) {
  return MutablePrimArray<T>(bytearray::newByteArray(detail::byteSize("newPrimArray", n, PrimInstance<T>::sizeOfType)));
}
template <Prim T> MutablePrimArray<T> newPinnedPrimArray(std::int64_t n) {
  return MutablePrimArray<T>(
      bytearray::newPinnedByteArray(detail::byteSize("newPinnedPrimArray", n, PrimInstance<T>::sizeOfType)));
}
template <Prim T> MutablePrimArray<T> newAlignedPinnedPrimArray(std::int64_t n) {
  return MutablePrimArray<T>(bytearray::newAlignedPinnedByteArray(
      detail::byteSize("newAlignedPinnedPrimArray", n, PrimInstance<T>::sizeOfType), PrimInstance<T>::alignmentOfType));
}
namespace detail {
// Storage for a builder that writes every element before anyone sees it.
template <Prim T> MutablePrimArray<T> fresh(const char* op, std::int64_t n) {
  return MutablePrimArray<T>(MutableByteArray(
      bytearray::detail::allocate(op, byteSize(op, n, PrimInstance<T>::sizeOfType), 16, false, false)));
}
}  // namespace detail

// Resized to n elements: the argument shrunk in place, or a new unpinned array holding the
// old elements. Use only the result afterwards.
template <Prim T> MutablePrimArray<T> resizeMutablePrimArray(const MutablePrimArray<T>& a, std::int64_t n) {
  return MutablePrimArray<T>(bytearray::resizeMutableByteArray(
      a.byteArray(), detail::byteSize("resizeMutablePrimArray", n, PrimInstance<T>::sizeOfType)));
}
// Shrinks in place to n elements; n must lie in [0, current count].
template <Prim T> void shrinkMutablePrimArray(const MutablePrimArray<T>& a, std::int64_t n) {
  std::int64_t bytes = detail::byteSize("shrinkMutablePrimArray", n, PrimInstance<T>::sizeOfType);
  if (n > a.size()) detail::die("shrinkMutablePrimArray", "size out of range");
  a.byteArray().storage()->size = bytes;
}

template <Prim T> std::int64_t sizeofPrimArray(const PrimArray<T>& a) noexcept { return a.size(); }
template <Prim T> std::int64_t sizeofMutablePrimArray(const MutablePrimArray<T>& a) noexcept { return a.size(); }
template <Prim T> std::int64_t getSizeofMutablePrimArray(const MutablePrimArray<T>& a) noexcept { return a.size(); }
template <Prim T> bool sameMutablePrimArray(const MutablePrimArray<T>& a, const MutablePrimArray<T>& b) noexcept {
  return a == b;
}
// The shared zero-length array (mempty).
template <Prim T> PrimArray<T> emptyPrimArray() noexcept { return PrimArray<T>(); }

// ---- Pinned storage and addresses -------------------------------------------------------------

template <Prim T> bool isPrimArrayPinned(const PrimArray<T>& a) noexcept { return a.byteArray().pinned(); }
template <Prim T> bool isMutablePrimArrayPinned(const MutablePrimArray<T>& a) noexcept {
  return a.byteArray().pinned();
}
// The address of element 0, valid while the array is alive (storage never moves).
template <Prim T> T* mutablePrimArrayContents(const MutablePrimArray<T>& a) noexcept {
  return reinterpret_cast<T*>(a.byteArray().data());
}
template <Prim T> const T* primArrayContents(const PrimArray<T>& a) noexcept {
  return reinterpret_cast<const T*>(a.byteArray().data());
}
// Runs f on the address of element 0 while holding the array.
template <Prim T, class F> decltype(auto) withPrimArrayContents(const PrimArray<T>& a, F&& f) {
  const PrimArray<T> held = a;
  return std::forward<F>(f)(primArrayContents(held));
}
template <Prim T, class F> decltype(auto) withMutablePrimArrayContents(const MutablePrimArray<T>& a, F&& f) {
  const MutablePrimArray<T> held = a;
  return std::forward<F>(f)(mutablePrimArrayContents(held));
}

// ---- Element access ---------------------------------------------------------------------------

template <Prim T> T indexPrimArray(const PrimArray<T>& a, std::int64_t i) {
  detail::checkIndex("indexPrimArray", a.size(), i);
  return PrimInstance<T>::index(a.bytes(), i);
}
template <Prim T> T readPrimArray(const MutablePrimArray<T>& a, std::int64_t i) {
  detail::checkIndex("readPrimArray", a.size(), i);
  return PrimInstance<T>::index(a.bytes(), i);
}
template <Prim T> void writePrimArray(const MutablePrimArray<T>& a, std::int64_t i, T x) {
  detail::checkIndex("writePrimArray", a.size(), i);
  PrimInstance<T>::write(a.bytes(), i, x);
}
// Stores x into elements off .. off + n - 1 with the element type's fill.
template <Prim T> void setPrimArray(const MutablePrimArray<T>& a, std::int64_t off, std::int64_t n, T x) {
  detail::checkRange("setPrimArray", a.size(), off, n);
  types::setOffAddr<T>(a.bytes(), off, n, x);
}

// ---- Freezing, thawing and cloning ------------------------------------------------------------

template <Prim T> PrimArray<T> unsafeFreezePrimArray(const MutablePrimArray<T>& a) {
  return PrimArray<T>(bytearray::unsafeFreezeByteArray(a.byteArray()));
}
template <Prim T> MutablePrimArray<T> unsafeThawPrimArray(const PrimArray<T>& a) {
  return MutablePrimArray<T>(bytearray::unsafeThawByteArray(a.byteArray()));
}
namespace detail {
template <Prim T> MutablePrimArray<T> copyRange(const char* op, const unsigned char* from, std::int64_t count,
                                                std::int64_t off, std::int64_t n) {
  checkRange(op, count, off, n);
  auto m = fresh<T>(op, n);
  std::int64_t w = PrimInstance<T>::sizeOfType;
  if (n > 0) lmprimitive_memcpy(m.bytes(), 0, from, off * w, static_cast<std::size_t>(n * w));
  return m;
}
}  // namespace detail
template <Prim T> PrimArray<T> freezePrimArray(const MutablePrimArray<T>& a, std::int64_t off, std::int64_t n) {
  return unsafeFreezePrimArray(detail::copyRange<T>("freezePrimArray", a.bytes(), a.size(), off, n));
}
template <Prim T> MutablePrimArray<T> thawPrimArray(const PrimArray<T>& a, std::int64_t off, std::int64_t n) {
  return detail::copyRange<T>("thawPrimArray", a.bytes(), a.size(), off, n);
}
template <Prim T>
MutablePrimArray<T> cloneMutablePrimArray(const MutablePrimArray<T>& a, std::int64_t off, std::int64_t n) {
  return detail::copyRange<T>("cloneMutablePrimArray", a.bytes(), a.size(), off, n);
}
// The n elements from element off, in a new array (one block copy).
template <Prim T> PrimArray<T> clonePrimArray(const PrimArray<T>& a, std::int64_t off, std::int64_t n) {
  return unsafeFreezePrimArray(detail::copyRange<T>("clonePrimArray", a.bytes(), a.size(), off, n));
}
// Runs the builder and freezes the array it returns without copying.
template <class F> auto runPrimArray(F&& build) { return unsafeFreezePrimArray(std::forward<F>(build)()); }

// ---- Copies (destination first; element offsets and counts) -----------------------------------

namespace detail {
template <Prim T> void copyElems(const char* op, unsigned char* dst, std::int64_t dstCount, std::int64_t dstOff,
                                 const unsigned char* src, std::int64_t srcCount, std::int64_t srcOff, std::int64_t n) {
  checkRange(op, dstCount, dstOff, n);
  checkRange(op, srcCount, srcOff, n);
  std::int64_t w = PrimInstance<T>::sizeOfType;
  if (n > 0) lmprimitive_memmove(dst, dstOff * w, src, srcOff * w, static_cast<std::size_t>(n * w));
}
}  // namespace detail
// Overlapping ranges of one storage come out right (the bytes are moved).
template <Prim T>
void copyMutablePrimArray(const MutablePrimArray<T>& dst, std::int64_t dstOff, const MutablePrimArray<T>& src,
                          std::int64_t srcOff, std::int64_t n) {
  detail::copyElems<T>("copyMutablePrimArray", dst.bytes(), dst.size(), dstOff, src.bytes(), src.size(), srcOff, n);
}
template <Prim T>
void copyPrimArray(const MutablePrimArray<T>& dst, std::int64_t dstOff, const PrimArray<T>& src, std::int64_t srcOff,
                   std::int64_t n) {
  detail::copyElems<T>("copyPrimArray", dst.bytes(), dst.size(), dstOff, src.bytes(), src.size(), srcOff, n);
}
// To and from raw addresses: the array range is checked, the n elements at the address are
// the caller's.
template <Prim T> void copyPrimArrayToPtr(Ptr<T> dst, const PrimArray<T>& src, std::int64_t off, std::int64_t n) {
  detail::checkRange("copyPrimArrayToPtr", src.size(), off, n);
  std::int64_t w = PrimInstance<T>::sizeOfType;
  if (n > 0) lmprimitive_memmove(dst.ptr, 0, src.bytes(), off * w, static_cast<std::size_t>(n * w));
}
template <Prim T>
void copyMutablePrimArrayToPtr(Ptr<T> dst, const MutablePrimArray<T>& src, std::int64_t off, std::int64_t n) {
  detail::checkRange("copyMutablePrimArrayToPtr", src.size(), off, n);
  std::int64_t w = PrimInstance<T>::sizeOfType;
  if (n > 0) lmprimitive_memmove(dst.ptr, 0, src.bytes(), off * w, static_cast<std::size_t>(n * w));
}
template <Prim T>
void copyPtrToMutablePrimArray(const MutablePrimArray<T>& dst, std::int64_t off, Ptr<T> src, std::int64_t n) {
  detail::checkRange("copyPtrToMutablePrimArray", dst.size(), off, n);
  std::int64_t w = PrimInstance<T>::sizeOfType;
  if (n > 0) lmprimitive_memmove(dst.bytes(), off * w, src.ptr, 0, static_cast<std::size_t>(n * w));
}

// ---- Conversions, lists and generators --------------------------------------------------------

template <Prim T> ByteArray primArrayToByteArray(const PrimArray<T>& a) { return a.byteArray(); }
template <Prim T> PrimArray<T> byteArrayToPrimArray(const ByteArray& a) { return PrimArray<T>(a); }

namespace detail {
template <class T, class R> using ElemOr = std::conditional_t<std::is_void_v<T>, std::ranges::range_value_t<R>, T>;
}
// primArrayFromListN n xs: the n elements of xs; fails with "...PrimArray.fromListN: list
// length less than specified size" or "...: list length greater than specified size". The
// element type is the list's unless given.
template <class T = void, std::ranges::input_range R>
  requires Prim<detail::ElemOr<T, R>>
PrimArray<detail::ElemOr<T, R>> primArrayFromListN(std::int64_t n, R&& xs) {
  using E = detail::ElemOr<T, R>;
  auto m = detail::fresh<E>("fromListN", n);
  std::int64_t i = 0;
  for (auto&& x : xs) {
    if (i >= n) detail::listTooLong();
    PrimInstance<E>::write(m.bytes(), i++, static_cast<E>(x));
  }
  if (i < n) detail::listTooShort();
  return unsafeFreezePrimArray(m);
}
template <Prim T> PrimArray<T> primArrayFromListN(std::int64_t n, std::initializer_list<T> xs) {
  return primArrayFromListN<T, std::initializer_list<T>>(n, std::move(xs));
}
template <class T = void, std::ranges::input_range R>
  requires Prim<detail::ElemOr<T, R>>
PrimArray<detail::ElemOr<T, R>> primArrayFromList(R&& xs) {
  using E = detail::ElemOr<T, R>;
  if constexpr (std::ranges::sized_range<R>) {
    return primArrayFromListN<E>(static_cast<std::int64_t>(std::ranges::size(xs)), std::forward<R>(xs));
  } else {
    std::vector<E> v;
    for (auto&& x : xs) v.push_back(static_cast<E>(x));
    return primArrayFromListN<E>(static_cast<std::int64_t>(v.size()), v);
  }
}
template <Prim T> PrimArray<T> primArrayFromList(std::initializer_list<T> xs) {
  return primArrayFromListN<T>(static_cast<std::int64_t>(xs.size()), xs);
}
template <Prim T> std::vector<T> primArrayToList(const PrimArray<T>& a) {
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(a.size()));
  for (std::int64_t i = 0; i < a.size(); ++i) out.push_back(a.unsafeIndex(i));
  return out;
}

// Right fold: f(e0, f(e1, ... f(e_{n-1}, z))), computed from the last element down.
template <Prim T, class F, class B> B foldrPrimArray(F&& f, B z, const PrimArray<T>& arr) {
  const PrimArray<T> a = arr;  // held while the caller's code runs
  for (std::int64_t i = a.size(); i-- > 0;) z = f(a.unsafeIndex(i), std::move(z));
  return z;
}

namespace detail {
template <class T, class F, class... Args>
using GenElem = std::conditional_t<std::is_void_v<T>, std::decay_t<std::invoke_result_t<F&, Args...>>, T>;
}
// generatePrimArray n f: element i is f(i), computed and stored from 0 up.
template <class T = void, class F>
  requires Prim<detail::GenElem<T, F, std::int64_t>>
PrimArray<detail::GenElem<T, F, std::int64_t>> generatePrimArray(std::int64_t n, F&& f) {
  using E = detail::GenElem<T, F, std::int64_t>;
  auto m = detail::fresh<E>("generatePrimArray", n);
  for (std::int64_t i = 0; i < n; ++i) PrimInstance<E>::write(m.bytes(), i, static_cast<E>(f(i)));
  return unsafeFreezePrimArray(m);
}
// replicatePrimArray n x: n copies of x, one fill.
template <Prim T> PrimArray<T> replicatePrimArray(std::int64_t n, T x) {
  auto m = detail::fresh<T>("replicatePrimArray", n);
  types::setOffAddr<T>(m.bytes(), 0, n, x);
  return unsafeFreezePrimArray(m);
}
// The effectful forms: f(i) (or act()) is called for each index in order, its result stored.
template <class T = void, class F>
  requires Prim<detail::GenElem<T, F, std::int64_t>>
PrimArray<detail::GenElem<T, F, std::int64_t>> generatePrimArrayP(std::int64_t n, F&& f) {
  using E = detail::GenElem<T, F, std::int64_t>;
  auto m = detail::fresh<E>("generatePrimArrayP", n);
  for (std::int64_t i = 0; i < n; ++i) PrimInstance<E>::write(m.bytes(), i, static_cast<E>(f(i)));
  return unsafeFreezePrimArray(m);
}
template <class T = void, class F>
  requires Prim<detail::GenElem<T, F>>
PrimArray<detail::GenElem<T, F>> replicatePrimArrayP(std::int64_t n, F&& act) {
  using E = detail::GenElem<T, F>;
  auto m = detail::fresh<E>("replicatePrimArrayP", n);
  for (std::int64_t i = 0; i < n; ++i) PrimInstance<E>::write(m.bytes(), i, static_cast<E>(act()));
  return unsafeFreezePrimArray(m);
}

// ---- Folds and result-discarding traversals ---------------------------------------------------

// foldrPrimArray': the accumulator after element 0, computed from the last element down.
template <Prim T, class F, class B> B foldrPrimArray_(F&& f, B z, const PrimArray<T>& arr) {
  const PrimArray<T> a = arr;  // held while the caller's code runs
  for (std::int64_t i = a.size(); i-- > 0;) z = f(a.unsafeIndex(i), std::move(z));
  return z;
}
// foldlPrimArray / foldlPrimArray': f(... f(f(z, e0), e1) ..., e_{n-1}) from element 0 up.
template <Prim T, class F, class B> B foldlPrimArray_(F&& f, B z, const PrimArray<T>& arr) {
  const PrimArray<T> a = arr;  // held while the caller's code runs
  const unsigned char* p = a.bytes();
  const std::int64_t n = a.size();
  for (std::int64_t i = 0; i < n; ++i) z = f(std::move(z), PrimInstance<T>::index(p, i));
  return z;
}
template <Prim T, class F, class B> B foldlPrimArray(F&& f, B z, const PrimArray<T>& a) {
  return foldlPrimArray_(std::forward<F>(f), std::move(z), a);
}
// foldlPrimArrayM': f(acc, e) is an action of a platform monad, bound from element 0 up; the
// result is the action yielding the last accumulator (pure z for an empty array).
template <Prim T, class F, class B> auto foldlPrimArrayM_(F&& f, B z, const PrimArray<T>& arr) {
  const PrimArray<T> a = arr;  // held while the caller's code runs
  using M = std::decay_t<std::invoke_result_t<F&, const B&, T>>;
  using G = platform::Brand1<M>;
  M acc = platform::pure<G>(std::move(z));
  for (std::int64_t i = 0; i < a.size(); ++i) {
    T x = a.unsafeIndex(i);
    acc = platform::bind(std::move(acc), [&f, x](const B& b) -> M { return f(b, x); });
  }
  return acc;
}
// The effects of f on every element from index 0 up, results dropped, in the applicative of
// f's result (pure unit for no elements).
template <Prim T, class F> auto traversePrimArray_(F&& f, const PrimArray<T>& a) {
  return platform::traverse_(std::forward<F>(f), primArrayToList(a));
}
template <Prim T, class F> auto itraversePrimArray_(F&& f, const PrimArray<T>& arr) {
  const PrimArray<T> a = arr;  // held while the caller's code runs
  std::vector<std::int64_t> idx(static_cast<std::size_t>(a.size()));
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::int64_t>(i);
  return platform::traverse_([&f, &a](std::int64_t i) { return f(i, a.unsafeIndex(i)); }, idx);
}

// ---- Pure and effectful builders --------------------------------------------------------------

namespace detail {
template <class T, class B, class F> PrimArray<B> mapImpl(const char* op, F& f, const PrimArray<T>& arr) {
  const PrimArray<T> a = arr;  // held while the caller's code runs
  const std::int64_t n = a.size();
  auto m = fresh<B>(op, n);
  for (std::int64_t i = 0; i < n; ++i) PrimInstance<B>::write(m.bytes(), i, static_cast<B>(f(i, a.unsafeIndex(i))));
  return unsafeFreezePrimArray(m);
}
// Keeps what pick(i, x) returns a value for; allocates the source count and shrinks once.
template <class T, class B, class F> PrimArray<B> pickImpl(const char* op, F& pick, const PrimArray<T>& arr) {
  const PrimArray<T> a = arr;  // held while the caller's code runs
  const std::int64_t n = a.size();
  auto m = fresh<B>(op, n);
  std::int64_t d = 0;
  for (std::int64_t s = 0; s < n; ++s) {
    std::optional<B> y = pick(a.unsafeIndex(s));
    if (y) PrimInstance<B>::write(m.bytes(), d++, *y);
  }
  shrinkMutablePrimArray(m, d);
  return unsafeFreezePrimArray(m);
}
template <class F, class T> using MapElem = std::decay_t<std::invoke_result_t<F&, T>>;
template <class F, class T> using IMapElem = std::decay_t<std::invoke_result_t<F&, std::int64_t, T>>;
template <class F, class T> using MaybeElem = typename std::decay_t<std::invoke_result_t<F&, T>>::value_type;
}  // namespace detail

template <Prim T, class F, class B = detail::MapElem<F, T>>
  requires Prim<B>
PrimArray<B> mapPrimArray(F&& f, const PrimArray<T>& a) {
  auto g = [&f](std::int64_t, const T& x) { return f(x); };
  return detail::mapImpl<T, B>("mapPrimArray", g, a);
}
template <Prim T, class F, class B = detail::IMapElem<F, T>>
  requires Prim<B>
PrimArray<B> imapPrimArray(F&& f, const PrimArray<T>& a) {
  return detail::mapImpl<T, B>("imapPrimArray", f, a);
}
template <Prim T, class P> PrimArray<T> filterPrimArray(P&& p, const PrimArray<T>& a) {
  auto pick = [&p](const T& x) { return p(x) ? std::optional<T>(x) : std::nullopt; };
  return detail::pickImpl<T, T>("filterPrimArray", pick, a);
}
// f returns std::optional<B>; the present values are kept.
template <Prim T, class F, class B = detail::MaybeElem<F, T>>
  requires Prim<B>
PrimArray<B> mapMaybePrimArray(F&& f, const PrimArray<T>& a) {
  auto pick = [&f](const T& x) -> std::optional<B> { return f(x); };
  return detail::pickImpl<T, B>("mapMaybePrimArray", pick, a);
}
template <Prim T, class F, class B = detail::MapElem<F, T>>
  requires Prim<B>
PrimArray<B> traversePrimArrayP(F&& f, const PrimArray<T>& a) {
  auto g = [&f](std::int64_t, const T& x) { return f(x); };
  return detail::mapImpl<T, B>("traversePrimArrayP", g, a);
}
template <Prim T, class F, class B = detail::IMapElem<F, T>>
  requires Prim<B>
PrimArray<B> itraversePrimArrayP(F&& f, const PrimArray<T>& a) {
  return detail::mapImpl<T, B>("itraversePrimArrayP", f, a);
}
template <Prim T, class P> PrimArray<T> filterPrimArrayP(P&& p, const PrimArray<T>& a) {
  auto pick = [&p](const T& x) { return p(x) ? std::optional<T>(x) : std::nullopt; };
  return detail::pickImpl<T, T>("filterPrimArrayP", pick, a);
}
template <Prim T, class F, class B = detail::MaybeElem<F, T>>
  requires Prim<B>
PrimArray<B> mapMaybePrimArrayP(F&& f, const PrimArray<T>& a) {
  auto pick = [&f](const T& x) -> std::optional<B> { return f(x); };
  return detail::pickImpl<T, B>("mapMaybePrimArrayP", pick, a);
}

// ---- Builders in an applicative ---------------------------------------------------------------

namespace detail {
template <class B, class V> PrimArray<B> fromValues(const char* op, const V& v) {
  if (v.empty()) return emptyPrimArray<B>();
  auto m = fresh<B>(op, static_cast<std::int64_t>(v.size()));
  std::int64_t i = 0;
  for (const auto& x : v) PrimInstance<B>::write(m.bytes(), i++, static_cast<B>(x));
  return unsafeFreezePrimArray(m);
}
inline std::vector<std::int64_t> indices(const char* op, std::int64_t n) {
  if (n < 0) die(op, "negative size");
  std::vector<std::int64_t> idx(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::int64_t>(i);
  return idx;
}
// The actions g(x) over xs from the first up, in g's applicative; each result that the
// applicative produces becomes its own array through `build`.
template <class B, class G, class Xs, class Build> auto collect(G&& g, const Xs& xs, Build build) {
  using FA = std::decay_t<std::invoke_result_t<G&, const typename Xs::value_type&>>;
  using Br = platform::Brand1<FA>;
  using Out = decltype(build(std::declval<const std::vector<platform::ElementType<FA>>&>()));
  if (xs.empty()) return platform::Apply<Br, Out>(platform::pure<Br>(Out(emptyPrimArray<B>())));
  return platform::Apply<Br, Out>(platform::fmap(build, platform::traverse(g, xs)));
}
}  // namespace detail

// traversePrimArray f a: the array of f's results in f's applicative, the actions run from
// index 0 up; pure emptyPrimArray without calling f when a is empty.
template <Prim T, class F, class B = platform::ElementType<std::decay_t<std::invoke_result_t<F&, T>>>>
  requires Prim<B>
auto traversePrimArray(F&& f, const PrimArray<T>& a) {
  return detail::collect<B>([&f](const T& x) { return f(x); }, primArrayToList(a),
                            [](const auto& v) { return detail::fromValues<B>("traversePrimArray", v); });
}
template <Prim T, class F,
          class B = platform::ElementType<std::decay_t<std::invoke_result_t<F&, std::int64_t, T>>>>
  requires Prim<B>
auto itraversePrimArray(F&& f, const PrimArray<T>& arr) {
  const PrimArray<T> a = arr;  // held while the caller's code runs
  return detail::collect<B>([&f, &a](std::int64_t i) { return f(i, a.unsafeIndex(i)); },
                            detail::indices("itraversePrimArray", a.size()),
                            [](const auto& v) { return detail::fromValues<B>("itraversePrimArray", v); });
}
template <Prim T, class P> auto filterPrimArrayA(P&& p, const PrimArray<T>& a) {
  std::vector<T> xs = primArrayToList(a);
  return detail::collect<T>([&p](const T& x) { return p(x); }, xs, [xs](const auto& keep) {
    std::vector<T> kept;
    for (std::size_t i = 0; i < xs.size(); ++i)
      if (keep[i]) kept.push_back(xs[i]);
    return detail::fromValues<T>("filterPrimArrayA", kept);
  });
}
template <Prim T, class F,
          class B = typename platform::ElementType<std::decay_t<std::invoke_result_t<F&, T>>>::value_type>
  requires Prim<B>
auto mapMaybePrimArrayA(F&& f, const PrimArray<T>& a) {
  return detail::collect<B>([&f](const T& x) { return f(x); }, primArrayToList(a), [](const auto& ys) {
    std::vector<B> kept;
    for (const auto& y : ys)
      if (y) kept.push_back(*y);
    return detail::fromValues<B>("mapMaybePrimArrayA", kept);
  });
}
// generatePrimArrayA n f: the array of the results of f(0) .. f(n - 1), run in that order.
template <class F, class B = platform::ElementType<std::decay_t<std::invoke_result_t<F&, std::int64_t>>>>
  requires Prim<B>
auto generatePrimArrayA(std::int64_t n, F&& f) {
  return detail::collect<B>([&f](std::int64_t i) { return f(i); }, detail::indices("generatePrimArrayA", n),
                            [](const auto& v) { return detail::fromValues<B>("generatePrimArrayA", v); });
}
template <class FA, class B = platform::ElementType<std::decay_t<FA>>>
  requires Prim<B>
auto replicatePrimArrayA(std::int64_t n, const FA& act) {
  return detail::collect<B>([&act](std::int64_t) { return act; }, detail::indices("replicatePrimArrayA", n),
                            [](const auto& v) { return detail::fromValues<B>("replicatePrimArrayA", v); });
}

// ---- Order and concatenation ------------------------------------------------------------------

namespace detail {
template <class T> platform::Ordering compareElem(const T& x, const T& y) {
  if constexpr (requires { { compare(x, y) } -> std::same_as<platform::Ordering>; }) return compare(x, y);
  else return x < y ? platform::Ordering::LT : (x == y ? platform::Ordering::EQ : platform::Ordering::GT);
}
}  // namespace detail
// Element by element from index 0; when the shorter runs out, the smaller byte count is less.
// One storage compares EQ without reading.
template <Prim T> platform::Ordering compare(const PrimArray<T>& a, const PrimArray<T>& b) {
  if (a.byteArray().storage() == b.byteArray().storage()) return platform::Ordering::EQ;
  std::int64_t n = std::min(a.byteArray().size(), b.byteArray().size()) / PrimInstance<T>::sizeOfType;
  for (std::int64_t i = 0; i < n; ++i) {
    platform::Ordering o = detail::compareElem(a.unsafeIndex(i), b.unsafeIndex(i));
    if (o != platform::Ordering::EQ) return o;
  }
  std::int64_t x = a.byteArray().size(), y = b.byteArray().size();
  return x < y ? platform::Ordering::LT : (x > y ? platform::Ordering::GT : platform::Ordering::EQ);
}
template <Prim T> bool operator<=(const PrimArray<T>& a, const PrimArray<T>& b) {
  if (a.byteArray().storage() == b.byteArray().storage()) return true;
  std::int64_t n = std::min(a.byteArray().size(), b.byteArray().size()) / PrimInstance<T>::sizeOfType;
  for (std::int64_t i = 0; i < n; ++i) {
    platform::Ordering o = detail::compareElem(a.unsafeIndex(i), b.unsafeIndex(i));
    if (o == platform::Ordering::LT) return true;
    if (o == platform::Ordering::GT) return false;
  }
  return a.byteArray().size() <= b.byteArray().size();
}
template <Prim T> bool operator<(const PrimArray<T>& a, const PrimArray<T>& b) { return !(b <= a); }
template <Prim T> bool operator>(const PrimArray<T>& a, const PrimArray<T>& b) { return !(a <= b); }
template <Prim T> bool operator>=(const PrimArray<T>& a, const PrimArray<T>& b) { return b <= a; }

// The bytes of a then b in a new array (a new one even when a side is empty).
template <Prim T> PrimArray<T> appendPrimArrays(const PrimArray<T>& a, const PrimArray<T>& b) {
  return PrimArray<T>(bytearray::appendByteArrays(a.byteArray(), b.byteArray()));
}

// An array with a text form writes it to a stream (`std::cout << array`).
using platform::operator<<;

}  // namespace data::primitive::primarray

namespace platform {

// Text form: the element list's form at every precedence ("[1,2,3]"; a character array as
// a quoted string).
template <class T> struct ShowInstance<data::primitive::primarray::PrimArray<T>> {
  static void showsPrec(int, const data::primitive::primarray::PrimArray<T>& a, std::string& out) {
    platform::showList(data::primitive::primarray::primArrayToList(a), out);
  }
};
template <class T> struct IsListInstance<data::primitive::primarray::PrimArray<T>> {
  using Item = T;
  static data::primitive::primarray::PrimArray<T> fromList(std::vector<T> xs) {
    return data::primitive::primarray::primArrayFromList<T>(xs);
  }
  static data::primitive::primarray::PrimArray<T> fromListN(std::int64_t n, std::vector<T> xs) {
    return data::primitive::primarray::primArrayFromListN<T>(n, xs);
  }
  static std::vector<T> toList(const data::primitive::primarray::PrimArray<T>& a) {
    return data::primitive::primarray::primArrayToList(a);
  }
};
template <class T> struct SemigroupInstance<data::primitive::primarray::PrimArray<T>> {
  using A = data::primitive::primarray::PrimArray<T>;
  static A sappend(const A& a, const A& b) { return data::primitive::primarray::appendPrimArrays(a, b); }
  static A sconcat(const NonEmpty<A>& xs) {
    std::vector<data::primitive::bytearray::ByteArray> all{xs.head.byteArray()};
    for (const A& x : xs.tail) all.push_back(x.byteArray());
    return A(data::primitive::bytearray::concatByteArrays(all));
  }
  template <std::integral N> static A stimes(N n, const A& x) {
    return A(data::primitive::bytearray::replicateByteArray(static_cast<std::int64_t>(n), x.byteArray()));
  }
};
template <class T> struct MonoidInstance<data::primitive::primarray::PrimArray<T>> {
  using A = data::primitive::primarray::PrimArray<T>;
  static A mempty() { return data::primitive::primarray::emptyPrimArray<T>(); }
  template <class R> static A mconcat(R&& xs) {
    std::vector<data::primitive::bytearray::ByteArray> all;
    for (const A& x : xs) all.push_back(x.byteArray());
    return A(data::primitive::bytearray::concatByteArrays(all));
  }
};
template <class T> struct NFDataInstance<data::primitive::primarray::PrimArray<T>> {
  static void rnf(const data::primitive::primarray::PrimArray<T>&) noexcept {}
};
template <class T> struct NFDataInstance<data::primitive::primarray::MutablePrimArray<T>> {
  static void rnf(const data::primitive::primarray::MutablePrimArray<T>&) noexcept {}
};

}  // namespace platform
