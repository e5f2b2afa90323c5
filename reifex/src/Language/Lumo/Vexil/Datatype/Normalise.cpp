// The constructor and declaration normalisers and the reification front ends.
#include <Language/Lumo/Vexil/Datatype.hpp>
#include <Language/Lumo/Vexil/Datatype/TyVarBndr.hpp>
#include <Platform/Error.hpp>

#include <algorithm>
#include <set>

namespace language::lumo::vexil::datatype {

using platform::reflect::AppT;
using platform::reflect::ArrowT;
using platform::reflect::Bang;
using platform::reflect::ConT;
using platform::reflect::DataConI;
using platform::reflect::DataD;
using platform::reflect::DataFamilyD;
using platform::reflect::DataInstD;
using platform::reflect::FamilyI;
using platform::reflect::ForallC;
using platform::reflect::ForallT;
using platform::reflect::GadtC;
using platform::reflect::InfixC;
using platform::reflect::KindedTV;
using platform::reflect::NewtypeD;
using platform::reflect::NewtypeInstD;
using platform::reflect::NormalC;
using platform::reflect::PlainTV;
using platform::reflect::RecC;
using platform::reflect::RecGadtC;
using platform::reflect::SigT;
using platform::reflect::SourceStrictness;
using platform::reflect::SourceUnpackedness;
using platform::reflect::StarT;
using platform::reflect::TyConI;
using platform::reflect::TypeDataD;
using platform::reflect::TypeTag;
using platform::reflect::VarBangType;
using platform::reflect::VarI;
using platform::reflect::VarT;
namespace tv = tyvarbndr;

// Turns declarations and compiler lookup results into DatatypeInfo and ConstructorInfo records
// with one uniform shape. A declaration is first reduced to Parts, its head supplies variables and
// instance types, and then its constructors are normalised against that head. GADT constructors
// get fresh variables, and their result type is matched with the head, leaving equalities where
// the two differ. The reify functions look a name up, find the datatype that owns it and take the
// same path with the reified flag set, which fills in missing kinds and repairs variables of data
// instances.
FieldStrictness bangToFieldStrictness(const Bang& b) {
  return FieldStrictness{static_cast<Unpackedness>(static_cast<int>(b.unpackedness)),
                         static_cast<Strictness>(static_cast<int>(b.strictness))};
}

// With reified set, a binder without a kind is read as having kind StarT; otherwise it stays
// unkinded, so a caller can still tell that no kind was written.
TyVarBndr<Unit> defaultBinderKind(bool reified, TyVarBndr<Unit> b) {
  if (reified && !b.isKinded()) return KindedTV(b.name, Unit{}, StarT());
  return b;
}

// Wraps a bare variable alone. A type such as Maybe a, or a variable that already has a signature,
// passes through unchanged.
Type defaultTypeKind(bool reified, Type t) {
  if (reified && t.tag() == TypeTag::VarT) return SigT(std::move(t), StarT());
  return t;
}

namespace {

using KindMap = std::map<Name, Type>;
// The map sends variables of the inner side to variables of the outer side; the context holds
// equalities that the map cannot express.
struct Matched {
  std::map<Name, Name> map;
  std::vector<Pred> context;
};

// Pairs outer with inner types by position: a map from inner variables to outer variables,
// and the equalities for what does not line up.
Matched matchArguments(const std::vector<Type>& outer, const std::vector<Type>& inner) {
  // Work runs from the last pair to the first, and the first binding made for an inner variable
  // stays. With outer [a, b] and inner [c, c], the pair (b, c) gives c -> b, then (a, c) conflicts
  // and records a ~ c, which becomes a ~ b once the map is applied.
  Matched m;
  std::vector<Pred> reversed;  // predicates in the order they were put in front
  std::vector<std::pair<Type, Type>> stack;
  std::size_t n = std::min(outer.size(), inner.size());
  for (std::size_t i = 0; i < n; ++i) stack.emplace_back(outer[i], inner[i]);  // the last pair first
  while (!stack.empty()) {
    // The pair is moved into locals before the pop because the branches below push onto the same
    // vector, which may reallocate.
    auto [x, y] = std::move(stack.back());
    stack.pop_back();
    if (x.tag() == TypeTag::AppT && y.tag() == TypeTag::AppT) {
      // The left halves are pushed last so they are matched first, down the spine of the
      // application.
      stack.emplace_back(x.right(), y.right());
      stack.emplace_back(x.left(), y.left());
    } else if (x.tag() == TypeTag::VarT && y.tag() == TypeTag::VarT) {
      const Name& nx = x.name();
      const Name& my = y.name();
      // Identical names need no renaming, and an entry from a name to itself would wrongly make
      // the variable look matched.
      if (my == nx) continue;
      auto it = m.map.find(my);
      if (it == m.map.end()) m.map.emplace(my, nx);
      else if (!(it->second == nx)) reversed.push_back(equalPred(x, y));
    } else if (x.tag() == TypeTag::VarT) {
      // An outer variable against a type that is not a variable cannot be a renaming, so it
      // becomes an equality: a against Int gives a ~ Int.
      reversed.push_back(equalPred(x, y));
    } else if (x.tag() == TypeTag::SigT) {
      // Signatures are peeled here, one side at a time; the kinds themselves are compared later by
      // closeOverKindEqualities.
      stack.emplace_back(x.left(), y);
    } else if (y.tag() == TypeTag::SigT) {
      stack.emplace_back(x, y.left());
    }
  }
  // Equalities were found from the back of the argument list, so reversing them restores
  // front-to-back order.
  m.context.assign(reversed.rbegin(), reversed.rend());
  return m;
}

// The kinds a type gives its variables; the first entry met in a pre-order walk wins.
void typeVariableKinds(const Type& t, KindMap& out) {
  // The stack holds pointers into t, which stay valid because t outlives the walk and is not
  // changed.
  std::vector<const Type*> stack{&t};
  while (!stack.empty()) {
    const Type& x = *stack.back();
    stack.pop_back();
    switch (x.tag()) {
      case TypeTag::ForallT: case TypeTag::ForallVisT:
        throw platform::FatalError("`forall` type used in data family pattern");
      case TypeTag::AppT:
        stack.push_back(&x.right());
        stack.push_back(&x.left());
        break;
      case TypeTag::SigT:
        if (x.left().tag() == TypeTag::VarT) {
          // emplace keeps an existing entry, which is what makes the first kind met win. The kind
          // is walked as well, since it may give kinds to variables of its own.
          out.emplace(x.left().name(), x.right());
          stack.push_back(&x.right());
        } else {
          stack.push_back(&x.right());
          stack.push_back(&x.left());
        }
        break;
      default:
        break;
    }
  }
}

// Earlier binders take precedence, because neither emplace nor insert overwrites. A binder without
// a kind counts as StarT, and variables annotated inside a binder's kind get entries too.
KindMap variableKindMap(const std::vector<TyVarBndr<Unit>>& bs) {
  KindMap out;
  for (const auto& b : bs) {
    if (!b.isKinded()) {
      out.emplace(b.name, StarT());
      continue;
    }
    // The binder's own kind is entered before the walk, so an annotation for the same name inside
    // that kind cannot replace it.
    KindMap one{{b.name, b.kind()}};
    typeVariableKinds(b.kind(), one);
    out.insert(one.begin(), one.end());
  }
  return out;
}

// Compares each new predicate with those already present, keeping the first occurrence and its
// position. The cost is quadratic, which suits short contexts.
void appendUnique(std::vector<Pred>& to, const std::vector<Pred>& from) {
  for (const Pred& p : from)
    if (std::find(to.begin(), to.end(), p) == to.end()) to.push_back(p);
}

// Follows the kinds of matched variables until no new matches appear. The kind maps are built
// only when there is an entry to check.
Matched closeOverKindEqualities(const std::vector<TyVarBndr<Unit>>& conVars,
                                const std::vector<TyVarBndr<Unit>>& dataVars, Matched m) {
  // Each round takes the pairs matched last, looks up the kinds of both variables and matches
  // those kinds in turn. If d :: j matched r :: k, the next round matches k with j and adds j ->
  // k, so the kind variables are renamed along with the type variables.
  std::optional<KindMap> conKinds, dataKinds;
  Matched result;
  result.map = m.map;
  appendUnique(result.context, m.context);
  // Remembers each map already processed, so kinds that lead back to an earlier map end the loop
  // instead of repeating forever.
  std::set<std::map<Name, Name>> seen;
  std::map<Name, Name> current = std::move(m.map);
  while (!current.empty() && seen.insert(current).second) {
    // Both kind maps are filled together, so testing conKinds is enough before dataKinds is
    // dereferenced below.
    if (!conKinds) {
      conKinds = variableKindMap(conVars);
      dataKinds = variableKindMap(dataVars);
    }
    std::vector<Type> outer, inner;
    for (const auto& [d, r] : current) {
      auto kr = dataKinds->find(r);
      auto kd = conKinds->find(d);
      // Both sides are pushed together or not at all, keeping outer and inner aligned by position
      // for matchArguments.
      if (kr != dataKinds->end() && kd != conKinds->end()) {
        outer.push_back(kr->second);
        inner.push_back(kd->second);
      }
    }
    Matched k = matchArguments(outer, inner);
    // insert leaves existing keys alone, so a match found from the type arguments outranks one
    // found later through kinds.
    result.map.insert(k.map.begin(), k.map.end());
    appendUnique(result.context, k.context);
    current = std::move(k.map);
  }
  return result;
}

// A constructor counts as infix when its name starts with a colon, it has exactly two fields and a
// fixity can be found for it. A failed fixity lookup is recovered as no fixity, which gives a
// normal constructor.
ConstructorVariant gadtConstructorVariant(Quasi& q, const std::vector<Type>& fields, const Name& name) {
  std::optional<Fixity> f = platform::reflect::qRecover([]() -> std::optional<Fixity> { return std::nullopt; },
                                                        [&] { return q.qReifyFixity(name); });
  if (nameBase(name).rfind(':', 0) == 0 && fields.size() == 2 && f) return InfixConstructor{};
  return NormalConstructor{};
}

// What the ForallC layers around a constructor contribute. quantified records that there was at
// least one layer, even if it had no binders.
struct Collected {
  std::vector<TyVarBndr<Unit>> binders;
  std::vector<Pred> context;
  bool quantified = false;
};

// The two vectors run in parallel: entry i of each describes field i. Record fields are structs,
// while the others are pairs with the bang first.
template <class Fields>
std::pair<std::vector<Type>, std::vector<FieldStrictness>> fieldsOf(const Fields& fs) {
  std::vector<Type> types;
  std::vector<FieldStrictness> stricts;
  for (const auto& f : fs) {
    if constexpr (std::is_same_v<std::decay_t<decltype(f)>, VarBangType>) {
      types.push_back(f.type);
      stricts.push_back(bangToFieldStrictness(f.bang));
    } else {
      types.push_back(f.second);
      stricts.push_back(bangToFieldStrictness(f.first));
    }
  }
  return {std::move(types), std::move(stricts)};
}

std::vector<Name> recordNames(const std::vector<VarBangType>& fs) {
  std::vector<Name> out;
  for (const auto& f : fs) out.push_back(f.name);
  return out;
}

// Rewrites a constructor with an explicit result type in terms of the datatype's own variables.
// For a type T a, a constructor with field b and result T b gets b renamed to a and keeps no
// variable of its own; one with result T Int gets the context a ~ Int instead.
template <class VariantOf>
std::vector<ConstructorInfo> normalizeGadtC(Quasi& q, const Name& typeName, const std::vector<TyVarBndr<Unit>>& dataVars,
                                            const std::vector<Type>& instTypes, const Collected& col,
                                            const std::vector<Name>& names, const Type& result,
                                            const std::vector<Type>& fields, const std::vector<FieldStrictness>& stricts,
                                            VariantOf&& variantOf) {
  // Fresh names for every variable of the constructor's signature.
  Type sig = result;
  // Folding from the last field gives f0 -> f1 -> result. The whole signature is needed so that
  // variables used in any field, the context or the result are found.
  for (std::size_t i = fields.size(); i-- > 0;) sig = AppT(AppT(ArrowT(), fields[i]), std::move(sig));
  sig = ForallT(tv::changeTVFlags(Specificity::SpecifiedSpec, col.binders), col.context, std::move(sig));
  // The signature closes over the written binders, so its free variables are the implicitly
  // quantified ones. They go first because the written binders may mention them in their kinds.
  std::vector<TyVarBndr<Unit>> all = freeVariablesWellScoped({sig});
  all.insert(all.end(), col.binders.begin(), col.binders.end());
  std::set<Name> bound;
  for (const auto& b : all) {
    bound.insert(b.name);
    // A variable that occurs just in a binder's kind must be renamed as well, or it would keep its
    // old name while the rest changed.
    if (b.isKinded())
      for (const Name& n : freeVariables(b.kind())) bound.insert(n);
  }
  Map fresh;
  // Fresh names keep a constructor variable apart from a datatype variable that happens to share
  // its name; matching by name would otherwise confuse the two.
  for (const Name& n : bound) fresh.insert_or_assign(n, VarT(q.qNewName(nameBase(n))));
  std::vector<TyVarBndr<Unit>> binders;
  for (const auto& b : all) {
    Name n = fresh.at(b.name).name();
    binders.push_back(b.isKinded() ? KindedTV(n, Unit{}, applySubstitution(fresh, b.kind())) : PlainTV(n, Unit{}));
  }
  std::vector<Pred> context = applySubstitution(fresh, col.context);
  std::vector<Type> freshFields = applySubstitution(fresh, fields);
  Type freshResult = applySubstitution(fresh, result);

  // Match the result type against the data type's head.
  Type expanded = resolveTypeSynonyms(q, freshResult);
  // Synonyms were expanded first, so a result written through a synonym still shows the datatype
  // at its head. Another head ends in failure.
  auto [head, args] = splitTypeApplication(expanded);
  if (head.tag() != TypeTag::ConT || !(head.name() == typeName))
    q.fail("normalizeGadtC: Expected type constructor application");
  // Explicit kind arguments are dropped, because instTypes holds ordinary arguments and the two
  // lists are matched by position.
  std::vector<Type> kept;
  for (const TypeArg& a : args)
    if (auto* n = std::get_if<TANormal>(&a)) kept.push_back(n->type);
  // The datatype's types are the outer side, so the map runs from fresh constructor variables to
  // datatype variables.
  Matched m = closeOverKindEqualities(binders, dataVars, matchArguments(instTypes, kept));
  Map sub;
  for (const auto& [from, to] : m.map) sub.insert_or_assign(from, VarT(to));
  std::vector<TyVarBndr<Unit>> own;
  for (const auto& b : binders) {
    // A matched variable now stands for a datatype variable, so it must not also be bound by the
    // constructor. The remaining ones are existential.
    if (m.map.count(b.name)) continue;
    own.push_back(b.isKinded() ? KindedTV(b.name, Unit{}, applySubstitution(sub, b.kind())) : b);
  }
  // Equalities from the match come before the written constraints. Both are then substituted,
  // since either may mention a renamed variable.
  std::vector<Pred> fullContext = m.context;
  fullContext.insert(fullContext.end(), context.begin(), context.end());
  fullContext = applySubstitution(sub, fullContext);
  std::vector<Type> finalFields = applySubstitution(sub, freshFields);
  std::vector<ConstructorInfo> out;
  // One signature may declare several constructors; they share variables, context and fields, but
  // the variant is worked out for each name.
  for (const Name& n : names) {
    ConstructorVariant v = variantOf(n);
    out.push_back(ConstructorInfo{n, own, fullContext, finalFields, stricts, std::move(v)});
  }
  return out;
}

}  // namespace

// Normalises one constructor of any form. The result is a vector because a GADT signature can
// introduce several names. vars and instTypes must already include the parameters implied by the
// datatype's kind, since GADT results are matched against them.
std::vector<ConstructorInfo> normalizeConFor(Quasi& q, bool reified, const Name& typeName,
                                             const std::vector<TyVarBndr<Unit>>& vars,
                                             const std::vector<Type>& instTypes, const Con& con0) {
  Collected col;
  const Con* con = &con0;
  while (auto* f = std::get_if<ForallC>(&con->value)) {
    // Each inner layer goes in front of what was collected before, so forall a. forall b. gives
    // the binders b, a. Contexts are joined the same way.
    auto bs = tv::changeTVFlags(Unit{}, f->binders);
    bs.insert(bs.end(), col.binders.begin(), col.binders.end());
    col.binders = std::move(bs);
    std::vector<Pred> ctx = f->context;
    ctx.insert(ctx.end(), col.context.begin(), col.context.end());
    col.context = std::move(ctx);
    col.quantified = true;
    con = f->con.get();
  }
  std::vector<ConstructorInfo> out;
  // The loop above has stripped every ForallC, so the branches here deal with the remaining forms.
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, NormalC>) {
          auto [types, stricts] = fieldsOf(c.fields);
          // Under a quantifier the fixity rule may report a normal constructor as infix; without
          // one it is normal and no lookup is made.
          ConstructorVariant v = col.quantified ? gadtConstructorVariant(q, types, c.name) : NormalConstructor{};
          out.push_back({c.name, col.binders, col.context, std::move(types), std::move(stricts), std::move(v)});
        } else if constexpr (std::is_same_v<C, InfixC>) {
          out.push_back({c.name, col.binders, col.context, {c.left.second, c.right.second},
                         {bangToFieldStrictness(c.left.first), bangToFieldStrictness(c.right.first)},
                         InfixConstructor{}});
        } else if constexpr (std::is_same_v<C, RecC>) {
          auto [types, stricts] = fieldsOf(c.fields);
          out.push_back({c.name, col.binders, col.context, std::move(types), std::move(stricts),
                         RecordConstructor{recordNames(c.fields)}});
        } else if constexpr (std::is_same_v<C, GadtC>) {
          auto [types, stricts] = fieldsOf(c.fields);
          out = normalizeGadtC(q, typeName, vars, instTypes, col, c.names, c.result, types, stricts,
                               [&](const Name& n) { return gadtConstructorVariant(q, types, n); });
        } else if constexpr (std::is_same_v<C, RecGadtC>) {
          auto [types, stricts] = fieldsOf(c.fields);
          std::vector<Name> fieldNames = recordNames(c.fields);
          out = normalizeGadtC(q, typeName, vars, instTypes, col, c.names, c.result, types, stricts,
                               [&](const Name&) { return ConstructorVariant{RecordConstructor{fieldNames}}; });
        }
      },
      con->value);
  for (auto& c : out)
    for (auto& b : c.constructorVars) b = defaultBinderKind(reified, std::move(b));
  return out;
}

std::vector<ConstructorInfo> normalizeCon(Quasi& q, const Name& typeName, const std::vector<TyVarBndr<Unit>>& vars,
                                          const std::vector<Type>& instTypes, Unit, const Con& con) {
  return normalizeConFor(q, false, typeName, vars, instTypes, con);
}

// Makes a parameter for each argument of a datatype's kind: * -> * -> * gives two fresh binders of
// kind *, and plain * gives none. Kind synonyms are expanded first, so arrows hidden behind one
// are counted.
std::vector<TyVarBndr<Unit>> extraKindBinders(Quasi& q, const Kind& k) {
  Type expanded = resolveKindSynonyms(q, k);
  FunctionTypeParts parts = splitFunctionType(expanded);
  std::vector<TyVarBndr<Unit>> out;
  for (const Type& a : parts.arguments) out.push_back(KindedTV(q.qNewName("x"), Unit{}, a));
  return out;
}

namespace {

// Reconnects constructor variables that the instance head does not bind, using their base names.
// If exactly one bound variable has the same base name, the free one is renamed to it; no
// candidate or several make the whole call fail.
DatatypeInfo repairInstanceFreeVariables(Quasi& q, DatatypeInfo info) {
  std::vector<Name> bound;
  for (const auto& b : info.datatypeVars) bound.push_back(b.name);
  std::map<Name, std::optional<bool>> problems;  // name -> ambiguous?
  Map sub;
  for (const Name& u : freeVariables(info.datatypeCons)) {
    if (std::find(bound.begin(), bound.end(), u) != bound.end()) continue;
    std::vector<Name> candidates;
    for (const Name& v : bound)
      if (nameBase(v) == nameBase(u)) candidates.push_back(v);
    if (candidates.size() == 1) sub.insert_or_assign(u, VarT(candidates[0]));
    else problems.emplace(u, candidates.size() > 1);
  }
  if (!problems.empty()) {
    // The map is ordered by name, so with several problems the one reported is the smallest name,
    // not the first encountered.
    const auto& [u, ambiguous] = *problems.begin();
    q.fail(std::string(*ambiguous ? "Ambiguous free variable: " : "Impossible free variable: ") +
           platform::reflect::showName(u));
  }
  for (auto& c : info.datatypeCons) c = applySubstitution(sub, c);
  return info;
}

// The common form of the five accepted declarations. For instances, name and instTypes start empty
// and are filled in by instanceHead.
struct Parts {
  std::vector<Pred> context;
  Name name;
  std::vector<TyVarBndr<Unit>> vars;
  std::vector<Type> instTypes;
  std::optional<Kind> kind;
  std::vector<Con> cons;
  DatatypeVariant variant;
};

// Expects p.kind to be set already: its variables are collected along with those of the binders,
// so kind variables used in the head also end up in p.vars.
void plainHead(Parts& p, const std::vector<TyVarBndr<Unit>>& binders) {
  for (const auto& b : binders) p.instTypes.push_back(binderAsType(b));
  std::vector<Type> all = p.instTypes;
  if (p.kind) all.push_back(*p.kind);
  p.vars = freeVariablesWellScoped(all);
}

// Takes the name and argument types from an applied head such as F Int a. Kind arguments are
// skipped, and a head that is not a constructor fails with the given word in the message.
void instanceHead(Quasi& q, Parts& p, const char* word, const Type& headType,
                  const std::optional<std::vector<TyVarBndr<Unit>>>& binders) {
  auto [head, args] = splitTypeApplication(headType);
  if (head.tag() != TypeTag::ConT)
    q.fail(std::string("Unexpected ") + word + " instance head: " + platform::reflect::pprint(headType));
  p.name = head.name();
  for (const TypeArg& a : args)
    if (auto* n = std::get_if<TANormal>(&a)) p.instTypes.push_back(n->type);
  // Explicitly written binders are used as they stand; otherwise the variables are those free in
  // the arguments and the result kind.
  if (binders) {
    p.vars = *binders;
  } else {
    std::vector<Type> all = p.instTypes;
    if (p.kind) all.push_back(*p.kind);
    p.vars = freeVariablesWellScoped(all);
  }
}

}  // namespace

// Steps depend on each other: the head fills vars and instTypes, the kind adds further parameters,
// and the constructors are normalised against the completed lists.
DatatypeInfo normalizeDecFor(Quasi& q, bool reified, const Dec& dec) {
  Parts p;
  if (auto* d = std::get_if<DataD>(&dec.value)) {
    p = {d->context, d->name, {}, {}, d->kind, d->cons, DatatypeVariant::Datatype};
    plainHead(p, d->binders);
  } else if (auto* d = std::get_if<NewtypeD>(&dec.value)) {
    p = {d->context, d->name, {}, {}, d->kind, {d->con}, DatatypeVariant::Newtype};
    plainHead(p, d->binders);
  } else if (auto* d = std::get_if<TypeDataD>(&dec.value)) {
    p = {{}, d->name, {}, {}, d->kind, d->cons, DatatypeVariant::TypeData};
    plainHead(p, d->binders);
  } else if (auto* d = std::get_if<DataInstD>(&dec.value)) {
    p = {d->context, {}, {}, {}, d->kind, d->cons, DatatypeVariant::DataInstance};
    instanceHead(q, p, "data", d->head, d->binders);
  } else if (auto* d = std::get_if<NewtypeInstD>(&dec.value)) {
    p = {d->context, {}, {}, {}, d->kind, {d->con}, DatatypeVariant::NewtypeInstance};
    instanceHead(q, p, "newtype", d->head, d->binders);
  } else {
    q.fail("normalizeDecFor: DataD or NewtypeD required");
  }
  // For T a with kind * -> *, one fresh x joins both lists. This must precede the constructors,
  // because a result such as T a Int has two arguments to match; with x missing, the pairing would
  // stop after the first.
  std::vector<TyVarBndr<Unit>> extra = extraKindBinders(q, p.kind ? *p.kind : StarT());
  for (const auto& b : extra) {
    p.vars.push_back(b);
    p.instTypes.push_back(binderAsType(b));
  }
  std::vector<ConstructorInfo> cons;
  for (const Con& c : p.cons) {
    auto cs = normalizeConFor(q, reified, p.name, p.vars, p.instTypes, c);
    cons.insert(cons.end(), std::make_move_iterator(cs.begin()), std::make_move_iterator(cs.end()));
  }
  DatatypeInfo info{std::move(p.context), std::move(p.name), std::move(p.vars), std::move(p.instTypes), p.variant,
                    std::move(cons)};
  // Kinds are defaulted after the constructors are done, so matching worked on the head without
  // the added signatures.
  for (auto& b : info.datatypeVars) b = defaultBinderKind(reified, std::move(b));
  for (auto& t : info.datatypeInstTypes) t = defaultTypeKind(reified, std::move(t));
  // p.variant is still readable here because it was copied into info, unlike the members that were
  // moved.
  if (reified && (p.variant == DatatypeVariant::DataInstance || p.variant == DatatypeVariant::NewtypeInstance))
    return repairInstanceFreeVariables(q, std::move(info));
  return info;
}

DatatypeInfo normalizeDec(Quasi& q, const Dec& dec) { return normalizeDecFor(q, false, dec); }

// ---- front ends ----

namespace {

// Puts the family's declared kinds on variable arguments of an instance, by position. Parameters
// implied by the family's result kind follow the written binders, and the result stops at the
// shorter of the two lists.
std::vector<Type> attachFamilyKinds(Quasi& q, const std::vector<TyVarBndr<Unit>>& binders,
                                    const std::optional<Kind>& kind, const std::vector<Type>& args) {
  std::vector<TyVarBndr<Unit>> all = binders;
  std::vector<TyVarBndr<Unit>> extra = extraKindBinders(q, kind ? *kind : StarT());
  all.insert(all.end(), extra.begin(), extra.end());
  std::vector<Type> out;
  for (std::size_t i = 0; i < std::min(all.size(), args.size()); ++i)
    out.push_back(args[i].tag() == TypeTag::VarT ? SigT(args[i], tv::tvKind(all[i])) : args[i]);
  return out;
}

// Rebuilds an instance head with kinds taken from its family. If the first declaration is not a
// data family, or the second is not a data or newtype instance, the instance comes back unchanged.
Dec repairFamilyInstance(Quasi& q, const Dec& family, const Dec& instance) {
  auto* fam = std::get_if<DataFamilyD>(&family.value);
  if (!fam) return instance;
  auto repairHead = [&](const Type& headType) {
    auto [head, args] = splitTypeApplication(headType);
    std::vector<Type> normal;
    for (const TypeArg& a : args)
      if (auto* n = std::get_if<TANormal>(&a)) normal.push_back(n->type);
    Type t = head;
    for (Type& a : attachFamilyKinds(q, fam->binders, fam->kind, normal)) t = AppT(std::move(t), std::move(a));
    return t;
  };
  if (auto* n = std::get_if<NewtypeInstD>(&instance.value)) {
    NewtypeInstD r = *n;
    r.head = repairHead(n->head);
    return Dec{std::move(r)};
  }
  if (auto* d = std::get_if<DataInstD>(&instance.value)) {
    DataInstD r = *d;
    r.head = repairHead(d->head);
    return Dec{std::move(r)};
  }
  return instance;
}

// Looks up the parent and normalises it as reified. An ordinary type is returned directly, without
// running the test; for a family, the first instance that passes the test is chosen, and finding
// none is a failure.
template <class Test>
DatatypeInfo resolveParentDatatype(Quasi& q, const std::string& prefix, Test&& test, const Name& parent) {
  Info info = q.qReify(parent);
  if (auto* tc = std::get_if<TyConI>(&info)) return normalizeDecFor(q, true, tc->dec);
  if (auto* fi = std::get_if<FamilyI>(&info)) {
    std::vector<Dec> repaired;
    for (const Dec& i : fi->instances) repaired.push_back(repairFamilyInstance(q, fi->dec, i));
    std::vector<DatatypeInfo> infos;
    // Every instance is normalised before any is tested, so a failure in one ends the search even
    // if another would have matched.
    for (const Dec& d : repaired) infos.push_back(normalizeDecFor(q, true, d));
    for (auto& i : infos)
      if (test(i)) return std::move(i);
    q.fail("PANIC: " + prefix + " lost the instance");
  }
  q.fail("PANIC: " + prefix + " unexpected parent");
}

// Finds the datatype through the selector's first argument: a selector of type T a -> Int leads to
// T. splitFunctionType has already removed a leading forall and its context.
DatatypeInfo reifyRecordType(Quasi& q, const Name& selector, const Type& type) {
  auto notSelector = [&]() {
    std::string msg = "reifyRecordType: Not a record selector type: " + nameBase(selector) + " :: ";
    showsPrec(0, type, msg);
    q.fail(msg);
  };
  FunctionTypeParts parts = splitFunctionType(type);
  // The call must not return, since front() below needs a non-empty argument list.
  if (parts.arguments.empty()) notSelector();
  auto [head, args] = splitTypeApplication(parts.arguments.front());
  if (head.tag() != TypeTag::ConT) notSelector();
  return resolveParentDatatype(
      q, "reifyRecordType",
      [&](const DatatypeInfo& i) {
        for (const auto& c : i.datatypeCons)
          if (auto* r = std::get_if<RecordConstructor>(&c.constructorVariant))
            if (std::find(r->fields.begin(), r->fields.end(), selector) != r->fields.end()) return true;
        return false;
      },
      head.name());
}

}  // namespace

// entry prefixes several of the failure messages, so they name the public function called.
// Constructors and selectors are resolved through their parent with reified set, whatever the flag
// passed in.
DatatypeInfo normalizeInfo_(Quasi& q, const std::string& entry, bool reified, const Info& info) {
  return std::visit(
      [&](const auto& i) -> DatatypeInfo {
        using I = std::decay_t<decltype(i)>;
        if constexpr (std::is_same_v<I, platform::reflect::ClassI>) q.fail(entry + ": Class not supported");
        else if constexpr (std::is_same_v<I, TyConI>) return normalizeDecFor(q, reified, i.dec);
        else if constexpr (std::is_same_v<I, FamilyI>) {
          // A family name alone does not say which instance is meant, whereas a value constructor
          // identifies the instance that declares it.
          if (std::holds_alternative<DataFamilyD>(i.dec.value))
            q.fail(entry + ": Use a value constructor to reify a data family instance");
          q.fail(entry + ": Type families not supported");
        } else if constexpr (std::is_same_v<I, platform::reflect::PrimTyConI>) {
          q.fail(entry + ": Primitive type not supported");
        } else if constexpr (std::is_same_v<I, DataConI>) {
          return resolveParentDatatype(
              q, "reifyParent",
              [&](const DatatypeInfo& d) {
                return std::any_of(d.datatypeCons.begin(), d.datatypeCons.end(),
                                   [&](const ConstructorInfo& c) { return c.constructorName == i.name; });
              },
              i.parent);
        } else if constexpr (std::is_same_v<I, VarI>) {
          return reifyRecordType(q, i.name, i.type);
        } else {
          q.fail(entry + ": Expected a type constructor");
        }
      },
      info);
}

DatatypeInfo normalizeInfo(Quasi& q, const Info& info) { return normalizeInfo_(q, "normalizeInfo", false, info); }

// Accepts the name of a type, a value constructor or a record selector; the last two yield the
// datatype they belong to.
DatatypeInfo reifyDatatype(Quasi& q, const Name& n) {
  Info info = q.qReify(n);
  return normalizeInfo_(q, "reifyDatatype", true, info);
}

// The lookup returns a reference into the temporary DatatypeInfo; returning by value copies the
// constructor before that temporary is destroyed.
ConstructorInfo reifyConstructor(Quasi& q, const Name& n) { return lookupByConstructorName(n, reifyDatatype(q, n)); }
ConstructorInfo reifyRecord(Quasi& q, const Name& n) { return lookupByRecordName(n, reifyDatatype(q, n)); }

// The reference points into info, so it is valid only while info lives. A missing name throws
// FatalError.
const ConstructorInfo& lookupByConstructorName(const Name& n, const DatatypeInfo& info) {
  for (const auto& c : info.datatypeCons)
    if (c.constructorName == n) return c;
  throw platform::FatalError("Datatype " + nameBase(info.datatypeName) + " does not have a constructor named " +
                             nameBase(n));
}

// A field shared by several constructors gives the first of them in declaration order. The
// reference has the same lifetime as info.
const ConstructorInfo& lookupByRecordName(const Name& n, const DatatypeInfo& info) {
  for (const auto& c : info.datatypeCons)
    if (auto* r = std::get_if<RecordConstructor>(&c.constructorVariant))
      if (std::find(r->fields.begin(), r->fields.end(), n) != r->fields.end()) return c;
  throw platform::FatalError("Datatype " + nameBase(info.datatypeName) +
                             " does not have any constructors with a record selector named " + nameBase(n));
}

// Rebuilds the applied type from the instance types, dropping the outer signature of each
// argument: T with (a :: *) and Int becomes T a Int.
Type datatypeType(const DatatypeInfo& info) {
  Type t = ConT(info.datatypeName);
  for (const Type& a : info.datatypeInstTypes) t = AppT(std::move(t), a.tag() == TypeTag::SigT ? a.left() : a);
  return t;
}

}  // namespace language::lumo::vexil::datatype
