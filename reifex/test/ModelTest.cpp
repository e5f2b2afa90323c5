// The reflection syntax model, the description types and the binder operations.
#include "Fixtures.hpp"

#include <Language/Lumo/Vexil/Datatype/TyVarBndr.hpp>
#include <Platform/Read.hpp>
#include <gtest/gtest.h>

#include <sstream>

using namespace reifex_test;
namespace tv = language::lumo::vexil::datatype::tyvarbndr;
using platform::Ordering;
using platform::Unit;
using platform::reflect::Specificity;

// Each row checks one type twice: show must spell out every node, while pprint writes source
// syntax with only the parentheses it needs. The arrow rows show the difference: an arrow in the
// result position prints bare, as in a -> b -> a, but one in the argument position must be
// wrapped, as in (a -> b) -> c.
TEST(SyntaxModel, StructuralTextAndSourceText) {
  struct Case {
    Type type;
    const char* shown;
    const char* printed;
  };
  Case cases[] = {
      {app(con("Maybe"), var("a")), "AppT (ConT Maybe) (VarT a)", "Maybe a"},
      {arrow(var("a"), arrow(var("b"), var("a"))), "AppT (AppT ArrowT (VarT a)) (AppT (AppT ArrowT (VarT b)) (VarT a))",
       "a -> b -> a"},
      {arrow(arrow(var("a"), var("b")), var("c")), "AppT (AppT ArrowT (AppT (AppT ArrowT (VarT a)) (VarT b))) (VarT c)",
       "(a -> b) -> c"},
      {SigT(var("a"), StarT()), "SigT (VarT a) StarT", "(a :: *)"},
      {ForallT({KindedTV(nm("a"), Specificity::SpecifiedSpec, StarT())}, {app(con("Show"), var("a"))}, var("a")),
       "ForallT [KindedTV a SpecifiedSpec StarT] [AppT (ConT Show) (VarT a)] (VarT a)",
       "forall (a :: *) . (Show a) => a"},
      {app(con("T"), app(con("Maybe"), con("Int"))), "AppT (ConT T) (AppT (ConT Maybe) (ConT Int))", "T (Maybe Int)"},
      {StarT(), "StarT", "*"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(c.type), c.shown);
    EXPECT_EQ(platform::reflect::pprint(c.type), c.printed);
  }
  std::string at11;
  // At precedence 11, that of a constructor argument, a node with a field gets parentheses, while
  // StarT, which has none, stays bare.
  showsPrec(11, con("Int"), at11);
  EXPECT_EQ(at11, "(ConT Int)");
  std::string star11;
  showsPrec(11, StarT(), star11);
  EXPECT_EQ(star11, "StarT");
}

TEST(SyntaxModel, NamesQualifyAndOrder) {
  Name q = mkName("Data.Maybe.Maybe");
  EXPECT_EQ(nameBase(q), "Maybe");
  EXPECT_EQ(platform::reflect::showName(q), "Data.Maybe.Maybe");
  // The operator has no qualifying dot, so the whole text is the base name.
  EXPECT_EQ(nameBase(mkName(":+")), ":+");
  // Equality looks beyond the text: the same base a with 3 in the last field is a different name.
  EXPECT_NE(mkName("a"), (Name{"a", "", 3}));
  EXPECT_LT(mkName("a"), mkName("b"));
}

// A type nested a million levels deep is built, compared, printed and destroyed with a flat
// call stack. Each level's `a ->` and the leaves are nodes shared by every level, so that a
// level costs one node of its own; the chain and the spine are suites of their own, each a
// process of its own under ctest (the sanitizers' allocations are large).
TEST(SyntaxModel, MillionDeepChain) {
  constexpr int depth = 1'000'000;
  const Type arrowA = app(platform::reflect::ArrowT(), var("a"));
  const Type arrowB = app(platform::reflect::ArrowT(), var("b"));
  Type chain = con("Int");
  // Built from the innermost result outwards: Int, then a -> Int, then a -> a -> Int. The nesting
  // is thus on the argument side of the outer AppT.
  for (int i = 0; i < depth; ++i) chain = app(arrowA, std::move(chain));
  Type copy = chain;
  EXPECT_TRUE(copy == chain);
  // Each level prints as "a -> ", five characters, so the text runs to about five million; the
  // bound only has to show that no level was dropped.
  EXPECT_GT(platform::reflect::pprint(chain).size(), static_cast<std::size_t>(depth));
  {
    // Equal down to the level where it differs, compared level by level: its `a ->` is a node
    // of its own, equal to the chain's.
    const Type otherA = app(platform::reflect::ArrowT(), var("a"));
    Type other = con("Int");
    // Level 7 counts from the inside, so 999,992 equal levels lie outside the one that differs. A
    // comparison starting at the root has to get through those before it can answer false.
    for (int i = 0; i < depth; ++i) other = app(i == 7 ? arrowB : otherA, std::move(other));
    EXPECT_FALSE(other == chain);
  }
  chain = con("G");  // the old chain is freed by assignment
  EXPECT_EQ(show(chain), "ConT G");
}

TEST(SyntaxModelWide, MillionArgumentSpine) {
  constexpr int depth = 1'000'000;
  const Type x = var("x");
  Type spine = con("F");
  // Here the depth is on the function side, F x x x being ((F x) x) x, so code that is flat only
  // along arguments would still recurse on this shape.
  for (int i = 0; i < depth; ++i) spine = app(std::move(spine), x);
  // The roots already differ, an AppT against a ConT.
  EXPECT_FALSE(spine == con("F"));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // gives 0 on a match and npos otherwise.
  EXPECT_EQ(show(spine).rfind("AppT (AppT (AppT", 0), 0u);
  spine = con("G");  // the old spine is freed by assignment
  EXPECT_EQ(show(spine), "ConT G");
}

TEST(Description, TextForms) {
  DatatypeInfo empty{{}, nm("T"), {}, {}, DatatypeVariant::Datatype, {}};
  EXPECT_EQ(show(empty),
            "DatatypeInfo {datatypeContext = [], datatypeName = T, datatypeVars = [], datatypeInstTypes = [], "
            "datatypeVariant = Datatype, datatypeCons = []}");
  std::string s11;
  showsPrec(11, empty, s11);
  // Record syntax is wrapped at precedence 11 too, even when its lists are empty.
  EXPECT_EQ(s11.front(), '(');

  ConstructorVariant none = RecordConstructor{};
  std::string r10, r11, n11;
  // The threshold lies between 10 and 11: a constructor with an argument is bare at 10 and wrapped
  // at 11. NormalConstructor carries nothing and needs no parentheses at either.
  showsPrec(10, none, r10);
  showsPrec(11, none, r11);
  showsPrec(11, ConstructorVariant{NormalConstructor{}}, n11);
  EXPECT_EQ(r10, "RecordConstructor []");
  EXPECT_EQ(r11, "(RecordConstructor [])");
  EXPECT_EQ(n11, "NormalConstructor");

  FieldStrictness fs{Unpackedness::Unpack, Strictness::Lazy};
  std::string f11;
  showsPrec(11, fs, f11);
  EXPECT_EQ(f11, "(FieldStrictness {fieldUnpackedness = Unpack, fieldStrictness = Lazy})");

  ConstructorInfo c{nm("MkR"),
                    {PlainTV(nm("b"), Unit{})},
                    {},
                    {var("b")},
                    {fs},
                    RecordConstructor{names({"f"})}};
  EXPECT_EQ(show(c),
            "ConstructorInfo {constructorName = MkR, constructorVars = [PlainTV b ()], constructorContext = [], "
            "constructorFields = [VarT b], constructorStrictness = [FieldStrictness {fieldUnpackedness = Unpack, "
            "fieldStrictness = Lazy}], constructorVariant = RecordConstructor [f]}");
}

TEST(Description, Order) {
  using CV = ConstructorVariant;
  // Names compare as lists, so a proper prefix comes first: [a] before [a, b].
  EXPECT_EQ(compare(CV{RecordConstructor{names({"a"})}}, CV{RecordConstructor{names({"a", "b"})}}), Ordering::LT);
  // Between different constructors, position decides before contents: normal, then infix, then
  // record.
  EXPECT_EQ(compare(CV{InfixConstructor{}}, CV{RecordConstructor{}}), Ordering::LT);
  EXPECT_EQ(compare(CV{NormalConstructor{}}, CV{InfixConstructor{}}), Ordering::LT);
  // Unpackedness is the first field and settles the result here, whatever the two strictness
  // values are.
  EXPECT_EQ(compare(FieldStrictness{Unpackedness::Unpack, Strictness::UnspecifiedStrictness},
                    FieldStrictness{Unpackedness::NoUnpack, Strictness::Strict}),
            Ordering::GT);
  EXPECT_EQ(compare(DatatypeVariant::Datatype, DatatypeVariant::TypeData), Ordering::LT);
  EXPECT_EQ(compare(Strictness::Lazy, Strictness::Lazy), Ordering::EQ);
}

TEST(Description, RunTimeReflection) {
  EXPECT_EQ(platform::dataTypeOf(DatatypeVariant::Newtype).name(), "Language.Lumo.Vexil.Datatype.DatatypeVariant");
  EXPECT_EQ(platform::toConstr(DatatypeVariant::TypeData).name(), "TypeData");
  // This index counts from 1, so the last of five constructors has 5. The generic constructorIndex
  // further down counts from 0.
  EXPECT_EQ(platform::toConstr(DatatypeVariant::TypeData).index(), 5);
  EXPECT_EQ(platform::toConstr(ConstructorVariant{RecordConstructor{}}).name(), "RecordConstructor");
  EXPECT_EQ(platform::toConstr(Strictness::Lazy).name(), "Lazy");
  // Labels belong to the constructor and not to the value, so a default-built description is
  // enough to ask for them.
  auto labels = platform::toConstr(ConstructorInfo{}).fieldLabels();
  ASSERT_EQ(labels.size(), 6u);
  EXPECT_EQ(labels.front(), "constructorName");
  EXPECT_EQ(labels.back(), "constructorVariant");
  EXPECT_EQ(platform::dataTypeOf(DatatypeInfo{}).name(), "Language.Lumo.Vexil.Datatype.DatatypeInfo");
  EXPECT_EQ(platform::toConstr(FieldStrictness{}).fieldLabels().at(1), "fieldStrictness");
}

TEST(Description, ReadDatatypeVariant) {
  struct Case {
    const char* text;
    std::optional<DatatypeVariant> expected;
  };
  // Outer spaces and redundant parentheses are accepted, but case matters, parentheses must
  // balance and the whole input must be used. Datatypes is read as one word, not as Datatype with
  // an s left over.
  Case cases[] = {
      {"Newtype", DatatypeVariant::Newtype},
      {" ((Newtype)) ", DatatypeVariant::Newtype},
      {"NewtypeInstance", DatatypeVariant::NewtypeInstance},
      {"TypeData", DatatypeVariant::TypeData},
      {"newtype", std::nullopt},
      {"(Newtype", std::nullopt},
      {"Newtype)", std::nullopt},
      {"Datatypes", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readMaybeDatatypeVariant(c.text), c.expected) << c.text;
  // readsPrec returns pairs of a value and the unread text, so trailing input is no failure here.
  // The space before rest stays unread, and precedence 11 asks no parentheses of a constructor
  // without arguments.
  auto rs = readsPrecDatatypeVariant(11, "Datatype rest");
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].second, " rest");
  auto ls = readListDatatypeVariant("( [Datatype , (TypeData)] )");
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(ls[0].first, (std::vector{DatatypeVariant::Datatype, DatatypeVariant::TypeData}));
  EXPECT_EQ(readListDatatypeVariant("[]").at(0).first.size(), 0u);
  // A trailing comma gives an empty list of parses, which differs from the single parse with no
  // elements that [] gives.
  EXPECT_TRUE(readListDatatypeVariant("[Datatype,]").empty());
}

// The platform instances: lists print in the list form, streams get the text form, and the
// platform reader reads what show writes, refusing nesting beyond its limit.
TEST(Description, PlatformShowAndRead) {
  const FieldStrictness fs{Unpackedness::NoUnpack, Strictness::Strict};
  // List elements are joined by a bare comma, while record fields within an element have a comma
  // and a space. The second element is default-built and shows both unspecified values.
  EXPECT_EQ(platform::show(std::vector<FieldStrictness>{fs, {}}),
            "[FieldStrictness {fieldUnpackedness = NoUnpack, fieldStrictness = Strict},"
            "FieldStrictness {fieldUnpackedness = UnspecifiedUnpackedness, fieldStrictness = UnspecifiedStrictness}]");
  EXPECT_EQ(platform::show(std::vector<ConstructorVariant>{RecordConstructor{names({"f"})}}), "[RecordConstructor [f]]");
  std::ostringstream os;
  os << DatatypeVariant::NewtypeInstance << ' ' << Strictness::Lazy << ' ' << ConstructorVariant{InfixConstructor{}} << ' '
     << std::vector<DatatypeVariant>{DatatypeVariant::TypeData};
  EXPECT_EQ(os.str(), "NewtypeInstance Lazy InfixConstructor [TypeData]");

  // The cast relies on the enumerators having the values 0 to 4; a new enumerator needs a larger
  // bound here to be covered.
  for (int k = 0; k < 5; ++k) {
    const auto v = static_cast<DatatypeVariant>(k);
    EXPECT_EQ(platform::read<DatatypeVariant>(platform::show(v)), v);
  }
  EXPECT_EQ(platform::readMaybe<std::vector<DatatypeVariant>>(" [ Newtype,(DataInstance) ]"),
            (std::vector{DatatypeVariant::Newtype, DatatypeVariant::DataInstance}));
  // 20,000 balanced parentheses are refused with nullopt although the text is well formed, while
  // the 100 below still parse. The nesting limit must stay between the two.
  const std::string deep = std::string(20'000, '(') + "Newtype" + std::string(20'000, ')');
  EXPECT_EQ(readMaybeDatatypeVariant(deep), std::nullopt);
  const std::string nested = std::string(100, '(') + "Newtype" + std::string(100, ')');
  EXPECT_EQ(readMaybeDatatypeVariant(nested), DatatypeVariant::Newtype);
  // The byte f4 opens a four-byte UTF-8 sequence and y cannot continue it. Malformed text throws,
  // unlike well-formed text that merely does not parse, which gives nullopt. The escape ends
  // before y because y is no hex digit.
  EXPECT_THROW(readMaybeDatatypeVariant("Data\xf4ype"), platform::UnicodeException);  // not text
}

// The generic representation: constructors and fields as balanced trees in declaration order,
// named as the run-time reflection names them, and conversion exact both ways.
template <class T>
void expectGenericRoundTrip(const T& x) {
  using G = platform::Generic<T>;
  // Checks the conversion to the representation and back first, then that the constructor derived
  // from the representation agrees with the reflected one in name, index and labels.
  EXPECT_TRUE(G::to(G::from(x)) == x) << platform::show(x);
  const platform::Constr generic = platform::GenericData<T>::toConstr(x);
  const platform::Constr reflected = platform::toConstr(x);
  EXPECT_EQ(generic.name(), reflected.name());
  EXPECT_EQ(generic.index(), reflected.index());
  EXPECT_EQ(generic.fieldLabels(), reflected.fieldLabels());
  EXPECT_EQ(platform::GenericData<T>::dataTypeOf(x).name(), platform::dataTypeOf(x).name());
}

TEST(Description, GenericRepresentation) {
  namespace g = platform::generic;
  using VariantSum = decltype(std::declval<platform::RepOf<DatatypeVariant>>().unM1);
  using Left = std::variant_alternative_t<0, decltype(VariantSum::value)>;
  using Right = std::variant_alternative_t<1, decltype(VariantSum::value)>;
  // A sum of n constructors puts n/2, rounded down, on the left: five split into 2 and 3, and
  // those three into 1 and 2. Changing the number or order of constructors changes these types.
  static_assert(g::constructorCount<Left> == 2 && g::constructorCount<Right> == 3);
  static_assert(g::constructorCount<std::variant_alternative_t<0, decltype(Right::value)>> == 1);
  using ConsSum = decltype(std::declval<platform::RepOf<ConstructorVariant>>().unM1);
  static_assert(g::constructorCount<std::variant_alternative_t<0, decltype(ConsSum::value)>> == 1);
  using InfoFields = decltype(std::declval<platform::RepOf<ConstructorInfo>>().unM1.unM1);
  using FirstHalf = decltype(InfoFields::first);
  // Fields are halved the same way: six into 3 and 3, then three into 1 and 2. ConstructorInfo is
  // unwrapped twice because its single constructor leaves no sum between the wrappers.
  static_assert(g::fieldCount<FirstHalf> == 3 && g::fieldCount<decltype(InfoFields::second)> == 3);
  static_assert(g::fieldCount<decltype(FirstHalf::first)> == 1 && g::fieldCount<decltype(FirstHalf::second)> == 2);

  for (int k = 0; k < 5; ++k) expectGenericRoundTrip(static_cast<DatatypeVariant>(k));
  for (int k = 0; k < 3; ++k) {
    expectGenericRoundTrip(static_cast<Unpackedness>(k));
    expectGenericRoundTrip(static_cast<Strictness>(k));
  }
  // Zero-based position: Datatype, Newtype and DataInstance come before NewtypeInstance.
  EXPECT_EQ(g::constructorIndex(platform::Generic<DatatypeVariant>::from(DatatypeVariant::NewtypeInstance)), 3u);
  const FieldStrictness fs{Unpackedness::Unpack, Strictness::Lazy};
  expectGenericRoundTrip(fs);
  for (const ConstructorVariant& v :
       {ConstructorVariant{NormalConstructor{}}, ConstructorVariant{InfixConstructor{}},
        ConstructorVariant{RecordConstructor{names({"f", "g"})}}})
    expectGenericRoundTrip(v);
  // Every list is filled, so a field lost or swapped in conversion would show up as an inequality.
  const ConstructorInfo c{nm("MkR"), {PlainTV(nm("b"), Unit{})}, {app(con("Show"), var("b"))}, {var("b"), con("Int")},
                          {fs, {}}, RecordConstructor{names({"f", "g"})}};
  expectGenericRoundTrip(c);
  expectGenericRoundTrip(DatatypeInfo{{app(con("Eq"), var("b"))}, nm("R"), {PlainTV(nm("b"), Unit{})}, {var("b")},
                                      DatatypeVariant::Newtype, {c}});
}

TEST(Binders, BuildInspectRewrite) {
  auto p = tv::plainTVSpecified(nm("a"));
  auto k = tv::kindedTVInferred(nm("b"), arrow(StarT(), StarT()));
  // A plain binder stores no kind, and tvKind reports StarT for it.
  EXPECT_EQ(tv::tvKind(p), StarT());
  EXPECT_EQ(tv::tvKind(k), arrow(StarT(), StarT()));
  EXPECT_EQ(tv::tvFlag(k), Specificity::InferredSpec);
  // Required and invisible binders are equal values here, so the flag cannot tell them apart; the
  // predicates below answer required for both.
  EXPECT_EQ(tv::plainTVReq(nm("a")), tv::plainTVInvis(nm("a")));
  EXPECT_EQ(tv::kindedTVReq(nm("a"), StarT()), tv::kindedTVInvis(nm("a"), StarT()));
  EXPECT_EQ(tv::defaultBndrFlag<Specificity>(), Specificity::SpecifiedSpec);
  EXPECT_TRUE(tv::isBndrReq(tv::bndrInvis));
  EXPECT_FALSE(tv::isBndrInvis(tv::bndrInvis));

  int calls = 0;
  // The callback must not run on a plain binder, and the result must stay plain: the StarT that
  // tvKind reports is not written into it.
  auto p2 = tv::mapTVKind([&](const Type& t) { ++calls; return t; }, p);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(p2.isKinded());
  EXPECT_EQ(tv::tvKind(tv::traverseTVKind([&](const Type& t) { ++calls; return t; }, p)), StarT());
  EXPECT_EQ(calls, 0);

  // elimTV hands the kind, not the flag, to the kinded case.
  EXPECT_EQ(tv::elimTV([](const Name&) { return std::string("plain"); },
                       [](const Name&, const Type& t) { return show(t); }, k),
            "AppT (AppT ArrowT StarT) StarT");

  std::vector<std::string> order;
  // The callbacks log their calls, because mapMTV promises an order of effects: name, flag, kind.
  // The flag callback returns Unit, so the result is a binder with a different flag type.
  auto rec = tv::mapMTV([&](const Name& n) { order.push_back("name"); return n; },
                        [&](Specificity) { order.push_back("flag"); return Unit{}; },
                        [&](const Type& t) { order.push_back("kind"); return t; }, k);
  EXPECT_EQ(order, (std::vector<std::string>{"name", "flag", "kind"}));
  EXPECT_EQ(rec, KindedTV(nm("b"), Unit{}, arrow(StarT(), StarT())));
  // The log still holds the three entries of the kinded binder and has to be emptied before the
  // plain one is tried.
  order.clear();
  tv::mapMTV([&](const Name& n) { order.push_back("name"); return n; },
             [&](Specificity) { order.push_back("flag"); return Unit{}; },
             [&](const Type& t) { order.push_back("kind"); return t; }, p);
  EXPECT_EQ(order, (std::vector<std::string>{"name", "flag"}));

  std::vector<TyVarBndr<Specificity>> mixed{p, k};
  // Only the flags are replaced: names, kinds, the plain or kinded form and the order of the
  // binders all carry over.
  auto changed = tv::changeTVFlags(Unit{}, mixed);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0], PlainTV(nm("a"), Unit{}));
  EXPECT_EQ(changed[1], KindedTV(nm("b"), Unit{}, arrow(StarT(), StarT())));
  // The element type is spelled out because a bare {} would give the template nothing to deduce
  // the old flag type from.
  EXPECT_TRUE(tv::changeTVFlags(Unit{}, std::vector<TyVarBndr<Specificity>>{}).empty());
}
