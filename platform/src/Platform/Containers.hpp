#pragma once
// Ordered containers with value semantics: Map, Set, IntMap, IntSet, Seq, the rose tree Tree
// and the index-bounded Array. Thin wrappers over the standard containers; a Tree of any depth
// is copied, compared and destroyed with explicit stacks.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <deque>
#include <type_traits>
#include <initializer_list>
#include <map>
#include <new>
#include <optional>
#include <ranges>
#include <set>
#include <utility>
#include <vector>

#include "Platform/Enum.hpp"
#include "Platform/Functional.hpp"

namespace platform {

// An ordered map: one value per key, walked in ascending key order.
template <class K, class V>
class Map {
 public:
  using key_type = K;
  using mapped_type = V;
  using const_iterator = typename std::map<K, V>::const_iterator;

  Map() = default;
  Map(std::initializer_list<std::pair<const K, V>> xs) {
    for (const auto& [k, v] : xs) insert(k, v);
  }
  // Later entries replace earlier ones with an equal key.
  template <std::ranges::input_range R>
  static Map fromList(R&& pairs) {
    Map m;
    for (auto&& [k, v] : pairs) m.insert(k, v);
    return m;
  }
  // Constant amortised time when k is above every key (maps built in ascending order).
  Map& insert(K k, V v) {
    m_.insert_or_assign(m_.end(), std::move(k), std::move(v));
    return *this;
  }
  std::optional<V> lookup(const K& k) const {
    auto it = m_.find(k);
    if (it == m_.end()) return std::nullopt;
    return it->second;
  }
  std::size_t size() const noexcept { return m_.size(); }
  bool empty() const noexcept { return m_.empty(); }
  const_iterator begin() const noexcept { return m_.begin(); }
  const_iterator end() const noexcept { return m_.end(); }
  std::vector<std::pair<K, V>> toAscList() const { return std::vector<std::pair<K, V>>(m_.begin(), m_.end()); }
  // The entries below k, the value at k if any, and the entries above k.
  struct Split;
  Split splitLookup(const K& k) const;
  // The entries of l (all below k), then k with v, then those of r (all above k).
  static Map link(K k, V v, const Map& l, const Map& r) {
    Map out = l;
    out.insert(std::move(k), std::move(v));
    for (const auto& [a, b] : r) out.insert(a, b);
    return out;
  }
  friend bool operator==(const Map& a, const Map& b) = default;

 private:
  std::map<K, V> m_;
};

template <class K, class V>
struct Map<K, V>::Split {
  Map below;
  std::optional<V> at;
  Map above;
};
template <class K, class V>
typename Map<K, V>::Split Map<K, V>::splitLookup(const K& k) const {
  Split out;
  auto lo = m_.lower_bound(k);
  out.below.m_.insert(m_.begin(), lo);
  if (lo != m_.end() && !(k < lo->first)) {
    out.at = lo->second;
    ++lo;
  }
  out.above.m_.insert(lo, m_.end());
  return out;
}

// An ordered set.
template <class T>
class Set {
 public:
  using value_type = T;
  using const_iterator = typename std::set<T>::const_iterator;

  Set() = default;
  Set(std::initializer_list<T> xs) : s_(xs) {}
  template <std::ranges::input_range R>
  static Set fromList(R&& xs) {
    Set s;
    for (auto&& x : xs) s.insert(x);
    return s;
  }
  // Constant amortised time when x is above every element (sets built in ascending order).
  Set& insert(T x) {
    s_.insert(s_.end(), std::move(x));
    return *this;
  }
  bool member(const T& x) const { return s_.count(x) != 0; }
  std::size_t size() const noexcept { return s_.size(); }
  bool empty() const noexcept { return s_.empty(); }
  const_iterator begin() const noexcept { return s_.begin(); }
  const_iterator end() const noexcept { return s_.end(); }
  std::vector<T> toAscList() const { return std::vector<T>(s_.begin(), s_.end()); }
  friend bool operator==(const Set& a, const Set& b) = default;

 private:
  std::set<T> s_;
};

// Integer-keyed maps and sets: keys are Int (ascending signed order).
template <class V>
using IntMap = Map<std::int64_t, V>;
using IntSet = Set<std::int64_t>;

[[noreturn]] void seqIndexError(std::int64_t i, std::size_t size);

// A finite sequence with its length at hand.
template <class T>
class Seq {
 public:
  using value_type = T;
  using const_iterator = typename std::deque<T>::const_iterator;
  using const_reverse_iterator = typename std::deque<T>::const_reverse_iterator;

  Seq() = default;
  Seq(std::initializer_list<T> xs) : d_(xs) {}
  template <std::ranges::input_range R>
  static Seq fromList(R&& xs) {
    Seq s;
    for (auto&& x : xs) s.d_.push_back(x);
    return s;
  }
  // `|>`: appends at the back.
  Seq& snoc(T x) {
    d_.push_back(std::move(x));
    return *this;
  }
  // `<|`: adds at the front.
  Seq& cons(T x) {
    d_.push_front(std::move(x));
    return *this;
  }
  std::size_t size() const noexcept { return d_.size(); }
  bool empty() const noexcept { return d_.empty(); }
  const T& index(std::size_t i) const { return d_.at(i); }

  // ---- Index operations (positions counted from 0; a position outside is absent) ----
  // `lookup`
  std::optional<T> lookup(std::int64_t i) const {
    if (i < 0 || static_cast<std::uint64_t>(i) >= d_.size()) return std::nullopt;
    return d_[static_cast<std::size_t>(i)];
  }
  // `index`: fatal "index out of bounds" outside the sequence.
  const T& at(std::int64_t i) const {
    if (i < 0 || static_cast<std::uint64_t>(i) >= d_.size()) seqIndexError(i, d_.size());
    return d_[static_cast<std::size_t>(i)];
  }
  // `adjust'`: the element at i replaced by f of it (the sequence unchanged outside).
  template <class F>
  Seq adjust_(F&& f, std::int64_t i) const {
    Seq out = *this;
    if (i >= 0 && static_cast<std::uint64_t>(i) < d_.size()) {
      T& x = out.d_[static_cast<std::size_t>(i)];
      x = f(static_cast<const T&>(x));
    }
    return out;
  }
  // `update`
  Seq update(std::int64_t i, T x) const {
    return adjust_([&x](const T&) { return x; }, i);
  }
  // `mapWithIndex`: f(i, x) for every position.
  template <class F>
  auto mapWithIndex(F&& f) const {
    Seq<std::decay_t<std::invoke_result_t<F&, std::int64_t, const T&>>> out;
    std::int64_t i = 0;
    for (const T& x : d_) out.snoc(f(i++, x));
    return out;
  }
  // `foldlWithIndex`: f(acc, i, x) from the front.
  template <class F, class B>
  B foldlWithIndex(F&& f, B z) const {
    std::int64_t i = 0;
    for (const T& x : d_) z = f(std::move(z), i++, x);
    return z;
  }
  // `foldrWithIndex`: f(i, x, acc) from the back.
  template <class F, class B>
  B foldrWithIndex(F&& f, B z) const {
    for (std::size_t i = d_.size(); i-- > 0;) z = f(static_cast<std::int64_t>(i), d_[i], std::move(z));
    return z;
  }
  // `zipWith`: as long as the shorter sequence.
  template <class F, class U>
  auto zipWith(F&& f, const Seq<U>& ys) const {
    Seq<std::decay_t<std::invoke_result_t<F&, const T&, const U&>>> out;
    const std::size_t n = std::min(d_.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i) out.snoc(f(d_[i], ys.index(i)));
    return out;
  }
  const_iterator begin() const noexcept { return d_.begin(); }
  const_iterator end() const noexcept { return d_.end(); }
  const_reverse_iterator rbegin() const noexcept { return d_.rbegin(); }
  const_reverse_iterator rend() const noexcept { return d_.rend(); }
  friend bool operator==(const Seq& a, const Seq& b) = default;

 private:
  std::deque<T> d_;
};


// A rose tree: `Node` of a label and the list of child trees.
template <class T>
struct Tree {
  T rootLabel;
  std::vector<Tree> subForest;

  Tree(T label, std::vector<Tree> children = {}) : rootLabel(std::move(label)), subForest(std::move(children)) {}
  Tree(const Tree& o) : rootLabel(o.rootLabel) { copyForest(o); }
  Tree(Tree&&) noexcept = default;
  Tree& operator=(const Tree& o) {
    if (this != &o) {
      Tree copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  Tree& operator=(Tree&& o) noexcept {
    if (this != &o) {
      Tree old(std::move(*this));
      rootLabel = std::move(o.rootLabel);
      subForest = std::move(o.subForest);
    }
    return *this;
  }
  // Destroys the nodes in a loop with no allocation, so dropping a tree of any depth takes
  // constant stack and works when memory is exhausted. The walk takes the last child of the
  // list it is in: a leaf is removed; a node with children has its list moved out and is
  // removed, and the list it leaves is parked in the slot it freed (within the list's own
  // capacity) with a link to the list parked before, to be resumed once the children are gone.
  // Each node is visited once; a node's label goes before its children's.
  ~Tree() {
    if (subForest.empty()) return;
    struct Parked {
      std::vector<Tree> list;
      Parked* up;
    };
    static_assert(sizeof(Parked) <= sizeof(Tree) && alignof(Parked) <= alignof(Tree));
    std::vector<Tree> cur = std::move(subForest);
    Parked* up = nullptr;
    for (;;) {
      while (!cur.empty()) {
        Tree& last = cur.back();
        if (last.subForest.empty()) {
          cur.pop_back();
          continue;
        }
        std::vector<Tree> kids = std::move(last.subForest);
        cur.pop_back();
        Tree* const slot = cur.data() + cur.size();
        up = ::new (static_cast<void*>(slot)) Parked{std::move(cur), up};
        cur = std::move(kids);
      }
      if (!up) return;
      cur = std::move(up->list);
      Parked* const next = up->up;
      up->~Parked();
      up = next;
    }
  }

  friend bool operator==(const Tree& a, const Tree& b) {
    std::vector<std::pair<const Tree*, const Tree*>> work{{&a, &b}};
    while (!work.empty()) {
      auto [x, y] = work.back();
      work.pop_back();
      if (!(x->rootLabel == y->rootLabel) || x->subForest.size() != y->subForest.size()) return false;
      for (std::size_t i = 0; i < x->subForest.size(); ++i) work.push_back({&x->subForest[i], &y->subForest[i]});
    }
    return true;
  }

  // Labels in pre-order.
  std::vector<T> flatten() const {
    std::vector<T> out;
    std::vector<const Tree*> work{this};
    while (!work.empty()) {
      const Tree* t = work.back();
      work.pop_back();
      out.push_back(t->rootLabel);
      for (auto it = t->subForest.rbegin(); it != t->subForest.rend(); ++it) work.push_back(&*it);
    }
    return out;
  }

 private:
  void copyForest(const Tree& o) {
    std::vector<std::pair<const Tree*, Tree*>> work{{&o, this}};
    while (!work.empty()) {
      auto [src, dst] = work.back();
      work.pop_back();
      dst->subForest.reserve(src->subForest.size());
      for (const Tree& c : src->subForest) dst->subForest.push_back(Tree(c.rootLabel));
      for (std::size_t i = 0; i < src->subForest.size(); ++i) work.push_back({&src->subForest[i], &dst->subForest[i]});
    }
  }
};

// `Node`: a tree from its label and children.
template <class T>
Tree<T> makeNode(T label, std::vector<Tree<T>> children = {}) {
  return Tree<T>(std::move(label), std::move(children));
}

// An immutable array indexed by the range of its bounds (lower, upper) in Ix order.
template <Ix I, class E>
class Array {
 public:
  // The first rangeSize(bounds) elements of `elems` (fatal "Array: fewer elements than the
  // bounds hold" when there are fewer; "Negative range size" for a negative range size).
  Array(std::pair<I, I> bounds, std::vector<E> elems) : bounds_(std::move(bounds)), elems_(std::move(elems)) {
    const std::int64_t n = platform::rangeSize(bounds_);
    if (n < 0) fatal("Negative range size");
    if (static_cast<std::uint64_t>(n) > elems_.size()) fatal("Array: fewer elements than the bounds hold");
    elems_.resize(static_cast<std::size_t>(n));
  }
  const std::pair<I, I>& bounds() const noexcept { return bounds_; }
  std::size_t numElements() const noexcept { return elems_.size(); }
  // The element at position k counted from 0.
  const E& unsafeAt(std::size_t k) const { return elems_.at(k); }
  // `!`: the element at index i ("Error in array index" outside the bounds).
  const E& at(const I& i) const { return elems_.at(static_cast<std::size_t>(platform::index(bounds_, i))); }
  const std::vector<E>& elems() const noexcept { return elems_; }
  friend bool operator==(const Array& a, const Array& b) { return a.bounds_ == b.bounds_ && a.elems_ == b.elems_; }

 private:
  std::pair<I, I> bounds_;
  std::vector<E> elems_;
};

}  // namespace platform
