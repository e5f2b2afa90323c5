// Type shapes, the constructor and declaration normalisers and the reification front ends,
// over a declaration environment.
#include "Fixtures.hpp"

#include <Language/Lumo/Vexil/Datatype/Internal.hpp>
#include <Platform/Error.hpp>
#include <gtest/gtest.h>

using namespace reifex_test;
using platform::Unit;
namespace r = platform::reflect;
using r::Bang;
using r::DeclEnv;
using r::Dec;
using r::Fixity;
using r::FixityDirection;
using r::QFailure;
using r::Specificity;

namespace {
// Plain binder with no kind. Name equality looks at the identity as well as the text, and binders
// compare by form too, so a test expecting pv("a") is not met by kv("a", StarT()).
TyVarBndr<Unit> pv(const char* n) { return PlainTV(nm(n), Unit{}); }
TyVarBndr<Unit> kv(const char* n, Type k) { return KindedTV(nm(n), Unit{}, std::move(k)); }
// Field with the default Bang; the normalised counterpart that tests expect for it is lazyField().
r::BangType field(Type t) { return {Bang{}, std::move(t)}; }
r::VarBangType rfield(const char* n, Type t) { return {nm(n), Bang{}, std::move(t)}; }
// The form `v :: *`, which reified instantiation types take when the parameter is a variable of
// kind *.
Type sigStar(const char* v) { return SigT(var(v), StarT()); }
FieldStrictness lazyField() { return FieldStrictness{}; }

// The environment of the tests.
DeclEnv environment() {
  // Each test builds its own environment, so clearing the request log or adding entries in one
  // test cannot disturb another.
  DeclEnv env;
  // data Maybe a = Nothing | Just a
  env.addType(Dec{r::DataD{{}, nm("Maybe"), {pv("a")}, std::nullopt,
                           {r::Con{r::NormalC{nm("Nothing"), {}}}, r::Con{r::NormalC{nm("Just"), {field(var("a"))}}}},
                           {}}});
  // newtype Id a = Id { runId :: a }
  env.addType(Dec{r::NewtypeD{{}, nm("Id"), {pv("a")}, std::nullopt, r::Con{r::RecC{nm("Id"), {rfield("runId", var("a"))}}}, {}}});
  // data R = R0 Int | R1 { f :: Int, g :: !Bool } | R2 { f :: Int }
  Bang strict{r::SourceUnpackedness::SourceUnpack, r::SourceStrictness::SourceStrict};
  // The field f occurs in both R1 and R2, so a lookup by f has two candidates, while g has one. R0
  // has no field names and serves the failing record lookup.
  env.addType(Dec{r::DataD{{}, nm("R"), {}, std::nullopt,
                           {r::Con{r::NormalC{nm("R0"), {field(con("Int"))}}},
                            r::Con{r::RecC{nm("R1"), {rfield("f", con("Int")), {nm("g"), strict, con("Bool")}}}},
                            r::Con{r::RecC{nm("R2"), {rfield("f", con("Int"))}}}},
                           {}}});
  // data P a = a :* a | forall b. b :+ a | b :- a (the last two written prefix)
  env.addFixity(nm(":+"), Fixity{6, FixityDirection::InfixL});
  // The three operators reach the normaliser by different routes: `:*` as InfixC, `:+` as a prefix
  // constructor under a quantifier with a fixity registered above, and `:-` as a plain prefix
  // constructor with no fixity.
  env.addType(Dec{r::DataD{{}, nm("P"), {pv("a")}, std::nullopt,
                           {r::Con{r::InfixC{field(var("a")), nm(":*"), field(var("a"))}},
                            r::makeForallC({PlainTV(nm("b"), Specificity::SpecifiedSpec)}, {},
                                           r::Con{r::NormalC{nm(":+"), {field(var("b")), field(var("a"))}}}),
                            r::Con{r::NormalC{nm(":-"), {field(var("a")), field(var("a"))}}}},
                           {}}});
  // data E = forall b. Show b => MkE b
  env.addType(Dec{r::DataD{{}, nm("E"), {}, std::nullopt,
                           {r::makeForallC({PlainTV(nm("b"), Specificity::SpecifiedSpec)}, {app(con("Show"), var("b"))},
                                           r::Con{r::NormalC{nm("MkE"), {field(var("b"))}}})},
                           {}}});
  // type Arr = * -> *; data G a :: Arr where ...
  env.addType(Dec{r::TySynD{nm("Arr"), {}, arrow(StarT(), StarT())}});
  // GS z expands to G z. GAny below names its result through it, so the normaliser has to expand
  // synonyms before it can match the result against G.
  env.addType(Dec{r::TySynD{nm("GS"), {pv("z")}, app(con("G"), var("z"))}});
  // GInt fixes the parameter to a concrete type, GAny leaves it a variable, and GX with GY share
  // one declaration in which e occurs in a field but not in the result.
  env.addType(Dec{r::DataD{{}, nm("G"), {pv("a")}, std::nullopt,
                           {r::Con{r::GadtC{{nm("GInt")}, {}, app(con("G"), con("Int"))}},
                            r::Con{r::GadtC{{nm("GAny")}, {field(var("b"))}, app(con("GS"), var("b"))}},
                            r::Con{r::GadtC{{nm("GX"), nm("GY")}, {field(var("c")), field(var("e"))}, app(con("G"), var("c"))}}},
                           {}}});
  // The result H b b uses one variable for two parameters, which a plain renaming cannot express;
  // it has to turn into an equality between a1 and a2.
  env.addType(Dec{r::DataD{{}, nm("H"), {pv("a1"), pv("a2")}, std::nullopt,
                           {r::Con{r::GadtC{{nm("HSame")}, {}, app(con("H"), var("b"), var("b"))}}}, {}}});
  // K lists no binders. Its missing parameter shows only after Arr is expanded to * -> *.
  env.addType(Dec{r::DataD{{}, nm("K"), {}, con("Arr"), {}, {}}});
  // type data TD = TA | TB
  env.addType(Dec{r::TypeDataD{nm("TD"), {}, std::nullopt, {r::Con{r::NormalC{nm("TA"), {}}}}}});
  // data family F a; newtype instance F x = FN x (the field's x has another identity);
  // data instance F Bool = FB { fb :: Int }
  Name otherX{"x", "", 99};
  // The field of FN refers to identity 99 while the head uses var("x"). The two share a base name
  // but are different names until the normaliser repairs the field.
  env.addDataFamily(r::DataFamilyD{nm("F"), {pv("a")}, std::nullopt},
                    {Dec{r::NewtypeInstD{{}, std::nullopt, app(con("F"), var("x")), std::nullopt,
                                         r::Con{r::NormalC{nm("FN"), {field(VarT(otherX))}}}, {}}},
                     Dec{r::DataInstD{{}, std::nullopt, app(con("F"), con("Bool")), std::nullopt,
                                      {r::Con{r::RecC{nm("FB"), {rfield("fb", con("Int"))}}}}, {}}}});
  // From here on the entries are given as ready-made Info values, since they are not datatype
  // declarations. Most of them feed the table of rejected names in the Misses test.
  env.addInfo(nm("Show"), r::Info{r::ClassI{Dec{r::ClassD{{}, nm("Show"), {pv("a")}}}, {}}});
  env.addInfo(nm("show"), r::Info{r::ClassOpI{nm("show"), arrow(var("a"), con("String")), nm("Show")}});
  env.addInfo(nm("TF"), r::Info{r::FamilyI{Dec{r::OpenTypeFamilyD{nm("TF"), {pv("a")}, std::nullopt}}, {}}});
  env.addInfo(nm("tv"), r::Info{r::TyVarI{nm("tv"), StarT()}});
  env.addInfo(nm("Int#"), r::Info{r::PrimTyConI{nm("Int#"), 0, true}});
  env.addInfo(nm("five"), r::Info{r::VarI{nm("five"), con("Int"), std::nullopt}});
  // No constructor of R has a field called sel; the variable merely has a selector's type, R ->
  // Int. fsel below does the same for the data family F, where the type alone does not say which
  // instance is meant.
  env.addInfo(nm("sel"), r::Info{r::VarI{nm("sel"), arrow(con("R"), con("Int")), std::nullopt}});
  env.addInfo(nm("fsel"), r::Info{r::VarI{nm("fsel"), arrow(con("F"), con("Int")), std::nullopt}});
  return env;
}
}  // namespace

// Covers the helpers that take types apart and build them. Several expectations come in pairs that
// show where a helper looks through a wrapper and where it stops.
TEST(Shapes, PredicatesAndSplitters) {
  Type eq = equalPred(var("x"), con("Int"));
  EXPECT_EQ(eq, app(r::EqualityT(), var("x"), con("Int")));
  EXPECT_EQ(asEqualPred(eq), (std::pair{var("x"), con("Int")}));
  // The second spelling of equality: an ordinary constructor with the internal equality name.
  // asEqualPred has to accept both spellings, and asClassPred has to refuse this one, or an
  // equality would pass for a class constraint on two arguments.
  Type tilde = app(ConT(language::lumo::vexil::datatype::internal::eqTypeName()), var("x"), con("Int"));
  EXPECT_EQ(asEqualPred(tilde), (std::pair{var("x"), con("Int")}));
  // Parentheses are not looked through here, unlike in splitTypeApplication below.
  EXPECT_EQ(asEqualPred(r::ParensT(eq)), std::nullopt);
  EXPECT_EQ(asClassPred(tilde), std::nullopt);
  EXPECT_EQ(classPred(nm("C"), {}), con("C"));
  EXPECT_EQ(classPred(nm("C"), {var("a"), var("b")}), app(con("C"), var("a"), var("b")));
  // The predicate is C @* a. The visible kind argument is dropped, so the class arguments are just
  // {a}.
  auto cls = asClassPred(app(r::AppKindT(con("C"), StarT()), var("a")));
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->first, nm("C"));
  EXPECT_EQ(cls->second, std::vector<Type>{var("a")});

  Type sig = SigT(app(var("f"), var("x")), StarT());
  // A signature on the outside stops the splitting: `(f x :: *)` comes back whole as the head with
  // no arguments, although an application lies inside it.
  auto [h, args] = splitTypeApplication(sig);
  EXPECT_EQ(h, sig);
  EXPECT_TRUE(args.empty());
  // For (T @*) y the parentheses are removed and the arguments come back in written order, with
  // the kind argument kept as TyArg so that the application can be rebuilt.
  auto [h2, args2] = splitTypeApplication(app(r::ParensT(r::AppKindT(con("T"), StarT())), var("y")));
  EXPECT_EQ(h2, con("T"));
  EXPECT_EQ(args2, (std::vector<TypeArg>{TyArg{StarT()}, TANormal{var("y")}}));
  EXPECT_EQ(applyTypeArgument(con("T"), TyArg{StarT()}), r::AppKindT(con("T"), StarT()));
  EXPECT_EQ(normalTypeArgument(TyArg{StarT()}), std::nullopt);

  auto binder = PlainTV(nm("a"), Specificity::SpecifiedSpec);
  // `forall a. Eq a => a -> Int -> Bool` is peeled from the outside in: binder, context, then each
  // arrow's left side as an argument, until Bool is left as the result.
  auto parts = splitFunctionType(ForallT({binder}, {app(con("Eq"), var("a"))}, arrow(var("a"), arrow(con("Int"), con("Bool")))));
  EXPECT_EQ(parts.binders, std::vector{binder});
  EXPECT_EQ(parts.context, std::vector<Type>{app(con("Eq"), var("a"))});
  EXPECT_EQ(parts.arguments, (std::vector<Type>{var("a"), con("Int")}));
  EXPECT_EQ(parts.result, con("Bool"));

  EXPECT_EQ(binderAsType(kv("a", StarT())), sigStar("a"));
  // No derived classes give an empty list of deriving clauses, not one empty clause. Two classes
  // share the first clause, as the next check shows.
  EXPECT_TRUE(dataDCompat({}, nm("T"), {}, {}, {}).deriving.empty());
  EXPECT_EQ(dataDCompat({}, nm("T"), {}, {}, names({"Eq", "Show"})).deriving.at(0).preds,
            (std::vector<Type>{con("Eq"), con("Show")}));
  EXPECT_EQ(tySynInstDCompat(nm("TF"), std::nullopt, {con("Int")}, con("Bool")).eqn.lhs, app(con("TF"), con("Int")));
  EXPECT_EQ(pragLineDCompat(3, "a.src")->pragma.line, 3);
}

TEST(Normalise, OrdinaryTypesRecordsAndNewtypes) {
  DeclEnv env = environment();
  DatatypeInfo maybe = reifyDatatype(env, nm("Maybe"));
  // Reification puts the kind on both the binder and the instantiation type, while the
  // constructor's field stays a bare variable. The whole value is compared, so a new member of
  // DatatypeInfo takes part in this check.
  EXPECT_EQ(maybe, (DatatypeInfo{{}, nm("Maybe"), {kv("a", StarT())}, {sigStar("a")}, DatatypeVariant::Datatype,
                                 {ConstructorInfo{nm("Nothing"), {}, {}, {}, {}, NormalConstructor{}},
                                  ConstructorInfo{nm("Just"), {}, {}, {var("a")}, {lazyField()}, NormalConstructor{}}}}));
  EXPECT_EQ(datatypeType(maybe), app(con("Maybe"), var("a")));
  // One layer of signature is stripped from each argument, not all of them: `((a :: *) :: *)`
  // leaves `(a :: *)`.
  EXPECT_EQ(datatypeType(DatatypeInfo{{}, nm("T"), {}, {SigT(sigStar("a"), StarT())}, {}, {}}),
            app(con("T"), sigStar("a")));

  // Quoted syntax keeps the binders as written.
  r::Info quoted = env.qReify(nm("Maybe"));
  // qReify hands back the stored declaration unnormalised. std::get throws if the name does not
  // resolve to a type constructor, which ends the test here.
  DatatypeInfo q = normalizeDec(env, std::get<r::TyConI>(quoted).dec);
  EXPECT_EQ(q.datatypeVars, std::vector{pv("a")});
  EXPECT_EQ(q.datatypeInstTypes, std::vector{var("a")});

  // Through a field name and a constructor name.
  EXPECT_EQ(reifyDatatype(env, nm("runId")).datatypeVariant, DatatypeVariant::Newtype);
  EXPECT_EQ(reifyRecord(env, nm("runId")).constructorVariant, ConstructorVariant{RecordConstructor{names({"runId"})}});
  // A constructor name leads to its parent type, so the result describes all of R and not just R2.
  DatatypeInfo rec = reifyDatatype(env, nm("R2"));
  EXPECT_EQ(rec.datatypeName, nm("R"));
  // Both R1 and R2 have f; the first in declaration order wins.
  EXPECT_EQ(lookupByRecordName(nm("f"), rec).constructorName, nm("R1"));
  // Strictness runs parallel to the fields: entry 0 belongs to the lazy f and entry 1 to g, which
  // was declared with the strict Bang.
  EXPECT_EQ(reifyRecord(env, nm("g")).constructorStrictness,
            (std::vector{lazyField(), FieldStrictness{Unpackedness::Unpack, Strictness::Strict}}));
  EXPECT_EQ(reifyConstructor(env, nm("R0")).constructorFields, std::vector{con("Int")});

  // The order of the requests: the constructor, its parent, then the kinds' synonyms.
  env.clearRequests();
  // The log was cleared just above, because the earlier lookups in this test would otherwise
  // appear in front of these two requests.
  reifyDatatype(env, nm("Just"));
  EXPECT_EQ(env.requests(), (std::vector<std::string>{"reify Just", "reify Maybe"}));
}

TEST(Normalise, InfixExistentialAndTypeData) {
  DeclEnv env = environment();
  env.clearRequests();
  DatatypeInfo p = reifyDatatype(env, nm("P"));
  // Asserted, not merely expected, because the lines below index into the vector.
  ASSERT_EQ(p.datatypeCons.size(), 3u);
  EXPECT_EQ(p.datatypeCons[0].constructorVariant, ConstructorVariant{InfixConstructor{}});
  // `:+` is written prefix but counts as infix once its fixity is found. `:-` has an operator name
  // and two fields as well, yet it stays normal.
  EXPECT_EQ(p.datatypeCons[1].constructorVariant, ConstructorVariant{InfixConstructor{}});
  EXPECT_EQ(p.datatypeCons[1].constructorVars, std::vector{kv("b", StarT())});
  EXPECT_EQ(p.datatypeCons[2].constructorVariant, ConstructorVariant{NormalConstructor{}});
  // Only the quantified constructor asks for a fixity.
  EXPECT_EQ(env.requests(), (std::vector<std::string>{"reify P", "fixity :+"}));

  ConstructorInfo e = reifyConstructor(env, nm("MkE"));
  // The quantified b and its Show constraint belong to the constructor and not to E, which has no
  // parameters of its own.
  EXPECT_EQ(e, (ConstructorInfo{nm("MkE"), {kv("b", StarT())}, {app(con("Show"), var("b"))}, {var("b")}, {lazyField()},
                                NormalConstructor{}}));

  // Nested quantifiers: inner binders and context first.
  auto tvb = [](const char* n) { return PlainTV(nm(n), Specificity::SpecifiedSpec); };
  r::Con nested = r::makeForallC({tvb("a")}, {con("C1")},
                                 r::makeForallC({tvb("b")}, {con("C2")}, r::Con{r::NormalC{nm("N"), {}}}));
  // Called directly, normalizeCon leaves the binders unkinded; it replaces their specificity flag
  // with Unit, which is why they equal pv("b") and pv("a").
  auto ns = normalizeCon(env, nm("T"), {}, {}, Unit{}, nested);
  EXPECT_EQ(ns.at(0).constructorVars, (std::vector{pv("b"), pv("a")}));
  EXPECT_EQ(ns.at(0).constructorContext, (std::vector{con("C2"), con("C1")}));

  DatatypeInfo td = reifyDatatype(env, nm("TD"));
  EXPECT_EQ(td.datatypeVariant, DatatypeVariant::TypeData);
  EXPECT_TRUE(td.datatypeContext.empty());
}

TEST(Normalise, GadtConstructors) {
  DeclEnv env = environment();
  DatatypeInfo g = reifyDatatype(env, nm("G"));
  // Three GADT declarations give four constructors, since the one naming GX and GY is split. This
  // is why GX and GY sit at indices 2 and 3.
  ASSERT_EQ(g.datatypeCons.size(), 4u);
  const auto& gint = g.datatypeCons[0];
  EXPECT_TRUE(gint.constructorVars.empty());
  // G Int is matched against the head G a. There is no variable to rename, so the difference is
  // kept as the constraint a ~ Int.
  EXPECT_EQ(gint.constructorContext, std::vector{equalPred(var("a"), con("Int"))});
  // The result type is written through a synonym of G.
  const auto& gany = g.datatypeCons[1];
  // Once GS b is expanded to G b, b is simply renamed to a. Neither a binder nor an equality is
  // left over, and the field b becomes a.
  EXPECT_TRUE(gany.constructorVars.empty());
  EXPECT_TRUE(gany.constructorContext.empty());
  EXPECT_EQ(gany.constructorFields, std::vector{var("a")});
  // A variable only in a field becomes an own binder under a fresh name; one declaration, two names.
  const auto& gx = g.datatypeCons[2];
  const auto& gy = g.datatypeCons[3];
  EXPECT_EQ(gx.constructorName, nm("GX"));
  EXPECT_EQ(gy.constructorName, nm("GY"));
  ASSERT_EQ(gx.constructorVars.size(), 1u);
  EXPECT_EQ(gx.constructorVars[0].name.base, "e");
  // The base text stays e but the identity differs, so the new binder cannot clash with another e
  // in scope. Tests must therefore read the name from the result and not spell it out.
  EXPECT_NE(gx.constructorVars[0].name, nm("e"));
  EXPECT_EQ(gx.constructorVars[0].kind(), StarT());
  // c occurs in the result G c, so it becomes the datatype's a. The second field has to carry the
  // same fresh name as the binder, or it would be left unbound.
  EXPECT_EQ(gx.constructorFields, (std::vector{var("a"), VarT(gx.constructorVars[0].name)}));
  // This equality includes name identity, so the fresh e is made once for the declaration and not
  // once for each constructor name.
  EXPECT_EQ(gx.constructorVars, gy.constructorVars);
  EXPECT_EQ(gx.constructorFields, gy.constructorFields);

  DatatypeInfo h = reifyDatatype(env, nm("H"));
  // The first b is renamed to a1; meeting b again in the second position yields a1 ~ a2.
  EXPECT_EQ(h.datatypeCons.at(0).constructorContext, std::vector{equalPred(var("a1"), var("a2"))});

  r::Con wrong{r::GadtC{{nm("W")}, {}, app(con("Maybe"), var("a"))}};
  // The constructor is normalised as part of G but its result is headed by Maybe, so there is
  // nothing to match the parameters against.
  EXPECT_EQ(failure([&] { normalizeCon(env, nm("G"), {pv("a")}, {var("a")}, Unit{}, wrong); }),
            "normalizeGadtC: Expected type constructor application");
  // A quantified kind in a matched kind is a fatal error.
  r::Con kinded{r::GadtC{{nm("Q")}, {}, app(con("G"), var("b"))}};
  Type forallKind = ForallT({PlainTV(nm("k"), Specificity::SpecifiedSpec)}, {}, var("k"));
  // Here the parameter a has the kind forall k. k, which the matching of kinds cannot handle.
  EXPECT_EQ(failure([&] { normalizeCon(env, nm("G"), {kv("a", forallKind)}, {var("a")}, Unit{}, kinded); }),
            "fatal: `forall` type used in data family pattern");
}

TEST(Normalise, KindsFamiliesAndRepairs) {
  DeclEnv env = environment();
  // The declared kind is written through a synonym: one extra binder x :: *.
  DatatypeInfo k = reifyDatatype(env, nm("K"));
  // K was declared without binders, so this single one is derived from the left side of * -> *.
  // The instantiation type has to refer to that same generated name.
  ASSERT_EQ(k.datatypeVars.size(), 1u);
  EXPECT_EQ(k.datatypeVars[0].name.base, "x");
  EXPECT_EQ(k.datatypeInstTypes, std::vector{SigT(VarT(k.datatypeVars[0].name), StarT())});

  // A kinded binder brings its kind variable in front.
  DatatypeInfo pk = normalizeDec(env, Dec{r::DataD{{}, nm("PK"), {kv("a", var("k"))}, std::nullopt, {}, {}}});
  // k is free in the kind of a, so it is bound first, ahead of its use. It is not a declared
  // parameter and so is absent from the instantiation types.
  EXPECT_EQ(pk.datatypeVars, (std::vector{pv("k"), kv("a", var("k"))}));
  EXPECT_EQ(pk.datatypeInstTypes, std::vector{SigT(var("a"), var("k"))});

  // A family instance found through its constructor; the field's x is repaired to the head's.
  DatatypeInfo fn = reifyDatatype(env, nm("FN"));
  EXPECT_EQ(fn.datatypeName, nm("F"));
  EXPECT_EQ(fn.datatypeVariant, DatatypeVariant::NewtypeInstance);
  EXPECT_EQ(fn.datatypeInstTypes, std::vector{sigStar("x")});
  EXPECT_EQ(fn.datatypeVars, std::vector{kv("x", StarT())});
  // The field came in with identity 99. A plain var("x") here shows that it was matched to the
  // head's variable by base name and replaced, so the field and the binder agree again.
  EXPECT_EQ(fn.datatypeCons.at(0).constructorFields, std::vector{var("x")});
  // A field name also selects the instance: fb belongs to FB, so the result describes F Bool and
  // not F x.
  EXPECT_EQ(reifyDatatype(env, nm("fb")).datatypeInstTypes, std::vector{con("Bool")});

  Name y1{"y", "", 50}, y2{"y", "", 51};
  Dec ambiguous{r::DataInstD{{}, std::vector{PlainTV(y1, Unit{}), PlainTV(y2, Unit{})}, app(con("F"), VarT(y1), VarT(y2)),
                             std::nullopt, {r::Con{r::NormalC{nm("A"), {field(var("y")), field(var("z"))}}}}, {}}};
  // The head binds y twice under identities 50 and 51, and the field's y is neither, so the base
  // name gives two candidates. The unmatched z in the next field is not what gets reported.
  EXPECT_EQ(failure([&] { normalizeDecFor(env, true, ambiguous); }), "Ambiguous free variable: y");
  Dec impossible{r::DataInstD{{}, std::nullopt, app(con("F"), var("w")), std::nullopt,
                              {r::Con{r::NormalC{nm("A"), {field(var("q"))}}}}, {}}};
  // The opposite case: the head binds w alone, so q has no candidate at all.
  EXPECT_EQ(failure([&] { normalizeDecFor(env, true, impossible); }), "Impossible free variable: q");
  // Visible kind arguments of an instance head are dropped.
  Dec withKindArg{r::DataInstD{{}, std::nullopt, app(r::AppKindT(con("F"), StarT()), con("Int")), std::nullopt, {}, {}}};
  EXPECT_EQ(normalizeDec(env, withKindArg).datatypeInstTypes, std::vector{con("Int")});
}

TEST(Normalise, Misses) {
  DeclEnv env = environment();
  struct Case {
    const char* name;
    const char* message;
  };
  // Each name resolves to a different kind of entry, and the exact message is checked. F and TF
  // show that a data family, which can be reached through a constructor, is told apart from a type
  // family, which is not supported.
  Case cases[] = {
      {"Show", "reifyDatatype: Class not supported"},
      {"show", "reifyDatatype: Expected a type constructor"},
      {"tv", "reifyDatatype: Expected a type constructor"},
      {"F", "reifyDatatype: Use a value constructor to reify a data family instance"},
      {"TF", "reifyDatatype: Type families not supported"},
      {"Int#", "reifyDatatype: Primitive type not supported"},
      {"Arr", "normalizeDecFor: DataD or NewtypeD required"},
      {"five", "reifyRecordType: Not a record selector type: five :: ConT Int"},
      {"fsel", "PANIC: reifyRecordType lost the instance"},
  };
  // The name is streamed into the assertion so that a failing row can be recognised.
  for (const auto& c : cases) EXPECT_EQ(failure([&] { reifyDatatype(env, nm(c.name)); }), c.message) << c.name;
  // A selector-shaped variable of an ordinary type gives that type: the test is not consulted.
  EXPECT_EQ(reifyDatatype(env, nm("sel")).datatypeName, nm("R"));

  r::Info cls = env.qReify(nm("Show"));
  // Calling normalizeInfo directly puts its own name in front of the message, where reifyDatatype
  // uses a different prefix for the same class.
  EXPECT_EQ(failure([&] { normalizeInfo(env, cls); }), "normalizeInfo: Class not supported");
  Dec badHead{r::DataInstD{{}, std::nullopt, app(var("f"), var("a")), std::nullopt, {}, {}}};
  // An instance head must start with a type constructor; f a starts with a variable. The newtype
  // form below has its own wording and is also rejected without arguments.
  EXPECT_EQ(failure([&] { normalizeDec(env, badHead); }), "Unexpected data instance head: f a");
  Dec badNewHead{r::NewtypeInstD{{}, std::nullopt, var("f"), std::nullopt, r::Con{r::NormalC{nm("N"), {}}}, {}}};
  EXPECT_EQ(failure([&] { normalizeDec(env, badNewHead); }), "Unexpected newtype instance head: f");

  // The control case: when the call succeeds, failure returns "(no failure)", so the other checks
  // cannot pass by mistaking a success for an error.
  EXPECT_EQ(failure([&] { reifyConstructor(env, nm("Just")).constructorName; }), "(no failure)");
  DatatypeInfo maybe = reifyDatatype(env, nm("Maybe"));
  // The lookups report a miss as a fatal error instead of an empty result, so callers have to know
  // that the constructor or field exists.
  EXPECT_EQ(failure([&] { lookupByConstructorName(nm("Other"), maybe); }),
            "fatal: Datatype Maybe does not have a constructor named Other");
  DatatypeInfo rec = reifyDatatype(env, nm("R"));
  EXPECT_EQ(failure([&] { lookupByRecordName(nm("h"), rec); }),
            "fatal: Datatype R does not have any constructors with a record selector named h");
  // Record lookups skip ordinary constructors even when a name matches a field's.
  EXPECT_EQ(failure([&] { lookupByRecordName(nm("R0"), rec); }),
            "fatal: Datatype R does not have any constructors with a record selector named R0");
}
