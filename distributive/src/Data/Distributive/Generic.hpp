#pragma once
// Data.Distributive.Generic: distribute and collect taken from a type's generic
// representation, for the author of a Distributive instance.
//
// With a platform::Generic1 instance for g's brand, the representation of g is collected
// through the Distributive instances of the representation types (Data/Distributive.hpp).
// Otherwise the type G b needs a platform::Generic instance for every element type b (a partial
// specialisation over b), and its representation may hold only what can be distributed: one
// constructor (meta-information around it and its fields), products of fields, fields of the
// parameter type b itself, and fields of a distributive functor applied to b, or to a
// distributive functor applied to b, and so on (compositions). A sum of constructors, a type
// without constructors or a field that does not hold the parameter is rejected when the
// program is built.
//
//   template <class A> struct Pair { A x, y; using Brand1 = PairBrand; };
//   template <class A> struct platform::Generic<Pair<A>> { ... };    // one constructor, two fields
//   template <> struct data::distributive::DistributiveInstance<PairBrand> {
//     template <class H, class W>
//     static auto collect(H h, const W& w) { return data::distributive::generic::genericCollect(std::move(h), w); }
//   };
//   data::distributive::distribute(std::vector<Pair<int>>{{1, 2}, {3, 4}});   // Pair {[1, 3], [2, 4]}
#include <type_traits>
#include <utility>

#include "Data/Distributive.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Generic.hpp"

namespace data::distributive::generic {

namespace detail {
namespace g = platform::generic;

// Whether a field of type X can be collected: X is the parameter B, or a distributive functor
// applied to such a field type.
template <class B, class X>
struct FieldOk : std::false_type {};
template <class B>
struct FieldOk<B, B> : std::true_type {};
template <class B, class X>
  requires(!std::is_same_v<X, B> && platform::HasBrand1<X>)
struct FieldOk<B, X> : std::bool_constant<Distributive<platform::Brand1<X>> && FieldOk<B, platform::ElementType<X>>::value> {};

// Whether a representation can be collected (the GDistributive instances): U1, meta-information,
// products and fields that FieldOk accepts; no sums, no V1.
template <class B, class R>
struct RepOk : std::false_type {};
template <class B>
struct RepOk<B, g::U1> : std::true_type {};
template <class B, class X>
struct RepOk<B, g::K1<X>> : FieldOk<B, X> {};
template <class B, class M, class R>
struct RepOk<B, g::S1<M, R>> : RepOk<B, R> {};
template <class B, class M, class R>
struct RepOk<B, g::C1<M, R>> : RepOk<B, R> {};
template <class B, class M, class R>
struct RepOk<B, g::D1<M, R>> : RepOk<B, R> {};
template <class B, class L, class R>
struct RepOk<B, g::Product<L, R>> : std::bool_constant<RepOk<B, L>::value && RepOk<B, R>::value> {};

// One field across the outer structure m: sel picks the field of type X out of an element.
// The parameter itself is mapped out (fmap); a distributive functor H applied to Y is H's
// collect, and when Y is not the parameter, each of its f-structures is collected in turn
// (a composition).
template <class B, class X, class Sel, class M>
auto collectField(const Sel& sel, const M& m) {
  if constexpr (std::is_same_v<X, B>) {
    return platform::fmap([sel](const auto& e) -> X { return sel(e); }, m);
  } else {
    using H = platform::Brand1<X>;
    using Y = platform::ElementType<X>;
    auto outer = data::distributive::collect<H>([sel](const auto& e) -> X { return sel(e); }, m);
    if constexpr (std::is_same_v<Y, B>) {
      return outer;
    } else {
      const auto self = [](const Y& y) -> const Y& { return y; };
      return platform::fmap([self](const auto& fy) { return collectField<B, Y>(self, fy); }, outer);
    }
  }
}

// The representation T of g (f b), built from m, an f-structure of elements out of which sel
// picks the part S of the representation of g b (gcollect).
template <class B, class T, class S, class Sel, class M>
T gcollect(const Sel& sel, const M& m) {
  if constexpr (std::is_same_v<S, g::U1>) {
    return T{};
  } else if constexpr (g::IsK1<S>::value) {
    using X = decltype(std::declval<S>().unK1);
    using Y = decltype(std::declval<T>().unK1);
    return T{Y(collectField<B, X>([sel](const auto& e) -> const X& { return sel(e).unK1; }, m))};
  } else if constexpr (g::IsS1<S>::value || g::IsC1<S>::value || g::IsD1<S>::value) {
    using SI = decltype(std::declval<S>().unM1);
    using TI = decltype(std::declval<T>().unM1);
    return T{gcollect<B, TI, SI>([sel](const auto& e) -> const SI& { return sel(e).unM1; }, m)};
  } else {
    static_assert(g::IsProduct<S>::value, "gcollect: not a representation of one constructor");
    using SL = decltype(std::declval<S>().first);
    using SR = decltype(std::declval<S>().second);
    using TL = decltype(std::declval<T>().first);
    using TR = decltype(std::declval<T>().second);
    return T{gcollect<B, TL, SL>([sel](const auto& e) -> const SL& { return sel(e).first; }, m),
             gcollect<B, TR, SR>([sel](const auto& e) -> const SR& { return sel(e).second; }, m)};
  }
}

template <class GB, class W>
auto collectReps(const W& reps) {
  using B = platform::ElementType<GB>;
  using Target = platform::Apply<platform::Brand1<GB>, data::distributive::detail::Replaced<B, W>>;
  static_assert(RepOk<B, platform::RepOf<GB>>::value,
                "generic distribution needs one constructor whose fields hold the parameter, or "
                "distributive functors applied to it");
  using S = platform::RepOf<GB>;
  const auto top = [](const S& r) -> const S& { return r; };
  return platform::Generic<Target>::to(gcollect<B, platform::RepOf<Target>, S>(top, reps));
}

template <class GB>
concept ViaGeneric1 = platform::HasBrand1<GB> && platform::Generic1Brand<platform::Brand1<GB>>;

// A representation whose block brand is distributive.
template <class Rep> concept DistributiveRep = platform::HasBrand1<Rep> && Distributive<platform::Brand1<Rep>>;

// collect over the Generic1 representation: from1 after h, the representation's own
// distributive instance (Data/Distributive.hpp), to1.
template <class GB, class H, class W>
auto collectRep1(H h, const W& w) {
  using G = platform::Brand1<GB>;
  using B = platform::Element1<G, GB>;
  using Rep = platform::Rep1Of<G, B>;
  if constexpr (!DistributiveRep<Rep>) {
    static_assert(DistributiveRep<Rep>,
                  "generic distribution needs one constructor whose fields hold the parameter, or "
                  "distributive functors applied to it");
  } else {
    using FB = data::distributive::detail::Replaced<B, W>;
    auto rep = data::distributive::collect<platform::Brand1<Rep>>(
        [h](const auto& a) { return platform::Generic1<G>::template from1<B>(platform::invoke(h, a)); }, w);
    return platform::Generic1<G>::template to1<FB>(std::move(rep));
  }
}
}  // namespace detail

// collect from the representation: with a Generic1 instance for g, over its representation;
// otherwise every result of h converted with Generic (from after h), each field collected
// across the outer structure by its type, the result converted back (to).
template <class H, class W>
auto genericCollect(H h, const W& w) {
  using GB = std::decay_t<std::invoke_result_t<H&, const data::distributive::detail::ElementOf<W>&>>;
  if constexpr (detail::ViaGeneric1<GB>) {
    return detail::collectRep1<GB>(std::move(h), w);
  } else {
    const auto reps = platform::fmap([h](const auto& a) { return platform::Generic<GB>::from(platform::invoke(h, a)); }, w);
    return detail::collectReps<GB>(reps);
  }
}
// distribute from the representation: the representation mapped over the outer structure,
// then collected.
template <class W>
auto genericDistribute(const W& w) {
  using GB = data::distributive::detail::ElementOf<W>;
  if constexpr (detail::ViaGeneric1<GB>) {
    return detail::collectRep1<GB>([](const GB& x) -> const GB& { return x; }, w);
  } else {
    const auto reps = platform::fmap([](const GB& x) { return platform::Generic<GB>::from(x); }, w);
    return detail::collectReps<GB>(reps);
  }
}

}  // namespace data::distributive::generic
