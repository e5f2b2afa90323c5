#pragma once
// The random generation core: generator classes, the standard generator, and every sampling
// algorithm. The public modules System/Random.hpp and System/Random/Stateful.hpp re-export it.
//
// Two kinds of generator:
//   RandomGen    a pure generator, an immutable value: each operation returns its result and
//                the generator to use next (`genWord64(g)` is a pair (word, g')), and `split`
//                makes two generators of one. Trait RandomGenInstance<G>.
//   StatefulGen  a handle whose generator lives elsewhere (a variable, a shared cell, a
//                transactional variable); each operation draws from it and advances it.
//                Trait StatefulGenInstance<H>.
// An instance defines some operations; the others come from the defaults in the dispatching
// functions below. RandomGen needs `split` and one of `next`, `genWord32`, `genWord64`;
// StatefulGen needs one of `uniformWord32`, `uniformWord64`. A generator that defines none of
// a cycle of defaults is rejected at compile time.
//
// Sampling: `uniformM<T>(g)` draws over a whole type (trait UniformInstance<T>),
// `uniformRM<T>({lo, hi}, g)` over a closed interval, bounds in either order (trait
// UniformRangeInstance<T>). Every draw makes a fixed sequence of word draws, components first
// to last, so one generator state always gives the same values on every machine.
//
//   StdGen g = mkStdGen(42);
//   auto [x, g2] = runStateGen(g, [](StateGenM<StdGen>& h) { return uniformRM<int>({1, 6}, h); });
//
// StateGenM<G> is the handle over a generator held in a variable of the caller (the state of
// a state-passing computation); runStateGen runs such a computation from a given generator.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/ByteString.hpp"
#include "Platform/Cell/Ref.hpp"
#include "Platform/Core.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Integer.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Natural.hpp"
#include "Platform/ShortByteString.hpp"
#include "Platform/Show.hpp"
#include "Platform/SplitMix.hpp"
#include "Platform/Storable.hpp"
#include "System/Random/GFinite.hpp"

namespace system_::random::internal {

using platform::ByteString;
using platform::Integer;
using platform::Natural;
using platform::NoInstance;
using platform::ShortByteString;
using gfinite::Card;
using gfinite::Cardinality;
using gfinite::Shift;

// ---- Bounded draws ------------------------------------------------------------------------------

// A value in [0, r] from w-bit words (W = uint8_t .. uint64_t): each attempt keeps the bits of
// one word under the mask of r's bit length and is rejected while above r.
template <class W, class Draw>
W maskRejectDraw(W r, Draw&& draw) {
  static_assert(std::is_unsigned_v<W>);
  const W mask = static_cast<W>(W(~W(0)) >> std::countl_zero(static_cast<W>(r | W(1))));
  for (;;) {
    const W x = static_cast<W>(static_cast<W>(draw()) & mask);
    if (!(x > r)) return x;
  }
}

// A value in [0, s) from 32-bit words, 1 <= s <= 2^32 - 1: multiply and reject while the low
// half of the product is below 2^32 mod s.
template <class Draw>
std::uint32_t multiplyRejectDraw32(std::uint32_t s, Draw&& draw) {
  const std::uint32_t t = static_cast<std::uint32_t>(0u - s) % s;
  for (;;) {
    const std::uint64_t p = std::uint64_t(static_cast<std::uint32_t>(draw())) * s;
    if (static_cast<std::uint32_t>(p) >= t) return static_cast<std::uint32_t>(p >> 32);
  }
}

// The byte fill of the byte-string draws: ceil(max(n, 0) / 8) words, each stored least
// significant byte first; the last word's unused high bytes are dropped.
template <class Source>
ShortByteString genShortByteStringIO(std::int64_t n, Source&& source) {
  const std::size_t len = n > 0 ? static_cast<std::size_t>(n) : 0;
  std::string bytes(len, '\0');
  const std::size_t q = len / 8;
  for (std::size_t i = 0; i < q; ++i) {
    std::uint64_t w = static_cast<std::uint64_t>(source());
    for (int b = 0; b < 8; ++b, w >>= 8) bytes[8 * i + b] = static_cast<char>(w & 0xff);
  }
  if (len % 8 != 0) {
    std::uint64_t w = static_cast<std::uint64_t>(source());
    for (std::size_t j = 8 * q; j < len; ++j, w >>= 8) bytes[j] = static_cast<char>(w & 0xff);
  }
  return ShortByteString(std::string_view(bytes));
}
// The same fill; C++ runs both without a monad.
template <class Source>
ShortByteString genShortByteStringST(std::int64_t n, Source&& source) {
  return genShortByteStringIO(n, std::forward<Source>(source));
}

// ---- RandomGen ----------------------------------------------------------------------------------

template <class G> struct RandomGenInstance : NoInstance {};

namespace detail {
template <class G> using RGI = RandomGenInstance<G>;
template <class G> concept HasNext = requires(const G& g) { RGI<G>::next(g); };
template <class G> concept HasWord8 = requires(const G& g) { RGI<G>::genWord8(g); };
template <class G> concept HasWord16 = requires(const G& g) { RGI<G>::genWord16(g); };
template <class G> concept HasWord32 = requires(const G& g) { RGI<G>::genWord32(g); };
template <class G> concept HasWord64 = requires(const G& g) { RGI<G>::genWord64(g); };
template <class G> concept HasWord32R = requires(const G& g) { RGI<G>::genWord32R(std::uint32_t(0), g); };
template <class G> concept HasWord64R = requires(const G& g) { RGI<G>::genWord64R(std::uint64_t(0), g); };
template <class G> concept HasBytes = requires(const G& g) { RGI<G>::genShortByteString(std::int64_t(0), g); };
template <class G> concept HasRange = requires(const G& g) { RGI<G>::genRange(g); };
}  // namespace detail

template <class G>
concept RandomGen = platform::HasInstance<RandomGenInstance<G>> && requires(const G& g) { RandomGenInstance<G>::split(g); } &&
                    (detail::HasNext<G> || detail::HasWord32<G> || detail::HasWord64<G>);

template <RandomGen G> std::pair<std::int64_t, std::int64_t> genRange(const G& g);
template <RandomGen G> std::pair<std::int64_t, G> next(const G& g);
template <RandomGen G> std::pair<std::uint32_t, G> genWord32(const G& g);
template <RandomGen G> std::pair<std::uint64_t, G> genWord64(const G& g);

namespace detail {
// log2(x) for x >= 1, to double precision.
inline double log2Of(const Integer& x) {
  const std::size_t bits = x.bitLength();
  if (bits <= 1000) return std::log2(x.toDouble());
  return std::log2((x >> static_cast<std::int64_t>(bits - 64)).toDouble()) + static_cast<double>(bits - 64);
}
// The least m with b^m >= target, b >= 2, target >= 1: from an estimate two below it, stepping
// up by one multiplication by the (at most 65-bit) b a time.
inline std::size_t digitCount(const Integer& b, const Integer& target) {
  const double estimate = std::floor(log2Of(target) / log2Of(b)) - 2;
  std::uint64_t m = estimate > 0 ? static_cast<std::uint64_t>(estimate) : 0;
  Integer p = platform::pow(b, m);
  while (m > 0 && p >= target) p = platform::pow(b, --m);  // an estimate too high: not seen in practice
  while (p < target) p *= b, ++m;
  return static_cast<std::size_t>(m);
}
// The number whose digits in base b (b >= 2) are ds, the first the most significant: pairs of
// neighbours merged level by level, the base squared at each, so that every level costs one
// pass over numbers of equal size.
inline Integer fromDigits(std::vector<Integer> ds, Integer b) {
  if (ds.empty()) return Integer();
  if (b == Integer(1) << 64) {
    std::vector<std::uint64_t> limbs(ds.size());
    for (std::size_t i = 0; i < ds.size(); ++i) limbs[ds.size() - 1 - i] = ds[i].wrapTo<std::uint64_t>();
    return Integer::fromMagnitudeLimbs(limbs, false);
  }
  while (ds.size() > 1) {
    std::vector<Integer> next;
    next.reserve((ds.size() + 1) / 2);
    std::size_t i = 0;
    if (ds.size() % 2 != 0) next.push_back(std::move(ds[i++]));  // the leading digit stands alone
    for (; i < ds.size(); i += 2) next.push_back(ds[i] * b + ds[i + 1]);
    ds = std::move(next);
    if (ds.size() > 1) b = b * b;
  }
  return std::move(ds.front());
}
}  // namespace detail

// l + (v mod k) from enough `next` draws that their span reaches 1000 times the k = h - l + 1
// possible results; bounds in either order. The draws are the digits of v in the base of the
// generator's span, the first the most significant.
template <class A, RandomGen G>
std::pair<A, G> randomIvalInteger(Integer l, Integer h, G g) {
  if (l > h) std::swap(l, h);
  const Integer k = h - l + 1;
  const Integer target = k * 1000;
  const auto [glo, ghi] = genRange(g);
  const Integer b = Integer(ghi) - Integer(glo) + 1;
  Integer v = 0;
  if (b > 1) {
    const std::size_t count = detail::digitCount(b, target);
    std::vector<Integer> digits;
    digits.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      auto [x, g2] = next(g);
      digits.push_back(Integer(x) - Integer(glo));
      g = std::move(g2);
    }
    v = detail::fromDigits(std::move(digits), b);
  } else {
    // A span of one value (or a reversed range) never reaches the target: drawn as long as
    // the generator lasts, as the step-by-step form does.
    Integer mu = 1;
    while (mu < target) {
      auto [x, g2] = next(g);
      v = v * b + (Integer(x) - Integer(glo));
      mu = mu * b;
      g = std::move(g2);
    }
  }
  Integer r = l + platform::modFloor(v, k);
  if constexpr (std::is_integral_v<A>) return {r.template wrapTo<A>(), std::move(g)};
  else return {A(std::move(r)), std::move(g)};
}

template <RandomGen G>
std::pair<std::int64_t, std::int64_t> genRange(const G& g) {
  if constexpr (detail::HasRange<G>) return RandomGenInstance<G>::genRange(g);
  else return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
}

template <RandomGen G>
std::pair<std::int64_t, G> next(const G& g) {
  if constexpr (detail::HasNext<G>) {
    return RandomGenInstance<G>::next(g);
  } else {
    const auto [lo, hi] = genRange(g);
    if (lo == hi) return {lo, g};
    const std::int64_t b = lo < hi ? lo : hi;
    const std::uint64_t d = static_cast<std::uint64_t>(lo < hi ? hi : lo) - static_cast<std::uint64_t>(b);
    G cur = g;
    const std::uint64_t x = maskRejectDraw<std::uint64_t>(d, [&] {
      auto [w, g2] = genWord64(cur);
      cur = std::move(g2);
      return w;
    });
    return {platform::wrapAdd(b, static_cast<std::int64_t>(x)), std::move(cur)};
  }
}

template <RandomGen G>
std::pair<std::uint32_t, G> genWord32(const G& g) {
  if constexpr (detail::HasWord32<G>) return RandomGenInstance<G>::genWord32(g);
  else if constexpr (detail::HasNext<G>) return randomIvalInteger<std::uint32_t>(0, 4294967295u, g);
  else {
    auto [w, g2] = RandomGenInstance<G>::genWord64(g);
    return {static_cast<std::uint32_t>(w), std::move(g2)};
  }
}

template <RandomGen G>
std::pair<std::uint64_t, G> genWord64(const G& g) {
  if constexpr (detail::HasWord64<G>) {
    return RandomGenInstance<G>::genWord64(g);
  } else {
    auto [a, g1] = genWord32(g);
    auto [b, g2] = genWord32(g1);
    return {(std::uint64_t(b) << 32) | a, std::move(g2)};
  }
}

template <RandomGen G>
std::pair<std::uint8_t, G> genWord8(const G& g) {
  if constexpr (detail::HasWord8<G>) {
    return RandomGenInstance<G>::genWord8(g);
  } else {
    auto [w, g2] = genWord32(g);
    return {static_cast<std::uint8_t>(w), std::move(g2)};
  }
}

template <RandomGen G>
std::pair<std::uint16_t, G> genWord16(const G& g) {
  if constexpr (detail::HasWord16<G>) {
    return RandomGenInstance<G>::genWord16(g);
  } else {
    auto [w, g2] = genWord32(g);
    return {static_cast<std::uint16_t>(w), std::move(g2)};
  }
}

template <RandomGen G>
std::pair<std::uint32_t, G> genWord32R(std::uint32_t r, const G& g) {
  if constexpr (detail::HasWord32R<G>) {
    return RandomGenInstance<G>::genWord32R(r, g);
  } else {
    if (r == 0xFFFFFFFFu) return genWord32(g);
    G cur = g;
    const std::uint32_t x = multiplyRejectDraw32(r + 1, [&] {
      auto [w, g2] = genWord32(cur);
      cur = std::move(g2);
      return w;
    });
    return {x, std::move(cur)};
  }
}

template <RandomGen G>
std::pair<std::uint64_t, G> genWord64R(std::uint64_t r, const G& g) {
  if constexpr (detail::HasWord64R<G>) {
    return RandomGenInstance<G>::genWord64R(r, g);
  } else {
    G cur = g;
    const std::uint64_t x = maskRejectDraw<std::uint64_t>(r, [&] {
      auto [w, g2] = genWord64(cur);
      cur = std::move(g2);
      return w;
    });
    return {x, std::move(cur)};
  }
}

template <RandomGen G>
std::pair<ShortByteString, G> genShortByteString(std::int64_t n, const G& g) {
  if constexpr (detail::HasBytes<G>) {
    return RandomGenInstance<G>::genShortByteString(n, g);
  } else {
    G cur = g;
    ShortByteString s = genShortByteStringIO(n, [&] {
      auto [w, g2] = genWord64(cur);
      cur = std::move(g2);
      return w;
    });
    return {std::move(s), std::move(cur)};
  }
}

template <RandomGen G>
std::pair<G, G> split(const G& g) {
  return RandomGenInstance<G>::split(g);
}

// ---- StatefulGen --------------------------------------------------------------------------------

template <class H> struct StatefulGenInstance : NoInstance {};

namespace detail {
template <class H> using SGI = StatefulGenInstance<std::remove_cvref_t<H>>;
template <class H> concept HasU8 = requires(H& h) { SGI<H>::uniformWord8(h); };
template <class H> concept HasU16 = requires(H& h) { SGI<H>::uniformWord16(h); };
template <class H> concept HasU32 = requires(H& h) { SGI<H>::uniformWord32(h); };
template <class H> concept HasU64 = requires(H& h) { SGI<H>::uniformWord64(h); };
template <class H> concept HasU32R = requires(H& h) { SGI<H>::uniformWord32R(std::uint32_t(0), h); };
template <class H> concept HasU64R = requires(H& h) { SGI<H>::uniformWord64R(std::uint64_t(0), h); };
template <class H> concept HasUBytes = requires(H& h) { SGI<H>::uniformShortByteString(std::int64_t(0), h); };
}  // namespace detail

// H is the handle type (cv and references removed).
template <class H>
concept StatefulGen = platform::HasInstance<StatefulGenInstance<std::remove_cvref_t<H>>> &&
                      (detail::HasU32<std::remove_reference_t<H>> || detail::HasU64<std::remove_reference_t<H>>);

template <class H> requires StatefulGen<H> std::uint32_t uniformWord32(H&& g);
template <class H> requires StatefulGen<H> std::uint64_t uniformWord64(H&& g);

template <class H>
  requires StatefulGen<H>
std::uint32_t uniformWord32(H&& g) {
  if constexpr (detail::HasU32<std::remove_reference_t<H>>) return detail::SGI<H>::uniformWord32(g);
  else return static_cast<std::uint32_t>(detail::SGI<H>::uniformWord64(g));
}
template <class H>
  requires StatefulGen<H>
std::uint64_t uniformWord64(H&& g) {
  if constexpr (detail::HasU64<std::remove_reference_t<H>>) {
    return detail::SGI<H>::uniformWord64(g);
  } else {
    const std::uint32_t a = detail::SGI<H>::uniformWord32(g);
    const std::uint32_t b = detail::SGI<H>::uniformWord32(g);
    return (std::uint64_t(b) << 32) | a;
  }
}
template <class H>
  requires StatefulGen<H>
std::uint8_t uniformWord8(H&& g) {
  if constexpr (detail::HasU8<std::remove_reference_t<H>>) return detail::SGI<H>::uniformWord8(g);
  else return static_cast<std::uint8_t>(uniformWord32(g));
}
template <class H>
  requires StatefulGen<H>
std::uint16_t uniformWord16(H&& g) {
  if constexpr (detail::HasU16<std::remove_reference_t<H>>) return detail::SGI<H>::uniformWord16(g);
  else return static_cast<std::uint16_t>(uniformWord32(g));
}
// The default is the 32-bit mask method, not the multiply method of genWord32R.
template <class H>
  requires StatefulGen<H>
std::uint32_t uniformWord32R(std::uint32_t r, H&& g) {
  if constexpr (detail::HasU32R<std::remove_reference_t<H>>) return detail::SGI<H>::uniformWord32R(r, g);
  else return maskRejectDraw<std::uint32_t>(r, [&] { return uniformWord32(g); });
}
template <class H>
  requires StatefulGen<H>
std::uint64_t uniformWord64R(std::uint64_t r, H&& g) {
  if constexpr (detail::HasU64R<std::remove_reference_t<H>>) return detail::SGI<H>::uniformWord64R(r, g);
  else return maskRejectDraw<std::uint64_t>(r, [&] { return uniformWord64(g); });
}
template <class H>
  requires StatefulGen<H>
ShortByteString uniformShortByteString(std::int64_t n, H&& g) {
  if constexpr (detail::HasUBytes<std::remove_reference_t<H>>) return detail::SGI<H>::uniformShortByteString(n, g);
  else return genShortByteStringIO(n, [&] { return uniformWord64(g); });
}
// The same bytes as uniformShortByteString, as a ByteString.
template <class H>
  requires StatefulGen<H>
ByteString uniformByteStringM(std::int64_t n, H&& g) {
  return uniformShortByteString(n, g).toByteString();
}

// ---- Frozen generators --------------------------------------------------------------------------

// FrozenGen pairs an immutable generator type F with the handle that holds it:
// FrozenGenInstance<F> has `using ThawedGen`, `freezeGen(handle)` (a snapshot, the handle keeps
// its state) and `thawGen(f, ...)` (a new handle starting from f). A handle names its frozen
// type as the member type `Frozen`.
template <class F> struct FrozenGenInstance : NoInstance {};

template <class F>
concept FrozenGen = platform::HasInstance<FrozenGenInstance<F>> && requires { typename FrozenGenInstance<F>::ThawedGen; };
template <FrozenGen F> using ThawedGen = typename FrozenGenInstance<F>::ThawedGen;

template <class H>
  requires FrozenGen<typename std::remove_cvref_t<H>::Frozen>
auto freezeGen(const H& h) {
  return FrozenGenInstance<typename std::remove_cvref_t<H>::Frozen>::freezeGen(h);
}
template <FrozenGen F, class... Extra>
auto thawGen(const F& f, Extra&&... extra) {
  return FrozenGenInstance<F>::thawGen(f, std::forward<Extra>(extra)...);
}

// ---- The standard generator -----------------------------------------------------------------------

using SMGen = platform::splitmix::SMGen;
using SMGen32 = platform::splitmix32::SMGen;

namespace detail {
// The bounded draws of the 64-bit state run on its two words directly.
inline std::pair<std::uint32_t, SMGen> smWord32R(std::uint32_t r, SMGen g) {
  if (r == 0xFFFFFFFFu) return platform::splitmix::nextWord32(g);
  std::uint64_t seed = g.seed;
  const std::uint32_t x = multiplyRejectDraw32(r + 1, [&] {
    seed += g.gamma;
    return static_cast<std::uint32_t>(platform::splitmix::mix64(seed));
  });
  return {x, SMGen{seed, g.gamma}};
}
inline std::pair<std::uint64_t, SMGen> smWord64R(std::uint64_t r, SMGen g) {
  std::uint64_t seed = g.seed;
  const std::uint64_t x = maskRejectDraw<std::uint64_t>(r, [&] {
    seed += g.gamma;
    return platform::splitmix::mix64(seed);
  });
  return {x, SMGen{seed, g.gamma}};
}
}  // namespace detail

}  // namespace system_::random::internal

namespace system_::random::internal {

template <>
struct RandomGenInstance<SMGen> {
  static std::pair<std::int64_t, SMGen> next(const SMGen& g) { return platform::splitmix::nextInt(g); }
  static std::pair<std::uint8_t, SMGen> genWord8(const SMGen& g) {
    auto [w, g2] = platform::splitmix::nextWord64(g);
    return {static_cast<std::uint8_t>(w), g2};
  }
  static std::pair<std::uint16_t, SMGen> genWord16(const SMGen& g) {
    auto [w, g2] = platform::splitmix::nextWord64(g);
    return {static_cast<std::uint16_t>(w), g2};
  }
  static std::pair<std::uint32_t, SMGen> genWord32(const SMGen& g) { return platform::splitmix::nextWord32(g); }
  static std::pair<std::uint64_t, SMGen> genWord64(const SMGen& g) { return platform::splitmix::nextWord64(g); }
  static std::pair<std::uint32_t, SMGen> genWord32R(std::uint32_t r, const SMGen& g) { return detail::smWord32R(r, g); }
  static std::pair<std::uint64_t, SMGen> genWord64R(std::uint64_t r, const SMGen& g) { return detail::smWord64R(r, g); }
  static std::pair<ShortByteString, SMGen> genShortByteString(std::int64_t n, const SMGen& g) {
    SMGen cur = g;
    ShortByteString s = genShortByteStringIO(n, [&] {
      auto [w, g2] = platform::splitmix::nextWord64(cur);
      cur = g2;
      return w;
    });
    return {std::move(s), cur};
  }
  static std::pair<SMGen, SMGen> split(const SMGen& g) { return platform::splitmix::splitSMGen(g); }
};

template <>
struct RandomGenInstance<SMGen32> {
  static std::pair<std::int64_t, SMGen32> next(const SMGen32& g) { return platform::splitmix32::nextInt(g); }
  static std::pair<std::uint8_t, SMGen32> genWord8(const SMGen32& g) {
    auto [w, g2] = platform::splitmix32::nextWord32(g);
    return {static_cast<std::uint8_t>(w), g2};
  }
  static std::pair<std::uint16_t, SMGen32> genWord16(const SMGen32& g) {
    auto [w, g2] = platform::splitmix32::nextWord32(g);
    return {static_cast<std::uint16_t>(w), g2};
  }
  static std::pair<std::uint32_t, SMGen32> genWord32(const SMGen32& g) { return platform::splitmix32::nextWord32(g); }
  static std::pair<std::uint64_t, SMGen32> genWord64(const SMGen32& g) { return platform::splitmix32::nextWord64(g); }
  static std::pair<std::uint32_t, SMGen32> genWord32R(std::uint32_t r, const SMGen32& g) {
    if (r == 0xFFFFFFFFu) return platform::splitmix32::nextWord32(g);
    std::uint32_t seed = g.seed;
    const std::uint32_t x = multiplyRejectDraw32(r + 1, [&] {
      seed += g.gamma;
      return platform::splitmix32::mix32(seed);
    });
    return {x, SMGen32{seed, g.gamma}};
  }
  static std::pair<SMGen32, SMGen32> split(const SMGen32& g) { return platform::splitmix32::splitSMGen(g); }
};

// The standard generator: a SplitMix64 state (seed, gamma).
struct StdGen {
  SMGen unStdGen;
  friend bool operator==(const StdGen&, const StdGen&) noexcept = default;
  friend std::ostream& operator<<(std::ostream& os, const StdGen& g);
};

template <>
struct RandomGenInstance<StdGen> {
  using I = RandomGenInstance<SMGen>;
  static std::pair<std::int64_t, StdGen> next(const StdGen& g) { return wrap(I::next(g.unStdGen)); }
  static std::pair<std::uint8_t, StdGen> genWord8(const StdGen& g) { return wrap(I::genWord8(g.unStdGen)); }
  static std::pair<std::uint16_t, StdGen> genWord16(const StdGen& g) { return wrap(I::genWord16(g.unStdGen)); }
  static std::pair<std::uint32_t, StdGen> genWord32(const StdGen& g) { return wrap(I::genWord32(g.unStdGen)); }
  static std::pair<std::uint64_t, StdGen> genWord64(const StdGen& g) { return wrap(I::genWord64(g.unStdGen)); }
  static std::pair<std::uint32_t, StdGen> genWord32R(std::uint32_t r, const StdGen& g) {
    return wrap(I::genWord32R(r, g.unStdGen));
  }
  static std::pair<std::uint64_t, StdGen> genWord64R(std::uint64_t r, const StdGen& g) {
    return wrap(I::genWord64R(r, g.unStdGen));
  }
  static std::pair<ShortByteString, StdGen> genShortByteString(std::int64_t n, const StdGen& g) {
    return wrap(I::genShortByteString(n, g.unStdGen));
  }
  static std::pair<StdGen, StdGen> split(const StdGen& g) {
    auto [a, b] = I::split(g.unStdGen);
    return {StdGen{a}, StdGen{b}};
  }

 private:
  template <class A>
  static std::pair<A, StdGen> wrap(std::pair<A, SMGen> p) {
    return {std::move(p.first), StdGen{p.second}};
  }
};

// The generator seeded from a number (its 64 bits, two's complement).
inline StdGen mkStdGen(std::int64_t n) noexcept { return StdGen{platform::splitmix::mkSMGen(static_cast<std::uint64_t>(n))}; }

// The process-wide generator cell, made on first use from the system seed (once, whatever
// the number of threads that first use it together).
platform::AtomicRef<StdGen>& theStdGen();

// ---- The state-carried generator ----------------------------------------------------------------

template <class G> struct StateGen;

// The handle over a generator held in a variable of the caller: each draw applies the pure
// operation to the variable and stores the next generator back.
template <class G>
struct StateGenM {
  using Frozen = StateGen<G>;
  explicit StateGenM(G& state) noexcept : state(&state) {}
  G* state;
};

template <RandomGen G>
struct StatefulGenInstance<StateGenM<G>> {
  template <class A>
  static A step(const StateGenM<G>& h, std::pair<A, G> p) {
    *h.state = std::move(p.second);
    return std::move(p.first);
  }
  static std::uint32_t uniformWord32R(std::uint32_t r, const StateGenM<G>& h) { return step(h, genWord32R(r, *h.state)); }
  static std::uint64_t uniformWord64R(std::uint64_t r, const StateGenM<G>& h) { return step(h, genWord64R(r, *h.state)); }
  static std::uint8_t uniformWord8(const StateGenM<G>& h) { return step(h, genWord8(*h.state)); }
  static std::uint16_t uniformWord16(const StateGenM<G>& h) { return step(h, genWord16(*h.state)); }
  static std::uint32_t uniformWord32(const StateGenM<G>& h) { return step(h, genWord32(*h.state)); }
  static std::uint64_t uniformWord64(const StateGenM<G>& h) { return step(h, genWord64(*h.state)); }
  static ShortByteString uniformShortByteString(std::int64_t n, const StateGenM<G>& h) {
    return step(h, genShortByteString(n, *h.state));
  }
};

// The frozen form of StateGenM: a pure generator in a wrapper.
template <class G>
struct StateGen {
  G unStateGen;
  friend bool operator==(const StateGen&, const StateGen&) = default;
  friend auto operator<=>(const StateGen& a, const StateGen& b)
    requires std::three_way_comparable<G>
  {
    return a.unStateGen <=> b.unStateGen;
  }
};

template <RandomGen G>
struct RandomGenInstance<StateGen<G>> {
  template <class A>
  static std::pair<A, StateGen<G>> wrap(std::pair<A, G> p) {
    return {std::move(p.first), StateGen<G>{std::move(p.second)}};
  }
  static std::pair<std::int64_t, StateGen<G>> next(const StateGen<G>& g) { return wrap(internal::next(g.unStateGen)); }
  static std::pair<std::uint8_t, StateGen<G>> genWord8(const StateGen<G>& g) { return wrap(internal::genWord8(g.unStateGen)); }
  static std::pair<std::uint16_t, StateGen<G>> genWord16(const StateGen<G>& g) {
    return wrap(internal::genWord16(g.unStateGen));
  }
  static std::pair<std::uint32_t, StateGen<G>> genWord32(const StateGen<G>& g) {
    return wrap(internal::genWord32(g.unStateGen));
  }
  static std::pair<std::uint64_t, StateGen<G>> genWord64(const StateGen<G>& g) {
    return wrap(internal::genWord64(g.unStateGen));
  }
  static std::pair<std::uint32_t, StateGen<G>> genWord32R(std::uint32_t r, const StateGen<G>& g) {
    return wrap(internal::genWord32R(r, g.unStateGen));
  }
  static std::pair<std::uint64_t, StateGen<G>> genWord64R(std::uint64_t r, const StateGen<G>& g) {
    return wrap(internal::genWord64R(r, g.unStateGen));
  }
  static std::pair<ShortByteString, StateGen<G>> genShortByteString(std::int64_t n, const StateGen<G>& g) {
    return wrap(internal::genShortByteString(n, g.unStateGen));
  }
  static std::pair<std::int64_t, std::int64_t> genRange(const StateGen<G>& g) { return internal::genRange(g.unStateGen); }
  static std::pair<StateGen<G>, StateGen<G>> split(const StateGen<G>& g) {
    auto [a, b] = internal::split(g.unStateGen);
    return {StateGen<G>{std::move(a)}, StateGen<G>{std::move(b)}};
  }
};

// freezeGen reads the variable; thawGen(StateGen{x}, variable) stores x in it and returns the
// handle over it.
template <RandomGen G>
struct FrozenGenInstance<StateGen<G>> {
  using ThawedGen = StateGenM<G>;
  static StateGen<G> freezeGen(const StateGenM<G>& h) { return StateGen<G>{*h.state}; }
  static StateGenM<G> thawGen(const StateGen<G>& f, G& state) {
    state = f.unStateGen;
    return StateGenM<G>(state);
  }
};

// Applies split to the variable's generator, keeps the second half there and returns the
// first.
template <RandomGen G>
G splitGen(const StateGenM<G>& h) {
  auto [a, b] = split(*h.state);
  *h.state = std::move(b);
  return a;
}

// Runs f(StateGenM<G>&) from the generator g: (result, final generator).
template <RandomGen G, class F>
auto runStateGen(G g, F&& f) -> std::pair<std::invoke_result_t<F&, StateGenM<G>&>, G> {
  StateGenM<G> h(g);
  auto r = f(h);
  return {std::move(r), std::move(g)};
}
// The result alone.
template <RandomGen G, class F>
auto runStateGen_(G g, F&& f) -> std::invoke_result_t<F&, StateGenM<G>&> {
  StateGenM<G> h(g);
  return f(h);
}
// In C++ the state computation over another context is the same code: these are the forms
// for callers that name it so.
template <RandomGen G, class F> auto runStateGenT(G g, F&& f) { return runStateGen(std::move(g), std::forward<F>(f)); }
template <RandomGen G, class F> auto runStateGenT_(G g, F&& f) { return runStateGen_(std::move(g), std::forward<F>(f)); }
template <RandomGen G, class F> auto runStateGenST(G g, F&& f) { return runStateGen(std::move(g), std::forward<F>(f)); }
template <RandomGen G, class F> auto runStateGenST_(G g, F&& f) { return runStateGen_(std::move(g), std::forward<F>(f)); }

// ---- Uniform and UniformRange -----------------------------------------------------------------------

// UniformInstance<T>: `template <class H> static T uniformM(H& g)`; an empty specialisation for
// a type with a generic representation draws the representation (the generic default).
// UniformRangeInstance<T>: `template <class H> static T uniformRM(const std::pair<T, T>&, H& g)`.
template <class T> struct UniformInstance : NoInstance {};
template <class T> struct UniformRangeInstance : NoInstance {};

template <class T> concept Uniform = platform::HasInstance<UniformInstance<T>>;
template <class T> concept UniformRange = platform::HasInstance<UniformRangeInstance<T>>;

template <class R> struct GUniform;

template <Uniform T, class H>
  requires StatefulGen<H>
T uniformM(H&& g) {
  using I = UniformInstance<T>;
  if constexpr (requires { I::uniformM(g); }) return I::uniformM(g);
  else return platform::Generic<T>::to(GUniform<platform::RepOf<T>>::guniformM(g));
}

template <UniformRange T, class H>
  requires StatefulGen<H>
T uniformRM(const std::pair<T, T>& bounds, H&& g) {
  return UniformRangeInstance<T>::uniformRM(bounds, g);
}

// ---- Integers ---------------------------------------------------------------------------------------

namespace detail {
// The fixed-width integer types, C types included (bool and the character types excepted, but
// the plain `char` and `wchar_t` of the C interface included).
template <class T>
concept DrawInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char8_t> &&
                      !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

template <std::size_t Bytes> struct WordOf;
template <> struct WordOf<1> { using type = std::uint8_t; };
template <> struct WordOf<2> { using type = std::uint16_t; };
template <> struct WordOf<4> { using type = std::uint32_t; };
template <> struct WordOf<8> { using type = std::uint64_t; };
template <class T> using Word = typename WordOf<sizeof(T)>::type;

// One word of T's width from the handle.
template <class W, class H>
W drawWord(H& g) {
  if constexpr (sizeof(W) == 1) return uniformWord8(g);
  else if constexpr (sizeof(W) == 2) return uniformWord16(g);
  else if constexpr (sizeof(W) == 4) return uniformWord32(g);
  else return uniformWord64(g);
}

// The 32-bit range procedure of the unsigned types of at most 32 bits: equal bounds still
// draw one word.
template <class T, class H>
T unsignedRange32(T lo, T hi, H& g) {
  const T b = lo > hi ? hi : lo;
  const std::uint32_t r = static_cast<std::uint32_t>(static_cast<T>(lo > hi ? lo - hi : hi - lo));
  std::uint32_t y;
  if (r == 0xFFFFFFFFu) y = uniformWord32(g);
  else y = multiplyRejectDraw32(r + 1, [&] { return uniformWord32(g); });
  return static_cast<T>(static_cast<std::uint32_t>(b) + y);
}

// The mask-and-reject range at T's width: equal bounds draw nothing.
template <class T, class H>
T maskRange(T lo, T hi, H& g) {
  using W = Word<T>;
  if (lo == hi) return hi;
  const T b = lo <= hi ? lo : hi;
  const W r = static_cast<W>(static_cast<W>(lo <= hi ? hi : lo) - static_cast<W>(b));
  const W x = maskRejectDraw<W>(r, [&] { return drawWord<W>(g); });
  return static_cast<T>(static_cast<W>(static_cast<W>(b) + x));
}
}  // namespace detail

template <detail::DrawInteger T>
struct UniformInstance<T> {
  template <class H>
  static T uniformM(H& g) {
    return static_cast<T>(detail::drawWord<detail::Word<T>>(g));
  }
};

template <detail::DrawInteger T>
struct UniformRangeInstance<T> {
  template <class H>
  static T uniformRM(const std::pair<T, T>& b, H& g) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) <= 4) return detail::unsignedRange32(b.first, b.second, g);
    else return detail::maskRange(b.first, b.second, g);
  }
};

// ---- Bool, unit, characters -------------------------------------------------------------------------

template <>
struct UniformInstance<bool> {
  template <class H>
  static bool uniformM(H& g) {
    return (uniformWord8(g) & 1u) != 0;
  }
};
template <>
struct UniformRangeInstance<bool> {
  template <class H>
  static bool uniformRM(const std::pair<bool, bool>& b, H& g) {
    if (b.first == b.second) return b.first;
    return (uniformWord8(g) & 1u) != 0;
  }
};

template <>
struct UniformInstance<platform::Unit> {
  template <class H>
  static platform::Unit uniformM(H&) {
    return {};
  }
};
template <>
struct UniformRangeInstance<platform::Unit> {
  template <class H>
  static platform::Unit uniformRM(const std::pair<platform::Unit, platform::Unit>&, H&) {
    return {};
  }
};

// The character with code point w; no check (callers pass at most 0x10FFFF).
constexpr char32_t word32ToChar(std::uint32_t w) noexcept { return static_cast<char32_t>(w); }

template <>
struct UniformInstance<char32_t> {
  template <class H>
  static char32_t uniformM(H& g) {
    return word32ToChar(multiplyRejectDraw32(0x110000u, [&] { return uniformWord32(g); }));
  }
};
template <>
struct UniformRangeInstance<char32_t> {
  template <class H>
  static char32_t uniformRM(const std::pair<char32_t, char32_t>& b, H& g) {
    return word32ToChar(detail::unsignedRange32(static_cast<std::uint32_t>(b.first), static_cast<std::uint32_t>(b.second), g));
  }
};

// ---- Floating point ---------------------------------------------------------------------------------

// [0, 1] from one 32-bit word: the word rounded to the nearest float, divided by 2^32.
template <class H>
float uniformFloat01M(H&& g) {
  return static_cast<float>(uniformWord32(g)) / 4294967296.0f;
}
// (0, 1]: the closed draw plus 2^-33.
template <class H>
float uniformFloatPositive01M(H&& g) {
  return uniformFloat01M(g) + 1.16415321826934814453125e-10f;
}
template <class H>
double uniformDouble01M(H&& g) {
  return static_cast<double>(uniformWord64(g)) / 18446744073709551616.0;
}
template <class H>
double uniformDoublePositive01M(H&& g) {
  return uniformDouble01M(g) + 2.710505431213761085018632002174854278564453125e-20;
}

namespace detail {
// x·l + (1 − x)·h, each product rounded on its own (the build keeps multiply and add apart).
template <class F>
F mixBounds(F x, F l, F h) {
  const F p = x * l;
  const F oneMinus = F(1) - x;
  const F q = oneMinus * h;
  return p + q;
}
template <class F, class H>
F floatRange(F l, F h, H& g) {
  if (l == h) return l;
  if (std::isinf(l) || std::isinf(h)) return h + l;
  F x;
  if constexpr (std::is_same_v<F, float>) x = uniformFloat01M(g);
  else x = uniformDouble01M(g);
  return mixBounds(x, l, h);
}
}  // namespace detail

template <>
struct UniformRangeInstance<float> {
  template <class H>
  static float uniformRM(const std::pair<float, float>& b, H& g) {
    return detail::floatRange(b.first, b.second, g);
  }
};
template <>
struct UniformRangeInstance<double> {
  template <class H>
  static double uniformRM(const std::pair<double, double>& b, H& g) {
    return detail::floatRange(b.first, b.second, g);
  }
};

// ---- Big integers -------------------------------------------------------------------------------------

namespace detail {
// Limb storage for the big-integer draws: on the stack up to 4,096 bits, else on the heap.
class LimbBuffer {
 public:
  explicit LimbBuffer(std::size_t n) : heap_(n > inlineLimbs ? n : 0), p_(n > inlineLimbs ? heap_.data() : inline_) {}
  LimbBuffer(const LimbBuffer&) = delete;
  LimbBuffer& operator=(const LimbBuffer&) = delete;
  std::uint64_t* data() noexcept { return p_; }

 private:
  static constexpr std::size_t inlineLimbs = 64;
  std::uint64_t inline_[inlineLimbs];
  std::vector<std::uint64_t> heap_;
  std::uint64_t* p_;
};

// The magnitude of x as limbs, least significant first, without copying a big one.
struct Limbs {
  explicit Limbs(const Integer& x) noexcept {
    if (x.isSmall()) {
      const std::int64_t v = x.smallValue();
      one = v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      view = x.isZero() ? std::span<const std::uint64_t>() : std::span<const std::uint64_t>(&one, 1);
    } else {
      view = x.bigLimbs();
    }
  }
  Limbs(const Limbs&) = delete;
  Limbs& operator=(const Limbs&) = delete;
  std::uint64_t one = 0;
  std::span<const std::uint64_t> view;
};

inline mp_limb_t* mp(std::uint64_t* p) noexcept { return reinterpret_cast<mp_limb_t*>(p); }
inline const mp_limb_t* mp(const std::uint64_t* p) noexcept { return reinterpret_cast<const mp_limb_t*>(p); }

// n words into limbs, the first word drawn the most significant.
template <class H>
void drawLimbs(std::uint64_t* out, std::size_t n, H& g) {
  for (std::size_t i = n; i-- > 0;) out[i] = uniformWord64(g);
}
}  // namespace detail

namespace detail {
// The limbs wideDrawLimbs works in: x (n), the product (2n), the threshold (n) and the
// quotient of its division (1).
constexpr std::size_t wideDrawSpace(std::size_t n) noexcept { return 4 * n + 1; }
// The candidate in [0, s), s in n limbs with a non-zero top limb, drawn in `work`
// (wideDrawSpace(n) limbs); its n limbs, inside work.
template <class H>
const std::uint64_t* wideDrawLimbs(const std::uint64_t* sp, std::size_t n, std::uint64_t* work, H& g) {
  std::uint64_t* x = work;
  std::uint64_t* m = x + n;
  std::uint64_t* t = m + 2 * n;
  bool haveThreshold = false;
  const auto size = static_cast<mp_size_t>(n);
  for (;;) {
    drawLimbs(x, n, g);
    if (n == 1) {
      const platform::UInt128 p = platform::UInt128(x[0]) * sp[0];
      m[0] = static_cast<std::uint64_t>(p);
      m[1] = static_cast<std::uint64_t>(p >> 64);
    } else {
      mpn_mul_n(mp(m), mp(x), mp(sp), size);
    }
    if (mpn_cmp(mp(m), mp(sp), size) < 0) {
      if (!haveThreshold) {
        // 2^k - s in n limbs, then its remainder by s (s's top limb is not zero).
        mpn_neg(mp(x), mp(sp), size);
        mpn_tdiv_qr(mp(t + n), mp(t), 0, mp(x), size, mp(sp), size);
        haveThreshold = true;
      }
      if (mpn_cmp(mp(m), mp(t), size) < 0) continue;
    }
    return m + n;
  }
}

// The number of limbs without the high zero ones.
inline std::size_t trimmed(const std::uint64_t* p, std::size_t n) noexcept {
  while (n > 0 && p[n - 1] == 0) --n;
  return n;
}
// a + b or a - b (a >= b) of limb magnitudes into out (max(na, nb) + 1 limbs); its length.
inline std::size_t addLimbs(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b, std::uint64_t* out) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.empty()) return 0;
  out[a.size()] = b.empty() ? (std::copy_n(a.data(), a.size(), out), 0)
                            : mpn_add(mp(out), mp(a.data()), static_cast<mp_size_t>(a.size()), mp(b.data()),
                                      static_cast<mp_size_t>(b.size()));
  return trimmed(out, a.size() + 1);
}
inline std::size_t subLimbs(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b, std::uint64_t* out) {
  if (a.empty()) return 0;
  if (b.empty()) std::copy_n(a.data(), a.size(), out);
  else mpn_sub(mp(out), mp(a.data()), static_cast<mp_size_t>(a.size()), mp(b.data()), static_cast<mp_size_t>(b.size()));
  return trimmed(out, a.size());
}
inline int compareLimbs(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b) noexcept {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.empty() ? 0 : mpn_cmp(mp(a.data()), mp(b.data()), static_cast<mp_size_t>(a.size()));
}
}  // namespace detail

// A value in [0, s), s >= 1, from n words per attempt (n the number of 64-bit words that hold
// s, the first word drawn the most significant): multiply and reject. With k = 64n, the
// attempt x gives the product x * s, whose low n limbs are (x * s) mod 2^k and whose high n
// limbs are the candidate (x * s) >> k; an attempt whose low part is below (2^k - s) mod s is
// rejected. That threshold is below s, so it is computed only for an attempt whose low part is
// below s, once per call.
template <class H>
Integer wideIntegerDraw(const Integer& s, H&& g) {
  const detail::Limbs sl(s);
  const std::size_t n = sl.view.size();
  detail::LimbBuffer work(detail::wideDrawSpace(n));
  return Integer::fromMagnitudeLimbs({detail::wideDrawLimbs(sl.view.data(), n, work.data(), g), n}, false);
}

namespace detail {
inline const Integer& word64Max() {
  static const Integer v(std::numeric_limits<std::uint64_t>::max());
  return v;
}
// The span s = h - l + 1 and the result l + r are computed on limbs, so that a draw makes one
// big integer, its result.
template <class H>
Integer integralRange(const Integer& lo, const Integer& hi, H& g) {
  const bool reversed = lo > hi;
  const Integer& l = reversed ? hi : lo;
  const Integer& h = reversed ? lo : hi;
  if (l == h) return l;
  const Limbs ll(l), hl(h);
  const bool lNeg = l.signum() < 0, hNeg = h.signum() < 0;
  const std::size_t width = std::max(ll.view.size(), hl.view.size()) + 2;
  // s, l + the candidate, and the draw's work space.
  LimbBuffer buf(2 * width + wideDrawSpace(width));
  std::uint64_t* sp = buf.data();
  std::uint64_t* out = sp + width;
  std::uint64_t* work = out + width;
  std::size_t n = !lNeg ? subLimbs(hl.view, ll.view, sp) : hNeg ? subLimbs(ll.view, hl.view, sp) : addLimbs(hl.view, ll.view, sp);
  // n >= 1: h > l.
  sp[n] = mpn_add_1(mp(sp), mp(sp), static_cast<mp_size_t>(n), 1);
  n = trimmed(sp, n + 1);
  if (n == 1 || (n == 2 && sp[1] == 1 && sp[0] == 0)) {
    const std::uint64_t r = n == 1 ? sp[0] - 1 : ~std::uint64_t(0);
    const std::uint64_t y = maskRejectDraw<std::uint64_t>(r, [&] { return uniformWord64(g); });
    return l + Integer(y);
  }
  const std::uint64_t* rp = wideDrawLimbs(sp, n, work, g);
  const std::span<const std::uint64_t> r(rp, trimmed(rp, n));
  if (ll.view.empty()) return Integer::fromMagnitudeLimbs(r, false);
  if (!lNeg) return Integer::fromMagnitudeLimbs({out, addLimbs(r, ll.view, out)}, false);
  if (compareLimbs(r, ll.view) >= 0) return Integer::fromMagnitudeLimbs({out, subLimbs(r, ll.view, out)}, false);
  return Integer::fromMagnitudeLimbs({out, subLimbs(ll.view, r, out)}, true);
}
}  // namespace detail

// An integer between the bounds, either order; equal bounds draw nothing.
template <class H>
Integer uniformIntegralM(const std::pair<Integer, Integer>& b, H&& g) {
  return detail::integralRange(b.first, b.second, g);
}
template <class H>
Natural uniformIntegralM(const std::pair<Natural, Natural>& b, H&& g) {
  return Natural::fromInteger(detail::integralRange(b.first.toInteger(), b.second.toInteger(), g));
}

template <>
struct UniformRangeInstance<Integer> {
  template <class H>
  static Integer uniformRM(const std::pair<Integer, Integer>& b, H& g) {
    return uniformIntegralM(b, g);
  }
};
template <>
struct UniformRangeInstance<Natural> {
  template <class H>
  static Natural uniformRM(const std::pair<Natural, Natural>& b, H& g) {
    return uniformIntegralM(b, g);
  }
};

// ---- Tuples -----------------------------------------------------------------------------------------

// Components first to last (a braced list is evaluated in order).
template <Uniform A, Uniform B>
struct UniformInstance<std::pair<A, B>> {
  template <class H>
  static std::pair<A, B> uniformM(H& g) {
    return std::pair<A, B>{internal::uniformM<A>(g), internal::uniformM<B>(g)};
  }
};
template <Uniform... As>
  requires(sizeof...(As) >= 2 && sizeof...(As) <= 7)
struct UniformInstance<std::tuple<As...>> {
  template <class H>
  static std::tuple<As...> uniformM(H& g) {
    return std::tuple<As...>{internal::uniformM<As>(g)...};
  }
};

// ---- Enumerations -----------------------------------------------------------------------------------

// A value whose enumeration position lies between those of the bounds (either order): the
// Int range procedure on the positions, then toEnum.
template <platform::Enum T, class H>
T uniformEnumRM(const std::pair<T, T>& b, H&& g) {
  const std::int64_t l = platform::fromEnum(b.first);
  const std::int64_t h = platform::fromEnum(b.second);
  return platform::toEnum<T>(detail::maskRange(l, h, g));
}
template <class T, class H>
  requires platform::Enum<T> && platform::Bounded<T>
T uniformEnumM(H&& g) {
  return uniformEnumRM(std::pair<T, T>{platform::minBound<T>(), platform::maxBound<T>()}, g);
}

// ---- Finite types -----------------------------------------------------------------------------------

// An index below the number of values of c: machine words up to 2^64 values, big integers
// beyond.
template <class H>
Integer finiteIndexDraw(const Cardinality& c, H&& g) {
  if (c.isShift()) {
    const std::int64_t n = c.exponent();
    if (n < 0) platform::throwArith(platform::ArithErrorKind::Overflow);
    if (n <= 64) {
      const std::uint64_t r = n == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
      return Integer(maskRejectDraw<std::uint64_t>(r, [&] { return uniformWord64(g); }));
    }
    // q words, the first drawn the most significant, keeping the low n bits.
    if (static_cast<std::uint64_t>(n) > Integer::maxBits) platform::throwArith(platform::ArithErrorKind::Overflow);
    const auto q = static_cast<std::size_t>((n + 63) / 64);
    detail::LimbBuffer acc(q);
    detail::drawLimbs(acc.data(), q, g);
    if (const unsigned top = static_cast<unsigned>(n - 64 * static_cast<std::int64_t>(q - 1)); top < 64)
      acc.data()[q - 1] &= (std::uint64_t(1) << top) - 1;
    return Integer::fromMagnitudeLimbs({acc.data(), q}, false);
  }
  const Integer& s = c.card();
  if (!(s > detail::word64Max() + 1)) {
    const std::uint64_t r = (s - 1).wrapTo<std::uint64_t>();
    return Integer(maskRejectDraw<std::uint64_t>(r, [&] { return uniformWord64(g); }));
  }
  return wideIntegerDraw(s, g);
}

// One uniform index below the type's cardinality, turned into a value by its numbering.
template <gfinite::Finite T, class H>
T uniformViaFiniteM(H&& g) {
  return gfinite::toFinite<T>(finiteIndexDraw(gfinite::cardinality<T>(), g));
}

// ---- Generic draws ----------------------------------------------------------------------------------

// A constructor's fields are drawn by their own Uniform instances, first to last; a choice of
// constructors draws one index over all the values of the sum (whose fields must be Finite).
template <>
struct GUniform<platform::generic::U1> {
  template <class H>
  static platform::generic::U1 guniformM(H&) {
    return {};
  }
};
template <class F>
struct GUniform<platform::generic::K1<F>> {
  template <class H>
  static platform::generic::K1<F> guniformM(H& g) {
    return {internal::uniformM<F>(g)};
  }
};
template <template <class, class> class M, class Meta, class F>
  requires std::is_same_v<M<Meta, F>, platform::generic::S1<Meta, F>> ||
           std::is_same_v<M<Meta, F>, platform::generic::C1<Meta, F>> ||
           std::is_same_v<M<Meta, F>, platform::generic::D1<Meta, F>>
struct GUniform<M<Meta, F>> {
  template <class H>
  static M<Meta, F> guniformM(H& g) {
    return {GUniform<F>::guniformM(g)};
  }
};
template <class L, class R>
struct GUniform<platform::generic::Product<L, R>> {
  template <class H>
  static platform::generic::Product<L, R> guniformM(H& g) {
    return platform::generic::Product<L, R>{GUniform<L>::guniformM(g), GUniform<R>::guniformM(g)};
  }
};
template <class L, class R>
struct GUniform<platform::generic::Sum<L, R>> {
  using F = gfinite::GFinite<platform::generic::Sum<L, R>>;
  template <class H>
  static platform::generic::Sum<L, R> guniformM(H& g) {
    return F::toGFinite(finiteIndexDraw(F::gcardinality(), g));
  }
};

}  // namespace system_::random::internal

namespace platform {
template <>
struct ShowInstance<system_::random::internal::StdGen> {
  static void showsPrec(int d, const system_::random::internal::StdGen& g, std::string& out);
};
template <>
struct NFDataInstance<system_::random::internal::StdGen> {
  static void rnf(const system_::random::internal::StdGen&) noexcept {}
};
// A StateGen is evaluated, and kept in memory, exactly as the generator it wraps.
template <NFData G>
struct NFDataInstance<system_::random::internal::StateGen<G>> {
  static void rnf(const system_::random::internal::StateGen<G>& g) { platform::rnf(g.unStateGen); }
};
template <Storable G>
struct StorableInstance<system_::random::internal::StateGen<G>>
    : StorableVia<system_::random::internal::StateGen<G>, G, &system_::random::internal::StateGen<G>::unStateGen> {};
template <class G>
  requires Show<G>
struct ShowInstance<system_::random::internal::StateGen<G>> {
  static void showsPrec(int d, const system_::random::internal::StateGen<G>& g, std::string& out) {
    showParen(d >= 11, [&](std::string& o) {
      o.append("StateGen {unStateGen = ");
      platform::showsPrec(0, g.unStateGen, o);
      o.push_back('}');
    }, out);
  }
};
}  // namespace platform
