#pragma once
// Solo: the one-element tuple, a box around one value (constructor MkSolo, field getSolo),
// with its equality, order, text form "MkSolo x", and its Functor, Foldable and Traversable
// instances.
#include <compare>
#include <string>
#include <type_traits>
#include <utility>

#include "Platform/Functional.hpp"
#include "Platform/Traversable.hpp"
#include "Platform/Show.hpp"

namespace platform {

template <class A> struct Solo;
struct SoloBrand { template <class A> using apply = Solo<A>; };

template <class A>
struct Solo {
  using Brand1 = SoloBrand;
  A getSolo;
  friend bool operator==(const Solo&, const Solo&) = default;
  friend auto operator<=>(const Solo&, const Solo&) = default;
};
// The constructor MkSolo.
template <class A> Solo<std::decay_t<A>> MkSolo(A&& x) { return Solo<std::decay_t<A>>{std::forward<A>(x)}; }

template <Show A>
struct ShowInstance<Solo<A>> {
  static void showsPrec(int d, const Solo<A>& x, std::string& out) { showConstructor(d, "MkSolo", out, x.getSolo); }
};

template <> struct FunctorInstance<SoloBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Solo<A>& x) { return Solo<detail::ResultOf<Fn, A>>{platform::invoke(f, x.getSolo)}; }
};
template <> struct FoldableInstance<SoloBrand> {
  template <class Fn, class B, class A>
  static B foldr(Fn&& f, B z, const Solo<A>& x) { return platform::invoke(f, x.getSolo, std::move(z)); }
};
template <> struct TraversableInstance<SoloBrand> {
  template <class Fn, class A>
  static auto traverse(Fn&& f, const Solo<A>& x) {
    using B = detail::TraverseElem<Fn, A>;
    return fmap([](const B& b) { return Solo<B>{b}; }, platform::invoke(f, x.getSolo));
  }
};

}  // namespace platform
