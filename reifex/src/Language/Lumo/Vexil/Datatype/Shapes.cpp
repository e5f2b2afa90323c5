// Predicates, the splitters of applications and function types, and the declaration builders.
#include <Language/Lumo/Vexil/Datatype.hpp>
#include <Language/Lumo/Vexil/Datatype/Internal.hpp>

#include <algorithm>

namespace language::lumo::vexil::datatype {

using platform::reflect::AppKindT;
using platform::reflect::AppT;
using platform::reflect::ArrowT;
using platform::reflect::ConT;
using platform::reflect::EqualityT;
using platform::reflect::TypeTag;

// Builds and takes apart the type trees used for predicates, applications and function types, and
// assembles declarations from their pieces. Applications nest to the left, so the splitters walk
// down a spine and the builders wrap outwards. equalPred and asEqualPred are inverses, as are
// applyTypeArgument and one step of splitTypeApplication, and the declaration builders share the
// same helpers.
Pred equalPred(Type x, Type y) { return AppT(AppT(EqualityT(), std::move(x)), std::move(y)); }

// Arguments are applied from the left, so C with [a, b] becomes (C a) b; an empty list gives the
// bare constructor.
Pred classPred(const Name& cls, const std::vector<Type>& args) {
  Type t = ConT(cls);
  for (const Type& a : args) t = AppT(std::move(t), a);
  return t;
}

// Matches the exact shape ((~) x) y and returns x and y. The operator may be the dedicated
// equality node or a constructor with the built-in equality name, and both must be recognised.
std::optional<std::pair<Type, Type>> asEqualPred(const Pred& p) {
  if (p.tag() != TypeTag::AppT || p.left().tag() != TypeTag::AppT) return std::nullopt;
  const Type& f = p.left().left();
  if (f.tag() == TypeTag::EqualityT || (f.tag() == TypeTag::ConT && f.name() == internal::eqTypeName()))
    return std::pair{p.left().right(), p.right()};
  return std::nullopt;
}

// Equalities are refused in both forms: the equality node is not a ConT, and the named constructor
// is tested for. Kind arguments are left out of the result.
std::optional<std::pair<Name, std::vector<Type>>> asClassPred(const Pred& p) {
  auto [h, args] = splitTypeApplication(p);
  if (h.tag() != TypeTag::ConT || h.name() == internal::eqTypeName()) return std::nullopt;
  std::vector<Type> ts;
  for (const TypeArg& a : args)
    if (auto* n = std::get_if<TANormal>(&a)) ts.push_back(n->type);
  return std::pair{h.name(), std::move(ts)};
}

Kind arrowKCompat(Kind x, Kind y) { return AppT(AppT(ArrowT(), std::move(x)), std::move(y)); }

// Returns the head and its arguments from left to right, looking through parentheses along the
// spine. A type that is not applied comes back as its own head with no arguments.
std::pair<Type, std::vector<TypeArg>> splitTypeApplication(const Type& t) {
  std::vector<TypeArg> args;
  const Type* cur = &t;
  while (true) {
    switch (cur->tag()) {
      case TypeTag::AppT: args.push_back(TANormal{cur->right()}); cur = &cur->left(); continue;
      case TypeTag::AppKindT: args.push_back(TyArg{cur->right()}); cur = &cur->left(); continue;
      case TypeTag::ParensT: cur = &cur->left(); continue;
      default: break;
    }
    break;
  }
  // The walk meets the outermost argument first: T a b yields b, then a, so the list is reversed.
  std::reverse(args.begin(), args.end());
  return {*cur, std::move(args)};
}

// Splits a -> b -> c into the arguments a, b and the result c. A forall found after an arrow is
// peeled too, with its binders and context added to the same lists.
FunctionTypeParts splitFunctionType(const Type& t) {
  FunctionTypeParts parts;
  const Type* cur = &t;
  while (true) {
    if (cur->tag() == TypeTag::ForallT) {
      const auto& bs = cur->forallBinders();
      parts.binders.insert(parts.binders.end(), bs.begin(), bs.end());
      const auto& kids = cur->context();
      // The children of a forall are its constraints followed by the body, so the last one is
      // excluded here and becomes the next type to inspect.
      parts.context.insert(parts.context.end(), kids.begin(), kids.end() - 1);
      cur = &kids.back();
      continue;
    }
    // An arrow type x -> y is stored as ((->) x) y, hence the test two levels down the left side.
    if (cur->tag() == TypeTag::AppT && cur->left().tag() == TypeTag::AppT &&
        cur->left().left().tag() == TypeTag::ArrowT) {
      parts.arguments.push_back(cur->left().right());
      cur = &cur->right();
      continue;
    }
    break;
  }
  parts.result = *cur;
  return parts;
}

std::optional<Type> normalTypeArgument(const TypeArg& a) {
  if (auto* n = std::get_if<TANormal>(&a)) return n->type;
  return std::nullopt;
}

// Keeps the two argument kinds apart, so a split type can be rebuilt by applying its arguments to
// the head in order.
Type applyTypeArgument(Type t, const TypeArg& a) {
  if (auto* n = std::get_if<TANormal>(&a)) return AppT(std::move(t), n->type);
  return AppKindT(std::move(t), std::get<TyArg>(a).kind);
}

namespace {
// Puts all names into a single clause. No names means no clause at all, rather than an empty one.
std::vector<platform::reflect::DerivClause> derivings(const std::vector<Name>& derived) {
  if (derived.empty()) return {};
  platform::reflect::DerivClause c;
  for (const Name& n : derived) c.preds.push_back(ConT(n));
  return {std::move(c)};
}
}  // namespace

// The kind is left as nullopt, so the declaration carries no kind signature.
platform::reflect::DataD dataDCompat(std::vector<Pred> context, Name name, std::vector<TyVarBndr<Unit>> binders,
                                     std::vector<Con> cons, const std::vector<Name>& derived) {
  return {std::move(context), std::move(name), std::move(binders), std::nullopt, std::move(cons), derivings(derived)};
}
platform::reflect::NewtypeD newtypeDCompat(std::vector<Pred> context, Name name, std::vector<TyVarBndr<Unit>> binders,
                                           Con con, const std::vector<Name>& derived) {
  return {std::move(context), std::move(name), std::move(binders), std::nullopt, std::move(con), derivings(derived)};
}
// classPred serves here as a plain builder of a constructor applied to arguments, giving the
// equation's left side.
platform::reflect::TySynInstD tySynInstDCompat(const Name& family,
                                               std::optional<std::vector<TyVarBndr<Unit>>> binders,
                                               const std::vector<Type>& args, Type rhs) {
  return {platform::reflect::TySynEqn{std::move(binders), classPred(family, args), std::move(rhs)}};
}
std::optional<platform::reflect::PragmaD> pragLineDCompat(std::int64_t line, std::string file) {
  return platform::reflect::PragmaD{platform::reflect::LineP{line, std::move(file)}};
}

}  // namespace language::lumo::vexil::datatype
