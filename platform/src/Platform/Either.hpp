#pragma once
// Either<L, R>: a value that is a left or a right, distinct even when L and R are one type.
// Left values order before right values.
#include <compare>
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
 public:
  using LeftType = L;
  using RightType = R;

  template <class T> requires std::is_constructible_v<L, T>
  constexpr Either(LeftValue<T> l) : v_(std::in_place_index<0>, std::move(l.value)) {}
  template <class T> requires std::is_constructible_v<R, T>
  constexpr Either(RightValue<T> r) : v_(std::in_place_index<1>, std::move(r.value)) {}

  static constexpr Either left(L x) { return Either(std::in_place_index<0>, std::move(x)); }
  static constexpr Either right(R x) { return Either(std::in_place_index<1>, std::move(x)); }

  constexpr bool isLeft() const noexcept { return v_.index() == 0; }
  constexpr bool isRight() const noexcept { return v_.index() == 1; }
  // 0 for a left value, 1 for a right one: the constructor's position.
  constexpr std::size_t index() const noexcept { return v_.index(); }

  // Accessors; calling the wrong side throws std::bad_variant_access.
  constexpr const L& fromLeft() const& { return std::get<0>(v_); }
  constexpr L& fromLeft() & { return std::get<0>(v_); }
  constexpr L&& fromLeft() && { return std::get<0>(std::move(v_)); }
  constexpr const R& fromRight() const& { return std::get<1>(v_); }
  constexpr R& fromRight() & { return std::get<1>(v_); }
  constexpr R&& fromRight() && { return std::get<1>(std::move(v_)); }
  constexpr const L* leftPtr() const noexcept { return std::get_if<0>(&v_); }
  constexpr const R* rightPtr() const noexcept { return std::get_if<1>(&v_); }

  // either f g: f of the left value or g of the right one.
  template <class F, class G>
  constexpr decltype(auto) either(F&& f, G&& g) const& {
    if (isLeft()) return std::forward<F>(f)(std::get<0>(v_));
    return std::forward<G>(g)(std::get<1>(v_));
  }

  constexpr bool operator==(const Either& o) const { return v_ == o.v_; }
  constexpr auto operator<=>(const Either& o) const
    requires std::three_way_comparable<L> && std::three_way_comparable<R>
  {
    return v_ <=> o.v_;
  }
  constexpr bool operator<(const Either& o) const { return v_ < o.v_; }
  constexpr bool operator<=(const Either& o) const { return v_ <= o.v_; }
  constexpr bool operator>(const Either& o) const { return v_ > o.v_; }
  constexpr bool operator>=(const Either& o) const { return v_ >= o.v_; }

  const std::variant<L, R>& variant() const noexcept { return v_; }

 private:
  template <std::size_t I, class T>
  constexpr Either(std::in_place_index_t<I> i, T&& x) : v_(i, std::forward<T>(x)) {}
  std::variant<L, R> v_;
};

template <class T> struct IsEither : std::false_type {};
template <class L, class R> struct IsEither<Either<L, R>> : std::true_type {};

}  // namespace platform
