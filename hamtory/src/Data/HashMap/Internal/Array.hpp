#pragma once
// The array layer under the hash trie: an immutable `Array` and its mutable twin `MArray`,
// both thin handles over platform::SmallArray / platform::SmallMutableArray.
//
// Every operation that returns a new Array allocates fresh storage, fills it and freezes it.
// The in-place operations (`unsafeThaw`, `unsafeUpdateM`) write into storage that an Array
// already wraps; the trie only uses them on arrays whose reference count is one, so nobody
// else can observe the write.
//
// Indices are the caller's responsibility, as in the rest of the trie: the trie's invariants
// guarantee every position it computes. Debug builds assert them.
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Error.hpp"
#include "Platform/SmallArray.hpp"

namespace data::hashmap::internal::array {

// Raises "Data.HashMap.Internal.Array: Undefined element": the failure of reading a slot of a
// fresh array that was never written.
[[noreturn]] void undefinedElem();

template <class E> class MArray;

template <class E>
class Array {
 public:
  using value_type = E;
  Array() noexcept = default;
  explicit Array(platform::SmallArray<E> a) noexcept : unArray_(std::move(a)) {}

  const platform::SmallArray<E>& unArray() const noexcept { return unArray_; }
  platform::SmallArray<E>& unArray() noexcept { return unArray_; }

  std::int64_t length() const noexcept { return static_cast<std::int64_t>(unArray_.size()); }
  const E& operator[](std::int64_t i) const noexcept {
    assert(i >= 0 && i < length());
    return unArray_[static_cast<std::size_t>(i)];
  }
  const E* begin() const noexcept { return unArray_.begin(); }
  const E* end() const noexcept { return unArray_.end(); }
  bool unique() const noexcept { return unArray_.unique(); }
  const void* identity() const noexcept { return unArray_.identity(); }

 private:
  platform::SmallArray<E> unArray_;
};

// A mutable array being filled. Slots of a fresh array (`new_`) are constructed front to back;
// reading a slot that was never written raises the undefined-element failure.
template <class E>
class MArray {
 public:
  MArray() noexcept = default;
  explicit MArray(platform::SmallMutableArray<E> a) noexcept : unMArray_(std::move(a)) {}
  const platform::SmallMutableArray<E>& unMArray() const noexcept { return unMArray_; }
  platform::SmallMutableArray<E>& unMArray() noexcept { return unMArray_; }
  std::int64_t lengthM() const noexcept { return static_cast<std::int64_t>(unMArray_.size()); }

 private:
  platform::SmallMutableArray<E> unMArray_;
};

// ---- Construction and access ----------------------------------------------------------------

template <class E> std::int64_t length(const Array<E>& a) noexcept { return a.length(); }
template <class E> std::int64_t lengthM(const MArray<E>& a) noexcept { return a.lengthM(); }

// n slots, each a copy of x.
template <class E> MArray<E> new_(std::int64_t n, const E& x) {
  return MArray<E>(platform::SmallMutableArray<E>::filled(static_cast<std::size_t>(n), x));
}
// n slots, none written yet.
template <class E> MArray<E> new_(std::int64_t n) {
  return MArray<E>(platform::SmallMutableArray<E>::uninitialized(static_cast<std::size_t>(n)));
}

template <class E> const E& read(const MArray<E>& m, std::int64_t i) {
  const auto& a = m.unMArray();
  if (static_cast<std::size_t>(i) >= a.constructed() && static_cast<std::size_t>(i) < a.size()) undefinedElem();
  return a.read(static_cast<std::size_t>(i));
}
template <class E, class U> void write(const MArray<E>& m, std::int64_t i, U&& x) {
  m.unMArray().write(static_cast<std::size_t>(i), std::forward<U>(x));
}
template <class E> void shrink(MArray<E>& m, std::int64_t k) { m.unMArray().shrink(static_cast<std::size_t>(k)); }

// dst[o2, o2+k) := src[o1, o1+k).
template <class E>
void copy(const Array<E>& src, std::int64_t o1, const MArray<E>& dst, std::int64_t o2, std::int64_t k) {
  platform::copyInto(dst.unMArray(), static_cast<std::size_t>(o2), src.unArray(), static_cast<std::size_t>(o1),
                     static_cast<std::size_t>(k));
}
template <class E>
void copyM(const MArray<E>& src, std::int64_t o1, const MArray<E>& dst, std::int64_t o2, std::int64_t k) {
  platform::copyInto(dst.unMArray(), static_cast<std::size_t>(o2), src.unMArray(), static_cast<std::size_t>(o1),
                     static_cast<std::size_t>(k));
}
template <class E> MArray<E> cloneM(const MArray<E>& m, std::int64_t o, std::int64_t k) {
  return MArray<E>(platform::copy(m.unMArray(), static_cast<std::size_t>(o), static_cast<std::size_t>(k)));
}
template <class E> MArray<E> thaw(const Array<E>& a, std::int64_t o, std::int64_t k) {
  return MArray<E>(platform::thaw(a.unArray(), static_cast<std::size_t>(o), static_cast<std::size_t>(k)));
}
// Freezing and thawing without a copy: the handle moves from one view to the other.
template <class E> Array<E> unsafeFreeze(MArray<E>&& m) {
  return Array<E>(platform::unsafeFreeze(std::move(m.unMArray())));
}
template <class E> MArray<E> unsafeThaw(Array<E>&& a) {
  return MArray<E>(platform::unsafeThaw(std::move(a.unArray())));
}
// Runs a filling action on a fresh array and freezes the result.
template <class F> auto run(F&& action) { return unsafeFreeze(std::forward<F>(action)()); }

template <class E> const E& index(const Array<E>& a, std::int64_t i) noexcept { return a[i]; }
// The slot itself, never a copy.
template <class E> const E& indexU(const Array<E>& a, std::int64_t i) noexcept { return a[i]; }
template <class E> E indexM(const Array<E>& a, std::int64_t i) { return a[i]; }

// In place: writes x into slot i of `a` itself. Only for arrays nobody else holds.
template <class E, class U> void unsafeUpdateM(Array<E>& a, std::int64_t i, U&& x) {
  auto m = platform::unsafeThaw(std::move(a.unArray()));
  m.write(static_cast<std::size_t>(i), std::forward<U>(x));
  a.unArray() = platform::unsafeFreeze(std::move(m));
}

// ---- New arrays from old ones ---------------------------------------------------------------

template <class E> Array<E> singleton(E x) {
  auto m = platform::SmallMutableArray<E>::uninitialized(1);
  m.construct(std::move(x));
  return Array<E>(platform::unsafeFreeze(std::move(m)));
}
template <class E> Array<E> pair(E x, E y) {
  auto m = platform::SmallMutableArray<E>::uninitialized(2);
  m.construct(std::move(x));
  m.construct(std::move(y));
  return Array<E>(platform::unsafeFreeze(std::move(m)));
}

// Length n+1 with x at position i, the old elements around it.
template <class E> Array<E> insert(const Array<E>& a, std::int64_t i, E x) {
  const std::size_t n = a.unArray().size(), at = static_cast<std::size_t>(i);
  assert(at <= n);
  auto m = platform::SmallMutableArray<E>::uninitialized(n + 1);
  const E* s = a.unArray().data();
  for (std::size_t j = 0; j < at; ++j) m.construct(s[j]);
  m.construct(std::move(x));
  for (std::size_t j = at; j < n; ++j) m.construct(s[j]);
  return Array<E>(platform::unsafeFreeze(std::move(m)));
}
template <class E> Array<E> snoc(const Array<E>& a, E x) { return insert(a, a.length(), std::move(x)); }

// A copy with slot i replaced by x.
template <class E> Array<E> update(const Array<E>& a, std::int64_t i, E x) {
  const std::size_t n = a.unArray().size(), at = static_cast<std::size_t>(i);
  assert(at < n);
  auto m = platform::SmallMutableArray<E>::uninitialized(n);
  const E* s = a.unArray().data();
  for (std::size_t j = 0; j < at; ++j) m.construct(s[j]);
  m.construct(std::move(x));
  for (std::size_t j = at + 1; j < n; ++j) m.construct(s[j]);
  return Array<E>(platform::unsafeFreeze(std::move(m)));
}
// f applied to slot i, then `update` with its result (stored values are already evaluated).
template <class E, class F> Array<E> updateWith_(const Array<E>& a, std::int64_t i, F&& f) {
  return update(a, i, E(std::invoke(f, a[i])));
}

// Length n-1 without slot i.
template <class E> Array<E> delete_(const Array<E>& a, std::int64_t i) {
  const std::size_t n = a.unArray().size(), at = static_cast<std::size_t>(i);
  assert(at < n);
  auto m = platform::SmallMutableArray<E>::uninitialized(n - 1);
  const E* s = a.unArray().data();
  for (std::size_t j = 0; j < n; ++j)
    if (j != at) m.construct(s[j]);
  return Array<E>(platform::unsafeFreeze(std::move(m)));
}

// The first n elements of a range, in order (the caller gives exactly n).
template <class E, class R> Array<E> fromList(std::int64_t n, R&& xs) {
  auto m = platform::SmallMutableArray<E>::uninitialized(static_cast<std::size_t>(n));
  for (auto&& x : xs) {
    if (m.constructed() == m.size()) break;
    m.construct(std::forward<decltype(x)>(x));
  }
  if (!m.fullyConstructed()) undefinedElem();
  return Array<E>(platform::unsafeFreeze(std::move(m)));
}
template <class E, class R> Array<E> fromList_(std::int64_t n, R&& xs) { return fromList<E>(n, std::forward<R>(xs)); }

// f of every element, in index order.
template <class E, class F> auto map_(F&& f, const Array<E>& a) {
  using B = std::decay_t<std::invoke_result_t<F&, const E&>>;
  auto m = platform::SmallMutableArray<B>::uninitialized(a.unArray().size());
  for (const E& x : a) m.construct(std::invoke(f, x));
  return Array<B>(platform::unsafeFreeze(std::move(m)));
}
template <class E, class F> auto map(F&& f, const Array<E>& a) { return map_(std::forward<F>(f), a); }

// ---- Reading the whole array ----------------------------------------------------------------

template <class E> std::vector<E> toList(const Array<E>& a) { return std::vector<E>(a.begin(), a.end()); }

template <class E, class Acc, class F> Acc foldl_(F&& f, Acc z, const Array<E>& a) {
  for (const E& x : a) z = std::invoke(f, std::move(z), x);
  return z;
}
template <class E, class Acc, class F> Acc foldr_(F&& f, Acc z, const Array<E>& a) {
  for (std::int64_t i = a.length(); i > 0; --i) z = std::invoke(f, a[i - 1], std::move(z));
  return z;
}
template <class E, class Acc, class F> Acc foldl(F&& f, Acc z, const Array<E>& a) { return foldl_(f, std::move(z), a); }
template <class E, class Acc, class F> Acc foldr(F&& f, Acc z, const Array<E>& a) { return foldr_(f, std::move(z), a); }

template <class E, class P> bool all(P&& p, const Array<E>& a) {
  for (const E& x : a)
    if (!std::invoke(p, x)) return false;
  return true;
}
template <class E1, class E2, class R> bool sameArray1(R&& eq, const Array<E1>& a, const Array<E2>& b) {
  if (a.length() != b.length()) return false;
  for (std::int64_t i = 0; i < a.length(); ++i)
    if (!std::invoke(eq, a[i], b[i])) return false;
  return true;
}
template <class E> bool unsafeSameArray(const Array<E>& a, const Array<E>& b) noexcept {
  return a.identity() == b.identity();
}

}  // namespace data::hashmap::internal::array
