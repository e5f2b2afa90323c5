#pragma once
// KeyPath<K>: the key of a position in a rose tree, a free monad or a cofree comonad: one
// child key per level, the root's child first. A path is persistent: `snoc` gives a longer
// path in constant time that shares every cell of the shorter one, so a walk hands each node
// its own path without copying its parent's. Iteration (root first) lists the cells once per
// pass; equality compares key by key. Destroying a path of any length never nests.
//
// Usage:
//   data::key::KeyPath<std::int64_t> p{1, 0};   // the first child of the root's second child
//   auto q = p.snoc(2);                          // {1, 0, 2}; p is unchanged
//   for (std::int64_t k : q) { ... }              // 1, 0, 2
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <utility>
#include <vector>

#include "Platform/Containers.hpp"

namespace data::key {

template <class K>
class KeyPath {
  // A cell holds the last key and counts the paths and cells that share it; releasing the last
  // reference releases the parent in the same loop.
  struct Cell {
    Cell(K k, const Cell* p, std::size_t n) : key(std::move(k)), parent(p), size(n) {}
    K key;
    const Cell* parent;
    std::size_t size;
    mutable std::atomic<std::size_t> refs{1};
  };
  static const Cell* retain(const Cell* c) noexcept {
    if (c) c->refs.fetch_add(1, std::memory_order_relaxed);
    return c;
  }
  static void release(const Cell* c) noexcept {
    while (c && c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      const Cell* p = c->parent;
      delete c;
      c = p;
    }
  }

 public:
  using value_type = K;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = K;
    using difference_type = std::ptrdiff_t;
    using reference = const K&;
    using pointer = const K*;
    const_iterator() = default;
    reference operator*() const { return (*cells_)[i_]->key; }
    pointer operator->() const { return &(*cells_)[i_]->key; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator c = *this;
      ++i_;
      return c;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept { return a.i_ == b.i_; }

   private:
    friend class KeyPath;
    const_iterator(std::shared_ptr<const std::vector<const Cell*>> cells, std::size_t i) : cells_(std::move(cells)), i_(i) {}
    std::shared_ptr<const std::vector<const Cell*>> cells_;
    std::size_t i_ = 0;
  };

  KeyPath() = default;
  KeyPath(const KeyPath& o) noexcept : last_(retain(o.last_)) {}
  KeyPath(KeyPath&& o) noexcept : last_(std::exchange(o.last_, nullptr)) {}
  KeyPath& operator=(const KeyPath& o) noexcept {
    const Cell* old = std::exchange(last_, retain(o.last_));
    release(old);
    return *this;
  }
  KeyPath& operator=(KeyPath&& o) noexcept {
    if (this != &o) release(std::exchange(last_, std::exchange(o.last_, nullptr)));
    return *this;
  }
  ~KeyPath() { release(last_); }
  KeyPath(std::initializer_list<K> ks) {
    for (const K& k : ks) *this = snoc(k);
  }
  template <std::ranges::input_range R>
  static KeyPath fromList(R&& ks) {
    KeyPath p;
    for (auto&& k : ks) p = p.snoc(K(k));
    return p;
  }
  explicit KeyPath(const platform::Seq<K>& s) : KeyPath(fromList(s)) {}

  // `|>`: this path with k appended, sharing this path's cells.
  [[nodiscard]] KeyPath snoc(K k) const {
    KeyPath p;
    p.last_ = new Cell(std::move(k), retain(last_), size() + 1);
    return p;
  }
  std::size_t size() const noexcept { return last_ ? last_->size : 0; }
  bool empty() const noexcept { return !last_; }
  // The last key (the position in the parent of the node addressed). Not for the empty path.
  const K& back() const { return last_->key; }

  // The keys, root first.
  std::vector<K> toList() const {
    std::vector<K> out;
    for (const K& k : *this) out.push_back(k);
    return out;
  }
  platform::Seq<K> toSeq() const { return platform::Seq<K>::fromList(toList()); }

  const_iterator begin() const {
    auto cells = std::make_shared<std::vector<const Cell*>>(size());
    std::size_t i = size();
    for (const Cell* c = last_; c; c = c->parent) (*cells)[--i] = c;
    return const_iterator(std::move(cells), 0);
  }
  const_iterator end() const { return const_iterator(nullptr, size()); }

  // Key by key from the last; a shared prefix is equal without looking further.
  friend bool operator==(const KeyPath& a, const KeyPath& b) {
    if (a.size() != b.size()) return false;
    for (const Cell *x = a.last_, *y = b.last_; x != y; x = x->parent, y = y->parent)
      if (!(x->key == y->key)) return false;
    return true;
  }

 private:
  const Cell* last_ = nullptr;
};

}  // namespace data::key
