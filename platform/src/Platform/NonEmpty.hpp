/*
 * Holds the first element apart from a vector of the rest, so emptiness is ruled out by the layout
 * and is tested just once, when fromVector converts a plain vector; fromList builds on that, and
 * toVector goes back.
 */
#pragma once
// NonEmpty<T>: a list with at least one element, `head :| tail`.
#include <compare>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Platform/Error.hpp"

namespace platform {

template <class T>
struct NonEmpty {
  T head;
  std::vector<T> tail;

  std::size_t size() const noexcept { return tail.size() + 1; }
  // i must be below size(), as nothing checks it; index 2 reads tail[1].
  const T& operator[](std::size_t i) const { return i == 0 ? head : tail[i - 1]; }
  const T& last() const noexcept { return tail.empty() ? head : tail.back(); }
  std::vector<T> toVector() const {
    std::vector<T> out;
    out.reserve(size());
    out.push_back(head);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  }
  // nonEmpty: nullopt for an empty vector.
  static std::optional<NonEmpty> fromVector(std::vector<T> xs) {
    if (xs.empty()) return std::nullopt;
    NonEmpty out{std::move(xs.front()), {}};
    // Moves from the second element on, since the first now lives in head; a one-element vector
    // leaves the tail empty.
    out.tail.assign(std::make_move_iterator(xs.begin() + 1), std::make_move_iterator(xs.end()));
    return out;
  }
  // fromList: the empty vector is a fatal error.
  static NonEmpty fromList(std::vector<T> xs) {
    auto r = fromVector(std::move(xs));
    if (!r) fatal("NonEmpty.fromList: empty list");
    return std::move(*r);
  }

  bool operator==(const NonEmpty&) const = default;
  // Lexicographic: the tails count only when the heads are equal, and a proper prefix orders
  // first, so 1 :| [2] < 1 :| [2, 0]. An unordered head result, as with NaN, also differs from 0
  // and is returned at once.
  auto operator<=>(const NonEmpty& o) const
    requires std::three_way_comparable<T>
  {
    if (auto c = head <=> o.head; c != 0) return c;
    return tail <=> o.tail;
  }
};

// head :| tail
template <class T>
NonEmpty<T> cons(T head, std::vector<T> tail) { return {std::move(head), std::move(tail)}; }

}  // namespace platform
