/*
 * Combines two containers of one brand position by position, and splits them again, through
 * function objects that look up a trait instance by the brand of their first argument. Each object
 * tests at compile time which member the instance gives, then calls it or builds the answer from
 * its counterpart, with fmap where a function has to be applied. The semigroup and two-sided
 * padded forms rest on alignWith alone, so they ask nothing more of a brand. Lists are produced
 * step by step through unfold, optionals, one-value containers and zip lists are computed at once,
 * and functions become a new function that does its work when called.
 */
#pragma once
// Data.Zipmesh.Internal: combining two containers of one shape position by position.
//
// Aligning keeps the union of the positions, each as a These (This: the first container only,
// That: the second only, These_: both); zipping keeps the positions both have. The classes are
// instance traits over a brand F:
//
//   ZipmeshInstance<F>: align(x, y) and/or alignWith(f, x, y)   (at least one; the other derived)
//   AlignInstance<F>:   template <class A> nil()
//   UnalignInstance<F>: unalign(t) and/or unalignWith(f, t)
//   ZipInstance<F>:     zip(x, y) and/or zipWith(f, x, y)
//   RepeatInstance<F>:  repeat(x)
//   UnzipInstance<F>:   unzip(t) and/or unzipWith(f, t)
//   ZipmeshWithIndexInstance<F>: ialignWith(f, x, y)    f(i, these)
//   ZipWithIndexInstance<F>:     izipWith(f, x, y)      f(i, a, b)
//   RepeatWithIndexInstance<F>:  irepeat(f)             f(i)
//
// The function objects below dispatch to the instance and derive the missing side of each
// pair; calling one whose instance gives neither side does not compile. Instances here: lazy
// lists (index: the position), std::optional, Identity, Proxy, Tagged, boxed vectors, ordered
// maps and hash maps (index: the key), streams and bundles (Platform/Functor/Stream.hpp), rose
// trees (platform::Tree, and LazyTree, which repeats), functor products and compositions.
//
//   using namespace data::zipmesh;
//   align(std::optional<int>(1), std::optional<char>());          // This 1
//   padZip(LazyList<int>{1, 2}, LazyList<int>{10});               // [(1, 10), (2, nullopt)]
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/Tagged.hpp"
#include "Data/These.hpp"
#include "Platform/Boxed.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Functor/Containers.hpp"
#include "Platform/Functor/Chain.hpp"
#include "Platform/Functor/Function.hpp"
#include "Platform/Functor/ZipList.hpp"
#include "Platform/Functor/Stream.hpp"
#include "Platform/Functor/Vector.hpp"
#include "Platform/Functors.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/SharedNode.hpp"
#include "Platform/Vector.hpp"

namespace data::zipmesh {

using data::these::That;
using data::these::These;
using data::these::These_;
using data::these::This;
using platform::HasInstance;
using platform::NoInstance;

// The primary templates derive from NoInstance, so a brand gains a class only through a
// specialisation that does not. The HasInstance tests in the concepts below rest on this.
template <class F> struct ZipmeshInstance : NoInstance {};
template <class F> struct AlignInstance : NoInstance {};
template <class F> struct UnalignInstance : NoInstance {};
template <class F> struct ZipInstance : NoInstance {};
template <class F> struct RepeatInstance : NoInstance {};
template <class F> struct UnzipInstance : NoInstance {};
template <class F> struct ZipmeshWithIndexInstance : NoInstance {};
template <class F> struct ZipWithIndexInstance : NoInstance {};
template <class F> struct RepeatWithIndexInstance : NoInstance {};

// The concepts build on one another, so specialising one trait is not enough by itself.
// RepeatWithIndex, for example, also needs ZipWithIndex, Repeat, Zip, ZipmeshWithIndex, Zipmesh
// and a Functor for the same brand.
template <class F> concept Zipmesh = platform::Functor<F> && HasInstance<ZipmeshInstance<F>>;
template <class F> concept Align = Zipmesh<F> && HasInstance<AlignInstance<F>>;
template <class F> concept Unalign = Zipmesh<F> && HasInstance<UnalignInstance<F>>;
template <class F> concept Zip = Zipmesh<F> && HasInstance<ZipInstance<F>>;
template <class F> concept Repeat = Zip<F> && HasInstance<RepeatInstance<F>>;
template <class F> concept Unzip = Zip<F> && HasInstance<UnzipInstance<F>>;
template <class F> concept ZipmeshWithIndex = Zipmesh<F> && HasInstance<ZipmeshWithIndexInstance<F>>;
template <class F> concept ZipWithIndex = ZipmeshWithIndex<F> && Zip<F> && HasInstance<ZipWithIndexInstance<F>>;
template <class F> concept RepeatWithIndex = ZipWithIndex<F> && Repeat<F> && HasInstance<RepeatWithIndexInstance<F>>;

// The element type of a container: its last type argument.
template <class T> struct ElemOf;
// The tuple is only named, never constructed, so the type arguments need not be complete or
// storable. LazyList<int> gives int, and Tagged<S, A> gives A because the tag comes first.
template <template <class...> class C, class... As> struct ElemOf<C<As...>> {
  using type = std::tuple_element_t<sizeof...(As) - 1, std::tuple<As...>>;
};
// Without this more specialised match, std::function<A(E)> would give its single argument, the
// function type A(E), in place of the result type A.
template <class A, class E> struct ElemOf<std::function<A(E)>> {
  using type = A;
};
// Strips const and references first, since ElemOf matches plain container types only.
template <class T> using Elem = typename ElemOf<std::remove_cvref_t<T>>::type;

// Which side of each mirrored pair an instance gives.
template <class I, class X, class Y> concept GivesAlign = requires(const X& x, const Y& y) { I::align(x, y); };
// These tests look at the call expression with const arguments. Where an instance member returns
// auto, its body is instantiated to find the return type, so a type error inside that body stops
// compilation and does not merely make the concept false.
template <class I, class Fn, class X, class Y>
concept GivesAlignWith = requires(const Fn& f, const X& x, const Y& y) { I::alignWith(f, x, y); };
template <class I, class T> concept GivesUnalign = requires(const T& t) { I::unalign(t); };
template <class I, class Fn, class T> concept GivesUnalignWith = requires(const Fn& f, const T& t) { I::unalignWith(f, t); };
template <class I, class X, class Y> concept GivesZip = requires(const X& x, const Y& y) { I::zip(x, y); };
template <class I, class Fn, class X, class Y>
concept GivesZipWith = requires(const Fn& f, const X& x, const Y& y) { I::zipWith(f, x, y); };
template <class I, class T> concept GivesUnzip = requires(const T& t) { I::unzip(t); };
template <class I, class Fn, class T> concept GivesUnzipWith = requires(const Fn& f, const T& t) { I::unzipWith(f, t); };

namespace detail {
// Given to alignWith as its function, this leaves each These as it is, which turns alignWith into
// align.
template <class A, class B> struct TheseId {
  These<A, B> operator()(const These<A, B>& t) const { return t; }
};
// Plays the same part for unalignWith and unzipWith: the element is already a These or a pair, so
// splitting it needs no further mapping.
struct Ident {
  template <class T> T operator()(const T& t) const { return t; }
};
// Given to zipWith, this yields the pairs that zip has to return. The element types are fixed by
// the template and not deduced at the call.
template <class A, class B> struct MkPair {
  std::pair<A, B> operator()(const A& a, const B& b) const { return {a, b}; }
};
}  // namespace detail

struct AlignFn {
  // The instance is chosen from X alone; Y only has to fit that instance's signature. Elem<X> and
  // Elem<Y> are used to name the These that the derived form builds.
  template <class X, class Y, class F = platform::Brand1<X>, class I = ZipmeshInstance<F>>
    requires Zipmesh<F> && (GivesAlign<I, X, Y> || GivesAlignWith<I, detail::TheseId<Elem<X>, Elem<Y>>, X, Y>)
  auto operator()(const X& x, const Y& y) const {
    // A direct align wins when both sides are given. Optionals give only alignWith, so aligning 1
    // with an empty optional runs TheseId on This 1 and wraps it again.
    if constexpr (GivesAlign<I, X, Y>) return I::align(x, y);
    else return I::alignWith(detail::TheseId<Elem<X>, Elem<Y>>{}, x, y);
  }
};
inline constexpr AlignFn align{};

struct AlignWithFn {
  template <class Fn, class X, class Y, class F = platform::Brand1<X>, class I = ZipmeshInstance<F>>
    requires Zipmesh<F> && (GivesAlignWith<I, Fn, X, Y> || GivesAlign<I, X, Y>)
  auto operator()(const Fn& f, const X& x, const Y& y) const {
    // The preference is the reverse of AlignFn's: a direct alignWith avoids building an
    // intermediate container of These values. Lazy lists give only align, so for them f is mapped
    // over the aligned list.
    if constexpr (GivesAlignWith<I, Fn, X, Y>) return I::alignWith(f, x, y);
    else return platform::fmap(f, I::align(x, y));
  }
};
inline constexpr AlignWithFn alignWith{};

// The container with no positions, of brand F.
template <class F, class A>
  requires Align<F>
auto nil() { return AlignInstance<F>::template nil<A>(); }

struct UnalignFn {
  template <class T, class F = platform::Brand1<T>, class I = UnalignInstance<F>>
    requires Unalign<F> && (GivesUnalign<I, T> || GivesUnalignWith<I, detail::Ident, T>)
  auto operator()(const T& t) const {
    // As the two members derive from each other, an instance must give at least one of them; the
    // requires clause rejects the call otherwise, so the two objects cannot call each other in a
    // circle.
    if constexpr (GivesUnalign<I, T>) return I::unalign(t);
    else return I::unalignWith(detail::Ident{}, t);
  }
};
inline constexpr UnalignFn unalign{};

struct UnalignWithFn {
  template <class Fn, class T, class F = platform::Brand1<T>, class I = UnalignInstance<F>>
    requires Unalign<F> && (GivesUnalignWith<I, Fn, T> || GivesUnalign<I, T>)
  auto operator()(const Fn& f, const T& t) const {
    // In the derived form f runs first and must return a These for every element, because unalign
    // then splits the mapped container.
    if constexpr (GivesUnalignWith<I, Fn, T>) return I::unalignWith(f, t);
    else return I::unalign(platform::fmap(f, t));
  }
};
inline constexpr UnalignWithFn unalignWith{};

struct ZipFn {
  template <class X, class Y, class F = platform::Brand1<X>, class I = ZipInstance<F>>
    requires Zip<F> && (GivesZip<I, X, Y> || GivesZipWith<I, detail::MkPair<Elem<X>, Elem<Y>>, X, Y>)
  auto operator()(const X& x, const Y& y) const {
    // Lazy lists, optionals and functions give only zipWith, so their zip is zipWith with MkPair.
    if constexpr (GivesZip<I, X, Y>) return I::zip(x, y);
    else return I::zipWith(detail::MkPair<Elem<X>, Elem<Y>>{}, x, y);
  }
};
inline constexpr ZipFn zip{};

struct ZipWithFn {
  template <class Fn, class X, class Y, class F = platform::Brand1<X>, class I = ZipInstance<F>>
    requires Zip<F> && (GivesZipWith<I, Fn, X, Y> || GivesZip<I, X, Y>)
  auto operator()(const Fn& f, const X& x, const Y& y) const {
    // The derived form zips to pairs and then spreads each pair over the two parameters of f. The
    // lambda holds its own copy of f, so a container that maps lazily does not refer back to the
    // caller's function after this returns.
    if constexpr (GivesZipWith<I, Fn, X, Y>) return I::zipWith(f, x, y);
    else return platform::fmap([f](const auto& p) { return platform::invoke(f, p.first, p.second); }, I::zip(x, y));
  }
};
inline constexpr ZipWithFn zipWith{};

// x at every position, in a container of brand F.
template <class F, class A>
  requires Repeat<F>
auto repeat(const A& x) { return RepeatInstance<F>::repeat(x); }

struct UnzipFn {
  template <class T, class F = platform::Brand1<T>, class I = UnzipInstance<F>>
    requires Unzip<F> && (GivesUnzip<I, T> || GivesUnzipWith<I, detail::Ident, T>)
  auto operator()(const T& t) const {
    // Lazy lists take the second branch, where Ident hands the stored pairs on unchanged;
    // optionals and zip lists split their pairs directly.
    if constexpr (GivesUnzip<I, T>) return I::unzip(t);
    else return I::unzipWith(detail::Ident{}, t);
  }
};
inline constexpr UnzipFn unzip{};

struct UnzipWithFn {
  template <class Fn, class T, class F = platform::Brand1<T>, class I = UnzipInstance<F>>
    requires Unzip<F> && (GivesUnzipWith<I, Fn, T> || GivesUnzip<I, T>)
  auto operator()(const Fn& f, const T& t) const {
    // When only unzip is given, f must turn each element into a pair, and the mapped container is
    // then split.
    if constexpr (GivesUnzipWith<I, Fn, T>) return I::unzipWith(f, t);
    else return I::unzip(platform::fmap(f, t));
  }
};
inline constexpr UnzipWithFn unzipWith{};

// The unzip of any functor: each side a map of one component.
template <class T>
auto unzipDefault(const T& t) {
  // The container is mapped twice, once for each component, so nothing beyond fmap is needed. The
  // order matters to callers: first components go left, second components right.
  return std::pair{platform::fmap([](const auto& p) { return p.first; }, t),
                   platform::fmap([](const auto& p) { return p.second; }, t)};
}

struct IAlignWithFn {
  // The indexed forms have no mirrored member to fall back on, so the instance itself must supply
  // ialignWith. The index is passed to f ahead of the These.
  template <class Fn, class X, class Y, class F = platform::Brand1<X>>
    requires ZipmeshWithIndex<F>
  auto operator()(const Fn& f, const X& x, const Y& y) const { return ZipmeshWithIndexInstance<F>::ialignWith(f, x, y); }
};
inline constexpr IAlignWithFn ialignWith{};
struct IZipWithFn {
  // As with ialignWith, nothing is derived. Here f takes three separate arguments, the index and
  // both elements, and not an index and a pair.
  template <class Fn, class X, class Y, class F = platform::Brand1<X>>
    requires ZipWithIndex<F>
  auto operator()(const Fn& f, const X& x, const Y& y) const { return ZipWithIndexInstance<F>::izipWith(f, x, y); }
};
inline constexpr IZipWithFn izipWith{};
template <class F, class Fn>
  requires RepeatWithIndex<F>
auto irepeat(const Fn& f) { return RepeatWithIndexInstance<F>::irepeat(f); }

// ---- Functions over the classes --------------------------------------------------------------

// Both sides combined with the semigroup's <>, the left value first.
struct SalignFn {
  // Both arguments share one type X, because a position held by both sides must merge two values
  // of the same element type.
  template <class X>
  auto operator()(const X& x, const X& y) const {
    using A = Elem<X>;
    // A position held by one side passes its value through unchanged, so no empty element is
    // needed for the semigroup. Lists [a, b] and [c] give [a <> c, b].
    return alignWith(
        [](const These<A, A>& t) -> A {
          // Each pointer is non-null only for its own case, so these tests pick the case.
          if (auto p = t.thisPtr()) return p->here;
          if (auto p = t.thatPtr()) return p->there;
          // With the first two cases ruled out the value must be a These_, so thesePtr can be
          // dereferenced without a test. The order of arguments matters where <> is not
          // commutative.
          return platform::sappend(t.thesePtr()->here, t.thesePtr()->there);
        },
        x, y);
  }
};
inline constexpr SalignFn salign{};

// At least one side of the result is present, since a These never holds nothing. This 1 becomes
// (1, nullopt), That 2 becomes (nullopt, 2), and These_ 1 2 becomes (1, 2).
template <class A, class B>
std::pair<std::optional<A>, std::optional<B>> theseToPair(const These<A, B>& t) {
  if (auto p = t.thisPtr()) return {p->here, std::nullopt};
  if (auto p = t.thatPtr()) return {std::nullopt, p->there};
  return {t.thesePtr()->here, t.thesePtr()->there};
}

struct PadZipFn {
  template <class X, class Y>
  auto operator()(const X& x, const Y& y) const {
    // Padding comes from the alignment, so the result covers the longer side in full, unlike zip,
    // which stops at the shorter one.
    return alignWith([](const These<Elem<X>, Elem<Y>>& t) { return theseToPair(t); }, x, y);
  }
};
inline constexpr PadZipFn padZip{};
struct PadZipWithFn {
  template <class Fn, class X, class Y>
  auto operator()(const Fn& f, const X& x, const Y& y) const {
    // Here f receives two optionals and not a pair, and it is called once for each position of the
    // union. It must accept a missing value on either side, though not on both at once.
    return alignWith(
        [f](const These<Elem<X>, Elem<Y>>& t) {
          auto p = theseToPair(t);
          return platform::invoke(f, p.first, p.second);
        },
        x, y);
  }
};
inline constexpr PadZipWithFn padZipWith{};

// The internal failure: raises "Data.Align: internal error: " followed by the text.
[[noreturn]] void oops(std::string_view what);

// ---- Lazy lists: the position from 0 ---------------------------------------------------------

template <class A, class B>
platform::LazyList<These<A, B>> alignLists(platform::LazyList<A> xs, platform::LazyList<B> ys) {
  using T = These<A, B>;
  using S = std::pair<platform::LazyList<A>, platform::LazyList<B>>;
  // One step per position; the second list is examined first.
  return platform::LazyList<T>::unfold(S{std::move(xs), std::move(ys)}, [](S s) -> std::optional<std::pair<T, S>> {
    // Both lists are opened before any decision, because the step ends the result only when both
    // have run out. For [1, 2] and [10] the steps give These_ 1 10, then This 2, then the end.
    auto y = s.second.uncons();
    auto x = s.first.uncons();
    if (!y && !x) return std::nullopt;
    // The exhausted side is replaced by an empty list in the next state, so later steps keep
    // taking this branch until the other list ends. The element is copied out of the cell and the
    // tail is moved into the state.
    if (!y) return std::pair{T(This<A>{x->first}), S{std::move(x->second), {}}};
    if (!x) return std::pair{T(That<B>{y->first}), S{{}, std::move(y->second)}};
    return std::pair{T(These_<A, B>{x->first, y->first}), S{std::move(x->second), std::move(y->second)}};
  });
}

// f(i, x) at every position i from 0.
template <class T, class Fn>
auto indexList(const Fn& f, platform::LazyList<T> xs) {
  using R = std::decay_t<std::invoke_result_t<const Fn&, std::int64_t, const T&>>;
  using S = std::pair<platform::LazyList<T>, std::int64_t>;
  // The state pairs the rest of the list with the next index, so no list length is needed and an
  // endless list works. For [a, b] the calls are f(0, a) and f(1, b). The step keeps its own copy
  // of f, since it may run after indexList has returned.
  return platform::LazyList<R>::unfold(S{std::move(xs), 0}, [f](S s) -> std::optional<std::pair<R, S>> {
    auto c = s.first.uncons();
    if (!c) return std::nullopt;
    return std::pair{R(platform::invoke(f, s.second, c->first)), S{std::move(c->second), s.second + 1}};
  });
}

// f(x, y) along ys, x as nullopt past the end of xs; elements of xs past the end of ys are
// dropped and never examined.
template <class Fn, class A, class B>
auto lpadZipWith(const Fn& f, platform::LazyList<A> xs, platform::LazyList<B> ys) {
  using R = std::decay_t<std::invoke_result_t<const Fn&, std::optional<A>, const B&>>;
  using S = std::pair<platform::LazyList<A>, platform::LazyList<B>>;
  // The result has exactly the length of ys. With xs = [1] and ys = [10, 20] the calls are f(1,
  // 10) and f(nullopt, 20); with ys empty there are none.
  return platform::LazyList<R>::unfold(S{std::move(xs), std::move(ys)}, [f](S s) -> std::optional<std::pair<R, S>> {
    // The leading list must be opened first: returning here before touching xs is what keeps its
    // surplus elements unexamined, which matters when they are costly or never end.
    auto y = s.second.uncons();
    if (!y) return std::nullopt;
    auto x = s.first.uncons();
    // Once xs has ended an empty list stands in for it, and each further element of ys is paired
    // with nullopt.
    if (!x) return std::pair{R(platform::invoke(f, std::optional<A>(), y->first)), S{{}, std::move(y->second)}};
    return std::pair{R(platform::invoke(f, std::optional<A>(x->first), y->first)), S{std::move(x->second), std::move(y->second)}};
  });
}
template <class A, class B>
auto lpadZip(platform::LazyList<A> xs, platform::LazyList<B> ys) {
  // Only the left component is optional, as every result comes from a real element of ys. Lists
  // [1] and [10, 20] give (1, 10) and (nullopt, 20).
  return lpadZipWith([](std::optional<A> a, const B& b) { return std::pair{std::move(a), b}; }, std::move(xs), std::move(ys));
}
// f(x, y) along xs, y as nullopt past the end of ys.
template <class Fn, class A, class B>
auto rpadZipWith(const Fn& f, platform::LazyList<A> xs, platform::LazyList<B> ys) {
  // Runs lpadZipWith with the lists swapped, so that xs sets the length and ys is the padded side.
  // The lambda puts the arguments back in order, so f still sees the element of xs first. Elements
  // of ys past the end of xs are therefore never examined.
  return lpadZipWith([f](std::optional<B> b, const A& a) { return platform::invoke(f, a, std::move(b)); }, std::move(ys), std::move(xs));
}
template <class A, class B>
auto rpadZip(platform::LazyList<A> xs, platform::LazyList<B> ys) {
  // Lists [1, 2] and [10] give (1, 10) and (2, nullopt); the left component is always present.
  return rpadZipWith([](const A& a, std::optional<B> b) { return std::pair{a, std::move(b)}; }, std::move(xs), std::move(ys));
}

}  // namespace data::zipmesh

namespace data::zipmesh {
using platform::LazyList;
using platform::LazyListBrand;

// Only align is given; alignWith comes from AlignWithFn as a map over the aligned list.
template <> struct ZipmeshInstance<LazyListBrand> {
  template <class A, class B>
  static auto align(const LazyList<A>& xs, const LazyList<B>& ys) { return alignLists(xs, ys); }
};
template <> struct AlignInstance<LazyListBrand> {
  template <class A> static LazyList<A> nil() { return {}; }
};
// Only zipWith is given, and zip follows from it with MkPair.
template <> struct ZipInstance<LazyListBrand> {
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const LazyList<A>& xs, const LazyList<B>& ys) { return xs.zipWith(f, ys); }
};
template <> struct RepeatInstance<LazyListBrand> {
  template <class A> static LazyList<A> repeat(const A& x) { return LazyList<A>::repeat(x); }
};
template <> struct UnzipInstance<LazyListBrand> {
  // f applied once per element, its pairs shared by both sides.
  template <class Fn, class C>
  static auto unzipWith(const Fn& f, const LazyList<C>& xs) {
    // Both sides are maps over this one list and not over xs, so a costly f is not run again for
    // the second side.
    auto ps = xs.map(f);
    return std::pair{ps.map([](const auto& p) { return p.first; }), ps.map([](const auto& p) { return p.second; })};
  }
};
template <> struct ZipmeshWithIndexInstance<LazyListBrand> {
  using Index = std::int64_t;
  // Indexing follows the aligning, so the index counts positions of the union. Lists [a, b] and
  // [c] call f with 0 and These_ a c, then with 1 and This b.
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& f, const LazyList<A>& xs, const LazyList<B>& ys) { return indexList(f, alignLists(xs, ys)); }
};
template <> struct ZipWithIndexInstance<LazyListBrand> {
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& f, const LazyList<A>& xs, const LazyList<B>& ys) {
    // The lists are zipped into pairs first and numbered afterwards, so one counter serves both
    // sides. The lambda then spreads the pair, giving f the index and two elements.
    return indexList([f](std::int64_t i, const std::pair<A, B>& p) { return platform::invoke(f, i, p.first, p.second); },
                     xs.zipWith(detail::MkPair<A, B>{}, ys));
  }
};
template <> struct RepeatWithIndexInstance<LazyListBrand> {
  template <class Fn>
  static auto irepeat(const Fn& f) {
    using R = std::decay_t<std::invoke_result_t<const Fn&, std::int64_t>>;
    // The step never returns nullopt, so this list has no end: take a prefix or zip it with a
    // finite list, but do not walk it to the end. The state is just the next index, beginning at
    // 0.
    return LazyList<R>::unfold(std::int64_t{0}, [f](std::int64_t i) -> std::optional<std::pair<R, std::int64_t>> {
      return std::pair{R(platform::invoke(f, i)), i + 1};
    });
  }
};

// ---- Optional values: the unit index ---------------------------------------------------------

using platform::OptionalBrand;
using platform::Unit;
// The function is called at most once, and not at all when both values are absent. Its decayed
// result type fixes the returned optional even in that empty case.
template <> struct ZipmeshInstance<OptionalBrand> {
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& f, const std::optional<A>& x, const std::optional<B>& y) {
    using R = std::decay_t<std::invoke_result_t<const Fn&, These<A, B>>>;
    // The case with both present has to be tested first; the two tests after it then mean that
    // exactly one side is there.
    if (x && y) return std::optional<R>(platform::invoke(f, These<A, B>(These_<A, B>{*x, *y})));
    if (x) return std::optional<R>(platform::invoke(f, These<A, B>(This<A>{*x})));
    if (y) return std::optional<R>(platform::invoke(f, These<A, B>(That<B>{*y})));
    return std::optional<R>();
  }
};
template <> struct AlignInstance<OptionalBrand> {
  template <class A> static std::optional<A> nil() { return std::nullopt; }
};
// Splitting undoes align: whatever two optionals were aligned, the same two come back, including
// two empty ones.
template <> struct UnalignInstance<OptionalBrand> {
  template <class A, class B>
  static std::pair<std::optional<A>, std::optional<B>> unalign(const std::optional<These<A, B>>& m) {
    // Value-initialising the pair leaves both optionals empty, the one outcome theseToPair cannot
    // produce.
    if (!m) return {};
    return theseToPair(*m);
  }
};
template <> struct ZipInstance<OptionalBrand> {
  // The second value is examined only when the first is present.
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const std::optional<A>& x, const std::optional<B>& y) {
    using R = std::decay_t<std::invoke_result_t<const Fn&, const A&, const B&>>;
    std::optional<R> out;
    // Because emplace constructs the value in place, the result counts as present even if f itself
    // returns an empty optional.
    if (x.has_value() && y.has_value()) out.emplace(platform::invoke(f, x.value(), y.value()));
    return out;
  }
};
// The single possible position is filled, so zipping with this value keeps the other optional's
// presence.
template <> struct RepeatInstance<OptionalBrand> {
  template <class A> static std::optional<A> repeat(const A& x) { return x; }
};
template <> struct UnzipInstance<OptionalBrand> {
  template <class A, class B>
  static std::pair<std::optional<A>, std::optional<B>> unzip(const std::optional<std::pair<A, B>>& m) {
    // An absent pair gives two absent sides. A present one fills both, so the two results are
    // always present or absent together.
    if (!m) return {};
    return {m->first, m->second};
  }
};
template <> struct ZipmeshWithIndexInstance<OptionalBrand> {
  using Index = Unit;
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& f, const std::optional<A>& x, const std::optional<B>& y) {
    // There is only one position, so the index carries no information and Unit is passed.
    // Capturing f by reference is enough, because alignWith calls the wrapper before it returns
    // and does not store it.
    return ZipmeshInstance<OptionalBrand>::alignWith([&f](const These<A, B>& t) { return platform::invoke(f, Unit{}, t); }, x, y);
  }
};
template <> struct ZipWithIndexInstance<OptionalBrand> {
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& f, const std::optional<A>& x, const std::optional<B>& y) {
    // Again the wrapper is used up within the call, so it can refer to f. With either value absent
    // f is not called.
    return ZipInstance<OptionalBrand>::zipWith([&f](const A& a, const B& b) { return platform::invoke(f, Unit{}, a, b); }, x, y);
  }
};
template <> struct RepeatWithIndexInstance<OptionalBrand> {
  template <class Fn> static auto irepeat(const Fn& f) { return std::optional(platform::invoke(f, Unit{})); }
};

// ---- One-position containers: Identity and Tagged (index: the unit value) --------------------

namespace detail {
// W<A> wraps one value: wrap and unwrap.
template <class F> struct One;
// OneZipmesh reaches its container only through wrap and get, so another one-value container needs
// just these two functions. What get returns refers into its argument and is valid only while that
// argument lives.
template <> struct One<platform::IdentityBrand> {
  template <class A> static platform::Identity<A> wrap(A a) { return {std::move(a)}; }
  template <class A> static const A& get(const platform::Identity<A>& x) { return x.runIdentity; }
};
// The tag S appears in the type only, so wrap needs it from the specialisation and deduces just A
// from the value.
template <class S> struct One<data::tagged::TaggedBrand<S>> {
  template <class A> static data::tagged::Tagged<S, A> wrap(A a) { return {std::move(a)}; }
  template <class A> static const A& get(const data::tagged::Tagged<S, A>& x) { return x.unTagged; }
};
// Both containers hold exactly one value, so aligning and zipping meet at the same position and
// nothing is padded. There is no nil member, since such a container cannot be empty.
template <class F> struct OneZipmesh {
  using W = One<F>;
  template <class Fn, class X, class Y>
  static auto alignWith(const Fn& f, const X& x, const Y& y) {
    using T = These<Elem<X>, Elem<Y>>;
    // The case is always These_, so f never sees a This or a That here.
    return W::wrap(platform::invoke(f, T(These_<Elem<X>, Elem<Y>>{W::get(x), W::get(y)})));
  }
  template <class Fn, class X, class Y>
  static auto zipWith(const Fn& f, const X& x, const Y& y) { return W::wrap(platform::invoke(f, W::get(x), W::get(y))); }
  template <class A> static auto repeat(const A& x) { return W::wrap(x); }
  // The stored value must be a pair; each component is wrapped in a container of its own.
  template <class T> static auto unzip(const T& t) { return std::pair{W::wrap(W::get(t).first), W::wrap(W::get(t).second)}; }
  template <class Fn, class X, class Y>
  static auto ialignWith(const Fn& f, const X& x, const Y& y) {
    // Reuses alignWith with a wrapper that adds the unit index. It runs at once, so holding f by
    // reference is enough.
    return alignWith([&f](const auto& t) { return platform::invoke(f, Unit{}, t); }, x, y);
  }
  template <class Fn, class X, class Y>
  static auto izipWith(const Fn& f, const X& x, const Y& y) { return W::wrap(platform::invoke(f, Unit{}, W::get(x), W::get(y))); }
  template <class Fn> static auto irepeat(const Fn& f) { return W::wrap(platform::invoke(f, Unit{})); }
};
}  // namespace detail

// Each trait inherits the whole set of members, but a dispatcher calls only those of its own
// class. Adding a member to OneZipmesh thus makes it visible to all the traits below, while a
// class still has to be declared by its own specialisation.
template <> struct ZipmeshInstance<platform::IdentityBrand> : detail::OneZipmesh<platform::IdentityBrand> {};
template <> struct ZipInstance<platform::IdentityBrand> : detail::OneZipmesh<platform::IdentityBrand> {};
template <> struct RepeatInstance<platform::IdentityBrand> : detail::OneZipmesh<platform::IdentityBrand> {};
template <> struct UnzipInstance<platform::IdentityBrand> : detail::OneZipmesh<platform::IdentityBrand> {};
template <> struct ZipmeshWithIndexInstance<platform::IdentityBrand> : detail::OneZipmesh<platform::IdentityBrand> {
  using Index = Unit;
};
template <> struct ZipWithIndexInstance<platform::IdentityBrand> : detail::OneZipmesh<platform::IdentityBrand> {};
template <> struct RepeatWithIndexInstance<platform::IdentityBrand> : detail::OneZipmesh<platform::IdentityBrand> {};
// Partial specialisations over S, so containers with different tags are different brands with the
// same behaviour.
template <class S> struct ZipmeshInstance<data::tagged::TaggedBrand<S>> : detail::OneZipmesh<data::tagged::TaggedBrand<S>> {};
template <class S> struct ZipInstance<data::tagged::TaggedBrand<S>> : detail::OneZipmesh<data::tagged::TaggedBrand<S>> {};
template <class S> struct RepeatInstance<data::tagged::TaggedBrand<S>> : detail::OneZipmesh<data::tagged::TaggedBrand<S>> {};
template <class S> struct UnzipInstance<data::tagged::TaggedBrand<S>> : detail::OneZipmesh<data::tagged::TaggedBrand<S>> {};
// Index names the type of the first argument that the indexed functions receive, here the unit
// value passed by OneZipmesh.
template <class S>
struct ZipmeshWithIndexInstance<data::tagged::TaggedBrand<S>> : detail::OneZipmesh<data::tagged::TaggedBrand<S>> {
  using Index = Unit;
};
template <class S> struct ZipWithIndexInstance<data::tagged::TaggedBrand<S>> : detail::OneZipmesh<data::tagged::TaggedBrand<S>> {};
template <class S>
struct RepeatWithIndexInstance<data::tagged::TaggedBrand<S>> : detail::OneZipmesh<data::tagged::TaggedBrand<S>> {};

// ---- Proxy: no positions; nothing is examined and no function is called ----------------------

using platform::Proxy;
using platform::ProxyBrand;
// The combining members return Proxy<void>, because with no elements there is no result type to
// work out. As f is not called, it is not even checked against the element types.
struct ProxyZipmesh {
  template <class Fn, class X, class Y> static Proxy<void> alignWith(const Fn&, const X&, const Y&) { return {}; }
  template <class X, class Y> static Proxy<void> align(const X&, const Y&) { return {}; }
  // Here, as in repeat, the caller names the element type or passes a value of it, so the result
  // keeps A.
  template <class A> static Proxy<A> nil() { return {}; }
  template <class T> static std::pair<Proxy<void>, Proxy<void>> unalign(const T&) { return {}; }
  template <class Fn, class X, class Y> static Proxy<void> zipWith(const Fn&, const X&, const Y&) { return {}; }
  template <class X, class Y> static Proxy<void> zip(const X&, const Y&) { return {}; }
  template <class A> static Proxy<A> repeat(const A&) { return {}; }
  template <class T> static std::pair<Proxy<void>, Proxy<void>> unzip(const T&) { return {}; }
  template <class Fn, class X, class Y> static Proxy<void> ialignWith(const Fn&, const X&, const Y&) { return {}; }
  template <class Fn, class X, class Y> static Proxy<void> izipWith(const Fn&, const X&, const Y&) { return {}; }
  template <class Fn> static Proxy<void> irepeat(const Fn&) { return {}; }
};
template <> struct ZipmeshInstance<ProxyBrand> : ProxyZipmesh {};
template <> struct AlignInstance<ProxyBrand> : ProxyZipmesh {};
template <> struct UnalignInstance<ProxyBrand> : ProxyZipmesh {};
template <> struct ZipInstance<ProxyBrand> : ProxyZipmesh {};
template <> struct RepeatInstance<ProxyBrand> : ProxyZipmesh {};
template <> struct UnzipInstance<ProxyBrand> : ProxyZipmesh {};
template <> struct ZipmeshWithIndexInstance<ProxyBrand> : ProxyZipmesh {
  struct Index {};  // no index value exists
};
template <> struct ZipWithIndexInstance<ProxyBrand> : ProxyZipmesh {};
template <> struct RepeatWithIndexInstance<ProxyBrand> : ProxyZipmesh {};

// ---- Functions from E: one position per argument (index: the argument) ----------------------

// Functions whose argument, results and pair of results can be boxed combine as forks of the
// platform's chain (Platform/Functor/Chain.hpp), with the maps over them in one tree. The
// others: a combination of functions is a node of a shared tree: a leaf holds a function of the user's
// own, an inner node the combiner and the two nodes it combines. Combining combinations shares
// their nodes (nothing beneath is copied, so n nested zips are built in O(n)), running one
// walks the tree on an explicit stack with the values between the nodes boxed, and dropping
// one frees the nodes one after another: a tree of any depth is built, run and dropped in
// constant stack.
namespace detail {
// A node is either a leaf, with neither child, or an inner node, with both. It is shared through
// NodeRef, and since several combinations may hold it, it must not change once it is built.
template <class E>
struct FnZipNode : platform::SharedNode {
  FnZipNode(platform::NodeRef<FnZipNode> l, platform::NodeRef<FnZipNode> r) noexcept
      : SharedNode(&destroy), left(std::move(l)), right(std::move(r)) {}
  virtual ~FnZipNode() = default;
  // Passed to SharedNode as the way to free a node. The cast returns to the node type, and the
  // virtual destructor then reaches the leaf's function or the inner node's combiner.
  static void destroy(platform::SharedNode* n) noexcept { delete static_cast<FnZipNode*>(n); }
  // A leaf's value at x.
  virtual platform::Boxed leaf(const E& x) const = 0;
  // An inner node's value at x from its sides' values.
  virtual platform::Boxed combine(const E& x, platform::Boxed a, platform::Boxed b) const = 0;
  // The walk recognises a leaf by left alone, so a node with only one child set would break it.
  platform::NodeRef<FnZipNode> left, right;  // both null for a leaf
};
template <class E, class A>
struct FnZipLeaf final : FnZipNode<E> {
  explicit FnZipLeaf(std::function<A(E)> g) : FnZipNode<E>({}, {}), f(std::move(g)) {}
  // The value is boxed as exactly A, and the parent node must unbox it as the same type. An empty
  // std::function throws std::bad_function_call here, when the tree is run and not when it is
  // built.
  platform::Boxed leaf(const E& x) const override { return platform::boxed<A>(f(x)); }
  // Present only because the base declares it: the walk calls combine only on nodes that have
  // children.
  platform::Boxed combine(const E&, platform::Boxed, platform::Boxed) const override { return {}; }
  std::function<A(E)> f;
};
// The node class erases the types of the sides, so A and B are remembered here, next to the result
// type C, to read the two boxes back.
template <class E, class C, class A, class B, class K>
struct FnZipInner final : FnZipNode<E> {
  FnZipInner(K k, platform::NodeRef<FnZipNode<E>> l, platform::NodeRef<FnZipNode<E>> r)
      : FnZipNode<E>(std::move(l), std::move(r)), combiner(std::move(k)) {}
  platform::Boxed leaf(const E&) const override { return {}; }
  platform::Boxed combine(const E& x, platform::Boxed a, platform::Boxed b) const override {
    // A and B must be the result types of the functions the child nodes were made from; combined
    // ensures this by taking both from its std::function parameters. The argument x is handed on
    // for combiners that need the index.
    return platform::boxed<C>(combiner(x, platform::unbox<A>(a), platform::unbox<B>(b)));
  }
  K combiner;
};
// The tree's value at x: the left side, then the right, then their combination, in a loop.
template <class E>
platform::Boxed runFnZip(const FnZipNode<E>* root, const E& x) {
  // The state counts visits to an inner node: at 0 its left side is still to run, at 1 its right
  // side, and at 2 both values are waiting.
  struct Frame {
    const FnZipNode<E>* n;
    int state;
  };
  // One stack holds the nodes still in progress, the other the finished values not yet combined.
  // For a root over leaves f and g, values grows to f(x), then f(x) and g(x), and shrinks to the
  // combined value.
  std::vector<Frame> todo{{root, 0}};
  std::vector<platform::Boxed> values;
  while (!todo.empty()) {
    const FnZipNode<E>* n = todo.back().n;
    // A leaf needs a single visit: it leaves the stack and its value is added.
    if (!n->left) {
      todo.pop_back();
      values.push_back(n->leaf(x));
      continue;
    }
    // The state is read and advanced before anything is pushed, because push_back may move the
    // frames and changes which one is last. On the next visit the frame then goes on to its
    // following step.
    const int state = todo.back().state++;
    if (state == 0) {
      todo.push_back({n->left.get(), 0});
    } else if (state == 1) {
      todo.push_back({n->right.get(), 0});
    } else {
      todo.pop_back();
      // The right side finished last, so its value is on top and must be taken first; the left one
      // lies beneath. The left slot is then reused for the result, so two values become one.
      platform::Boxed b = std::move(values.back());
      values.pop_back();
      platform::Boxed a = std::move(values.back());
      values.back() = n->combine(x, std::move(a), std::move(b));
    }
  }
  // Every node leaves exactly one value behind, so only the root's remains here.
  return std::move(values.back());
}
// A combination of functions, as the std::function that holds it.
template <class E, class C>
struct FnZipped {
  platform::NodeRef<FnZipNode<E>> node;
  C operator()(E x) const {
    // Every leaf and combiner of the run sees the same x, which lives until the walk has finished.
    platform::Boxed r = runFnZip<E>(node.get(), x);
    return platform::unbox<C>(r);
  }
};
}  // namespace detail

template <class E> struct FunctionZipmesh {
  // f as a node: the tree it holds, or a new leaf.
  template <class A>
  static platform::NodeRef<detail::FnZipNode<E>> node(const std::function<A(E)>& f) {
    // The lookup succeeds only if f holds exactly this FnZipped type. Its existing node is then
    // reused, so the new combination refers to the old tree and does not call it as an opaque
    // function, which would nest calls with depth.
    if (auto* z = f.template target<detail::FnZipped<E, A>>()) return z->node;
    // Any other callable becomes a leaf that keeps a std::function of its own.
    return platform::NodeRef<detail::FnZipNode<E>>(new detail::FnZipLeaf<E, A>(f));
  }
  // Both sides and their combination boxed between the steps of the platform's chain, so that
  // maps and zips mixed to any depth run and drop in its loop.
  template <class A, class B, class C>
  static constexpr bool chained = platform::chain::copyable<E> && platform::chain::boxable<A> && platform::chain::boxable<B> &&
                                  platform::chain::boxable<C> && platform::chain::boxable<std::pair<A, B>>;
  // k(x, f(x), g(x)): a fork of the platform's chain where the types can be boxed, else a node of
  // the tree above.
  template <class C, class A, class B, class K>
  static std::function<C(E)> combined(K k, const std::function<A(E)>& f, const std::function<B(E)>& g) {
    // The choice is made at compile time from the types. The pair of A and B must be boxable as
    // well, because the chained form joins both sides into one before k is applied.
    if constexpr (chained<A, B, C>) {
      namespace ch = platform::chain;
      // The chain first computes the pair (f(x), g(x)). As that step does not pass x on,
      // withArgument supplies it again for k, whose parameters are x, the left value and the right
      // value.
      auto sides = ch::both<std::pair<A, B>>(f, g, [](A a, B b) { return std::pair<A, B>(std::move(a), std::move(b)); });
      return ch::withArgument<C>(std::move(sides), [k = std::move(k)](std::pair<A, B> p, const std::remove_cvref_t<E>& x) -> C {
        return k(x, std::move(p.first), std::move(p.second));
      });
    } else {
      // Both sides are turned into nodes first, reusing any tree they already hold, and the new
      // inner node then takes over the two references.
      auto l = node(f), r = node(g);
      return detail::FnZipped<E, C>{platform::NodeRef<detail::FnZipNode<E>>(
          new detail::FnZipInner<E, C, A, B, K>(std::move(k), std::move(l), std::move(r)))};
    }
  }
  // k(f(x), g(x)), for the combinations that do not read x.
  template <class C, class A, class B, class K>
  static std::function<C(E)> combinedAt(K k, const std::function<A(E)>& f, const std::function<B(E)>& g) {
    // With chained types k can join the sides directly, so no intermediate pair and no argument
    // are needed. Otherwise k is wrapped to ignore x, which lets the tree keep a single kind of
    // combiner.
    if constexpr (chained<A, B, C>)
      return platform::chain::both<C>(f, g, std::move(k));
    else
      return combined<C, A, B>([k = std::move(k)](const E&, A a, B b) -> C { return k(std::move(a), std::move(b)); }, f, g);
  }
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& h, const std::function<A(E)>& f, const std::function<B(E)>& g) {
    using C = std::decay_t<std::invoke_result_t<const Fn&, These<A, B>>>;
    // A function has a value at every argument, so both sides are always present and h only ever
    // gets a These_. It is captured by copy because the returned function outlives this call.
    return combinedAt<C, A, B>([h](A a, B b) -> C { return platform::invoke(h, These<A, B>(These_<A, B>{std::move(a), std::move(b)})); }, f, g);
  }
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& h, const std::function<A(E)>& f, const std::function<B(E)>& g) {
    using C = std::decay_t<std::invoke_result_t<const Fn&, A, B>>;
    // Nothing is evaluated here; both functions and h run each time the result is called.
    return combinedAt<C, A, B>([h](A a, B b) -> C { return platform::invoke(h, std::move(a), std::move(b)); }, f, g);
  }
  template <class A> static std::function<A(E)> repeat(const A& v) {
    // The argument is ignored, and each call returns a copy of the stored value.
    return [v](E) { return v; };
  }
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& h, const std::function<A(E)>& f, const std::function<B(E)>& g) {
    using C = std::decay_t<std::invoke_result_t<const Fn&, E, These<A, B>>>;
    // The argument serves as the index, which is why this goes through combined and not
    // combinedAt. Called with 3, the result is h(3, These_ of f(3) and g(3)).
    return combined<C, A, B>([h](const E& x, A a, B b) -> C { return platform::invoke(h, x, These<A, B>(These_<A, B>{std::move(a), std::move(b)})); }, f, g);
  }
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& h, const std::function<A(E)>& f, const std::function<B(E)>& g) {
    using C = std::decay_t<std::invoke_result_t<const Fn&, E, A, B>>;
    // Called with 3, the result is h(3, f(3), g(3)).
    return combined<C, A, B>([h](const E& x, A a, B b) -> C { return platform::invoke(h, x, std::move(a), std::move(b)); }, f, g);
  }
  // The function itself.
  template <class Fn> static auto irepeat(const Fn& f) {
    using C = std::decay_t<std::invoke_result_t<const Fn&, E>>;
    // A function indexed by its own argument is already the container wanted, so f is only stored
    // under its decayed result type.
    return std::function<C(E)>(f);
  }
};
// One struct serves all the function traits, and E is part of the brand, so only functions of the
// same argument type can be combined.
template <class E> struct ZipmeshInstance<platform::FunctionBrand<E>> : FunctionZipmesh<E> {};
template <class E> struct ZipInstance<platform::FunctionBrand<E>> : FunctionZipmesh<E> {};
template <class E> struct RepeatInstance<platform::FunctionBrand<E>> : FunctionZipmesh<E> {};
template <class E> struct ZipmeshWithIndexInstance<platform::FunctionBrand<E>> : FunctionZipmesh<E> {
  using Index = E;
};
template <class E> struct ZipWithIndexInstance<platform::FunctionBrand<E>> : FunctionZipmesh<E> {};
template <class E> struct RepeatWithIndexInstance<platform::FunctionBrand<E>> : FunctionZipmesh<E> {};

// ---- Zip lists (a std::vector underneath): the position from 0 ------------------------------

using platform::ZipList;
using platform::ZipListBrand;
// The indexed forms do the work and the plain ones wrap them, dropping the index. There is no
// repeat member, as a vector cannot hold a value at every position without end.
struct ZipListZipmesh {
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& f, const ZipList<A>& x, const ZipList<B>& y) {
    using C = std::decay_t<std::invoke_result_t<const Fn&, std::int64_t, These<A, B>>>;
    const auto& xs = x.getZipList;
    const auto& ys = y.getZipList;
    ZipList<C> out;
    // The union of the positions is as long as the longer list. The space is reserved up front, so
    // the vector does not reallocate while it is filled.
    const std::size_t n = std::max(xs.size(), ys.size());
    out.getZipList.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto k = static_cast<std::int64_t>(i);
      // For sizes 2 and 1, position 0 gives a These_ and position 1 a This. The last branch needs
      // no test: i is below the larger size and not below that of xs, so it must be below that of
      // ys.
      if (i < xs.size() && i < ys.size()) out.getZipList.push_back(platform::invoke(f, k, These<A, B>(These_<A, B>{xs[i], ys[i]})));
      else if (i < xs.size()) out.getZipList.push_back(platform::invoke(f, k, These<A, B>(This<A>{xs[i]})));
      else out.getZipList.push_back(platform::invoke(f, k, These<A, B>(That<B>{ys[i]})));
    }
    return out;
  }
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& f, const ZipList<A>& x, const ZipList<B>& y) {
    // The wrapper can hold f by reference, because ialignWith fills the whole result before it
    // returns.
    return ialignWith([&f](std::int64_t, const These<A, B>& t) { return platform::invoke(f, t); }, x, y);
  }
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& f, const ZipList<A>& x, const ZipList<B>& y) {
    using C = std::decay_t<std::invoke_result_t<const Fn&, std::int64_t, const A&, const B&>>;
    ZipList<C> out;
    // Only positions both lists have are kept: sizes 3 and 2 give two calls, with indices 0 and 1,
    // and an empty list on either side gives an empty result.
    const std::size_t k = std::min(x.getZipList.size(), y.getZipList.size());
    out.getZipList.reserve(k);
    for (std::size_t i = 0; i < k; ++i) out.getZipList.push_back(platform::invoke(f, static_cast<std::int64_t>(i), x.getZipList[i], y.getZipList[i]));
    return out;
  }
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const ZipList<A>& x, const ZipList<B>& y) {
    // Shares the loop of izipWith, so plain and indexed zips agree on length and order.
    return izipWith([&f](std::int64_t, const A& a, const B& b) { return platform::invoke(f, a, b); }, x, y);
  }
  template <class A> static ZipList<A> nil() { return {}; }
  template <class A, class B>
  static std::pair<ZipList<A>, ZipList<B>> unzip(const ZipList<std::pair<A, B>>& t) {
    // Both sides are filled in one pass, so they have the length of t and keep its order. The
    // components are copied and t stays unchanged.
    std::pair<ZipList<A>, ZipList<B>> out;
    for (const auto& p : t.getZipList) {
      out.first.getZipList.push_back(p.first);
      out.second.getZipList.push_back(p.second);
    }
    return out;
  }
};
template <> struct ZipmeshInstance<ZipListBrand> : ZipListZipmesh {};
template <> struct AlignInstance<ZipListBrand> : ZipListZipmesh {};
template <> struct ZipInstance<ZipListBrand> : ZipListZipmesh {};
template <> struct UnzipInstance<ZipListBrand> : ZipListZipmesh {};
// Index matches the std::int64_t that the loops convert their std::size_t counter to before
// calling f.
template <> struct ZipmeshWithIndexInstance<ZipListBrand> : ZipListZipmesh {
  using Index = std::int64_t;
};
template <> struct ZipWithIndexInstance<ZipListBrand> : ZipListZipmesh {};

}  // namespace data::zipmesh

#include "Data/Zipmesh/Internal/Containers.hpp"
#include "Data/Zipmesh/Internal/Trees.hpp"
#include "Data/Zipmesh/Internal/Combinators.hpp"
