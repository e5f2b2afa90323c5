// The description model: order, text forms and the reader of DatatypeVariant.
#include <Language/Lumo/Vexil/Datatype.hpp>
#include <Language/Lumo/Vexil/Datatype/Internal.hpp>

#include <cctype>

namespace language::lumo::vexil::datatype {

namespace internal {
const Name& eqTypeName() {
  static const Name n{"~", "", 0};
  return n;
}
}  // namespace internal

namespace {
template <class T>
Ordering order(const T& a, const T& b) {
  return a < b ? Ordering::LT : (b < a ? Ordering::GT : Ordering::EQ);
}
template <class T>
std::ostream& put(std::ostream& os, const T& x) {
  return os << show(x);
}
}  // namespace

Ordering compare(Unpackedness a, Unpackedness b) { return order(a, b); }
Ordering compare(Strictness a, Strictness b) { return order(a, b); }
Ordering compare(const FieldStrictness& a, const FieldStrictness& b) { return order(a, b); }
Ordering compare(const ConstructorVariant& a, const ConstructorVariant& b) { return order(a, b); }
Ordering compare(DatatypeVariant a, DatatypeVariant b) { return order(a, b); }

void showsPrec(int, Unpackedness x, std::string& out) {
  static const char* const names[] = {"UnspecifiedUnpackedness", "NoUnpack", "Unpack"};
  out += names[static_cast<int>(x)];
}
void showsPrec(int, Strictness x, std::string& out) {
  static const char* const names[] = {"UnspecifiedStrictness", "Lazy", "Strict"};
  out += names[static_cast<int>(x)];
}
void showsPrec(int, DatatypeVariant x, std::string& out) {
  static const char* const names[] = {"Datatype", "Newtype", "DataInstance", "NewtypeInstance", "TypeData"};
  out += names[static_cast<int>(x)];
}
void showsPrec(int d, const FieldStrictness& x, std::string& out) {
  if (d >= 11) out += '(';
  out += "FieldStrictness {fieldUnpackedness = ";
  showsPrec(0, x.fieldUnpackedness, out);
  out += ", fieldStrictness = ";
  showsPrec(0, x.fieldStrictness, out);
  out += '}';
  if (d >= 11) out += ')';
}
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
  for (std::size_t i = 0; i < x.constructorStrictness.size(); ++i) {
    if (i) out += ',';
    showsPrec(0, x.constructorStrictness[i], out);
  }
  out += "], constructorVariant = ";
  showsPrec(0, x.constructorVariant, out);
  out += '}';
  if (d >= 11) out += ')';
}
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
    showsPrec(0, x.datatypeCons[i], out);
  }
  out += "]}";
  if (d >= 11) out += ')';
}
std::ostream& operator<<(std::ostream& os, Unpackedness x) { return put(os, x); }
std::ostream& operator<<(std::ostream& os, Strictness x) { return put(os, x); }
std::ostream& operator<<(std::ostream& os, const FieldStrictness& x) { return put(os, x); }
std::ostream& operator<<(std::ostream& os, const ConstructorVariant& x) { return put(os, x); }
std::ostream& operator<<(std::ostream& os, DatatypeVariant x) { return put(os, x); }
std::ostream& operator<<(std::ostream& os, const ConstructorInfo& x) { return put(os, x); }
std::ostream& operator<<(std::ostream& os, const DatatypeInfo& x) { return put(os, x); }

// ---- reading DatatypeVariant ----
//
// A small lexer over the text: white space, "(", ")", "[", "]", "," and identifiers. Parentheses
// may enclose a value or a list any number of times; every parse is returned (a value reads the
// same way whatever the number of parentheses consumed, so there is at most one per depth of
// closing parentheses).

namespace {
constexpr std::size_t maxNesting = 10000;

std::string_view skipSpace(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return s;
}
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\''; }

// Consumes the punctuation c after white space.
std::optional<std::string_view> punct(std::string_view s, char c) {
  s = skipSpace(s);
  if (s.empty() || s.front() != c) return std::nullopt;
  return s.substr(1);
}

std::optional<std::pair<DatatypeVariant, std::string_view>> bareVariant(std::string_view s) {
  s = skipSpace(s);
  if (s.empty() || !isIdentStart(s.front())) return std::nullopt;
  std::size_t n = 1;
  while (n < s.size() && isIdentChar(s[n])) ++n;
  std::string_view w = s.substr(0, n);
  static const std::pair<std::string_view, DatatypeVariant> table[] = {
      {"Datatype", DatatypeVariant::Datatype},
      {"Newtype", DatatypeVariant::Newtype},
      {"DataInstance", DatatypeVariant::DataInstance},
      {"NewtypeInstance", DatatypeVariant::NewtypeInstance},
      {"TypeData", DatatypeVariant::TypeData}};
  for (const auto& [text, v] : table)
    if (w == text) return std::pair{v, s.substr(n)};
  return std::nullopt;
}

// Every parse of p inside any number of parentheses: open k parentheses, parse, then close
// exactly k.
template <class T, class P>
std::vector<std::pair<T, std::string_view>> inParens(std::string_view s, P&& p) {
  std::vector<std::pair<T, std::string_view>> out;
  std::size_t depth = 0;
  std::string_view cur = s;
  while (true) {
    if (auto r = p(cur)) {
      std::string_view rest = r->second;
      std::size_t k = 0;
      for (; k < depth; ++k) {
        auto c = punct(rest, ')');
        if (!c) break;
        rest = *c;
      }
      if (k == depth) out.emplace_back(std::move(r->first), rest);
    }
    auto o = punct(cur, '(');
    if (!o || ++depth > maxNesting) break;
    cur = *o;
  }
  // Also the parses that close fewer parentheses than opened are not complete values; the
  // parses above close exactly as many as they open. Shallower parses come first.
  return out;
}

std::optional<std::pair<std::vector<DatatypeVariant>, std::string_view>> bareList(std::string_view s) {
  auto o = punct(s, '[');
  if (!o) return std::nullopt;
  std::vector<DatatypeVariant> xs;
  std::string_view cur = *o;
  if (auto c = punct(cur, ']')) return std::pair{xs, *c};
  while (true) {
    auto r = inParens<DatatypeVariant>(cur, bareVariant);
    if (r.empty()) return std::nullopt;
    // Each element takes the parse that consumed all its parentheses (the last one).
    xs.push_back(r.back().first);
    cur = r.back().second;
    if (auto c = punct(cur, ',')) {
      cur = *c;
      continue;
    }
    if (auto c = punct(cur, ']')) return std::pair{std::move(xs), *c};
    return std::nullopt;
  }
}
}  // namespace

std::vector<std::pair<DatatypeVariant, std::string_view>> readsPrecDatatypeVariant(int, std::string_view s) {
  return inParens<DatatypeVariant>(s, bareVariant);
}
std::vector<std::pair<std::vector<DatatypeVariant>, std::string_view>> readListDatatypeVariant(std::string_view s) {
  return inParens<std::vector<DatatypeVariant>>(s, bareList);
}
std::optional<DatatypeVariant> readMaybeDatatypeVariant(std::string_view s) {
  std::optional<DatatypeVariant> found;
  for (auto& [v, rest] : readsPrecDatatypeVariant(0, s)) {
    if (!skipSpace(rest).empty()) continue;
    if (found) return std::nullopt;
    found = v;
  }
  return found;
}

}  // namespace language::lumo::vexil::datatype

// ---- run-time reflection ----

namespace {
namespace dt = language::lumo::vexil::datatype;
using platform::ConstrSpec;
using platform::DataType;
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

#define REIFEX_DATA_DEFINE(T, TYPE, INDEX)                                                   \
  platform::DataType platform::DataInstance<dt::T>::dataTypeOf(const dt::T&) { return TYPE(); } \
  platform::Constr platform::DataInstance<dt::T>::toConstr([[maybe_unused]] const dt::T& x) {   \
    return TYPE().indexConstr(INDEX);                                                         \
  }
REIFEX_DATA_DEFINE(DatatypeInfo, datatypeInfoType, 1)
REIFEX_DATA_DEFINE(ConstructorInfo, constructorInfoType, 1)
REIFEX_DATA_DEFINE(FieldStrictness, fieldStrictnessType, 1)
REIFEX_DATA_DEFINE(Unpackedness, unpackednessType, static_cast<int>(x) + 1)
REIFEX_DATA_DEFINE(Strictness, strictnessType, static_cast<int>(x) + 1)
REIFEX_DATA_DEFINE(ConstructorVariant, constructorVariantType, static_cast<std::int64_t>(x.index()) + 1)
REIFEX_DATA_DEFINE(DatatypeVariant, datatypeVariantType, static_cast<int>(x) + 1)
#undef REIFEX_DATA_DEFINE
