/*
 * Fixes the flag for each named way of building a type-variable binder, moving the name and any
 * kind into the header's plainTVFlag or kindedTVFlag template.
 */
#include <Language/Lumo/Vexil/Datatype/TyVarBndr.hpp>

namespace language::lumo::vexil::datatype::tyvarbndr {

TyVarBndr<Specificity> plainTVInferred(Name n) { return plainTVFlag(std::move(n), Specificity::InferredSpec); }
TyVarBndr<Specificity> plainTVSpecified(Name n) { return plainTVFlag(std::move(n), Specificity::SpecifiedSpec); }
// bndrInvis and bndrReq are the same Unit value, so this binder carries nothing that tells it from
// plainTVReq's.
TyVarBndr<Unit> plainTVInvis(Name n) { return plainTVFlag(std::move(n), bndrInvis); }
TyVarBndr<Unit> plainTVReq(Name n) { return plainTVFlag(std::move(n), bndrReq); }
TyVarBndr<Specificity> kindedTVInferred(Name n, Type k) {
  return kindedTVFlag(std::move(n), Specificity::InferredSpec, std::move(k));
}
TyVarBndr<Specificity> kindedTVSpecified(Name n, Type k) {
  return kindedTVFlag(std::move(n), Specificity::SpecifiedSpec, std::move(k));
}
// As with the plain pair, the flag cannot later show which of these two was called.
TyVarBndr<Unit> kindedTVInvis(Name n, Type k) { return kindedTVFlag(std::move(n), bndrInvis, std::move(k)); }
TyVarBndr<Unit> kindedTVReq(Name n, Type k) { return kindedTVFlag(std::move(n), bndrReq, std::move(k)); }

}  // namespace language::lumo::vexil::datatype::tyvarbndr
