// The description model: order, text forms and the reader of DatatypeVariant.
#include <Language/Lumo/Vexil/Datatype.hpp>
#include <Language/Lumo/Vexil/Datatype/Internal.hpp>

#include <Platform/Read.hpp>

namespace language::lumo::vexil::datatype {

namespace internal {
// Built on the first call and kept for the life of the program, so callers may hold the reference.
const Name& eqTypeName() {
  static const Name n{"~", "", 0};
  return n;
}
}  // namespace internal

namespace {
// Indexed by the enumerator's value, for writing as well as reading. The order must match
// DatatypeVariant, or the text would name another constructor.
const char* const variantNames[] = {"Datatype", "Newtype", "DataInstance", "NewtypeInstance", "TypeData"};

// Needs only operator<, so it serves enumerations, structs with a defaulted order and std::variant
// alike. Lazy against Strict compares 1 with 2 and gives LT.
template <class T>
Ordering order(const T& a, const T& b) {
  return a < b ? Ordering::LT : (b < a ? Ordering::GT : Ordering::EQ);
}
}  // namespace

Ordering compare(Unpackedness a, Unpackedness b) { return order(a, b); }
Ordering compare(Strictness a, Strictness b) { return order(a, b); }
// fieldUnpackedness decides first and fieldStrictness only breaks ties: {NoUnpack, Strict} comes
// before {Unpack, Lazy}.
Ordering compare(const FieldStrictness& a, const FieldStrictness& b) { return order(a, b); }
// A std::variant compares by alternative first, so a RecordConstructor follows the other two
// whatever its fields. Two of them compare by their field names, lexicographically.
Ordering compare(const ConstructorVariant& a, const ConstructorVariant& b) { return order(a, b); }
Ordering compare(DatatypeVariant a, DatatypeVariant b) { return order(a, b); }

// The precedence is ignored because a bare constructor name needs no parentheses in any position.
// The table follows the enumerator order.
void showsPrec(int, Unpackedness x, std::string& out) {
  static const char* const names[] = {"UnspecifiedUnpackedness", "NoUnpack", "Unpack"};
  out += names[static_cast<int>(x)];
}
void showsPrec(int, Strictness x, std::string& out) {
  static const char* const names[] = {"UnspecifiedStrictness", "Lazy", "Strict"};
  out += names[static_cast<int>(x)];
}
void showsPrec(int, DatatypeVariant x, std::string& out) { out += variantNames[static_cast<int>(x)]; }
// Precedence 11 is that of a constructor's argument, where the whole record goes in parentheses.
// Its fields are shown at 0, since the braces and commas already delimit them.
void showsPrec(int d, const FieldStrictness& x, std::string& out) {
  if (d >= 11) out += '(';
  out += "FieldStrictness {fieldUnpackedness = ";
  showsPrec(0, x.fieldUnpackedness, out);
  out += ", fieldStrictness = ";
  showsPrec(0, x.fieldStrictness, out);
  out += '}';
  if (d >= 11) out += ')';
}
// Only RecordConstructor carries an argument, so it alone can need parentheses. At d = 11 it
// prints as (RecordConstructor [...]), while NormalConstructor stays bare.
void showsPrec(int d, const ConstructorVariant& x, std::string& out) {
  if (std::holds_alternative<NormalConstructor>(x)) {
    out += "NormalConstructor";
  } else if (std::holds_alternative<InfixConstructor>(x)) {
    out += "InfixConstructor";
  } else {
    if (d >= 11) out += '(';
    out += "RecordConstructor ";
    platform::reflect::showList(std::get<RecordConstructor>(x).fields, out);
    if (d >= 11) out += ')';
  }
}
void showsPrec(int d, const ConstructorInfo& x, std::string& out) {
  using platform::reflect::showList;
  if (d >= 11) out += '(';
  out += "ConstructorInfo {constructorName = ";
  platform::reflect::showsPrec(0, x.constructorName, out);
  out += ", constructorVars = ";
  showList(x.constructorVars, out);
  out += ", constructorContext = ";
  showList(x.constructorContext, out);
  out += ", constructorFields = ";
  showList(x.constructorFields, out);
  out += ", constructorStrictness = [";
  // The comma goes before every element but the first and has no space after it; an empty vector
  // leaves "[]".
  for (std::size_t i = 0; i < x.constructorStrictness.size(); ++i) {
    if (i) out += ',';
    showsPrec(0, x.constructorStrictness[i], out);
  }
  out += "], constructorVariant = ";
  showsPrec(0, x.constructorVariant, out);
  out += '}';
  if (d >= 11) out += ')';
}
// The labels follow the member order of the struct and the label list in datatypeInfoType; a new
// member has to be added in all three.
void showsPrec(int d, const DatatypeInfo& x, std::string& out) {
  using platform::reflect::showList;
  if (d >= 11) out += '(';
  out += "DatatypeInfo {datatypeContext = ";
  showList(x.datatypeContext, out);
  out += ", datatypeName = ";
  platform::reflect::showsPrec(0, x.datatypeName, out);
  out += ", datatypeVars = ";
  showList(x.datatypeVars, out);
  out += ", datatypeInstTypes = ";
  showList(x.datatypeInstTypes, out);
  out += ", datatypeVariant = ";
  showsPrec(0, x.datatypeVariant, out);
  out += ", datatypeCons = [";
  for (std::size_t i = 0; i < x.datatypeCons.size(); ++i) {
    if (i) out += ',';
    // Precedence 0 keeps each constructor's record free of parentheses inside the brackets.
    showsPrec(0, x.datatypeCons[i], out);
  }
  out += "]}";
  if (d >= 11) out += ')';
}
// ---- reading DatatypeVariant ----
//
// Through the platform's reader: white space, any number of enclosing parentheses, then one
// identifier that is exactly a constructor's name; lists in brackets. Nesting deeper than the
// reader's limit is no parse.

std::vector<std::pair<DatatypeVariant, std::string_view>> readsPrecDatatypeVariant(int d, std::string_view s) {
  // The rests are views and own no text, so the characters behind s must outlive the result.
  return platform::readsPrec<DatatypeVariant>(d, s);
}
std::vector<std::pair<std::vector<DatatypeVariant>, std::string_view>> readListDatatypeVariant(std::string_view s) {
  return platform::readPrecToS(platform::readListPrec<DatatypeVariant>(), 0, s);
}
std::optional<DatatypeVariant> readMaybeDatatypeVariant(std::string_view s) {
  return platform::readMaybe<DatatypeVariant>(s);
}

}  // namespace language::lumo::vexil::datatype

// Builds one alternative for each constructor, pairing name k with enumerator k: for k = 3, the
// identifier NewtypeInstance yields DatatypeVariant::NewtypeInstance. The loop bound must equal
// the length of variantNames, so a new enumerator needs a change to both.
platform::ReadPrec<language::lumo::vexil::datatype::DatatypeVariant>
platform::ReadInstance<language::lumo::vexil::datatype::DatatypeVariant>::readPrec() {
  using language::lumo::vexil::datatype::DatatypeVariant;
  std::vector<ReadPrec<DatatypeVariant>> alts;
  for (int k = 0; k < 5; ++k)
    alts.push_back(expectIdent(language::lumo::vexil::datatype::variantNames[k]).then(ReadPrec<DatatypeVariant>::pure(static_cast<DatatypeVariant>(k))));
  return parens(choice(std::move(alts)));
}

// ---- run-time reflection ----

namespace {
namespace dt = language::lumo::vexil::datatype;
using platform::ConstrSpec;
using platform::DataType;
// A function-local static is built on first use, so code that runs during static initialisation in
// another source can already call this. The other descriptions below work the same way.
const DataType& datatypeInfoType() {
  static const DataType t = DataType::algebraic(
      "Language.Lumo.Vexil.Datatype.DatatypeInfo",
      {ConstrSpec{"DatatypeInfo", {"datatypeContext", "datatypeName", "datatypeVars", "datatypeInstTypes",
                                   "datatypeVariant", "datatypeCons"}}});
  return t;
}
const DataType& constructorInfoType() {
  static const DataType t = DataType::algebraic(
      "Language.Lumo.Vexil.Datatype.ConstructorInfo",
      {ConstrSpec{"ConstructorInfo", {"constructorName", "constructorVars", "constructorContext", "constructorFields",
                                      "constructorStrictness", "constructorVariant"}}});
  return t;
}
const DataType& fieldStrictnessType() {
  static const DataType t = DataType::algebraic("Language.Lumo.Vexil.Datatype.FieldStrictness",
                                                {ConstrSpec{"FieldStrictness", {"fieldUnpackedness", "fieldStrictness"}}});
  return t;
}
// The constructors must stand in enumerator order, because toConstr finds them by the enumerator's
// value plus one.
const DataType& unpackednessType() {
  static const DataType t = DataType::algebraic(
      "Language.Lumo.Vexil.Datatype.Unpackedness",
      {ConstrSpec{"UnspecifiedUnpackedness"}, ConstrSpec{"NoUnpack"}, ConstrSpec{"Unpack"}});
  return t;
}
const DataType& strictnessType() {
  static const DataType t = DataType::algebraic(
      "Language.Lumo.Vexil.Datatype.Strictness",
      {ConstrSpec{"UnspecifiedStrictness"}, ConstrSpec{"Lazy"}, ConstrSpec{"Strict"}});
  return t;
}
// The order is that of the alternatives in the std::variant. RecordConstructor lists no field
// label, in line with its text form, which gives the names as a positional argument.
const DataType& constructorVariantType() {
  static const DataType t = DataType::algebraic(
      "Language.Lumo.Vexil.Datatype.ConstructorVariant",
      {ConstrSpec{"NormalConstructor"}, ConstrSpec{"InfixConstructor"}, ConstrSpec{"RecordConstructor"}});
  return t;
}
const DataType& datatypeVariantType() {
  static const DataType t = DataType::algebraic(
      "Language.Lumo.Vexil.Datatype.DatatypeVariant",
      {ConstrSpec{"Datatype"}, ConstrSpec{"Newtype"}, ConstrSpec{"DataInstance"}, ConstrSpec{"NewtypeInstance"},
       ConstrSpec{"TypeData"}});
  return t;
}
}  // namespace

// Defines both members of one type's DataInstance. INDEX is the constructor's position counted
// from 1 and may use the parameter x; types with a single constructor pass a literal 1 and leave x
// unread, hence maybe_unused.
#define REIFEX_DATA_DEFINE(T, TYPE, INDEX)                                                   \
  platform::DataType platform::DataInstance<dt::T>::dataTypeOf(const dt::T&) { return TYPE(); } \
  platform::Constr platform::DataInstance<dt::T>::toConstr([[maybe_unused]] const dt::T& x) {   \
    return TYPE().indexConstr(INDEX);                                                         \
  }
// The enumerations and the variant count from 0, so one is added: Strict has value 2 and selects
// the third constructor, and an InfixConstructor has index 1 and selects the second.
REIFEX_DATA_DEFINE(DatatypeInfo, datatypeInfoType, 1)
REIFEX_DATA_DEFINE(ConstructorInfo, constructorInfoType, 1)
REIFEX_DATA_DEFINE(FieldStrictness, fieldStrictnessType, 1)
REIFEX_DATA_DEFINE(Unpackedness, unpackednessType, static_cast<int>(x) + 1)
REIFEX_DATA_DEFINE(Strictness, strictnessType, static_cast<int>(x) + 1)
REIFEX_DATA_DEFINE(ConstructorVariant, constructorVariantType, static_cast<std::int64_t>(x.index()) + 1)
REIFEX_DATA_DEFINE(DatatypeVariant, datatypeVariantType, static_cast<int>(x) + 1)
#undef REIFEX_DATA_DEFINE
