// Data.Primitive.MutVar: a mutable cell of any value. Reads and writes take the cell's lock so
// that values of any type are copied whole; the atomic modifications hold it across f.
#pragma once

#include "Platform/Cxx20.hpp"

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "Platform/SharedNode.hpp"

namespace data::primitive::mutvar {

template <class T> class MutVar {
 public:
  explicit MutVar(T x) : c_(new Cell(std::move(x))) {}
  // Identity of the cell, not its content.
  friend bool operator==(const MutVar& a, const MutVar& b) noexcept { return a.c_.get() == b.c_.get(); }

  T read() const {
    std::lock_guard<std::mutex> g(c_->m);
    return c_->value;
  }
  void write(T x) const {
    std::lock_guard<std::mutex> g(c_->m);
    c_->value = std::move(x);
  }
  // f(content) -> pair(new content, result), applied under the lock.
  template <class F> auto atomicModify(F&& f) const {
    std::lock_guard<std::mutex> g(c_->m);
    auto r = std::forward<F>(f)(static_cast<const T&>(c_->value));
    c_->value = std::move(r.first);
    return std::move(r.second);
  }

 private:
  // Counted through dropNode, so that cells holding cells nested to any depth (a list linked
  // through mutable variables) are dropped in constant stack.
  struct Cell final : platform::SharedNode {
    explicit Cell(T x) : SharedNode(&destroy), value(std::move(x)) {}
    static void destroy(platform::SharedNode* n) noexcept { delete static_cast<Cell*>(n); }
    mutable std::mutex m;
    mutable T value;
  };
  platform::NodeRef<Cell> c_;
};

template <class T> MutVar<T> newMutVar(T x) { return MutVar<T>(std::move(x)); }
template <class T> T readMutVar(const MutVar<T>& v) { return v.read(); }
template <class T> void writeMutVar(const MutVar<T>& v, T x) { v.write(std::move(x)); }
// atomicModifyMutVar and atomicModifyMutVar': values are computed when made, so both apply f
// once under the lock and return the pair's second component.
template <class T, class F> auto atomicModifyMutVar(const MutVar<T>& v, F&& f) { return v.atomicModify(std::forward<F>(f)); }
template <class T, class F> auto atomicModifyMutVar_(const MutVar<T>& v, F&& f) {
  return v.atomicModify(std::forward<F>(f));
}
// modifyMutVar / modifyMutVar': a read and a separate write; not atomic. If f throws, the
// content is unchanged.
template <class T, class F> void modifyMutVar(const MutVar<T>& v, F&& f) { v.write(static_cast<T>(std::forward<F>(f)(v.read()))); }
template <class T, class F> void modifyMutVar_(const MutVar<T>& v, F&& f) { v.write(static_cast<T>(std::forward<F>(f)(v.read()))); }

}  // namespace data::primitive::mutvar
