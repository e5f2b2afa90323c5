// Substitution, free variables, the well-scoped order, unification, synonyms and infix types.
#include "Fixtures.hpp"

#include <FamilyTest/SmallStack.hpp>
#include <Language/Lumo/Vexil/Datatype/Internal.hpp>

#include <algorithm>
#include <random>
#include <string>
#include <variant>

#include <gtest/gtest.h>

using namespace reifex_test;
using platform::Unit;
using platform::reflect::DeclEnv;
using platform::reflect::Dec;
using platform::reflect::Fixity;
using platform::reflect::FixityDirection;
using platform::reflect::QFailure;
using platform::reflect::Specificity;
using platform::reflect::TyConI;
using platform::reflect::TySynD;

namespace {
TyVarBndr<Specificity> specified(const char* n) { return PlainTV(nm(n), Specificity::SpecifiedSpec); }
TyVarBndr<Specificity> specified(const char* n, Type k) { return KindedTV(nm(n), Specificity::SpecifiedSpec, std::move(k)); }
void addSynonym(DeclEnv& env, const char* name, std::vector<const char*> params, Type rhs) {
  std::vector<TyVarBndr<Unit>> bs;
  for (auto p : params) bs.push_back(PlainTV(nm(p), Unit{}));
  env.addType(Dec{TySynD{nm(name), std::move(bs), std::move(rhs)}});
}
}  // namespace

TEST(FreeVariables, OrderOfFirstFreeOccurrence) {
  struct Case {
    Type type;
    std::vector<Name> expected;
  };
  Case cases[] = {
      {app(var("a"), var("a")), names({"a"})},
      {app(var("b"), SigT(var("a"), var("k"))), names({"b", "a", "k"})},
      {ForallT({specified("a", var("k"))}, {}, app(var("a"), var("b"))), names({"k", "b"})},
      // A bound name is removed also where it occurs in a kind of the same forall.
      {ForallT({specified("a", var("b")), specified("b")}, {}, var("c")), names({"c"})},
      // Context before body; the operator of an infix type is no variable.
      {ForallT({specified("x")}, {app(con("C"), var("c"))}, app(var("d"), var("x"))), names({"c", "d"})},
      {platform::reflect::InfixT(var("l"), nm("op"), var("r")), names({"l", "r"})},
      {app(ForallT({specified("a")}, {}, var("a")), var("a")), names({"a"})},
  };
  for (const auto& c : cases) EXPECT_EQ(freeVariables(c.type), c.expected) << show(c.type);
  EXPECT_EQ(freeVariables(std::vector<Type>{var("b"), app(var("a"), var("b"))}), names({"b", "a"}));
}

TEST(Substitution, ReplacesFreeOccurrencesOnly) {
  struct Case {
    Map s;
    Type in;
    Type out;
  };
  Case cases[] = {
      // The replacement is not substituted again.
      {subst({{"a", var("b")}, {"b", con("Int")}}), var("a"), var("b")},
      {subst({{"a", con("Int")}}), app(var("a"), var("c")), app(con("Int"), var("c"))},
      // The binder b would capture the b brought in: it is renamed fb, then ffb when fb is taken too.
      {subst({{"a", var("b")}}), ForallT({specified("b")}, {}, app(var("a"), var("b"))),
       ForallT({specified("fb")}, {}, app(var("b"), var("fb")))},
      {subst({{"a", app(var("b"), var("fb"))}}), ForallT({specified("b")}, {}, app(var("a"), var("b"))),
       ForallT({specified("ffb")}, {}, app(app(var("b"), var("fb")), var("ffb")))},
      // A fresh name also avoids the variables of the body.
      {subst({{"a", var("b")}}), ForallT({specified("b")}, {}, app(app(var("a"), var("b")), var("fb"))),
       ForallT({specified("ffb")}, {}, app(app(var("b"), var("ffb")), var("fb")))},
      // A binder that shadows a key: its body is untouched at a, its kind is substituted.
      {subst({{"a", con("Int")}, {"c", con("Bool")}}), ForallT({specified("a", var("a"))}, {var("c")}, app(var("a"), var("c"))),
       ForallT({specified("a", con("Int"))}, {con("Bool")}, app(var("a"), con("Bool")))},
      // A binder that shadows a key while another value mentions it is renamed.
      {subst({{"a", var("x")}, {"x", var("a")}}), ForallT({specified("x")}, {}, app(var("a"), var("x"))),
       ForallT({specified("fx")}, {}, app(var("x"), var("fx")))},
      {Map{}, ForallT({specified("q")}, {}, var("q")), ForallT({specified("q")}, {}, var("q"))},
  };
  for (const auto& c : cases) EXPECT_EQ(applySubstitution(c.s, c.in), c.out) << show(c.in);
}

TEST(Substitution, ConstructorInfoAndCombination) {
  ConstructorInfo c{nm("MkT"), {KindedTV(nm("a"), Unit{}, var("k"))}, {var("a")}, {app(var("a"), var("b"))},
                    {FieldStrictness{}}, NormalConstructor{}};
  ConstructorInfo r = applySubstitution(subst({{"a", con("Int")}, {"k", StarT()}, {"b", con("Bool")}}), c);
  EXPECT_EQ(r.constructorFields, (std::vector<Type>{app(var("a"), con("Bool"))}));
  EXPECT_EQ(r.constructorContext, (std::vector<Type>{var("a")}));
  EXPECT_EQ(r.constructorVars[0], KindedTV(nm("a"), Unit{}, StarT()));
  EXPECT_EQ(freeVariables(c), names({"k", "b"}));

  EXPECT_EQ(combineSubstitutions(subst({{"a", var("b")}}), subst({{"b", con("Int")}})),
            subst({{"a", con("Int")}, {"b", con("Int")}}));
  EXPECT_EQ(combineSubstitutions(subst({{"a", var("x")}}), subst({{"a", con("Y")}, {"x", con("X")}})),
            subst({{"a", con("X")}, {"x", con("X")}}));
}

TEST(WellScoped, KindsComeFirst) {
  auto sig = [](const char* v, const char* k) { return SigT(var(v), var(k)); };
  struct Case {
    std::vector<Type> types;
    std::vector<TyVarBndr<Unit>> expected;
  };
  Case cases[] = {
      {{sig("a", "k"), var("k"), sig("b", "k")},
       {PlainTV(nm("k"), Unit{}), KindedTV(nm("a"), Unit{}, var("k")), KindedTV(nm("b"), Unit{}, var("k"))}},
      {{var("k"), sig("a", "k")}, {PlainTV(nm("k"), Unit{}), KindedTV(nm("a"), Unit{}, var("k"))}},
      {{sig("a", "k")}, {PlainTV(nm("k"), Unit{}), KindedTV(nm("a"), Unit{}, var("k"))}},
      {{var("x"), var("y")}, {PlainTV(nm("x"), Unit{}), PlainTV(nm("y"), Unit{})}},
      // Signatures inside parentheses are not seen.
      {{platform::reflect::ParensT(sig("a", "k"))}, {PlainTV(nm("a"), Unit{}), PlainTV(nm("k"), Unit{})}},
      // The first type's signature wins.
      {{SigT(var("a"), StarT()), SigT(var("a"), con("K"))}, {KindedTV(nm("a"), Unit{}, StarT())}},
      // forall-bound variables contribute nothing.
      {{ForallT({specified("a")}, {}, SigT(var("a"), var("k")))}, {PlainTV(nm("k"), Unit{})}},
  };
  for (const auto& c : cases) EXPECT_EQ(freeVariablesWellScoped(c.types), c.expected);

  EXPECT_EQ(quantifyType(con("Int")), con("Int"));
  Type body = app(var("a"), var("c"));
  EXPECT_EQ(quantifyType(ForallT({specified("c")}, {}, body)), ForallT({specified("a"), specified("c")}, {}, body));
}

TEST(WellScoped, FreshenAsksInNameOrder) {
  DeclEnv env;
  Type t = app(app(var("b"), var("a")), ForallT({specified("c")}, {}, var("c")));
  Type f = freshenFreeVariables(env, t);
  EXPECT_EQ(env.requests(), (std::vector<std::string>{"newName a", "newName b"}));
  auto fv = freeVariables(f);
  ASSERT_EQ(fv.size(), 2u);
  EXPECT_EQ(fv[0].base, "b");
  EXPECT_NE(fv[0], nm("b"));
  EXPECT_EQ(f.right(), ForallT({specified("c")}, {}, var("c")));
}

TEST(Unification, PairsAndMessages) {
  Type maybeA = app(con("Maybe"), var("a"));
  struct Case {
    Type x, y;
    std::optional<Map> ok;
    std::pair<Type, Type> bad;
  };
  Case cases[] = {
      {var("a"), var("a"), Map{}, {}},
      {var("a"), var("b"), subst({{"a", var("b")}}), {}},
      {var("a"), maybeA, std::nullopt, {var("a"), maybeA}},
      {maybeA, var("a"), std::nullopt, {var("a"), maybeA}},
      {var("a"), SigT(var("a"), var("k")), std::nullopt, {var("a"), SigT(var("a"), var("k"))}},
      {SigT(var("a"), var("k1")), con("Int"), subst({{"a", con("Int")}}), {}},
      {app(con("Either"), var("a"), var("a")), app(con("Either"), con("Int"), con("Bool")), std::nullopt,
       {con("Int"), con("Bool")}},
      {ForallT({specified("a")}, {}, var("a")), ForallT({specified("b")}, {}, var("b")), std::nullopt,
       {ForallT({specified("a")}, {}, var("a")), ForallT({specified("b")}, {}, var("b"))}},
      {app(con("T"), var("a"), var("b")), app(con("T"), var("b"), con("Int")),
       subst({{"a", con("Int")}, {"b", con("Int")}}), {}},
  };
  for (const auto& c : cases) {
    UnifyResult r = unify_(c.x, c.y);
    if (c.ok) {
      ASSERT_TRUE(std::holds_alternative<Map>(r)) << show(c.x);
      EXPECT_EQ(std::get<Map>(r), *c.ok) << show(c.x);
    } else {
      ASSERT_TRUE((std::holds_alternative<std::pair<Type, Type>>(r))) << show(c.x);
      EXPECT_EQ((std::get<std::pair<Type, Type>>(r)), c.bad) << show(c.x);
    }
  }

  DeclEnv env;
  EXPECT_TRUE(unifyTypes(env, {}).empty());
  EXPECT_TRUE(env.requests().empty());
  addSynonym(env, "Id", {"x"}, var("x"));
  EXPECT_TRUE(unifyTypes(env, {app(con("Id"), con("Int"))}).empty());
  EXPECT_EQ(env.requests(), (std::vector<std::string>{"reify Id", "reify Int"}));
  EXPECT_EQ(unifyTypes(env, {var("a"), app(con("Id"), con("Int")), var("b")}),
            subst({{"a", con("Int")}, {"b", con("Int")}}));
  EXPECT_EQ(failure([&] { unifyTypes(env, {app(con("Either"), var("a"), var("a")), app(con("Either"), con("Int"), con("Bool"))}); }),
            "Unable to unify types (ConT Int) and (ConT Bool)");
  EXPECT_EQ(failure([&] { unifyTypes(env, {var("a"), con("Int"), con("Bool")}); }),
            "Unable to unify types (ConT Int) and (ConT Bool)");
}

// A binder under a forall is renamed where a substitution is applied to it (a composition, or the
// earlier types' substitution) one of whose values has its name free, whether or not that value
// is substituted under the binder.
TEST(Unification, BindersRenamedAsSubstitutionRenamesThem) {
  auto forallB = [](Type body) { return ForallT({specified("b")}, {}, std::move(body)); };
  Type a = var("a"), b = var("b"), c = var("c");
  DeclEnv env;
  EXPECT_EQ(unifyTypes(env, {app(con("P"), a, c), app(con("P"), forallB(b), b)}),
            subst({{"a", ForallT({specified("fb")}, {}, var("fb"))}, {"c", b}}));
  EXPECT_EQ(failure([&] {
              unifyTypes(env, {app(con("P"), c, forallB(app(b, con("X")))), app(con("P"), b, forallB(app(b, con("Y"))))});
            }),
            "Unable to unify types (ForallT [PlainTV fb SpecifiedSpec] [] (AppT (VarT fb) (ConT X))) and "
            "(ForallT [PlainTV fb SpecifiedSpec] [] (AppT (VarT fb) (ConT Y)))");
  // The pure core gives the substitution that applying its bindings one by one gives.
  UnifyResult r = unify_(app(con("P"), a, c), app(con("P"), forallB(b), b));
  ASSERT_TRUE(std::holds_alternative<Map>(r));
  EXPECT_EQ(std::get<Map>(r), combineSubstitutions(subst({{"a", forallB(b)}}), subst({{"c", b}})));
  // No name of the substitution's values is free under the binder: it stays.
  r = unify_(app(con("P"), a, c), app(con("P"), forallB(b), con("Int")));
  ASSERT_TRUE(std::holds_alternative<Map>(r));
  EXPECT_EQ(std::get<Map>(r), subst({{"a", forallB(b)}, {"c", con("Int")}}));
}

namespace {
// unify' straight from its rules, composing with the library's own substitution operations.
UnifyResult pairwiseUnify(const Type& t1, const Type& t2) {
  using platform::reflect::TypeTag;
  const auto occurs = [](const Name& n, const Type& t) {
    const auto fv = freeVariables(t);
    return std::find(fv.begin(), fv.end(), n) != fv.end();
  };
  if (t1.tag() == TypeTag::VarT) {
    if (t2.tag() == TypeTag::VarT && t2.name() == t1.name()) return Map{};
    if (occurs(t1.name(), t2)) return std::pair{t1, t2};
    return Map{{t1.name(), t2}};
  }
  if (t2.tag() == TypeTag::VarT) {
    if (occurs(t2.name(), t1)) return std::pair{t2, t1};
    return Map{{t2.name(), t1}};
  }
  if (t1.tag() == TypeTag::AppT && t2.tag() == TypeTag::AppT) {
    UnifyResult r1 = pairwiseUnify(t1.left(), t2.left());
    const Map* s1 = std::get_if<Map>(&r1);
    if (!s1) return r1;
    UnifyResult r2 = pairwiseUnify(applySubstitution(*s1, t1.right()), applySubstitution(*s1, t2.right()));
    const Map* s2 = std::get_if<Map>(&r2);
    if (!s2) return r2;
    return combineSubstitutions(*s1, *s2);
  }
  if (t1.tag() == TypeTag::SigT) return pairwiseUnify(t1.left(), t2);
  if (t2.tag() == TypeTag::SigT) return pairwiseUnify(t1, t2.left());
  if (t1 == t2) return Map{};
  return std::pair{t1, t2};
}

// unifyTypes from its rules over types without synonyms: the substitution, or the failure text.
std::variant<Map, std::string> pairwiseUnifyTypes(const std::vector<Type>& ts) {
  Map s;
  for (std::size_t i = 1; i < ts.size(); ++i) {
    UnifyResult r = pairwiseUnify(applySubstitution(s, ts[0]), applySubstitution(s, ts[i]));
    if (const auto* p = std::get_if<std::pair<Type, Type>>(&r)) {
      std::string msg = "Unable to unify types ";
      platform::reflect::showsPrec(11, p->first, msg);
      msg += " and ";
      platform::reflect::showsPrec(11, p->second, msg);
      return msg;
    }
    s = combineSubstitutions(s, std::get<Map>(r));
  }
  return s;
}

std::variant<Map, std::string> libraryUnifyTypes(const std::vector<Type>& ts) {
  DeclEnv env;
  std::string msg = failure([&] { (void)unifyTypes(env, ts); });
  if (msg != "(no failure)") return msg;
  return unifyTypes(env, ts);
}

std::string describe(const UnifyResult& r) {
  if (const auto* p = std::get_if<std::pair<Type, Type>>(&r)) return "fails " + show(p->first) + " / " + show(p->second);
  std::string out = "{";
  for (const auto& [k, v] : std::get<Map>(r)) out += " " + k.base + " := " + show(v);
  return out + " }";
}
std::string describe(const std::variant<Map, std::string>& r) {
  if (const auto* m = std::get_if<std::string>(&r)) return *m;
  return describe(UnifyResult{std::get<Map>(r)});
}

// Small types over few names, so that binders meet the names of the substitution and of the
// fresh candidates: variables a, b, c, fb; constructors P, Q; applications; foralls binding
// one or two of b, a, fb, sometimes with a kind; kind signatures.
class SmallTypes {
 public:
  explicit SmallTypes(std::uint32_t seed) : gen_(seed) {}
  Type type(int depth) {
    const int pick = below(depth > 0 ? 10 : 5);
    if (pick < 3) return var(pickOf({"a", "b", "c", "fb"}));
    if (pick < 5) return con(pickOf({"P", "Q"}));
    if (pick < 8) return app(type(depth - 1), type(depth - 1));
    if (pick < 9) {
      std::vector<TyVarBndr<Specificity>> bs{binder(depth)};
      if (below(4) == 0) bs.push_back(binder(depth));
      return ForallT(std::move(bs), {}, type(depth - 1));
    }
    return SigT(type(depth - 1), below(2) ? StarT() : var("k"));
  }
  // t with some of its parts replaced by new small types: a partner that often unifies far.
  Type mutate(const Type& t, int depth) {
    using platform::reflect::TypeTag;
    if (below(5) == 0) return type(depth < 1 ? 1 : depth - 1);
    if (t.tag() == TypeTag::AppT) return app(mutate(t.left(), depth - 1), mutate(t.right(), depth - 1));
    return t;
  }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }

 private:
  const char* pickOf(std::initializer_list<const char*> xs) { return xs.begin()[below(static_cast<int>(xs.size()))]; }
  TyVarBndr<Specificity> binder(int depth) {
    const char* n = pickOf({"b", "b", "a", "fb"});
    if (below(4) == 0) return specified(n, type(depth > 1 ? 1 : 0));
    return specified(n);
  }
  std::mt19937 gen_;
};
}  // namespace

// Examples where the binder names depend on the order in which the bindings are composed: each
// expected answer is the pairwise rules' (checked against them too).
TEST(Unification, BinderNamesFollowTheOrderOfComposition) {
  auto forallB = [](Type body) { return ForallT({specified("b")}, {}, std::move(body)); };
  auto forallFb = [](Type body) { return ForallT({specified("fb")}, {}, std::move(body)); };
  Type a = var("a"), b = var("b"), c = var("c"), fb = var("fb");
  struct Case {
    Type x, y;
    UnifyResult expected;
  };
  Case cases[] = {
      // One binding: its value is not substituted into, so nothing is renamed.
      {a, app(con("T"), forallB(b), b), subst({{"a", app(con("T"), forallB(b), b)}})},
      // c := b is composed into a's value before b := Int, so the binder is renamed.
      {app(con("P"), app(con("Q"), a, c), b), app(con("P"), app(con("Q"), forallB(b), b), con("Int")),
       subst({{"a", forallFb(fb)}, {"b", con("Int")}, {"c", con("Int")}})},
      {app(con("P"), a, c), app(con("P"), forallB(b), b), subst({{"a", forallFb(fb)}, {"c", b}})},
      // c := b is applied to the second pair before a is bound.
      {app(con("P"), c, a), app(con("P"), b, forallB(b)), subst({{"a", forallFb(fb)}, {"c", b}})},
      // The first pair's binding renames the binders of the second pair before they are compared.
      {app(con("P"), c, forallB(b)), app(con("P"), b, forallFb(fb)), subst({{"c", b}})},
      {app(con("P"), c, forallB(app(b, con("X")))), app(con("P"), b, forallB(app(b, con("Y")))),
       std::pair{forallFb(app(fb, con("X"))), forallFb(app(fb, con("Y")))}},
  };
  for (const auto& cs : cases) {
    EXPECT_EQ(describe(pairwiseUnify(cs.x, cs.y)), describe(cs.expected)) << show(cs.x);
    EXPECT_EQ(describe(unify_(cs.x, cs.y)), describe(cs.expected)) << show(cs.x);
  }

  struct ListCase {
    std::vector<Type> types;
    std::variant<Map, std::string> expected;
  };
  ListCase lists[] = {
      {{app(con("P"), a, c), app(con("P"), forallB(b), b)}, subst({{"a", forallFb(fb)}, {"c", b}})},
      {{app(con("P"), c, forallB(app(b, con("X")))), app(con("P"), b, forallB(app(b, con("Y"))))},
       "Unable to unify types (ForallT [PlainTV fb SpecifiedSpec] [] (AppT (VarT fb) (ConT X))) and "
       "(ForallT [PlainTV fb SpecifiedSpec] [] (AppT (VarT fb) (ConT Y)))"},
      // The failing pair is reported as the rules have it, its first type keeping its binder.
      {{app(con("P"), c, c), app(con("P"), app(con("T"), forallB(b), b), app(con("M"), forallB(b)))},
       "Unable to unify types (AppT (ConT T) (ForallT [PlainTV b SpecifiedSpec] [] (VarT b))) and (ConT M)"},
      // The substitution of the earlier types renames binders of the later ones.
      {{app(con("P"), a, c), app(con("P"), b, con("Int")), app(con("P"), forallB(b), con("Int"))},
       subst({{"a", forallFb(fb)}, {"b", forallFb(fb)}, {"c", con("Int")}})},
  };
  for (const auto& l : lists) {
    EXPECT_EQ(describe(pairwiseUnifyTypes(l.types)), describe(l.expected)) << show(l.types[0]);
    EXPECT_EQ(describe(libraryUnifyTypes(l.types)), describe(l.expected)) << show(l.types[0]);
  }
}

// Random small pairs and triples against the rules: the substitution with its binder names,
// or the failing pair and the failure text.
TEST(Unification, AgreesWithThePairwiseRulesOnSmallTypes) {
  SmallTypes gen(20261219);
  int disagreements = 0, unified = 0;
  for (int i = 0; i < 3'000; ++i) {
    const Type x = gen.type(3);
    const Type y = gen.below(3) == 0 ? gen.type(3) : gen.mutate(x, 3);
    const UnifyResult expected = pairwiseUnify(x, y);
    unified += std::holds_alternative<Map>(expected);
    const std::string want = describe(expected), got = describe(unify_(x, y));
    if (want != got && ++disagreements <= 5) ADD_FAILURE() << show(x) << "\n" << show(y) << "\n" << want << "\n" << got;
  }
  for (int i = 0; i < 1'000; ++i) {
    const Type x = gen.type(3);
    const std::vector<Type> ts{x, gen.mutate(x, 3), gen.mutate(x, 3)};
    const std::string want = describe(pairwiseUnifyTypes(ts)), got = describe(libraryUnifyTypes(ts));
    if (want != got && ++disagreements <= 5) ADD_FAILURE() << show(x) << "\n" << want << "\n" << got;
  }
  EXPECT_EQ(disagreements, 0);
  // The cases reach far: a good share of the pairs unify.
  EXPECT_GT(unified, 600);
}

namespace {
// F v0 ... v(n-1) and F C0 ... C(n-1), or F v1 ... vn when chained: v(i) is bound to v(i+1).
// Each variable is one node, shared by the two spines.
std::pair<Type, Type> spines(int n, bool chained) {
  std::vector<Type> vars;
  vars.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) vars.push_back(VarT(mkName("v" + std::to_string(i))));
  Type vs = con("F"), cs = con("F");
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    vs = app(std::move(vs), vars[at]);
    cs = app(std::move(cs), chained ? vars[at + 1] : ConT(mkName("C" + std::to_string(i))));
  }
  return {vs, cs};
}
// The substitution steps of unifying the spines, after checking the result.
std::uint64_t unificationSteps(int n, bool chained) {
  auto [vs, cs] = spines(n, chained);
  const std::uint64_t before = internal::substitutionSteps();
  UnifyResult r = unify_(vs, cs);
  const std::uint64_t steps = internal::substitutionSteps() - before;
  const Map* m = std::get_if<Map>(&r);
  EXPECT_TRUE(m && m->size() == static_cast<std::size_t>(n));
  if (!m) return steps;
  const Type last = chained ? VarT(mkName("v" + std::to_string(n))) : ConT(mkName("C" + std::to_string(n - 1)));
  EXPECT_EQ(m->at(mkName("v" + std::to_string(n - 1))), last);
  EXPECT_EQ(m->at(mkName("v0")), chained ? last : con("C0"));
  return steps;
}
}  // namespace

// Every new binding used to be substituted into all earlier ones: quadratic in the variables.
TEST(Unification, WorkIsLinearInTheBindings) {
  for (bool chained : {false, true}) {
    const std::uint64_t small = unificationSteps(2'000, chained), large = unificationSteps(4'000, chained);
    EXPECT_LE(large, 2 * small + 16) << chained;
  }
  // The occurs check and the reported pair see every binding applied.
  Type a = var("a"), b = var("b");
  UnifyResult r = unify_(app(con("P"), a, b), app(con("P"), app(con("L"), b), app(con("L"), a)));
  ASSERT_TRUE((std::holds_alternative<std::pair<Type, Type>>(r)));
  EXPECT_EQ((std::get<std::pair<Type, Type>>(r)), (std::pair<Type, Type>{b, app(con("L"), app(con("L"), b))}));
}

// A million bindings, side by side and in a chain, on a small stack: each shape a suite of its
// own, so a process of its own under ctest. Under AddressSanitizer a variable, its two places in
// the spines and its binding cost about 1.3 KB (redzones around each node), so there the case is
// half a million bindings, which keeps the process under 1 GiB; a frame per binding would still
// need many times the 256 KiB stack.
namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr int kManyBindings = 500'000;
#else
constexpr int kManyBindings = 1'000'000;
#endif
}  // namespace

TEST(UnificationMillion, BindingsSideBySideOnASmallStack) {
  family_test::onSmallStack([] { (void)unificationSteps(kManyBindings, false); });
}

TEST(UnificationMillionChained, BindingsInAChainOnASmallStack) {
  family_test::onSmallStack([] { (void)unificationSteps(kManyBindings, true); });
}

// T0 = Int, T(i) = (T(i-1), T(i-1)): each use of a synonym used to be expanded anew, so the
// work doubled with every synonym.
TEST(Synonyms, WhatIsExpandedOnceIsShared) {
  const auto requests = [](int n) {
    DeclEnv env;
    addSynonym(env, "T0", {}, con("Int"));
    for (int i = 1; i <= n; ++i) {
      const std::string prev = "T" + std::to_string(i - 1);
      addSynonym(env, ("T" + std::to_string(i)).c_str(), {},
                 app(platform::reflect::TupleT(2), ConT(mkName(prev)), ConT(mkName(prev))));
    }
    Type t = resolveTypeSynonyms(env, ConT(mkName("T" + std::to_string(n))));
    for (int i = n; i > 0; --i) {
      EXPECT_EQ(t.tag(), platform::reflect::TypeTag::AppT);
      EXPECT_TRUE(t.left().right().sameNode(t.right())) << i;
      Type next = t.right();
      t = next;
    }
    EXPECT_EQ(t, con("Int"));
    return env.requests().size();
  };
  const std::size_t small = requests(30), large = requests(60);
  EXPECT_LE(large, 2 * small + 2);
}

TEST(Synonyms, ExpansionTable) {
  DeclEnv env;
  addSynonym(env, "Pair", {"x", "y"}, app(con("P"), var("x"), var("y")));
  addSynonym(env, "Id", {"x"}, var("x"));
  addSynonym(env, "IntList", {}, app(platform::reflect::ListT(), con("Int")));
  addSynonym(env, "Twice", {"x"}, app(con("Pair"), var("x"), var("x")));
  addSynonym(env, "Const", {"x"}, ForallT({specified("b")}, {}, app(var("x"), var("b"))));
  struct Case {
    Type in, out;
  };
  Case cases[] = {
      {app(con("Pair"), app(con("Id"), con("Int"))), app(con("Pair"), con("Int"))},
      {app(con("Id"), con("Maybe"), con("Int")), app(con("Maybe"), con("Int"))},
      {app(con("IntList"), con("X")), app(app(platform::reflect::ListT(), con("Int")), con("X"))},
      {app(con("Twice"), con("A")), app(con("P"), con("A"), con("A"))},
      {platform::reflect::AppKindT(app(con("Id"), con("A")), StarT()), con("A")},
      {platform::reflect::AppKindT(con("M"), app(con("Id"), StarT())), platform::reflect::AppKindT(con("M"), StarT())},
      {platform::reflect::ParensT(con("Int")), con("Int")},
      {app(platform::reflect::ParensT(app(con("Id"), con("Maybe"))), con("X")), app(con("Maybe"), con("X"))},
      {platform::reflect::InfixT(app(con("Id"), con("A")), nm("Pair"), con("B")),
       platform::reflect::InfixT(con("A"), nm("Pair"), con("B"))},
      // The binder of the right-hand side does not capture the argument's b.
      {app(con("Const"), var("b")), ForallT({specified("fb")}, {}, app(var("b"), var("fb")))},
      {SigT(app(con("Id"), con("A")), app(con("Id"), StarT())), SigT(con("A"), StarT())},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveTypeSynonyms(env, c.in), c.out) << show(c.in);

  env.clearRequests();
  // Requests follow the definitions; the argument, met twice as one shared node, is asked once.
  resolveTypeSynonyms(env, app(con("Twice"), con("A")));
  EXPECT_EQ(env.requests(), (std::vector<std::string>{"reify Twice", "reify Pair", "reify P", "reify A"}));
}

TEST(Synonyms, CyclesFailInsteadOfLooping) {
  DeclEnv env;
  addSynonym(env, "Loop", {}, con("Loop"));
  addSynonym(env, "A", {}, con("B"));
  addSynonym(env, "B", {}, app(con("Maybe"), con("A")));
  addSynonym(env, "Id", {"x"}, var("x"));
  EXPECT_EQ(failure([&] { resolveTypeSynonyms(env, con("Loop")); }),
            "resolveTypeSynonyms: Cycle in type synonym declarations: Loop");
  EXPECT_EQ(failure([&] { resolveTypeSynonyms(env, con("A")); }),
            "resolveTypeSynonyms: Cycle in type synonym declarations: B");
  // Nested uses of one synonym are no cycle.
  EXPECT_EQ(resolveTypeSynonyms(env, app(con("Id"), app(con("Id"), con("Int")))), con("Int"));
}

TEST(Infix, ChainsByFixity) {
  DeclEnv env;
  env.addFixity(nm("+"), Fixity{6, FixityDirection::InfixL});
  env.addFixity(nm("-"), Fixity{6, FixityDirection::InfixL});
  env.addFixity(nm("*"), Fixity{7, FixityDirection::InfixL});
  env.addFixity(nm(":"), Fixity{5, FixityDirection::InfixR});
  env.addFixity(nm("=="), Fixity{4, FixityDirection::InfixN});
  env.addFixity(nm("^"), Fixity{6, FixityDirection::InfixR});
  auto u = [](Type l, const char* o, Type r) { return platform::reflect::UInfixT(std::move(l), nm(o), std::move(r)); };
  auto op = [](const char* o, Type l, Type r) { return app(con(o), std::move(l), std::move(r)); };
  Type a = var("a"), b = var("b"), c = var("c"), d = var("d");
  struct Case {
    Type in, out;
  };
  Case cases[] = {
      {u(a, "+", u(b, "*", c)), op("+", a, op("*", b, c))},
      {u(u(a, "*", b), "+", c), op("+", op("*", a, b), c)},
      {u(a, "-", u(b, "-", c)), op("-", op("-", a, b), c)},
      // Standard grouping: (a + (b * c)) - d.
      {u(u(a, "+", b), "*", u(c, "-", d)), op("-", op("+", a, op("*", b, c)), d)},
      {u(a, ":", u(b, ":", c)), op(":", a, op(":", b, c))},
      {u(a, "?", b), op("?", a, b)},
      {u(platform::reflect::ParensT(u(a, "+", b)), "*", c), op("*", op("+", a, b), c)},
      {platform::reflect::PromotedUInfixT(a, nm(":"), b), app(platform::reflect::PromotedT(nm(":")), a, b)},
      {platform::reflect::InfixT(a, nm("+"), platform::reflect::ParensT(b)), op("+", a, b)},
      {app(platform::reflect::ParensT(con("Maybe")), a), app(con("Maybe"), a)},
  };
  for (const auto& cs : cases) EXPECT_EQ(resolveInfixT(env, cs.in), cs.out) << show(cs.in);

  EXPECT_EQ(failure([&] { resolveInfixT(env, u(a, "==", u(b, "==", c))); }),
            "Precedence parsing error: cannot mix \u2018==\u2019 [infix 4] and \u2018==\u2019 [infix 4] in the same "
            "infix type expression");
  EXPECT_EQ(failure([&] { resolveInfixT(env, u(a, "+", u(b, "^", c))); }),
            "Precedence parsing error: cannot mix \u2018+\u2019 [infixl 6] and \u2018^\u2019 [infixr 6] in the same "
            "infix type expression");
  EXPECT_EQ(showFixity(Fixity{9, FixityDirection::InfixL}), "infixl 9");
  EXPECT_EQ(showFixity(Fixity{0, FixityDirection::InfixN}), "infix 0");
  EXPECT_EQ(showFixity(Fixity{-1, FixityDirection::InfixR}), "infixr -1");
  EXPECT_EQ(reifyFixityCompat(env, nm("?")), platform::reflect::defaultFixity);
}

// A million-deep arrow chain and a million-argument application go through every walk. The
// leaves and each level's `a ->` are one node shared by every level, so that a level costs one
// node; the two are suites of their own, each a process of its own under ctest (the
// sanitizers' allocations are large, and what a process has freed it keeps).
TEST(Algebra, MillionDeepArrowChain) {
  constexpr int depth = 1'000'000;
  const Type arrowA = app(platform::reflect::ArrowT(), var("a"));
  Type chain = var("r");
  for (int i = 0; i < depth; ++i) chain = app(arrowA, std::move(chain));
  EXPECT_EQ(freeVariables(chain), names({"a", "r"}));
  // Only the bottom changes: every level is rebuilt over the shared `a ->`.
  const Type sub = applySubstitution(subst({{"r", con("Int")}}), chain);
  EXPECT_EQ(freeVariables(sub), names({"a"}));
  auto u1 = unify_(chain, sub);
  ASSERT_TRUE(std::holds_alternative<Map>(u1));
  EXPECT_EQ(std::get<Map>(u1), subst({{"r", con("Int")}}));
}

TEST(AlgebraWide, MillionArgumentApplication) {
  constexpr int depth = 1'000'000;
  {
    const Type x = var("x"), c = con("C");
    Type spine = con("F");
    for (int i = 0; i < depth; ++i) spine = app(std::move(spine), i % 2 ? x : c);
    // Half a million occurrences replaced.
    Type spineY = applySubstitution(subst({{"x", var("y")}}), spine);
    EXPECT_EQ(freeVariables(spineY), names({"y"}));
    auto u2 = unify_(spine, spineY);
    ASSERT_TRUE(std::holds_alternative<Map>(u2));
    EXPECT_EQ(std::get<Map>(u2), subst({{"x", var("y")}}));
    EXPECT_EQ(freeVariablesWellScoped({spine}).size(), 1u);
  }

  // The reflecting walks, which ask the context at every constructor, at a hundred thousand.
  constexpr int asking = 100'000;
  Type spine2 = con("F");
  for (int i = 0; i < asking; ++i) spine2 = app(std::move(spine2), i % 2 ? var("x") : con("C"));
  DeclEnv env;
  for (const char* n : {"F", "C"}) env.addType(Dec{platform::reflect::DataD{{}, nm(n), {}, std::nullopt, {}, {}}});
  EXPECT_TRUE(resolveTypeSynonyms(env, spine2) == spine2);
  Type chain2 = var("r");
  for (int i = 0; i < asking; ++i) chain2 = arrow(var("a"), std::move(chain2));
  EXPECT_TRUE(resolveInfixT(env, chain2) == chain2);
  Type infixChain = con("Z");
  for (int i = 0; i < asking; ++i) infixChain = platform::reflect::UInfixT(var("a"), nm(":"), std::move(infixChain));
  env.addFixity(nm(":"), Fixity{5, FixityDirection::InfixR});
  Type resolved = resolveInfixT(env, infixChain);
  EXPECT_EQ(resolved.tag(), platform::reflect::TypeTag::AppT);
}
