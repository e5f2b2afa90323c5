#pragma once
// Mutable reference cells shared by every copy of their handle.
//
//   Ref<T>        a plain cell: read and write, for one thread at a time (the caller
//                 serialises uses that could overlap).
//   AtomicRef<T>  a cell for any number of threads: plain reads and writes that are never torn,
//                 and `modify`, one atomic read-modify-write that runs a step function on the
//                 current content and installs the content it returns. The steps of concurrent
//                 modifies are serialised: each starts from the content the one before it
//                 installed. A step that throws leaves the content as it was.
//
// Both are cheap handles over shared storage: copies denote one cell. The cell is a counted
// node (Platform/SharedNode.hpp) whose last drop queues instead of recursing, so cells that
// hold cells nested to any depth (a list linked through references) drop in constant stack.
#include "Platform/Cxx20.hpp"

#include <mutex>
#include <utility>

#include "Platform/SharedNode.hpp"

namespace platform {

template <class T>
class Ref {
 public:
  explicit Ref(T value) : cell_(new Cell(std::move(value))) {}
  T read() const { return cell_->value; }
  void write(T value) const { cell_->value = std::move(value); }
  bool sameCell(const Ref& o) const noexcept { return cell_.get() == o.cell_.get(); }

 private:
  struct Cell final : SharedNode {
    explicit Cell(T v) : SharedNode(&destroy), value(std::move(v)) {}
    static void destroy(SharedNode* n) noexcept { delete static_cast<Cell*>(n); }
    mutable T value;
  };
  NodeRef<Cell> cell_;
};

template <class T>
class AtomicRef {
 public:
  explicit AtomicRef(T value) : cell_(new Cell(std::move(value))) {}

  T read() const {
    std::lock_guard<std::mutex> lock(cell_->mutex);
    return cell_->value;
  }
  void write(T value) const {
    std::lock_guard<std::mutex> lock(cell_->mutex);
    cell_->value = std::move(value);
  }
  // step(const T&) returns a pair (result, next content); the pair's second part is
  // installed and its first part returned, all under the cell's lock.
  template <class F>
  auto modify(F&& step) const {
    std::lock_guard<std::mutex> lock(cell_->mutex);
    auto [result, next] = std::forward<F>(step)(std::as_const(cell_->value));
    cell_->value = std::move(next);
    return std::move(result);
  }
  bool sameCell(const AtomicRef& o) const noexcept { return cell_.get() == o.cell_.get(); }

 private:
  struct Cell final : SharedNode {
    explicit Cell(T v) : SharedNode(&destroy), value(std::move(v)) {}
    static void destroy(SharedNode* n) noexcept { delete static_cast<Cell*>(n); }
    mutable std::mutex mutex;
    mutable T value;
  };
  NodeRef<Cell> cell_;
};

}  // namespace platform
