// Data.Primitive.MVar: a synchronising variable, empty or full, with blocking take and put.
#pragma once

#include "Platform/Cxx20.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Platform/SharedNode.hpp"

namespace data::primitive::mvar {

// A handle to one shared box: copies see the same value, equality compares box identity, and the
// methods are const because they change the box, not the handle.
template <class T> class MVar {
 public:
  MVar() : b_(new Box()) {}
  friend bool operator==(const MVar& a, const MVar& b) noexcept { return a.b_.get() == b.b_.get(); }

  T take() const {
    std::unique_lock<std::mutex> l(b_->m);
    // The condition is tested again under the lock after every wake, so a thread that loses the
    // value to another taker just goes on waiting.
    b_->changed.wait(l, [&] { return b_->value.has_value(); });
    T x = std::move(*b_->value);
    b_->value.reset();
    l.unlock();
    // Takers, readers and putters wait on the same condition variable, so all are woken. Waking
    // just one could pick a second taker, which would sleep again and leave a waiting putter
    // asleep.
    b_->changed.notify_all();
    return x;
  }
  T read() const {
    std::unique_lock<std::mutex> l(b_->m);
    b_->changed.wait(l, [&] { return b_->value.has_value(); });
    // The value is copied under the lock and stays in place, so nobody needs waking.
    return *b_->value;
  }
  void put(T x) const {
    std::unique_lock<std::mutex> l(b_->m);
    b_->changed.wait(l, [&] { return !b_->value.has_value(); });
    b_->value.emplace(std::move(x));
    l.unlock();
    b_->changed.notify_all();
  }
  std::optional<T> tryTake() const {
    std::unique_lock<std::mutex> l(b_->m);
    if (!b_->value) return std::nullopt;
    std::optional<T> x = std::move(b_->value);
    // A moved-from optional still counts as full. Without the reset, later puts would block and
    // later takes would get the moved-from value.
    b_->value.reset();
    l.unlock();
    b_->changed.notify_all();
    return x;
  }
  bool tryPut(T x) const {
    std::unique_lock<std::mutex> l(b_->m);
    // x was passed by value, so an argument moved in by the caller is lost when this returns
    // false.
    if (b_->value) return false;
    b_->value.emplace(std::move(x));
    l.unlock();
    b_->changed.notify_all();
    return true;
  }
  std::optional<T> tryRead() const {
    std::lock_guard<std::mutex> g(b_->m);
    return b_->value;
  }
  bool isEmpty() const {
    std::lock_guard<std::mutex> g(b_->m);
    // The answer can be out of date once the lock is released, so it cannot promise that a later
    // take or put will not block.
    return !b_->value.has_value();
  }

 private:
  // Counted through dropNode, so that variables holding variables nested to any depth are
  // dropped in constant stack.
  struct Box final : platform::SharedNode {
    Box() noexcept : SharedNode(&destroy) {}
    static void destroy(platform::SharedNode* n) noexcept { delete static_cast<Box*>(n); }
    mutable std::mutex m;
    mutable std::condition_variable changed;
    mutable std::optional<T> value;
  };
  platform::NodeRef<Box> b_;
};

template <class T> MVar<T> newEmptyMVar() { return MVar<T>(); }
template <class T> MVar<T> newMVar(T x) {
  MVar<T> v;
  // This put cannot block, as v is new, empty and not yet visible to other threads.
  v.put(std::move(x));
  return v;
}
template <class T> T takeMVar(const MVar<T>& v) { return v.take(); }
template <class T> T readMVar(const MVar<T>& v) { return v.read(); }
template <class T> void putMVar(const MVar<T>& v, T x) { v.put(std::move(x)); }
template <class T> std::optional<T> tryTakeMVar(const MVar<T>& v) { return v.tryTake(); }
template <class T> bool tryPutMVar(const MVar<T>& v, T x) { return v.tryPut(std::move(x)); }
template <class T> std::optional<T> tryReadMVar(const MVar<T>& v) { return v.tryRead(); }
template <class T> bool isEmptyMVar(const MVar<T>& v) { return v.isEmpty(); }

}  // namespace data::primitive::mvar
