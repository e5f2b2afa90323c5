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
// Both are cheap handles over shared storage: copies denote one cell.
#include "Platform/Cxx20.hpp"

#include <memory>
#include <mutex>
#include <utility>

namespace platform {

template <class T>
class Ref {
 public:
  explicit Ref(T value) : cell_(std::make_shared<T>(std::move(value))) {}
  T read() const { return *cell_; }
  void write(T value) const { *cell_ = std::move(value); }
  bool sameCell(const Ref& o) const noexcept { return cell_ == o.cell_; }

 private:
  std::shared_ptr<T> cell_;
};

template <class T>
class AtomicRef {
 public:
  explicit AtomicRef(T value) : cell_(std::make_shared<Cell>(std::move(value))) {}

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
  bool sameCell(const AtomicRef& o) const noexcept { return cell_ == o.cell_; }

 private:
  struct Cell {
    explicit Cell(T v) : value(std::move(v)) {}
    std::mutex mutex;
    T value;
  };
  std::shared_ptr<Cell> cell_;
};

}  // namespace platform
