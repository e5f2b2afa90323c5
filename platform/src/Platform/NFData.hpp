#pragma once
// NFData: full evaluation. `platform::rnf(x)` forces every platform::Lazy reachable from x
// (and every cell of a reachable LazyList); for values that hold no Lazy it does nothing.
//
// An instance specialises `NFDataInstance<T>` with `static void rnf(const T&)`, calling
// platform::rnf on each part that can hold a Lazy. A generic type takes its instance from its
// representation: `template <> struct platform::NFDataInstance<T> : platform::GenericNFData<T> {};`.
// The lifted forms take the element's rnf: NFData1Instance<F>::liftRnf(r, fa) and
// NFData2Instance<P>::liftRnf2(r1, r2, pa), called through `liftRnf` and `liftRnf2`.
//
// The walk uses bounded stack: past a fixed nesting depth, parts are queued on a per-thread list
// and forced by a loop in the last frame below the limit, so a chain of a million nested Lazy
// values (a lazy stream of structs, a deep tree) is forced without deep recursion. The order is
// the same either way (depth first, left to right), and every rnf call returns only when its
// argument is fully forced. A failure of a forced Lazy propagates out of rnf and leaves the
// rest unforced.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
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
#include "Platform/Functors.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/SmallArray.hpp"
#include "Platform/ValueTypes.hpp"

namespace platform {

template <class T> struct NFDataInstance : NoInstance {};

template <class T>
concept NFData = HasInstance<NFDataInstance<T>> && requires(const T& x) { NFDataInstance<T>::rnf(x); };

namespace detail {
// The per-thread state of the walk: the nesting depth and the parts queued past the limit.
struct RnfTask {
  const void* value;
  void (*run)(const void*);
};
struct RnfState {
  std::size_t depth = 0;
  std::vector<RnfTask> pending;
};
RnfState& rnfState() noexcept;
inline constexpr std::size_t rnfDepthLimit = 200;

// One rnf call below the depth limit: on a normal end it runs the parts queued during the call
// (rnfDrain), so the call returns with its argument fully forced; on an exception it drops
// them.
struct RnfFrame {
  RnfState& s;
  std::size_t mark;
  int uncaught = std::uncaught_exceptions();
  explicit RnfFrame(RnfState& st) : s(st), mark(st.pending.size()) { ++s.depth; }
  RnfFrame(const RnfFrame&) = delete;
  RnfFrame& operator=(const RnfFrame&) = delete;
  ~RnfFrame() {
    --s.depth;
    if (std::uncaught_exceptions() > uncaught && s.pending.size() > mark) s.pending.resize(mark);
  }
};
// Runs the parts queued above `mark`, depth first and left to right: each part's own queued
// parts run before its later siblings.
void rnfDrain(RnfState& s, std::size_t mark);
}  // namespace detail

inline constexpr struct RnfFn {
  template <NFData T>
  void operator()(const T& x) const {
    detail::RnfState& s = detail::rnfState();
    if (s.depth >= detail::rnfDepthLimit) {
      s.pending.push_back({static_cast<const void*>(std::addressof(x)),
                           [](const void* p) { NFDataInstance<T>::rnf(*static_cast<const T*>(p)); }});
      return;
    }
    detail::RnfFrame frame(s);
    NFDataInstance<T>::rnf(x);
    if (s.pending.size() > frame.mark) detail::rnfDrain(s, frame.mark);
  }
} rnf{};

// ---- Instances for values that hold nothing lazy ------------------------------------------------

template <class T>
  requires std::is_arithmetic_v<T> || std::is_enum_v<T>
struct NFDataInstance<T> {
  static void rnf(const T&) noexcept {}
};
template <class T> struct NFDataNothingLazy {
  static void rnf(const T&) noexcept {}
};
template <> struct NFDataInstance<Int128> : NFDataNothingLazy<Int128> {};
template <> struct NFDataInstance<UInt128> : NFDataNothingLazy<UInt128> {};
template <> struct NFDataInstance<Unit> : NFDataNothingLazy<Unit> {};
template <> struct NFDataInstance<Void> : NFDataNothingLazy<Void> {};
template <> struct NFDataInstance<std::string> : NFDataNothingLazy<std::string> {};
template <> struct NFDataInstance<std::u32string> : NFDataNothingLazy<std::u32string> {};
template <> struct NFDataInstance<std::string_view> : NFDataNothingLazy<std::string_view> {};
template <> struct NFDataInstance<Integer> : NFDataNothingLazy<Integer> {};
template <> struct NFDataInstance<Natural> : NFDataNothingLazy<Natural> {};
template <> struct NFDataInstance<Text> : NFDataNothingLazy<Text> {};
template <> struct NFDataInstance<ByteString> : NFDataNothingLazy<ByteString> {};
template <class T> struct NFDataInstance<Ratio<T>> : NFDataNothingLazy<Ratio<T>> {};
template <class T> struct NFDataInstance<Proxy<T>> : NFDataNothingLazy<Proxy<T>> {};
// A mutable array is evaluated as a reference: its slots are not forced.
template <class T> struct NFDataInstance<SmallMutableArray<T>> : NFDataNothingLazy<SmallMutableArray<T>> {};

// ---- Lazy values -------------------------------------------------------------------------------

template <NFData T> struct NFDataInstance<Lazy<T>> {
  static void rnf(const Lazy<T>& x) { platform::rnf(x.force()); }
};
// Every cell, in order, iteratively; an infinite list never finishes.
template <NFData T> struct NFDataInstance<LazyList<T>> {
  static void rnf(const LazyList<T>& xs) {
    for (const T& x : xs) platform::rnf(x);
  }
};

// ---- Containers --------------------------------------------------------------------------------

template <NFData T, class Al> struct NFDataInstance<std::vector<T, Al>> {
  static void rnf(const std::vector<T, Al>& xs) {
    for (const T& x : xs) platform::rnf(x);
  }
};
template <NFData T, std::size_t N> struct NFDataInstance<std::array<T, N>> {
  static void rnf(const std::array<T, N>& xs) {
    for (const T& x : xs) platform::rnf(x);
  }
};
template <NFData T> struct NFDataInstance<SmallArray<T>> {
  static void rnf(const SmallArray<T>& xs) {
    for (const T& x : xs) platform::rnf(x);
  }
};
template <NFData T> struct NFDataInstance<NonEmpty<T>> {
  static void rnf(const NonEmpty<T>& xs) {
    platform::rnf(xs.head);
    platform::rnf(xs.tail);
  }
};
template <NFData T> struct NFDataInstance<std::optional<T>> {
  static void rnf(const std::optional<T>& x) {
    if (x) platform::rnf(*x);
  }
};
template <NFData L, NFData R> struct NFDataInstance<Either<L, R>> {
  static void rnf(const Either<L, R>& x) {
    if (x.isLeft()) platform::rnf(x.fromLeft());
    else platform::rnf(x.fromRight());
  }
};
template <NFData A, NFData B> struct NFDataInstance<std::pair<A, B>> {
  static void rnf(const std::pair<A, B>& x) {
    platform::rnf(x.first);
    platform::rnf(x.second);
  }
};
template <NFData... Ts> struct NFDataInstance<std::tuple<Ts...>> {
  static void rnf(const std::tuple<Ts...>& x) {
    std::apply([](const Ts&... xs) { (platform::rnf(xs), ...); }, x);
  }
};
template <NFData... Ts> struct NFDataInstance<std::variant<Ts...>> {
  static void rnf(const std::variant<Ts...>& x) {
    std::visit([](const auto& v) { platform::rnf(v); }, x);
  }
};
template <NFData A> struct NFDataInstance<Identity<A>> {
  static void rnf(const Identity<A>& x) { platform::rnf(x.runIdentity); }
};
template <NFData A, class B> struct NFDataInstance<Const<A, B>> {
  static void rnf(const Const<A, B>& x) { platform::rnf(x.getConst); }
};

// ---- Generic types -----------------------------------------------------------------------------

namespace generic {
template <class R>
void repRnf(const R& r) {
  if constexpr (IsK1<R>::value) {
    platform::rnf(r.unK1);
  } else if constexpr (IsS1<R>::value || IsC1<R>::value || IsD1<R>::value) {
    repRnf(r.unM1);
  } else if constexpr (IsProduct<R>::value) {
    repRnf(r.first);
    repRnf(r.second);
  } else if constexpr (IsSum<R>::value) {
    if (r.value.index() == 0) repRnf(*std::get_if<0>(&r.value));
    else repRnf(*std::get_if<1>(&r.value));
  }
}
}  // namespace generic

// rnf of each field of the constructor the value holds.
template <GenericType T>
struct GenericNFData {
  static void rnf(const T& x) { generic::repRnf(genericView(x)); }
};

// ---- Lifted forms ------------------------------------------------------------------------------

template <class F> struct NFData1Instance : NoInstance {};
template <class P> struct NFData2Instance : NoInstance {};

namespace detail {
struct RnfArchetype { void operator()(const archetype::A&) const; };
struct RnfArchetype2 { void operator()(const archetype::B&) const; };
}  // namespace detail

template <class F>
concept NFData1 = HasInstance<NFData1Instance<F>> &&
                  requires(detail::RnfArchetype r, const Apply<F, archetype::A>& fa) { NFData1Instance<F>::liftRnf(r, fa); };
template <class P>
concept NFData2 = HasInstance<NFData2Instance<P>> &&
                  requires(detail::RnfArchetype r1, detail::RnfArchetype2 r2, const Apply<P, archetype::A, archetype::B>& pa) {
                    NFData2Instance<P>::liftRnf2(r1, r2, pa);
                  };

// liftRnf(r, fa): r applied to each element, and the structure's own lazy parts forced.
inline constexpr struct LiftRnfFn {
  template <class R, class FA>
  void operator()(R&& r, const FA& fa) const { NFData1Instance<Brand1<FA>>::liftRnf(r, fa); }
} liftRnf{};
inline constexpr struct LiftRnf2Fn {
  template <class R1, class R2, class PA>
  void operator()(R1&& r1, R2&& r2, const PA& pa) const { NFData2Instance<Brand2<PA>>::liftRnf2(r1, r2, pa); }
} liftRnf2{};

template <> struct NFData1Instance<VectorBrand> {
  template <class R, class A>
  static void liftRnf(R& r, const std::vector<A>& xs) {
    for (const A& x : xs) r(x);
  }
};
template <> struct NFData1Instance<LazyListBrand> {
  template <class R, class A>
  static void liftRnf(R& r, const LazyList<A>& xs) {
    for (const A& x : xs) r(x);
  }
};
template <> struct NFData1Instance<NonEmptyBrand> {
  template <class R, class A>
  static void liftRnf(R& r, const NonEmpty<A>& xs) {
    r(xs.head);
    for (const A& x : xs.tail) r(x);
  }
};
template <> struct NFData1Instance<OptionalBrand> {
  template <class R, class A>
  static void liftRnf(R& r, const std::optional<A>& x) {
    if (x) r(*x);
  }
};
template <> struct NFData1Instance<IdentityBrand> {
  template <class R, class A>
  static void liftRnf(R& r, const Identity<A>& x) { r(x.runIdentity); }
};
template <> struct NFData1Instance<ProxyBrand> {
  template <class R, class A>
  static void liftRnf(R&, const Proxy<A>&) {}
};
template <NFData L> struct NFData1Instance<EitherLBrand<L>> {
  template <class R, class A>
  static void liftRnf(R& r, const Either<L, A>& x) {
    if (x.isLeft()) platform::rnf(x.fromLeft());
    else r(x.fromRight());
  }
};
template <NFData X> struct NFData1Instance<PairFirstBrand<X>> {
  template <class R, class A>
  static void liftRnf(R& r, const std::pair<X, A>& x) {
    platform::rnf(x.first);
    r(x.second);
  }
};
template <NFData X> struct NFData1Instance<ConstBrand<X>> {
  template <class R, class A>
  static void liftRnf(R&, const Const<X, A>& x) { platform::rnf(x.getConst); }
};
template <> struct NFData2Instance<EitherBrand> {
  template <class R1, class R2, class A, class B>
  static void liftRnf2(R1& r1, R2& r2, const Either<A, B>& x) {
    if (x.isLeft()) r1(x.fromLeft());
    else r2(x.fromRight());
  }
};
template <> struct NFData2Instance<PairBrand> {
  template <class R1, class R2, class A, class B>
  static void liftRnf2(R1& r1, R2& r2, const std::pair<A, B>& x) {
    r1(x.first);
    r2(x.second);
  }
};
template <> struct NFData2Instance<ConstBrand2> {
  template <class R1, class R2, class A, class B>
  static void liftRnf2(R1& r1, R2&, const Const<A, B>& x) { r1(x.getConst); }
};

}  // namespace platform
