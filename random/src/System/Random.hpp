#pragma once
// Random values from pure generators and from the process-wide generator.
//
// `Random` (trait RandomInstance<T>) is the convenience class over the sampling classes: a
// draw takes any RandomGen and returns the value with the next generator.
//
//   StdGen g = mkStdGen(2024);
//   auto [die, g2] = randomR<int>({1, 6}, g);          // bounds in either order
//   auto [coin, g3] = random<bool>(g2);
//   for (double x : randoms<double>(g3).take(3)) ...    // an unbounded lazy list
//   int n = randomRIO<int>({1, 100});                   // from the process-wide generator
//
// Instances: the fixed-width and C integer types, Integer, bool, char32_t, float, double and
// tuples of two to seven components. A type with Uniform and UniformRange instances gets
// `random` and `randomR` from them when its RandomInstance is declared empty.
//
// The process-wide generator (theStdGen) is made on first use from the system seed.
// newStdGen, getStdRandom, randomIO and randomRIO each update it in one atomic step;
// getStdGen reads it and setStdGen writes it plainly; initStdGen leaves it alone.
#include <cstdint>
#include <tuple>
#include <utility>

#include "Platform/LazyList.hpp"
#include "System/Random/Internal.hpp"

namespace system_::random {

// Re-exported from System/Random/Internal.hpp.
using internal::FrozenGen;
using internal::RandomGen;
using internal::StatefulGen;
using internal::StateGen;
using internal::StateGenM;
using internal::StdGen;
using internal::Uniform;
using internal::UniformRange;
// The instance traits of the classes: specialise them through these names
// (`template <> struct system_::random::UniformInstance<T> {...};`).
using internal::FrozenGenInstance;
using internal::RandomGenInstance;
using internal::StatefulGenInstance;
using internal::UniformInstance;
using internal::UniformRangeInstance;
using internal::genRange;
using internal::genShortByteString;
using internal::genWord16;
using internal::genWord32;
using internal::genWord32R;
using internal::genWord64;
using internal::genWord64R;
using internal::genWord8;
using internal::mkStdGen;
using internal::next;
using internal::runStateGen;
using internal::runStateGen_;
using internal::runStateGenST;
using internal::runStateGenST_;
using internal::runStateGenT;
using internal::runStateGenT_;
using internal::split;
using internal::splitGen;
using internal::uniformByteStringM;
using internal::uniformDouble01M;
using internal::uniformDoublePositive01M;
using internal::uniformEnumM;
using internal::uniformEnumRM;
using internal::uniformFloat01M;
using internal::uniformFloatPositive01M;
using internal::uniformIntegralM;
using internal::uniformM;
using internal::uniformRM;
using internal::uniformShortByteString;
using internal::uniformViaFiniteM;
using internal::uniformWord16;
using internal::uniformWord32;
using internal::uniformWord32R;
using internal::uniformWord64;
using internal::uniformWord64R;
using internal::uniformWord8;

// ---- Drawing without the class ------------------------------------------------------------

template <Uniform T, RandomGen G>
std::pair<T, G> uniform(const G& g) {
  return runStateGen(g, [](StateGenM<G>& h) { return internal::uniformM<T>(h); });
}
template <UniformRange T, RandomGen G>
std::pair<T, G> uniformR(const std::pair<T, T>& bounds, const G& g) {
  return runStateGen(g, [&](StateGenM<G>& h) { return internal::uniformRM<T>(bounds, h); });
}
// n random bytes (none for n <= 0) from the generator's genShortByteString.
template <RandomGen G>
std::pair<platform::ByteString, G> genByteString(std::int64_t n, const G& g) {
  auto [s, g2] = internal::genShortByteString(n, g);
  return {s.toByteString(), std::move(g2)};
}

// ---- The Random class ---------------------------------------------------------------------

// RandomInstance<T>: optional `template <class G> static std::pair<T, G> randomR(bounds, g)`
// and `random(g)`; the unbounded lists come from them.
template <class T> struct RandomInstance : platform::NoInstance {};

template <class T> concept Random = platform::HasInstance<RandomInstance<T>>;

template <Random T, RandomGen G>
std::pair<T, G> randomR(const std::pair<T, T>& bounds, const G& g) {
  using I = RandomInstance<T>;
  if constexpr (requires { I::randomR(bounds, g); }) return I::randomR(bounds, g);
  else return uniformR<T>(bounds, g);
}
template <Random T, RandomGen G>
std::pair<T, G> random(const G& g) {
  using I = RandomInstance<T>;
  if constexpr (requires { I::random(g); }) return I::random(g);
  else return uniform<T>(g);
}
// Element k is drawn from the generator left by element k - 1; no end, no split.
template <Random T, RandomGen G>
platform::LazyList<T> randomRs(const std::pair<T, T>& bounds, G g) {
  return platform::LazyList<T>::unfold(std::move(g), [bounds](G cur) -> std::optional<std::pair<T, G>> {
    return system_::random::randomR<T>(bounds, cur);
  });
}
template <Random T, RandomGen G>
platform::LazyList<T> randoms(G g) {
  return platform::LazyList<T>::unfold(std::move(g), [](G cur) -> std::optional<std::pair<T, G>> {
    return system_::random::random<T>(cur);
  });
}

template <internal::detail::DrawInteger T> struct RandomInstance<T> {};
template <> struct RandomInstance<bool> {};
template <> struct RandomInstance<char32_t> {};

// `random` of the floating-point types is one minus the closed unit draw of one word.
template <>
struct RandomInstance<double> {
  template <RandomGen G>
  static std::pair<double, G> random(const G& g) {
    auto [w, g2] = internal::genWord64(g);
    return {1.0 - static_cast<double>(w) / 18446744073709551616.0, std::move(g2)};
  }
};
template <>
struct RandomInstance<float> {
  template <RandomGen G>
  static std::pair<float, G> random(const G& g) {
    auto [w, g2] = internal::genWord32(g);
    return {1.0f - static_cast<float>(w) / 4294967296.0f, std::move(g2)};
  }
};
// `random` of Integer is one 64-bit word read signed.
template <>
struct RandomInstance<platform::Integer> {
  template <RandomGen G>
  static std::pair<platform::Integer, G> random(const G& g) {
    auto [w, g2] = internal::genWord64(g);
    return {platform::Integer(static_cast<std::int64_t>(w)), std::move(g2)};
  }
};

namespace detail {
// Components first to last, one generator threaded through.
template <class Tuple, std::size_t... Is, class G, class Draw>
std::pair<Tuple, G> drawComponents(std::index_sequence<Is...>, G g, Draw&& draw) {
  std::tuple<std::optional<std::tuple_element_t<Is, Tuple>>...> slots;
  ((std::get<Is>(slots).emplace(draw(std::integral_constant<std::size_t, Is>{}, g))), ...);
  return {Tuple(std::move(*std::get<Is>(slots))...), std::move(g)};
}
template <class Tuple>
struct TupleRandom {
  static constexpr auto indices = std::make_index_sequence<std::tuple_size_v<Tuple>>{};
  template <RandomGen G>
  static std::pair<Tuple, G> random(const G& g) {
    return drawComponents<Tuple>(indices, g, [](auto i, G& cur) {
      using T = std::tuple_element_t<decltype(i)::value, Tuple>;
      auto [x, next] = system_::random::random<T>(cur);
      cur = std::move(next);
      return x;
    });
  }
  template <RandomGen G>
  static std::pair<Tuple, G> randomR(const std::pair<Tuple, Tuple>& b, const G& g) {
    return drawComponents<Tuple>(indices, g, [&](auto i, G& cur) {
      constexpr std::size_t I = decltype(i)::value;
      using T = std::tuple_element_t<I, Tuple>;
      auto [x, next] = system_::random::randomR<T>(std::pair<T, T>{std::get<I>(b.first), std::get<I>(b.second)}, cur);
      cur = std::move(next);
      return x;
    });
  }
};
}  // namespace detail

template <Random A, Random B>
struct RandomInstance<std::pair<A, B>> : detail::TupleRandom<std::pair<A, B>> {};
template <Random... As>
  requires(sizeof...(As) >= 2 && sizeof...(As) <= 7)
struct RandomInstance<std::tuple<As...>> : detail::TupleRandom<std::tuple<As...>> {};

// ---- The process-wide generator -------------------------------------------------------------

// A new generator from the system seed; the process-wide one is left alone.
StdGen initStdGen();
// Plain read and plain write of the process-wide generator.
StdGen getStdGen();
void setStdGen(StdGen g);
// Splits the process-wide generator: it keeps the first half, the caller gets the second.
StdGen newStdGen();

// Runs step(StdGen) -> (value, StdGen) on the process-wide generator in one atomic step and
// returns the value. A step that throws leaves the generator as it was.
template <class F>
auto getStdRandom(F&& step) {
  return internal::theStdGen().modify([&](const StdGen& g) { return step(g); });
}
template <Random T>
T randomIO() {
  return getStdRandom([](const StdGen& g) { return system_::random::random<T>(g); });
}
template <Random T>
T randomRIO(const std::pair<T, T>& bounds) {
  return getStdRandom([&](const StdGen& g) { return system_::random::randomR<T>(bounds, g); });
}

}  // namespace system_::random
