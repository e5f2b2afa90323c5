#pragma once
// Hashing: `hashWithSalt(s, x)` mixes a value into a signed 64-bit salt, `hash(x)` hashes it
// alone. Every instance is built from two primitive steps:
//
//   hashWord(s, w)   for each 16-bit piece of the 64-bit word w, most significant first,
//                    s := s * 1099511628211 xor piece (wrapping);
//   hashByteArrayWithSalt(p, off, n, s)
//                    for each byte, s := s * 1099511628211 xor byte.
//
// The rules (docs/hashing.md has the full table): integers are widened to 64 bits (signed
// types sign-extended, unsigned ones zero-extended) and hashed as one word, so `hash` of an
// integer is its value; products hash their fields left to right; sums hash the constructor's
// index and then its fields; lists hash each element and then their length; text hashes each
// code point and then the number of code points. Every type whose `hash` is not listed as
// special hashes with `defaultSalt`.
//
// The class over value types is `HashableInstance<T>` (concept `Hashable<T>`); the lifted
// classes over type constructors are `Hashable1Instance<Brand>` and `Hashable2Instance<Brand>`
// with `liftHashWithSalt(h, s, x)` and `liftHashWithSalt2(h1, h2, s, x)`, where an element
// hasher h is any callable h(std::int64_t salt, const A& a) -> std::int64_t.
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functors.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/ValueTypes.hpp"

namespace platform {

// 0xcbf29ce484222325 read as a signed 64-bit value (-3750763034362895579).
inline constexpr std::int64_t defaultSalt = static_cast<std::int64_t>(0xcbf29ce484222325ULL);
inline constexpr std::uint64_t hashPrime = 1099511628211ULL;  // 0x100000001b3

// The word step W(s, w).
constexpr std::int64_t hashWord(std::int64_t salt, std::uint64_t word) noexcept {
  auto h = static_cast<std::uint64_t>(salt);
  h = (h * hashPrime) ^ ((word >> 48) & 0xFFFFU);
  h = (h * hashPrime) ^ ((word >> 32) & 0xFFFFU);
  h = (h * hashPrime) ^ ((word >> 16) & 0xFFFFU);
  h = (h * hashPrime) ^ (word & 0xFFFFU);
  return static_cast<std::int64_t>(h);
}

// The seeded byte hash of the `length` bytes at `ptr + offset`.
std::int64_t hashByteArrayWithSalt(const void* ptr, std::size_t offset, std::size_t length,
                                   std::int64_t salt) noexcept;

// The code points of UTF-8 text, each as a word, then their count. Invalid UTF-8 throws
// UnicodeException (offset and value of the first byte of the invalid sequence).
std::int64_t hashUtf8WithSalt(std::int64_t salt, std::string_view utf8);

// ---- The class ------------------------------------------------------------------------------
template <class T> struct HashableInstance : NoInstance {};

template <class T>
concept Hashable = HasInstance<HashableInstance<T>> && requires(std::int64_t s, const T& x) {
  { HashableInstance<T>::hashWithSalt(s, x) } -> std::same_as<std::int64_t>;
};

struct HashWithSaltFn {
  template <class T> requires Hashable<T>
  constexpr std::int64_t operator()(std::int64_t salt, const T& x) const {
    return HashableInstance<T>::hashWithSalt(salt, x);
  }
};
// `hash`: the instance's own `hash` where it has one, else hashWithSalt(defaultSalt, x).
// Default-constructible, so `decltype(platform::hash)` serves as a standard container's hasher.
struct HashFn {
  template <class T> requires Hashable<T>
  constexpr std::int64_t operator()(const T& x) const {
    if constexpr (requires { { HashableInstance<T>::hash(x) } -> std::same_as<std::int64_t>; })
      return HashableInstance<T>::hash(x);
    else
      return HashableInstance<T>::hashWithSalt(defaultSalt, x);
  }
};
inline constexpr HashWithSaltFn hashWithSalt{};
inline constexpr HashFn hash{};

// ---- The lifted classes ---------------------------------------------------------------------
template <class Brand> struct Hashable1Instance : NoInstance {};
template <class Brand> struct Hashable2Instance : NoInstance {};
template <class Brand> concept Hashable1 = HasInstance<Hashable1Instance<Brand>>;
template <class Brand> concept Hashable2 = HasInstance<Hashable2Instance<Brand>>;

struct LiftHashWithSaltFn {
  template <class H, class X> requires HasBrand1<X> && Hashable1<Brand1<X>>
  constexpr std::int64_t operator()(H&& h, std::int64_t salt, const X& x) const {
    return Hashable1Instance<Brand1<X>>::liftHashWithSalt(h, salt, x);
  }
};
struct LiftHashWithSalt2Fn {
  template <class H1, class H2, class X> requires HasBrand2<X> && Hashable2<Brand2<X>>
  constexpr std::int64_t operator()(H1&& h1, H2&& h2, std::int64_t salt, const X& x) const {
    return Hashable2Instance<Brand2<X>>::liftHashWithSalt2(h1, h2, salt, x);
  }
};
inline constexpr LiftHashWithSaltFn liftHashWithSalt{};
inline constexpr LiftHashWithSalt2Fn liftHashWithSalt2{};

// ---- Fixed-width integers, Char, Bool -------------------------------------------------------
// The integer types with an instance: every standard integer type except bool and the
// character types (plain char has no instances; char32_t is a code point, below).
template <class T>
concept HashableInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                          !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                          !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// The 64-bit word of an integer: sign-extended for signed types, zero-extended otherwise.
template <HashableInteger T>
constexpr std::uint64_t widenToWord(T x) noexcept {
  if constexpr (std::is_signed_v<T>)
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
  else
    return static_cast<std::uint64_t>(x);
}

template <HashableInteger T> struct HashableInstance<T> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, T x) noexcept { return hashWord(s, widenToWord(x)); }
  static constexpr std::int64_t hash(T x) noexcept { return static_cast<std::int64_t>(widenToWord(x)); }
};
template <> struct HashableInstance<char32_t> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, char32_t c) noexcept { return hashWord(s, c); }
  static constexpr std::int64_t hash(char32_t c) noexcept { return static_cast<std::int64_t>(c); }
};
template <> struct HashableInstance<bool> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, bool b) noexcept { return hashWord(s, b ? 1 : 0); }
  static constexpr std::int64_t hash(bool b) noexcept { return b ? 1 : 0; }
};

// ---- Unit, Void, Ordering -------------------------------------------------------------------
template <> struct HashableInstance<Unit> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, Unit) noexcept { return hashWord(s, 0); }
  static constexpr std::int64_t hash(Unit) noexcept { return 0; }
};
template <> struct HashableInstance<Void> {
  static std::int64_t hashWithSalt(std::int64_t, const Void& v) { return absurd<std::int64_t>(v); }
};
// An enumeration without fields: the constructor's index.
template <> struct HashableInstance<Ordering> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, Ordering o) noexcept {
    return hashWord(s, static_cast<std::uint64_t>(o));
  }
};

// ---- Floating point -------------------------------------------------------------------------
// The IEEE bits, with -0.0 hashed as 0.0 (they compare equal). NaNs hash by their bits.
template <> struct HashableInstance<double> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, double x) noexcept {
    return hashWord(s, std::bit_cast<std::uint64_t>(x == 0.0 ? 0.0 : x));
  }
};
// A float's 32-bit pattern, zero-extended.
template <> struct HashableInstance<float> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, float x) noexcept {
    return hashWord(s, std::bit_cast<std::uint32_t>(x == 0.0f ? 0.0f : x));
  }
};

// ---- Text as lists of characters ------------------------------------------------------------
// std::string and std::string_view are UTF-8 text: each code point, then the count of code
// points. std::u32string is the exact list of characters, surrogates included.
template <> struct HashableInstance<std::string> {
  static std::int64_t hashWithSalt(std::int64_t s, const std::string& x) { return hashUtf8WithSalt(s, x); }
};
template <> struct HashableInstance<std::string_view> {
  static std::int64_t hashWithSalt(std::int64_t s, std::string_view x) { return hashUtf8WithSalt(s, x); }
};
template <> struct HashableInstance<std::u32string> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const std::u32string& x) noexcept {
    for (char32_t c : x) s = hashWord(s, c);
    return hashWord(s, x.size());
  }
};

// Text: its code points, then their count.
template <> struct HashableInstance<Text> {
  static std::int64_t hashWithSalt(std::int64_t s, const Text& x) noexcept;
};

// Lazy text: as the strict text of all its chunks, whatever the chunking.
template <> struct HashableInstance<LazyText> {
  static std::int64_t hashWithSalt(std::int64_t s, const LazyText& x);
};

// ---- Bytes ----------------------------------------------------------------------------------
// The seeded byte hash of the bytes, then W of their count.
template <> struct HashableInstance<ByteString> {
  static std::int64_t hashWithSalt(std::int64_t s, const ByteString& x) noexcept;
};
template <> struct HashableInstance<ShortByteString> {
  static std::int64_t hashWithSalt(std::int64_t s, const ShortByteString& x) noexcept;
};

// Lazy bytes: as the strict bytes of all its chunks, whatever the chunking.
template <> struct HashableInstance<LazyByteString> {
  static std::int64_t hashWithSalt(std::int64_t s, const LazyByteString& x);
};

// ---- Unbounded integers ---------------------------------------------------------------------
// Within the 64-bit range, W(s, c). Beyond it, with B the seeded byte hash of the magnitude's
// 64-bit limbs (least significant limb first, each limb's bytes least significant first) and
// L the number of limbs: W(B, L) for a positive value, its two's-complement negation for a
// negative one.
std::int64_t hashIntegerWithSalt(std::int64_t salt, const Integer& x) noexcept;

template <> struct HashableInstance<Integer> {
  static std::int64_t hashWithSalt(std::int64_t s, const Integer& x) noexcept { return hashIntegerWithSalt(s, x); }
};
template <> struct HashableInstance<Natural> {
  static std::int64_t hashWithSalt(std::int64_t s, const Natural& x) noexcept;
};

// A ratio is a product of its reduced fields: the numerator, then the denominator.
template <Hashable T> struct HashableInstance<Ratio<T>> {
  static std::int64_t hashWithSalt(std::int64_t s, const Ratio<T>& x) {
    return platform::hashWithSalt(platform::hashWithSalt(s, x.numerator()), x.denominator());
  }
};

// ---- One-argument type constructors ---------------------------------------------------------
// Lists: each element, then the element count.
template <> struct Hashable1Instance<VectorBrand> {
  template <class H, class A, class Al>
  static constexpr std::int64_t liftHashWithSalt(H& h, std::int64_t s, const std::vector<A, Al>& xs) {
    for (const auto& x : xs) s = platform::invoke(h, s, x);
    return hashWord(s, xs.size());
  }
};
// A lazy list is a list: forced cell by cell (it must be finite).
template <> struct Hashable1Instance<LazyListBrand> {
  template <class H, class A>
  static std::int64_t liftHashWithSalt(H& h, std::int64_t s, const LazyList<A>& xs) {
    std::uint64_t count = 0;
    for (const A& x : xs) {
      s = platform::invoke(h, s, x);
      ++count;
    }
    return hashWord(s, count);
  }
};
// Nothing: W(s, 0); Just x: x under W(s, 1).
template <> struct Hashable1Instance<OptionalBrand> {
  template <class H, class A>
  static constexpr std::int64_t liftHashWithSalt(H& h, std::int64_t s, const std::optional<A>& x) {
    if (!x) return hashWord(s, 0);
    return platform::invoke(h, hashWord(s, 1), *x);
  }
};
// The constructor's fields: the head, then the tail as a list.
template <> struct Hashable1Instance<NonEmptyBrand> {
  template <class H, class A>
  static constexpr std::int64_t liftHashWithSalt(H& h, std::int64_t s, const NonEmpty<A>& x) {
    return Hashable1Instance<VectorBrand>::liftHashWithSalt(h, platform::invoke(h, s, x.head), x.tail);
  }
};
template <> struct Hashable1Instance<IdentityBrand> {
  template <class H, class A>
  static constexpr std::int64_t liftHashWithSalt(H& h, std::int64_t s, const Identity<A>& x) {
    return platform::invoke(h, s, x.runIdentity);
  }
};
// No fields: the salt unchanged.
template <> struct Hashable1Instance<ProxyBrand> {
  template <class H, class A>
  static constexpr std::int64_t liftHashWithSalt(H&, std::int64_t s, const Proxy<A>&) noexcept { return s; }
};
// Either l: the left side with l's own hashing, the right with h.
template <Hashable L> struct Hashable1Instance<EitherLBrand<L>> {
  template <class H, class A>
  static constexpr std::int64_t liftHashWithSalt(H& h, std::int64_t s, const Either<L, A>& x) {
    if (const L* l = x.leftPtr()) return HashableInstance<L>::hashWithSalt(hashWord(s, 0), *l);
    return platform::invoke(h, hashWord(s, 1), *x.rightPtr());
  }
};
template <Hashable X> struct Hashable1Instance<PairFirstBrand<X>> {
  template <class H, class A>
  static constexpr std::int64_t liftHashWithSalt(H& h, std::int64_t s, const std::pair<X, A>& x) {
    return platform::invoke(h, HashableInstance<X>::hashWithSalt(s, x.first), x.second);
  }
};
// Const x: x itself; the phantom argument has no values.
template <Hashable X> struct Hashable1Instance<ConstBrand<X>> {
  template <class H, class A>
  static constexpr std::int64_t liftHashWithSalt(H&, std::int64_t s, const Const<X, A>& x) {
    return HashableInstance<X>::hashWithSalt(s, x.getConst);
  }
};

// ---- Two-argument type constructors ---------------------------------------------------------
template <> struct Hashable2Instance<EitherBrand> {
  template <class H1, class H2, class L, class R>
  static constexpr std::int64_t liftHashWithSalt2(H1& h1, H2& h2, std::int64_t s, const Either<L, R>& x) {
    if (const L* l = x.leftPtr()) return platform::invoke(h1, hashWord(s, 0), *l);
    return platform::invoke(h2, hashWord(s, 1), *x.rightPtr());
  }
};
template <> struct Hashable2Instance<PairBrand> {
  template <class H1, class H2, class A, class B>
  static constexpr std::int64_t liftHashWithSalt2(H1& h1, H2& h2, std::int64_t s, const std::pair<A, B>& x) {
    return platform::invoke(h2, platform::invoke(h1, s, x.first), x.second);
  }
};
template <> struct Hashable2Instance<ConstBrand2> {
  template <class H1, class H2, class A, class B>
  static constexpr std::int64_t liftHashWithSalt2(H1& h1, H2&, std::int64_t s, const Const<A, B>& x) {
    return platform::invoke(h1, s, x.getConst);
  }
};

// ---- Value instances of the constructors, through the lifted forms --------------------------
template <Hashable A, class Al> struct HashableInstance<std::vector<A, Al>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const std::vector<A, Al>& x) {
    return Hashable1Instance<VectorBrand>::liftHashWithSalt(platform::hashWithSalt, s, x);
  }
};
template <Hashable A> struct HashableInstance<LazyList<A>> {
  static std::int64_t hashWithSalt(std::int64_t s, const LazyList<A>& x) {
    return Hashable1Instance<LazyListBrand>::liftHashWithSalt(platform::hashWithSalt, s, x);
  }
};
// A lazy value hashes as its value, forcing it.
template <Hashable A> struct HashableInstance<Lazy<A>> {
  static std::int64_t hashWithSalt(std::int64_t s, const Lazy<A>& x) { return platform::hashWithSalt(s, x.force()); }
  static std::int64_t hash(const Lazy<A>& x) { return platform::hash(x.force()); }
};
template <Hashable A> struct HashableInstance<std::optional<A>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const std::optional<A>& x) {
    return Hashable1Instance<OptionalBrand>::liftHashWithSalt(platform::hashWithSalt, s, x);
  }
};
template <Hashable A> struct HashableInstance<NonEmpty<A>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const NonEmpty<A>& x) {
    return Hashable1Instance<NonEmptyBrand>::liftHashWithSalt(platform::hashWithSalt, s, x);
  }
};
template <Hashable A> struct HashableInstance<Identity<A>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const Identity<A>& x) {
    return platform::hashWithSalt(s, x.runIdentity);
  }
};
template <class A> struct HashableInstance<Proxy<A>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const Proxy<A>&) noexcept { return s; }
};
template <Hashable X, class A> struct HashableInstance<Const<X, A>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const Const<X, A>& x) {
    return platform::hashWithSalt(s, x.getConst);
  }
};
template <Hashable L, Hashable R> struct HashableInstance<Either<L, R>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const Either<L, R>& x) {
    return Hashable2Instance<EitherBrand>::liftHashWithSalt2(platform::hashWithSalt, platform::hashWithSalt, s, x);
  }
};
template <Hashable A, Hashable B> struct HashableInstance<std::pair<A, B>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const std::pair<A, B>& x) {
    return platform::hashWithSalt(platform::hashWithSalt(s, x.first), x.second);
  }
};
template <Hashable... Ts> struct HashableInstance<std::tuple<Ts...>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const std::tuple<Ts...>& x) {
    std::apply([&s](const Ts&... f) { ((s = platform::hashWithSalt(s, f)), ...); }, x);
    return s;
  }
};
// A sum: the alternative's index, then its value. A variant left valueless by an exception
// throws std::bad_variant_access.
template <Hashable... Ts> struct HashableInstance<std::variant<Ts...>> {
  static constexpr std::int64_t hashWithSalt(std::int64_t s, const std::variant<Ts...>& x) {
    if (x.valueless_by_exception()) throw std::bad_variant_access();
    const std::int64_t s1 = hashWord(s, x.index());
    return std::visit([s1](const auto& v) { return platform::hashWithSalt(s1, v); }, x);
  }
};

}  // namespace platform
