#pragma once
// SplitMix: the splittable generator behind the standard random generator, in its 64-bit form
// (namespace platform::splitmix) and its 32-bit form (platform::splitmix32), and the system
// seed source.
//
// A state is two words, seed and gamma (odd). A step adds gamma to the seed and mixes the new
// seed into the output; split derives two independent states. All arithmetic wraps.
//
//   auto g = platform::splitmix::mkSMGen(42);
//   auto [w, g2] = platform::splitmix::nextWord64(g);
#include "Platform/Cxx20.hpp"

#include <bit>
#include <cstdint>
#include <string>
#include <utility>

namespace platform {

template <class T> struct ShowInstance;
template <class T> struct NFDataInstance;

// One 64-bit word from the operating system's entropy source (getrandom). Blocks only until
// the system pool is initialised; other threads keep running meanwhile.
std::uint64_t systemSeed();

namespace splitmix {

struct SMGen {
  std::uint64_t seed;
  std::uint64_t gamma;
  friend constexpr bool operator==(const SMGen&, const SMGen&) noexcept = default;
};

constexpr std::uint64_t goldenGamma = 0x9e3779b97f4a7c15ull;

constexpr std::uint64_t mix64(std::uint64_t z) noexcept {
  z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdull;
  z = (z ^ (z >> 33)) * 0xc4ceb9fe1a85ec53ull;
  return z ^ (z >> 33);
}
constexpr std::uint64_t mixGamma(std::uint64_t z) noexcept {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z = (z ^ (z >> 31)) | 1u;
  return std::popcount(z ^ (z >> 1)) < 24 ? z ^ 0xaaaaaaaaaaaaaaaaull : z;
}

// The state seeded from a number.
constexpr SMGen mkSMGen(std::uint64_t n) noexcept { return SMGen{mix64(n), mixGamma(n + goldenGamma)}; }
// A state seeded from the system seed source.
inline SMGen initSMGen() { return mkSMGen(systemSeed()); }

constexpr std::pair<std::uint64_t, SMGen> nextWord64(SMGen g) noexcept {
  const std::uint64_t s = g.seed + g.gamma;
  return {mix64(s), SMGen{s, g.gamma}};
}
constexpr std::pair<std::uint32_t, SMGen> nextWord32(SMGen g) noexcept {
  auto [w, g2] = nextWord64(g);
  return {static_cast<std::uint32_t>(w), g2};
}
constexpr std::pair<std::int64_t, SMGen> nextInt(SMGen g) noexcept {
  auto [w, g2] = nextWord64(g);
  return {static_cast<std::int64_t>(w), g2};
}
// (seed + 2 gamma, gamma) continues; the second state is freshly mixed.
constexpr std::pair<SMGen, SMGen> splitSMGen(SMGen g) noexcept {
  const std::uint64_t s1 = g.seed + g.gamma;
  const std::uint64_t s2 = s1 + g.gamma;
  return {SMGen{s2, g.gamma}, SMGen{mix64(s1), mixGamma(s2)}};
}

// "SMGen <seed> <gamma>", in parentheses above precedence 10.
void showsPrecSMGen(int d, const SMGen& g, std::string& out);

}  // namespace splitmix

namespace splitmix32 {

struct SMGen {
  std::uint32_t seed;
  std::uint32_t gamma;
  friend constexpr bool operator==(const SMGen&, const SMGen&) noexcept = default;
};

constexpr std::uint32_t goldenGamma = 0x9e3779b9u;

constexpr std::uint32_t mix32(std::uint32_t z) noexcept {
  z = (z ^ (z >> 16)) * 0x85ebca6bu;
  z = (z ^ (z >> 13)) * 0xc2b2ae35u;
  return z ^ (z >> 16);
}
constexpr std::uint32_t mixGamma(std::uint32_t z) noexcept {
  z = (z ^ (z >> 16)) * 0x69ad6ccbu;
  z = (z ^ (z >> 13)) * 0xcd9ab5b3u;
  z = (z ^ (z >> 16)) | 1u;
  return std::popcount(z ^ (z >> 1)) < 12 ? z ^ 0xaaaaaaaau : z;
}

constexpr SMGen mkSMGen(std::uint32_t n) noexcept { return SMGen{mix32(n), mixGamma(n + goldenGamma)}; }
inline SMGen initSMGen() { return mkSMGen(static_cast<std::uint32_t>(systemSeed())); }

constexpr std::pair<std::uint32_t, SMGen> nextWord32(SMGen g) noexcept {
  const std::uint32_t s = g.seed + g.gamma;
  return {mix32(s), SMGen{s, g.gamma}};
}
// Two steps, the first output in the high half.
constexpr std::pair<std::uint64_t, SMGen> nextWord64(SMGen g) noexcept {
  auto [hi, g1] = nextWord32(g);
  auto [lo, g2] = nextWord32(g1);
  return {(std::uint64_t(hi) << 32) | lo, g2};
}
constexpr std::pair<std::int64_t, SMGen> nextInt(SMGen g) noexcept {
  auto [w, g2] = nextWord64(g);
  return {static_cast<std::int64_t>(w), g2};
}
constexpr std::pair<SMGen, SMGen> splitSMGen(SMGen g) noexcept {
  const std::uint32_t s1 = g.seed + g.gamma;
  const std::uint32_t s2 = s1 + g.gamma;
  return {SMGen{s2, g.gamma}, SMGen{mix32(s1), mixGamma(s2)}};
}

void showsPrecSMGen(int d, const SMGen& g, std::string& out);

}  // namespace splitmix32

template <>
struct ShowInstance<splitmix::SMGen> {
  static void showsPrec(int d, const splitmix::SMGen& g, std::string& out) { splitmix::showsPrecSMGen(d, g, out); }
};
template <>
struct ShowInstance<splitmix32::SMGen> {
  static void showsPrec(int d, const splitmix32::SMGen& g, std::string& out) {
    splitmix32::showsPrecSMGen(d, g, out);
  }
};
// Full evaluation: a state is two words, always evaluated.
template <>
struct NFDataInstance<splitmix::SMGen> {
  static void rnf(const splitmix::SMGen&) noexcept {}
};
template <>
struct NFDataInstance<splitmix32::SMGen> {
  static void rnf(const splitmix32::SMGen&) noexcept {}
};

}  // namespace platform
