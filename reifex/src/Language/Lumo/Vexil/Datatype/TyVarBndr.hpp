#pragma once
// Uniform operations over type-variable binders (platform::reflect::TyVarBndr): building with a
// given flag, inspecting name, flag and kind, and rewriting each of them purely, in an
// applicative functor or in a monad, without matching on the two binder shapes.
//
//   auto b = kindedTVSpecified(mkName("a"), StarT());
//   tvName(b);                                  // a
//   auto u = mapTVFlag([](Specificity) { return bndrReq; }, b);   // flag now Unit
//
// Effectful rewriting is expressed with C++ callables: `traverseTV*`/`mapMTV*` call the
// supplied functions in the order name, flag, kind and rebuild the binder from their results;
// a function's own effects (state, exceptions, logging) are ordinary C++ effects.
#include <Platform/Reflect/Syntax.hpp>

#include <utility>
#include <vector>

namespace language::lumo::vexil::datatype::tyvarbndr {

using platform::Unit;
using platform::reflect::Name;
using platform::reflect::Specificity;
using platform::reflect::TyVarBndr;
using platform::reflect::Type;

// Default flag of a flag type: Unit gives the unit value, Specificity gives SpecifiedSpec.
template <class Flag>
struct DefaultBndrFlagInstance;
template <>
struct DefaultBndrFlagInstance<Unit> {
  static constexpr Unit defaultBndrFlag() { return Unit{}; }
};
template <>
struct DefaultBndrFlagInstance<Specificity> {
  static constexpr Specificity defaultBndrFlag() { return Specificity::SpecifiedSpec; }
};
template <class Flag>
constexpr Flag defaultBndrFlag() { return DefaultBndrFlagInstance<Flag>::defaultBndrFlag(); }

// Visibility: the unit flag stands for both required and invisible binders.
inline constexpr Unit bndrReq{};
inline constexpr Unit bndrInvis{};
// The patterns `BndrReq` (matches every flag) and `BndrInvis` (matches none) as predicates.
constexpr bool isBndrReq(Unit) { return true; }
constexpr bool isBndrInvis(Unit) { return false; }

// Construction.
template <class Flag>
TyVarBndr<Flag> plainTVFlag(Name n, Flag f) { return platform::reflect::PlainTV(std::move(n), f); }
TyVarBndr<Specificity> plainTVInferred(Name n);
TyVarBndr<Specificity> plainTVSpecified(Name n);
TyVarBndr<Unit> plainTVInvis(Name n);
TyVarBndr<Unit> plainTVReq(Name n);
template <class Flag>
TyVarBndr<Flag> kindedTVFlag(Name n, Flag f, Type k) { return platform::reflect::KindedTV(std::move(n), f, std::move(k)); }
TyVarBndr<Specificity> kindedTVInferred(Name n, Type k);
TyVarBndr<Specificity> kindedTVSpecified(Name n, Type k);
TyVarBndr<Unit> kindedTVInvis(Name n, Type k);
TyVarBndr<Unit> kindedTVReq(Name n, Type k);

// Inspection.
template <class P, class K, class Flag>
auto elimTV(P&& plain, K&& kinded, const TyVarBndr<Flag>& b) {
  return b.isKinded() ? kinded(b.name, b.kind()) : plain(b.name);
}
template <class P, class K, class Flag>
auto elimTVFlag(P&& plain, K&& kinded, const TyVarBndr<Flag>& b) {
  return b.isKinded() ? kinded(b.name, b.flag, b.kind()) : plain(b.name, b.flag);
}
template <class Flag>
const Name& tvName(const TyVarBndr<Flag>& b) { return b.name; }
template <class Flag>
Type tvKind(const TyVarBndr<Flag>& b) { return b.isKinded() ? b.kind() : platform::reflect::StarT(); }
template <class Flag>
const Flag& tvFlag(const TyVarBndr<Flag>& b) { return b.flag; }

// Pure rewriting; a plain binder never gains a kind.
template <class FN, class FF, class FK, class Flag>
auto mapTV(FN&& fn, FF&& ff, FK&& fk, const TyVarBndr<Flag>& b) {
  using G = std::decay_t<decltype(ff(b.flag))>;
  if (b.isKinded()) return platform::reflect::KindedTV<G>(fn(b.name), ff(b.flag), fk(b.kind()));
  return platform::reflect::PlainTV<G>(fn(b.name), ff(b.flag));
}
template <class F, class Flag>
TyVarBndr<Flag> mapTVName(F&& f, TyVarBndr<Flag> b) {
  b.name = f(b.name);
  return b;
}
template <class F, class Flag>
auto mapTVFlag(F&& f, const TyVarBndr<Flag>& b) {
  using G = std::decay_t<decltype(f(b.flag))>;
  return TyVarBndr<G>{b.name, f(b.flag), b.kindPtr};
}
template <class F, class Flag>
TyVarBndr<Flag> mapTVKind(F&& f, TyVarBndr<Flag> b) {
  if (b.isKinded()) b = platform::reflect::KindedTV(b.name, b.flag, f(b.kind()));
  return b;
}
template <class NewFlag, class Flag>
std::vector<TyVarBndr<NewFlag>> changeTVFlags(NewFlag f, const std::vector<TyVarBndr<Flag>>& bs) {
  std::vector<TyVarBndr<NewFlag>> out;
  out.reserve(bs.size());
  for (const auto& b : bs) out.push_back(TyVarBndr<NewFlag>{b.name, f, b.kindPtr});
  return out;
}

// Effectful rewriting: the functions run in the order name, flag, kind (the kind function only
// for a kinded binder). In C++ the applicative and the monadic forms coincide.
template <class FN, class FF, class FK, class Flag>
auto mapMTV(FN&& fn, FF&& ff, FK&& fk, const TyVarBndr<Flag>& b) {
  Name n = fn(b.name);
  auto f = ff(b.flag);
  using G = std::decay_t<decltype(f)>;
  if (b.isKinded()) {
    Type k = fk(b.kind());
    return platform::reflect::KindedTV<G>(std::move(n), f, std::move(k));
  }
  return platform::reflect::PlainTV<G>(std::move(n), f);
}
template <class F, class Flag>
TyVarBndr<Flag> mapMTVName(F&& f, TyVarBndr<Flag> b) { return mapTVName(std::forward<F>(f), std::move(b)); }
template <class F, class Flag>
auto mapMTVFlag(F&& f, const TyVarBndr<Flag>& b) { return mapTVFlag(std::forward<F>(f), b); }
template <class F, class Flag>
TyVarBndr<Flag> mapMTVKind(F&& f, TyVarBndr<Flag> b) { return mapTVKind(std::forward<F>(f), std::move(b)); }
template <class FN, class FF, class FK, class Flag>
auto traverseTV(FN&& fn, FF&& ff, FK&& fk, const TyVarBndr<Flag>& b) {
  return mapMTV(std::forward<FN>(fn), std::forward<FF>(ff), std::forward<FK>(fk), b);
}
template <class F, class Flag>
TyVarBndr<Flag> traverseTVName(F&& f, TyVarBndr<Flag> b) { return mapTVName(std::forward<F>(f), std::move(b)); }
template <class F, class Flag>
auto traverseTVFlag(F&& f, const TyVarBndr<Flag>& b) { return mapTVFlag(std::forward<F>(f), b); }
template <class F, class Flag>
TyVarBndr<Flag> traverseTVKind(F&& f, TyVarBndr<Flag> b) { return mapTVKind(std::forward<F>(f), std::move(b)); }

}  // namespace language::lumo::vexil::datatype::tyvarbndr
