#pragma once
// Normalised descriptions of algebraic data type declarations, and the type algebra they need.
//
// Given a reflection context (platform::reflect::Quasi) and the name of a type constructor,
// data constructor or record field, `reifyDatatype` returns one `DatatypeInfo`: the type's
// context, name, variables in well-scoped order, instance types, variant and constructors,
// each constructor in the shape of an ordinary constructor (GADT constructors are rewritten
// with fresh variables and equality constraints). Declarations from quoted syntax go through
// `normalizeDec`. The type algebra is public too: `applySubstitution`, `freeVariables`,
// `freeVariablesWellScoped`, `unifyTypes`, `resolveTypeSynonyms`, `resolveInfixT`.
//
//   platform::reflect::DeclEnv env;
//   env.addType(Dec{DataD{{}, mkName("Maybe"), {plainTVReq(mkName("a"))}, std::nullopt, cons, {}}});
//   DatatypeInfo info = reifyDatatype(env, mkName("Maybe"));
//   datatypeType(info);              // AppT (ConT Maybe) (VarT a)
//
// Failures of the reflection context are platform::reflect::QFailure exceptions, which
// platform::reflect::qRecover catches; the two lookup misses raise platform::FatalError.
// Every walk over a type runs on an explicit stack.
#include <Language/Lumo/Vexil/Datatype/TyVarBndr.hpp>
#include <Platform/Core.hpp>
#include <Platform/Data.hpp>
#include <Platform/Generic.hpp>
#include <Platform/Reflect/Quasi.hpp>

#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace language::lumo::vexil::datatype {

using platform::Ordering;
using platform::Unit;
using platform::reflect::Con;
using platform::reflect::Dec;
using platform::reflect::Fixity;
using platform::reflect::FixityDirection;
using platform::reflect::Info;
using platform::reflect::Kind;
using platform::reflect::Name;
using platform::reflect::Pred;
using platform::reflect::Quasi;
using platform::reflect::Specificity;
using platform::reflect::TyVarBndr;
using platform::reflect::Type;

// ---- the description model ----

enum class Unpackedness : std::uint8_t { UnspecifiedUnpackedness, NoUnpack, Unpack };
enum class Strictness : std::uint8_t { UnspecifiedStrictness, Lazy, Strict };

struct FieldStrictness {
  Unpackedness fieldUnpackedness = Unpackedness::UnspecifiedUnpackedness;
  Strictness fieldStrictness = Strictness::UnspecifiedStrictness;
  bool operator==(const FieldStrictness&) const = default;
  auto operator<=>(const FieldStrictness&) const = default;
};

struct NormalConstructor {
  bool operator==(const NormalConstructor&) const = default;
  auto operator<=>(const NormalConstructor&) const = default;
};
struct InfixConstructor {
  bool operator==(const InfixConstructor&) const = default;
  auto operator<=>(const InfixConstructor&) const = default;
};
struct RecordConstructor {
  std::vector<Name> fields;
  bool operator==(const RecordConstructor&) const = default;
  auto operator<=>(const RecordConstructor&) const = default;
};
using ConstructorVariant = std::variant<NormalConstructor, InfixConstructor, RecordConstructor>;

enum class DatatypeVariant : std::uint8_t { Datatype, Newtype, DataInstance, NewtypeInstance, TypeData };

struct ConstructorInfo {
  Name constructorName;
  std::vector<TyVarBndr<Unit>> constructorVars;
  std::vector<Pred> constructorContext;
  std::vector<Type> constructorFields;
  std::vector<FieldStrictness> constructorStrictness;
  ConstructorVariant constructorVariant;
  bool operator==(const ConstructorInfo&) const = default;
};

struct DatatypeInfo {
  std::vector<Pred> datatypeContext;
  Name datatypeName;
  std::vector<TyVarBndr<Unit>> datatypeVars;
  std::vector<Type> datatypeInstTypes;
  DatatypeVariant datatypeVariant = DatatypeVariant::Datatype;
  std::vector<ConstructorInfo> datatypeCons;
  bool operator==(const DatatypeInfo&) const = default;
};

// Order of the small types (constructor position first).
Ordering compare(Unpackedness a, Unpackedness b);
Ordering compare(Strictness a, Strictness b);
Ordering compare(const FieldStrictness& a, const FieldStrictness& b);
Ordering compare(const ConstructorVariant& a, const ConstructorVariant& b);
Ordering compare(DatatypeVariant a, DatatypeVariant b);

// Text forms: showsPrec appends at a precedence; show is precedence 0.
void showsPrec(int d, Unpackedness x, std::string& out);
void showsPrec(int d, Strictness x, std::string& out);
void showsPrec(int d, const FieldStrictness& x, std::string& out);
void showsPrec(int d, const ConstructorVariant& x, std::string& out);
void showsPrec(int d, DatatypeVariant x, std::string& out);
void showsPrec(int d, const ConstructorInfo& x, std::string& out);
void showsPrec(int d, const DatatypeInfo& x, std::string& out);
template <class T>
std::string show(const T& x) {
  std::string s;
  showsPrec(0, x, s);
  return s;
}
template <class T>
std::string showList(const std::vector<T>& xs) {
  std::string s;
  platform::reflect::showList(xs, s);
  return s;
}
// The same text forms are the types' platform::Show instances (below), so lists and optionals
// of them print too, and `std::cout << info` writes the text form.
using platform::operator<<;

// Reading a DatatypeVariant (its platform::Read instance, below): every parse of a prefix of s,
// with the unread rest. Text that is not UTF-8 throws platform::UnicodeException.
std::vector<std::pair<DatatypeVariant, std::string_view>> readsPrecDatatypeVariant(int d, std::string_view s);
std::vector<std::pair<std::vector<DatatypeVariant>, std::string_view>> readListDatatypeVariant(std::string_view s);
std::optional<DatatypeVariant> readMaybeDatatypeVariant(std::string_view s);

// ---- substitution and free variables ----

using Map = std::map<Name, Type>;  // a substitution

Type applySubstitution(const Map& s, const Type& t);
ConstructorInfo applySubstitution(const Map& s, const ConstructorInfo& c);
template <class T>
std::vector<T> applySubstitution(const Map& s, const std::vector<T>& xs) {
  std::vector<T> out;
  out.reserve(xs.size());
  for (const T& x : xs) out.push_back(applySubstitution(s, x));
  return out;
}
std::vector<Name> freeVariables(const Type& t);
std::vector<Name> freeVariables(const std::vector<Type>& ts);
std::vector<Name> freeVariables(const ConstructorInfo& c);
std::vector<Name> freeVariables(const std::vector<ConstructorInfo>& cs);
Map combineSubstitutions(const Map& a, const Map& b);

// ---- freshening, quantification, well-scoped order ----

Type freshenFreeVariables(Quasi& q, const Type& t);
std::vector<TyVarBndr<Unit>> freeVariablesWellScoped(const std::vector<Type>& types);
Type quantifyType(const Type& t);

// ---- unification ----

// Either the pair of types that cannot be made equal, or a substitution.
using UnifyResult = std::variant<std::pair<Type, Type>, Map>;
UnifyResult unify_(const Type& a, const Type& b);  // documented `unify'`
Map unifyTypes(Quasi& q, const std::vector<Type>& types);

// ---- synonyms and infix types ----

Type resolveTypeSynonyms(Quasi& q, const Type& t);
inline Type resolveKindSynonyms(Quasi& q, const Kind& k) { return resolveTypeSynonyms(q, k); }
inline Type resolvePredSynonyms(Quasi& q, const Pred& p) { return resolveTypeSynonyms(q, p); }

Type resolveInfixT(Quasi& q, const Type& t);
std::optional<Fixity> reifyFixityCompat(Quasi& q, const Name& n);
std::string showFixity(const Fixity& f);
std::string showFixityDirection(FixityDirection d);

// ---- predicates and type shapes ----

struct TANormal {
  Type type;
  bool operator==(const TANormal&) const = default;
};
struct TyArg {
  Kind kind;
  bool operator==(const TyArg&) const = default;
};
using TypeArg = std::variant<TANormal, TyArg>;

Pred equalPred(Type x, Type y);
Pred classPred(const Name& cls, const std::vector<Type>& args);
std::optional<std::pair<Type, Type>> asEqualPred(const Pred& p);
std::optional<std::pair<Name, std::vector<Type>>> asClassPred(const Pred& p);
Kind arrowKCompat(Kind x, Kind y);
std::pair<Type, std::vector<TypeArg>> splitTypeApplication(const Type& t);
struct FunctionTypeParts {
  std::vector<TyVarBndr<Specificity>> binders;
  std::vector<Pred> context;
  std::vector<Type> arguments;
  Type result;
};
FunctionTypeParts splitFunctionType(const Type& t);
std::optional<Type> normalTypeArgument(const TypeArg& a);
Type applyTypeArgument(Type t, const TypeArg& a);
template <class Flag>
Type binderAsType(const TyVarBndr<Flag>& b) {
  using namespace platform::reflect;
  return b.isKinded() ? SigT(VarT(b.name), b.kind()) : VarT(b.name);
}

platform::reflect::DataD dataDCompat(std::vector<Pred> context, Name name, std::vector<TyVarBndr<Unit>> binders,
                                     std::vector<Con> cons, const std::vector<Name>& derived);
platform::reflect::NewtypeD newtypeDCompat(std::vector<Pred> context, Name name, std::vector<TyVarBndr<Unit>> binders,
                                           Con con, const std::vector<Name>& derived);
platform::reflect::TySynInstD tySynInstDCompat(const Name& family,
                                               std::optional<std::vector<TyVarBndr<Unit>>> binders,
                                               const std::vector<Type>& args, Type rhs);
std::optional<platform::reflect::PragmaD> pragLineDCompat(std::int64_t line, std::string file);

// ---- normalisers and front ends ----

FieldStrictness bangToFieldStrictness(const platform::reflect::Bang& b);
TyVarBndr<Unit> defaultBinderKind(bool reified, TyVarBndr<Unit> b);
Type defaultTypeKind(bool reified, Type t);

std::vector<ConstructorInfo> normalizeConFor(Quasi& q, bool reified, const Name& typeName,
                                             const std::vector<TyVarBndr<Unit>>& vars,
                                             const std::vector<Type>& instTypes, const Con& con);
// The fourth argument is never read.
std::vector<ConstructorInfo> normalizeCon(Quasi& q, const Name& typeName, const std::vector<TyVarBndr<Unit>>& vars,
                                          const std::vector<Type>& instTypes, Unit unused, const Con& con);

std::vector<TyVarBndr<Unit>> extraKindBinders(Quasi& q, const Kind& k);
DatatypeInfo normalizeDecFor(Quasi& q, bool reified, const Dec& dec);
DatatypeInfo normalizeDec(Quasi& q, const Dec& dec);

DatatypeInfo reifyDatatype(Quasi& q, const Name& n);
ConstructorInfo reifyConstructor(Quasi& q, const Name& n);
ConstructorInfo reifyRecord(Quasi& q, const Name& n);
DatatypeInfo normalizeInfo(Quasi& q, const Info& info);
DatatypeInfo normalizeInfo_(Quasi& q, const std::string& entry, bool reified, const Info& info);  // `normalizeInfo'`
const ConstructorInfo& lookupByConstructorName(const Name& n, const DatatypeInfo& info);
const ConstructorInfo& lookupByRecordName(const Name& n, const DatatypeInfo& info);
Type datatypeType(const DatatypeInfo& info);

}  // namespace language::lumo::vexil::datatype

// Run-time reflection of the description types: constructor names and record field labels,
// each type named "Language.Lumo.Vexil.Datatype.<type>".
#define REIFEX_DATA_INSTANCE(T)                                                         \
  template <>                                                                          \
  struct platform::DataInstance<language::lumo::vexil::datatype::T> {                  \
    static platform::DataType dataTypeOf(const language::lumo::vexil::datatype::T&);   \
    static platform::Constr toConstr(const language::lumo::vexil::datatype::T& x);     \
  };
REIFEX_DATA_INSTANCE(DatatypeInfo)
REIFEX_DATA_INSTANCE(ConstructorInfo)
REIFEX_DATA_INSTANCE(FieldStrictness)
REIFEX_DATA_INSTANCE(Unpackedness)
REIFEX_DATA_INSTANCE(Strictness)
REIFEX_DATA_INSTANCE(ConstructorVariant)
REIFEX_DATA_INSTANCE(DatatypeVariant)
#undef REIFEX_DATA_INSTANCE

// Text forms and reading as platform instances (platform::show, platform::read<DatatypeVariant>).
namespace platform {
template <class T> class ReadPrec;
template <class T> struct ReadInstance;
}  // namespace platform
#define REIFEX_SHOW_INSTANCE(T)                                                                 \
  template <>                                                                                  \
  struct platform::ShowInstance<language::lumo::vexil::datatype::T> {                          \
    static void showsPrec(int d, const language::lumo::vexil::datatype::T& x, std::string& out) { \
      language::lumo::vexil::datatype::showsPrec(d, x, out);                                   \
    }                                                                                          \
  };
REIFEX_SHOW_INSTANCE(DatatypeInfo)
REIFEX_SHOW_INSTANCE(ConstructorInfo)
REIFEX_SHOW_INSTANCE(FieldStrictness)
REIFEX_SHOW_INSTANCE(Unpackedness)
REIFEX_SHOW_INSTANCE(Strictness)
REIFEX_SHOW_INSTANCE(ConstructorVariant)
REIFEX_SHOW_INSTANCE(DatatypeVariant)
#undef REIFEX_SHOW_INSTANCE
template <>
struct platform::ReadInstance<language::lumo::vexil::datatype::DatatypeVariant> {
  static ReadPrec<language::lumo::vexil::datatype::DatatypeVariant> readPrec();
};

// Generic representations: constructors as balanced sums and fields as balanced products, in
// declaration order, record fields named by their selectors.
namespace language::lumo::vexil::datatype::detail {
// The representation of an enumeration whose constructors carry no fields, named in order.
template <class E, class Meta, platform::generic::FixedString... Names>
struct EnumGeneric {
  using Inner = platform::generic::BalancedSum<
      platform::generic::C1<platform::generic::ConMeta<Names>, platform::generic::U1>...>;
  using Rep = platform::generic::D1<Meta, Inner>;
  static Rep from(E e) {
    return platform::generic::withConstructor<Inner>(
        static_cast<std::size_t>(e),
        [](auto index) {
          constexpr std::size_t I = decltype(index)::value;
          return Rep{platform::generic::inject<Inner, I>(platform::generic::ConstructorAt<Inner, I>{})};
        },
        []() -> Rep { throw std::invalid_argument("not a constructor of the enumeration"); });
  }
  static E to(const Rep& r) { return static_cast<E>(platform::generic::constructorIndex(r)); }
};
template <platform::generic::FixedString Name>
using Meta = platform::generic::DataMeta<Name, "Language.Lumo.Vexil.Datatype">;
}  // namespace language::lumo::vexil::datatype::detail

template <>
struct platform::Generic<language::lumo::vexil::datatype::Unpackedness>
    : language::lumo::vexil::datatype::detail::EnumGeneric<language::lumo::vexil::datatype::Unpackedness,
                                                           language::lumo::vexil::datatype::detail::Meta<"Unpackedness">,
                                                           "UnspecifiedUnpackedness", "NoUnpack", "Unpack"> {};
template <>
struct platform::Generic<language::lumo::vexil::datatype::Strictness>
    : language::lumo::vexil::datatype::detail::EnumGeneric<language::lumo::vexil::datatype::Strictness,
                                                           language::lumo::vexil::datatype::detail::Meta<"Strictness">,
                                                           "UnspecifiedStrictness", "Lazy", "Strict"> {};
template <>
struct platform::Generic<language::lumo::vexil::datatype::DatatypeVariant>
    : language::lumo::vexil::datatype::detail::EnumGeneric<
          language::lumo::vexil::datatype::DatatypeVariant, language::lumo::vexil::datatype::detail::Meta<"DatatypeVariant">,
          "Datatype", "Newtype", "DataInstance", "NewtypeInstance", "TypeData"> {};
PLATFORM_GENERIC_RECORD(language::lumo::vexil::datatype::FieldStrictness, "Language.Lumo.Vexil.Datatype", fieldUnpackedness,
                        fieldStrictness)
PLATFORM_GENERIC_PREFIX(language::lumo::vexil::datatype::NormalConstructor, "Language.Lumo.Vexil.Datatype")
PLATFORM_GENERIC_PREFIX(language::lumo::vexil::datatype::InfixConstructor, "Language.Lumo.Vexil.Datatype")
PLATFORM_GENERIC_PREFIX(language::lumo::vexil::datatype::RecordConstructor, "Language.Lumo.Vexil.Datatype", fields)
PLATFORM_GENERIC_VARIANT(language::lumo::vexil::datatype::ConstructorVariant, "Language.Lumo.Vexil.Datatype")
PLATFORM_GENERIC_RECORD(language::lumo::vexil::datatype::ConstructorInfo, "Language.Lumo.Vexil.Datatype", constructorName,
                        constructorVars, constructorContext, constructorFields, constructorStrictness, constructorVariant)
PLATFORM_GENERIC_RECORD(language::lumo::vexil::datatype::DatatypeInfo, "Language.Lumo.Vexil.Datatype", datatypeContext,
                        datatypeName, datatypeVars, datatypeInstTypes, datatypeVariant, datatypeCons)
