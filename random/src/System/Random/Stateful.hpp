#pragma once
// Mutable generator handles: a pure generator kept in a cell and drawn from through the
// StatefulGen operations, so that code written against handles runs on any of them.
//
//   AtomicGenM<G>  an atomic cell: any number of threads; each step is one atomic update.
//   IOGenM<G>      a plain cell: one thread at a time.
//   STGenM<G>      a plain cell private to one computation (runSTGen).
//   TGenM<G>       a transactional variable: stepped inside platform::stm::atomically.
// Each has a frozen twin (AtomicGen, IOGen, STGen, TGen): a plain value wrapping the generator,
// itself a RandomGen, that freezeGen returns and thawGen turns into a new handle.
//
//   auto h = newAtomicGenM(mkStdGen(7));
//   int die = uniformRM<int>({1, 6}, h);
//   double x = randomM<double>(globalStdGen());     // the process-wide generator
//
// RandomGenM ties a handle to the generator inside it: applyRandomGenM(step, h) runs a whole
// pure step (split, a Random draw) as one step of the handle.
#include <compare>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Cell/Ref.hpp"
#include "Platform/Cell/TVar.hpp"
#include "System/Random.hpp"
#include "System/Random/Internal.hpp"

namespace system_::random::stateful {

// Re-exported.
using internal::FrozenGen;
using internal::freezeGen;
using internal::RandomGen;
using internal::StatefulGen;
using internal::StateGen;
using internal::StateGenM;
using internal::StdGen;
using internal::thawGen;
using internal::ThawedGen;
using internal::Uniform;
using internal::UniformRange;
using internal::FrozenGenInstance;
using internal::RandomGenInstance;
using internal::StatefulGenInstance;
using internal::UniformInstance;
using internal::UniformRangeInstance;
using internal::uniformM;
using internal::uniformRM;
using internal::uniformWord16;
using internal::uniformWord32;
using internal::uniformWord32R;
using internal::uniformWord64;
using internal::uniformWord64R;
using internal::uniformWord8;
using internal::uniformShortByteString;
using internal::uniformByteStringM;
using system_::random::Random;

// ---- Frozen generators ------------------------------------------------------------------------

template <class G> struct AtomicGen {
  G unAtomicGen;
  friend bool operator==(const AtomicGen&, const AtomicGen&) = default;
  friend auto operator<=>(const AtomicGen& a, const AtomicGen& b) requires std::three_way_comparable<G> {
    return a.unAtomicGen <=> b.unAtomicGen;
  }
};
template <class G> struct IOGen {
  G unIOGen;
  friend bool operator==(const IOGen&, const IOGen&) = default;
  friend auto operator<=>(const IOGen& a, const IOGen& b) requires std::three_way_comparable<G> {
    return a.unIOGen <=> b.unIOGen;
  }
};
template <class G> struct STGen {
  G unSTGen;
  friend bool operator==(const STGen&, const STGen&) = default;
  friend auto operator<=>(const STGen& a, const STGen& b) requires std::three_way_comparable<G> {
    return a.unSTGen <=> b.unSTGen;
  }
};
template <class G> struct TGen {
  G unTGen;
  friend bool operator==(const TGen&, const TGen&) = default;
  friend auto operator<=>(const TGen& a, const TGen& b) requires std::three_way_comparable<G> {
    return a.unTGen <=> b.unTGen;
  }
};

namespace detail {
template <template <class> class W> struct FrozenName;
template <> struct FrozenName<AtomicGen> { static constexpr const char* text = "AtomicGen {unAtomicGen = "; };
template <> struct FrozenName<IOGen> { static constexpr const char* text = "IOGen {unIOGen = "; };
template <> struct FrozenName<STGen> { static constexpr const char* text = "STGen {unSTGen = "; };
template <> struct FrozenName<TGen> { static constexpr const char* text = "TGen {unTGen = "; };

template <class G> const G& unwrap(const AtomicGen<G>& w) { return w.unAtomicGen; }
template <class G> const G& unwrap(const IOGen<G>& w) { return w.unIOGen; }
template <class G> const G& unwrap(const STGen<G>& w) { return w.unSTGen; }
template <class G> const G& unwrap(const TGen<G>& w) { return w.unTGen; }

// Every operation is the wrapped generator's, with the generators in the result wrapped again.
template <template <class> class W, class G>
struct FrozenRandomGen {
  template <class A>
  static std::pair<A, W<G>> wrap(std::pair<A, G> p) {
    return {std::move(p.first), W<G>{std::move(p.second)}};
  }
  static std::pair<std::int64_t, W<G>> next(const W<G>& g) { return wrap(internal::next(unwrap(g))); }
  static std::pair<std::uint8_t, W<G>> genWord8(const W<G>& g) { return wrap(internal::genWord8(unwrap(g))); }
  static std::pair<std::uint16_t, W<G>> genWord16(const W<G>& g) { return wrap(internal::genWord16(unwrap(g))); }
  static std::pair<std::uint32_t, W<G>> genWord32(const W<G>& g) { return wrap(internal::genWord32(unwrap(g))); }
  static std::pair<std::uint64_t, W<G>> genWord64(const W<G>& g) { return wrap(internal::genWord64(unwrap(g))); }
  static std::pair<std::uint32_t, W<G>> genWord32R(std::uint32_t r, const W<G>& g) {
    return wrap(internal::genWord32R(r, unwrap(g)));
  }
  static std::pair<std::uint64_t, W<G>> genWord64R(std::uint64_t r, const W<G>& g) {
    return wrap(internal::genWord64R(r, unwrap(g)));
  }
  static std::pair<platform::ShortByteString, W<G>> genShortByteString(std::int64_t n, const W<G>& g) {
    return wrap(internal::genShortByteString(n, unwrap(g)));
  }
  static std::pair<std::int64_t, std::int64_t> genRange(const W<G>& g) { return internal::genRange(unwrap(g)); }
  static std::pair<W<G>, W<G>> split(const W<G>& g) {
    auto [a, b] = internal::split(unwrap(g));
    return {W<G>{std::move(a)}, W<G>{std::move(b)}};
  }
};

template <class W>
struct FrozenNFData {
  static void rnf(const W& g) { platform::rnf(unwrap(g)); }
};

template <template <class> class W, class G>
void showFrozen(int d, const W<G>& g, std::string& out) {
  platform::showParen(d >= 11, [&](std::string& o) {
    o.append(FrozenName<W>::text);
    platform::showsPrec(0, unwrap(g), o);
    o.push_back('}');
  }, out);
}
}  // namespace detail

// ---- Handles ----------------------------------------------------------------------------------------

template <class G> struct AtomicGenM {
  using Frozen = AtomicGen<G>;
  platform::AtomicRef<G> unAtomicGenM;
};
template <class G> struct IOGenM {
  using Frozen = IOGen<G>;
  platform::Ref<G> unIOGenM;
};
// The local-state handle; C++ needs no thread parameter to keep it inside its computation.
template <class G> struct STGenM {
  using Frozen = STGen<G>;
  platform::Ref<G> unSTGenM;
};
template <class G> struct TGenM {
  using Frozen = TGen<G>;
  platform::stm::TVar<G> unTGenM;
};

template <RandomGen G> AtomicGenM<G> newAtomicGenM(G g) { return AtomicGenM<G>{platform::AtomicRef<G>(std::move(g))}; }
template <RandomGen G> IOGenM<G> newIOGenM(G g) { return IOGenM<G>{platform::Ref<G>(std::move(g))}; }
template <RandomGen G> STGenM<G> newSTGenM(G g) { return STGenM<G>{platform::Ref<G>(std::move(g))}; }
// Inside or outside a transaction alike: a new variable is private until it is shared.
template <RandomGen G> TGenM<G> newTGenM(G g) { return TGenM<G>{platform::stm::TVar<G>(std::move(g))}; }
template <RandomGen G> TGenM<G> newTGenMIO(G g) { return newTGenM(std::move(g)); }

// The steps: apply step(G) -> (value, G) to the handle's generator, keep the next generator,
// return the value.
template <class G, class F>
auto applyAtomicGen(F&& step, const AtomicGenM<G>& h) {
  return h.unAtomicGenM.modify([&](const G& g) { return step(g); });
}
template <class G, class F>
auto applyIOGen(F&& step, const IOGenM<G>& h) {
  auto [a, g1] = step(h.unIOGenM.read());
  h.unIOGenM.write(std::move(g1));
  return a;
}
template <class G, class F>
auto applySTGen(F&& step, const STGenM<G>& h) {
  auto [a, g1] = step(h.unSTGenM.read());
  h.unSTGenM.write(std::move(g1));
  return a;
}
// Inside the caller's transaction (platform::stm::atomically).
template <class G, class F>
auto applyTGen(F&& step, const TGenM<G>& h) {
  auto [a, g1] = step(h.unTGenM.read());
  h.unTGenM.write(std::move(g1));
  return a;
}

// ---- RandomGenM -----------------------------------------------------------------------------------

template <class H> struct RandomGenMInstance : platform::NoInstance {};
template <class H> concept RandomGenM = platform::HasInstance<RandomGenMInstance<std::remove_cvref_t<H>>>;

template <RandomGen G> struct RandomGenMInstance<AtomicGenM<G>> {
  using Gen = G;
  template <class F> static auto applyRandomGenM(F&& f, const AtomicGenM<G>& h) { return applyAtomicGen(f, h); }
};
template <RandomGen G> struct RandomGenMInstance<IOGenM<G>> {
  using Gen = G;
  template <class F> static auto applyRandomGenM(F&& f, const IOGenM<G>& h) { return applyIOGen(f, h); }
};
template <RandomGen G> struct RandomGenMInstance<STGenM<G>> {
  using Gen = G;
  template <class F> static auto applyRandomGenM(F&& f, const STGenM<G>& h) { return applySTGen(f, h); }
};
template <RandomGen G> struct RandomGenMInstance<TGenM<G>> {
  using Gen = G;
  template <class F> static auto applyRandomGenM(F&& f, const TGenM<G>& h) { return applyTGen(f, h); }
};
template <RandomGen G> struct RandomGenMInstance<StateGenM<G>> {
  using Gen = G;
  template <class F> static auto applyRandomGenM(F&& f, const StateGenM<G>& h) {
    auto [a, g1] = f(std::as_const(*h.state));
    *h.state = std::move(g1);
    return a;
  }
};

template <RandomGenM H, class F>
auto applyRandomGenM(F&& step, const H& h) {
  return RandomGenMInstance<std::remove_cvref_t<H>>::applyRandomGenM(std::forward<F>(step), h);
}
template <RandomGenM H> using GenOf = typename RandomGenMInstance<std::remove_cvref_t<H>>::Gen;

// The first half of a split of the handle's generator; the handle keeps the second.
template <RandomGenM H>
GenOf<H> splitGenM(const H& h) {
  return applyRandomGenM([](const GenOf<H>& g) { return internal::split(g); }, h);
}
template <Random T, RandomGenM H>
T randomM(const H& h) {
  return applyRandomGenM([](const GenOf<H>& g) { return system_::random::random<T>(g); }, h);
}
template <Random T, RandomGenM H>
T randomRM(const std::pair<T, T>& bounds, const H& h) {
  return applyRandomGenM([&](const GenOf<H>& g) { return system_::random::randomR<T>(bounds, g); }, h);
}

// n draws of T in order (none for n <= 0).
template <Uniform T, class H>
  requires StatefulGen<H>
std::vector<T> uniformListM(std::int64_t n, H&& h) {
  std::vector<T> out;
  if (n > 0) out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) out.push_back(internal::uniformM<T>(h));
  return out;
}

// Thaws f into a new handle, runs action(handle), freezes it: (result, frozen generator).
template <FrozenGen F, class A>
auto withMutableGen(const F& f, A&& action) {
  auto h = internal::thawGen(f);
  auto r = action(h);
  return std::pair<decltype(r), F>{std::move(r), internal::freezeGen(h)};
}
template <FrozenGen F, class A>
auto withMutableGen_(const F& f, A&& action) {
  return withMutableGen(f, std::forward<A>(action)).first;
}
// Runs action(STGenM<G>&) on a handle of its own: (result, final generator).
template <RandomGen G, class A>
auto runSTGen(G g, A&& action) {
  auto [r, f] = withMutableGen(STGen<G>{std::move(g)}, std::forward<A>(action));
  return std::pair<decltype(r), G>{std::move(r), std::move(f.unSTGen)};
}
template <RandomGen G, class A>
auto runSTGen_(G g, A&& action) {
  return runSTGen(std::move(g), std::forward<A>(action)).first;
}

// The handle over the process-wide generator cell itself.
inline AtomicGenM<StdGen> globalStdGen() { return AtomicGenM<StdGen>{internal::theStdGen()}; }

}  // namespace system_::random::stateful

namespace system_::random::internal {

template <RandomGen G> struct RandomGenInstance<stateful::AtomicGen<G>> : stateful::detail::FrozenRandomGen<stateful::AtomicGen, G> {};
template <RandomGen G> struct RandomGenInstance<stateful::IOGen<G>> : stateful::detail::FrozenRandomGen<stateful::IOGen, G> {};
template <RandomGen G> struct RandomGenInstance<stateful::STGen<G>> : stateful::detail::FrozenRandomGen<stateful::STGen, G> {};
template <RandomGen G> struct RandomGenInstance<stateful::TGen<G>> : stateful::detail::FrozenRandomGen<stateful::TGen, G> {};

namespace detail {
// Each of the seven draws is one step of the handle applying the pure operation.
template <class H, class Apply>
struct HandleStatefulGen {
  static std::uint32_t uniformWord32R(std::uint32_t r, const H& h) {
    return Apply::run([r](const auto& g) { return internal::genWord32R(r, g); }, h);
  }
  static std::uint64_t uniformWord64R(std::uint64_t r, const H& h) {
    return Apply::run([r](const auto& g) { return internal::genWord64R(r, g); }, h);
  }
  static std::uint8_t uniformWord8(const H& h) { return Apply::run([](const auto& g) { return internal::genWord8(g); }, h); }
  static std::uint16_t uniformWord16(const H& h) { return Apply::run([](const auto& g) { return internal::genWord16(g); }, h); }
  static std::uint32_t uniformWord32(const H& h) { return Apply::run([](const auto& g) { return internal::genWord32(g); }, h); }
  static std::uint64_t uniformWord64(const H& h) { return Apply::run([](const auto& g) { return internal::genWord64(g); }, h); }
  static platform::ShortByteString uniformShortByteString(std::int64_t n, const H& h) {
    return Apply::run([n](const auto& g) { return internal::genShortByteString(n, g); }, h);
  }
};
struct ApplyByInstance {
  template <class F, class H> static auto run(F&& f, const H& h) { return stateful::applyRandomGenM(f, h); }
};
}  // namespace detail

template <RandomGen G> struct StatefulGenInstance<stateful::AtomicGenM<G>> : detail::HandleStatefulGen<stateful::AtomicGenM<G>, detail::ApplyByInstance> {};
template <RandomGen G> struct StatefulGenInstance<stateful::IOGenM<G>> : detail::HandleStatefulGen<stateful::IOGenM<G>, detail::ApplyByInstance> {};
template <RandomGen G> struct StatefulGenInstance<stateful::STGenM<G>> : detail::HandleStatefulGen<stateful::STGenM<G>, detail::ApplyByInstance> {};
template <RandomGen G> struct StatefulGenInstance<stateful::TGenM<G>> : detail::HandleStatefulGen<stateful::TGenM<G>, detail::ApplyByInstance> {};

// Freezing reads the cell (without changing it); thawing makes a new cell.
template <RandomGen G> struct FrozenGenInstance<stateful::AtomicGen<G>> {
  using ThawedGen = stateful::AtomicGenM<G>;
  static stateful::AtomicGen<G> freezeGen(const ThawedGen& h) { return {h.unAtomicGenM.read()}; }
  static ThawedGen thawGen(const stateful::AtomicGen<G>& f) { return stateful::newAtomicGenM(f.unAtomicGen); }
};
template <RandomGen G> struct FrozenGenInstance<stateful::IOGen<G>> {
  using ThawedGen = stateful::IOGenM<G>;
  static stateful::IOGen<G> freezeGen(const ThawedGen& h) { return {h.unIOGenM.read()}; }
  static ThawedGen thawGen(const stateful::IOGen<G>& f) { return stateful::newIOGenM(f.unIOGen); }
};
template <RandomGen G> struct FrozenGenInstance<stateful::STGen<G>> {
  using ThawedGen = stateful::STGenM<G>;
  static stateful::STGen<G> freezeGen(const ThawedGen& h) { return {h.unSTGenM.read()}; }
  static ThawedGen thawGen(const stateful::STGen<G>& f) { return stateful::newSTGenM(f.unSTGen); }
};
// Inside the caller's transaction.
template <RandomGen G> struct FrozenGenInstance<stateful::TGen<G>> {
  using ThawedGen = stateful::TGenM<G>;
  static stateful::TGen<G> freezeGen(const ThawedGen& h) { return {h.unTGenM.read()}; }
  static ThawedGen thawGen(const stateful::TGen<G>& f) { return stateful::newTGenM(f.unTGen); }
};

}  // namespace system_::random::internal

namespace platform {
template <template <class> class W, class G>
  requires(std::is_same_v<W<G>, system_::random::stateful::AtomicGen<G>> ||
           std::is_same_v<W<G>, system_::random::stateful::IOGen<G>> ||
           std::is_same_v<W<G>, system_::random::stateful::STGen<G>> ||
           std::is_same_v<W<G>, system_::random::stateful::TGen<G>>) && Show<G>
struct ShowInstance<W<G>> {
  static void showsPrec(int d, const W<G>& g, std::string& out) { system_::random::stateful::detail::showFrozen(d, g, out); }
};

// Full evaluation and the memory form of a frozen generator are the wrapped generator's.
template <NFData G>
struct NFDataInstance<system_::random::stateful::AtomicGen<G>>
    : system_::random::stateful::detail::FrozenNFData<system_::random::stateful::AtomicGen<G>> {};
template <NFData G>
struct NFDataInstance<system_::random::stateful::IOGen<G>>
    : system_::random::stateful::detail::FrozenNFData<system_::random::stateful::IOGen<G>> {};
template <NFData G>
struct NFDataInstance<system_::random::stateful::STGen<G>>
    : system_::random::stateful::detail::FrozenNFData<system_::random::stateful::STGen<G>> {};
template <NFData G>
struct NFDataInstance<system_::random::stateful::TGen<G>>
    : system_::random::stateful::detail::FrozenNFData<system_::random::stateful::TGen<G>> {};
template <Storable G>
struct StorableInstance<system_::random::stateful::AtomicGen<G>>
    : StorableVia<system_::random::stateful::AtomicGen<G>, G, &system_::random::stateful::AtomicGen<G>::unAtomicGen> {};
template <Storable G>
struct StorableInstance<system_::random::stateful::IOGen<G>>
    : StorableVia<system_::random::stateful::IOGen<G>, G, &system_::random::stateful::IOGen<G>::unIOGen> {};
template <Storable G>
struct StorableInstance<system_::random::stateful::STGen<G>>
    : StorableVia<system_::random::stateful::STGen<G>, G, &system_::random::stateful::STGen<G>::unSTGen> {};
template <Storable G>
struct StorableInstance<system_::random::stateful::TGen<G>>
    : StorableVia<system_::random::stateful::TGen<G>, G, &system_::random::stateful::TGen<G>::unTGen> {};
}  // namespace platform
