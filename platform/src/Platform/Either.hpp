#pragma once
// Either<L, R>: a value that is a left or a right, distinct even when L and R are one type.
// Left values order before right values.
//
// The two sides share storage with a flag saying which is there, as a two-alternative
// std::variant would, but without its general machinery: Either is in the interface of every
// reader, parser and decoder of the family, and a std::variant<L, R> costs each pair of types
// some forty functions to instantiate and compile (docs/build.md). Copying, moving and
// destroying are trivial when they are for both sides.
#include "Platform/Cxx20.hpp"

#include <compare>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

template <class T> struct LeftValue { T value; };
template <class T> struct RightValue { T value; };

// Left(x) and Right(x) convert to any Either whose matching side can hold x.
template <class T> constexpr LeftValue<std::decay_t<T>> Left(T&& x) { return {std::forward<T>(x)}; }
template <class T> constexpr RightValue<std::decay_t<T>> Right(T&& x) { return {std::forward<T>(x)}; }

template <class L, class R>
class Either {
  static constexpr bool trivialDestroy = std::is_trivially_destructible_v<L> && std::is_trivially_destructible_v<R>;
  static constexpr bool canCopy = std::is_copy_constructible_v<L> && std::is_copy_constructible_v<R>;
  static constexpr bool canMove = std::is_move_constructible_v<L> && std::is_move_constructible_v<R>;
  static constexpr bool trivialCopy = std::is_trivially_copy_constructible_v<L> && std::is_trivially_copy_constructible_v<R>;
  static constexpr bool trivialMove = std::is_trivially_move_constructible_v<L> && std::is_trivially_move_constructible_v<R>;
  static constexpr bool canCopyAssign = canCopy && std::is_copy_assignable_v<L> && std::is_copy_assignable_v<R>;
  static constexpr bool canMoveAssign = canMove && std::is_move_assignable_v<L> && std::is_move_assignable_v<R>;
  static constexpr bool trivialCopyAssign = trivialCopy && trivialDestroy && std::is_trivially_copy_assignable_v<L> &&
                                            std::is_trivially_copy_assignable_v<R>;
  static constexpr bool trivialMoveAssign = trivialMove && trivialDestroy && std::is_trivially_move_assignable_v<L> &&
                                            std::is_trivially_move_assignable_v<R>;

 public:
  using LeftType = L;
  using RightType = R;

  template <class T> requires std::is_constructible_v<L, T>
  constexpr Either(LeftValue<T> l) : l_(std::move(l.value)), right_(false) {}
  template <class T> requires std::is_constructible_v<R, T>
  constexpr Either(RightValue<T> r) : r_(std::move(r.value)), right_(true) {}

  static constexpr Either left(L x) { return Either(std::in_place_index<0>, std::move(x)); }
  static constexpr Either right(R x) { return Either(std::in_place_index<1>, std::move(x)); }

  Either(const Either&) requires trivialCopy = default;
  constexpr Either(const Either& o) requires(canCopy && !trivialCopy) : right_(o.right_) {
    if (right_) std::construct_at(&r_, o.r_);
    else std::construct_at(&l_, o.l_);
  }
  Either(Either&&) requires trivialMove = default;
  constexpr Either(Either&& o) noexcept(std::is_nothrow_move_constructible_v<L> && std::is_nothrow_move_constructible_v<R>)
    requires(canMove && !trivialMove)
      : right_(o.right_) {
    if (right_) std::construct_at(&r_, std::move(o.r_));
    else std::construct_at(&l_, std::move(o.l_));
  }

  Either& operator=(const Either&) requires trivialCopyAssign = default;
  constexpr Either& operator=(const Either& o) requires(canCopyAssign && !trivialCopyAssign) {
    if (right_ == o.right_) {
      if (right_) r_ = o.r_;
      else l_ = o.l_;
    } else if (o.right_) {
      replace<true>(o.r_);
    } else {
      replace<false>(o.l_);
    }
    return *this;
  }
  Either& operator=(Either&&) requires trivialMoveAssign = default;
  constexpr Either& operator=(Either&& o) noexcept(std::is_nothrow_move_constructible_v<L> && std::is_nothrow_move_constructible_v<R> &&
                                                   std::is_nothrow_move_assignable_v<L> && std::is_nothrow_move_assignable_v<R>)
    requires(canMoveAssign && !trivialMoveAssign)
  {
    if (right_ == o.right_) {
      if (right_) r_ = std::move(o.r_);
      else l_ = std::move(o.l_);
    } else if (o.right_) {
      replace<true>(std::move(o.r_));
    } else {
      replace<false>(std::move(o.l_));
    }
    return *this;
  }

  ~Either() requires trivialDestroy = default;
  constexpr ~Either() { destroy(); }

  constexpr bool isLeft() const noexcept { return !right_; }
  constexpr bool isRight() const noexcept { return right_; }
  // 0 for a left value, 1 for a right one: the constructor's position.
  constexpr std::size_t index() const noexcept { return right_ ? 1 : 0; }

  // Accessors; calling the wrong side throws std::bad_variant_access.
  constexpr const L& fromLeft() const& { return right_ ? wrongSide<const L&>() : l_; }
  constexpr L& fromLeft() & { return right_ ? wrongSide<L&>() : l_; }
  constexpr L&& fromLeft() && { return right_ ? wrongSide<L&&>() : std::move(l_); }
  constexpr const R& fromRight() const& { return right_ ? r_ : wrongSide<const R&>(); }
  constexpr R& fromRight() & { return right_ ? r_ : wrongSide<R&>(); }
  constexpr R&& fromRight() && { return right_ ? std::move(r_) : wrongSide<R&&>(); }
  constexpr const L* leftPtr() const noexcept { return right_ ? nullptr : &l_; }
  constexpr const R* rightPtr() const noexcept { return right_ ? &r_ : nullptr; }

  // either f g: f of the left value or g of the right one.
  template <class F, class G>
  constexpr decltype(auto) either(F&& f, G&& g) const& {
    if (isLeft()) return std::forward<F>(f)(l_);
    return std::forward<G>(g)(r_);
  }

  // Equality and order: the side first (left before right), then the values, each compared
  // with its own operator.
  constexpr bool operator==(const Either& o) const {
    if (right_ != o.right_) return false;
    return right_ ? bool(r_ == o.r_) : bool(l_ == o.l_);
  }
  constexpr auto operator<=>(const Either& o) const
    requires std::three_way_comparable<L> && std::three_way_comparable<R>
  {
    using C = std::common_comparison_category_t<std::compare_three_way_result_t<L>, std::compare_three_way_result_t<R>>;
    if (right_ != o.right_) return C(right_ <=> o.right_);
    return right_ ? C(r_ <=> o.r_) : C(l_ <=> o.l_);
  }
  constexpr bool operator<(const Either& o) const {
    if (right_ != o.right_) return !right_;
    return right_ ? bool(r_ < o.r_) : bool(l_ < o.l_);
  }
  constexpr bool operator<=(const Either& o) const {
    if (right_ != o.right_) return !right_;
    return right_ ? bool(r_ <= o.r_) : bool(l_ <= o.l_);
  }
  constexpr bool operator>(const Either& o) const {
    if (right_ != o.right_) return right_;
    return right_ ? bool(r_ > o.r_) : bool(l_ > o.l_);
  }
  constexpr bool operator>=(const Either& o) const {
    if (right_ != o.right_) return right_;
    return right_ ? bool(r_ >= o.r_) : bool(l_ >= o.l_);
  }

  // The value as a std::variant<L, R> (a copy).
  std::variant<L, R> variant() const {
    if (right_) return std::variant<L, R>(std::in_place_index<1>, r_);
    return std::variant<L, R>(std::in_place_index<0>, l_);
  }

 private:
  constexpr Either(std::in_place_index_t<0>, L&& x) : l_(std::move(x)), right_(false) {}
  constexpr Either(std::in_place_index_t<1>, R&& x) : r_(std::move(x)), right_(true) {}

  template <class T>
  [[noreturn]] static T wrongSide() {
    throw std::bad_variant_access();
  }
  constexpr void destroy() noexcept {
    if (right_) std::destroy_at(&r_);
    else std::destroy_at(&l_);
  }
  // Puts a value of the other side in place. A value whose making may throw is made first, so
  // that a throwing copy leaves this one as it was; moving it in must not throw (a move that
  // throws there ends the program, as nothing would be left in place).
  template <bool ToRight, class T>
  constexpr void replace(T&& x) {
    using V = std::conditional_t<ToRight, R, L>;
    if constexpr (std::is_nothrow_constructible_v<V, T&&>) {
      putIn<ToRight>(std::forward<T>(x));
    } else {
      V made(std::forward<T>(x));
      putIn<ToRight>(std::move(made));
    }
  }
  template <bool ToRight, class T>
  constexpr void putIn(T&& x) noexcept {
    destroy();
    if constexpr (ToRight) std::construct_at(&r_, std::forward<T>(x));
    else std::construct_at(&l_, std::forward<T>(x));
    right_ = ToRight;
  }

  union {
    L l_;
    R r_;
  };
  bool right_;
};

template <class T> struct IsEither : std::false_type {};
template <class L, class R> struct IsEither<Either<L, R>> : std::true_type {};

}  // namespace platform
