// Data.Primitive.Ptr: typed raw pointers; counts and indices are in elements. Nothing is
// checked: the caller owns every byte addressed. Negative counts copy, move and fill nothing.
#pragma once

#include <cstdint>
#include <cstring>

#include "Data/Primitive/Types.hpp"

namespace data::primitive::ptr {

using types::Prim;
using types::PrimInstance;
using types::Ptr;

// Address arithmetic wraps on the machine word, as the addresses themselves do.
template <Prim T> Ptr<T> advancePtr(Ptr<T> p, std::int64_t n) noexcept {
  auto a = reinterpret_cast<std::uintptr_t>(p.ptr) +
           static_cast<std::uintptr_t>(n) * static_cast<std::uintptr_t>(PrimInstance<T>::sizeOfType);
  return Ptr<T>{reinterpret_cast<T*>(a)};
}
template <Prim T> std::int64_t subtractPtr(Ptr<T> p, Ptr<T> q) noexcept {
  auto d = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(p.ptr) - reinterpret_cast<std::uintptr_t>(q.ptr));
  return d / PrimInstance<T>::sizeOfType;
}
template <Prim T> T indexOffPtr(Ptr<T> p, std::int64_t i) { return types::indexOffAddr<T>(p.ptr, i); }
template <Prim T> T readOffPtr(Ptr<T> p, std::int64_t i) { return types::readOffAddr<T>(p.ptr, i); }
template <Prim T> void writeOffPtr(Ptr<T> p, std::int64_t i, T x) { types::writeOffAddr<T>(p.ptr, i, x); }
template <Prim T> void copyPtr(Ptr<T> dst, Ptr<T> src, std::int64_t n) {
  if (n > 0) std::memcpy(dst.ptr, src.ptr, static_cast<std::size_t>(n) * sizeof(T));
}
template <Prim T> void movePtr(Ptr<T> dst, Ptr<T> src, std::int64_t n) {
  if (n > 0) std::memmove(dst.ptr, src.ptr, static_cast<std::size_t>(n) * sizeof(T));
}
template <Prim T> void setPtr(Ptr<T> p, std::int64_t n, T x) { types::setOffAddr<T>(p.ptr, 0, n, x); }

}  // namespace data::primitive::ptr
