/*
 * Supplies the parts of generic show and read that need no templates: how names are spelled, how
 * unboxed values are marked, and the parsers for names and separators. The printers append to the
 * caller's string, while the parser functions return a ReadPrec for the templates to combine. Both
 * sides use the same tests on a name, a leading ':' for constructors and isSymVar for fields, so a
 * change to one side needs the same change on the other for text to read back.
 */
#include "Data/Functor/Classes/Generic/Internal.hpp"

#include "Platform/Error.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Show.hpp"

namespace data::functor::classes::generic::internal {

// Only the first character decides, and an empty name gives false. An ASCII character is looked up
// in the fixed list, which lacks ':'; any other is decoded as UTF-8 and tested as a Unicode
// symbol.
bool isSymVar(std::string_view name) {
  if (name.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(name.front());
  if (c < 0x80) return std::string_view("!#$%&*+./<=>?@\\^|~-").find(static_cast<char>(c)) != std::string_view::npos;
  std::size_t pos = 0;
  return platform::isSymbol(platform::detail::decodeUtf8Checked(name, pos));
}

namespace {
void mark(Options o, const char* m, std::string& out) {
  if (o.tarn8ShowBehavior) out.append(m);
}
// A marked value prints at precedence 0 whatever surrounds it; d counts only when marks are off.
int markedPrec(Options o, int d) { return o.tarn8ShowBehavior ? 0 : d; }
}  // namespace

void uIntShowsPrec(Options o, int d, const g::UInt& x, std::string& out) {
  platform::showsPrec(markedPrec(o, d), x.uval, out);
  mark(o, "#", out);
}
// The precedence is unused, since an unsigned number has no sign that could need parentheses.
void uWordShowsPrec(Options o, int, const g::UWord& x, std::string& out) {
  out.append(std::to_string(x.uval));
  mark(o, "##", out);
}
void uFloatShowsPrec(Options o, int d, const g::UFloat& x, std::string& out) {
  platform::showsPrec(markedPrec(o, d), x.uval, out);
  mark(o, "#", out);
}
void uDoubleShowsPrec(Options o, int d, const g::UDouble& x, std::string& out) {
  platform::showsPrec(markedPrec(o, d), x.uval, out);
  mark(o, "##", out);
}
void uCharShowsPrec(Options o, int, const g::UChar& x, std::string& out) {
  platform::showCharLiteral(x.uval, out);
  mark(o, "#", out);
}

void v1ShowsPrec(int, const g::V1&, std::string&) {
  platform::fatal("liftshim/generics/Data/Functor/Classes/Generic/Internal.cpp: Non-exhaustive patterns in v1ShowsPrec");
}

namespace detail {

// An operator name stands in parentheses before its fields: ":+:" becomes "(:+:)", while "Node"
// stays as it is.
void showsConName(std::string_view name, std::string& out) {
  const bool op = !name.empty() && name.front() == ':';
  if (op) out.push_back('(');
  out.append(name);
  if (op) out.push_back(')');
}
void showsSelector(std::string_view name, std::string& out) {
  const bool op = isSymVar(name);
  if (op) out.push_back('(');
  out.append(name);
  if (op) out.push_back(')');
}
// Between operands the rule is reversed: ":+:" stays bare and "Plus" becomes "`Plus`".
void showsInfixOperator(std::string_view name, std::string& out) {
  if (!name.empty() && name.front() == ':') {
    out.append(name);
  } else {
    out.push_back('`');
    out.append(name);
    out.push_back('`');
  }
}

ReadPrec<platform::Unit> nameP(std::string_view name) {
  // The mark is a lexeme of its own, so "Foo#" is read as Foo followed by "#".
  if (!name.empty() && name.back() == '#')
    return platform::expectIdent(std::string(name.substr(0, name.size() - 1))).then(platform::expectSymbol("#"));
  return platform::expectIdent(std::string(name));
}
namespace {
ReadPrec<platform::Unit> operatorInParens(std::string_view name) {
  return platform::expectPunc("(").then(platform::expectSymbol(std::string(name))).then(platform::expectPunc(")"));
}
}  // namespace
ReadPrec<platform::Unit> conNameP(std::string_view name) {
  if (!name.empty() && name.front() == ':') return operatorInParens(name);
  return nameP(name);
}
ReadPrec<platform::Unit> selectorP(std::string_view name) {
  if (isSymVar(name)) return operatorInParens(name);
  return nameP(name);
}
ReadPrec<platform::Unit> separatorP(ConType t) {
  switch (t.kind) {
    case ConType::Kind::Rec:
    case ConType::Kind::Tup:
      return platform::expectPunc(",");
    case ConType::Kind::Pref:
      // Prefix fields simply follow one another, so this succeeds without consuming a lexeme.
      return ReadPrec<platform::Unit>::pure(platform::Unit{});
    case ConType::Kind::Inf:
      // Infix leaves the switch because its separator depends on the constructor's name, not on
      // the kind alone.
      break;
  }
  if (!t.name.empty() && t.name.front() == ':') return platform::expectSymbol(std::string(t.name));
  return platform::expectPunc("`").then(nameP(t.name)).then(platform::expectPunc("`"));
}

}  // namespace detail
}  // namespace data::functor::classes::generic::internal
