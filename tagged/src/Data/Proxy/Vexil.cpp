// The proxy quasi-quoters: splitting the quoted text, naming types, building the syntax.
#include "Data/Proxy/Vexil.hpp"

#include <utility>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Utf8.hpp"

namespace data::proxy::vexil {

using namespace std::string_literals;
using reflect::Type;

const reflect::Name& proxy_d() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const reflect::Name n = reflect::mkNameG_d("base", "Data.Proxy", "Proxy");
  return n;
}
const reflect::Name& proxy_tc() {
  static const reflect::Name n = reflect::mkNameG_tc("base", "Data.Proxy", "Proxy");
  return n;
}

reflect::Q<Type> buildProxyType(reflect::Q<Type> t) {
  // The action is moved into the closure and runs only when the result is given a Quasi; building
  // alone runs nothing.
  return [t = std::move(t)](reflect::Quasi& q) { return reflect::AppT(reflect::ConT(proxy_tc()), t(q)); };
}
reflect::Q<reflect::Exp> buildProxyExp(reflect::Q<Type> t) {
  return [ty = buildProxyType(std::move(t))](reflect::Quasi& q) {
    return reflect::Exp{reflect::SigE{std::make_shared<const reflect::Exp>(reflect::Exp{reflect::ConE{proxy_d()}}), ty(q)}};
  };
}
reflect::Q<reflect::Pat> buildProxyPat(reflect::Q<Type> t) {
  return [ty = buildProxyType(std::move(t))](reflect::Quasi& q) {
    return reflect::Pat{reflect::SigP{std::make_shared<const reflect::Pat>(reflect::Pat{reflect::ConP{proxy_d(), {}, {}}}), ty(q)}};
  };
}

namespace detail {
namespace {
char32_t firstChar(const std::string& s) {
  std::size_t pos = 0;
  return platform::decodeUtf8At(s, pos);
}
// A type constructor for a name that begins with an upper-case letter, else a type variable.
Type named(const std::string& s) {
  // Decodes the first character, so callers pass a non-empty name: prType tests its piece and
  // pr1Type its whole text beforehand.
  return platform::isUpper(firstChar(s)) ? reflect::ConT(reflect::mkName(s)) : reflect::VarT(reflect::mkName(s));
}
}  // namespace

// Empty pieces before a comma are kept, only an empty remainder is dropped: "a,,b" gives "a", "",
// "b"; "a," gives "a"; "" gives no pieces.
std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    pieces.push_back(text.substr(start, comma - start));
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

std::string firstWord(const std::string& piece) {
  std::size_t pos = 0, begin = 0;
  while (pos < piece.size()) {
    std::size_t next = pos;
    // The decoder advances next, not pos, so pos still stands at the start of the character that
    // ends the loop.
    if (!platform::isSpace(platform::decodeUtf8At(piece, next))) break;
    pos = next;
  }
  begin = pos;
  while (pos < piece.size()) {
    std::size_t next = pos;
    if (platform::isSpace(platform::decodeUtf8At(piece, next))) break;
    pos = next;
  }
  return piece.substr(begin, pos - begin);
}

// Validation comes first because firstWord and named decode the text. Empty text has no pieces and
// yields the bare promoted nil, while "Int," has one piece and yields plain Int, not a list.
Type prType(const std::string& text) {
  platform::validateUtf8(text);
  std::vector<std::string> pieces = splitCommas(text);
  for (std::string& p : pieces) p = firstWord(p);
  if (pieces.size() == 1 && !pieces[0].empty()) return named(pieces[0]);
  // The promoted list, built from the right; every piece a type constructor.
  Type list = reflect::PromotedNilT();
  // The index is tested before it is decremented, so the unsigned count stops after element 0. For
  // "a, B", B is consed onto nil first, then a onto that.
  for (std::size_t i = pieces.size(); i-- > 0;)
    list = reflect::AppT(reflect::AppT(reflect::PromotedConsT(), reflect::ConT(reflect::mkName(pieces[i]))), std::move(list));
  return list;
}

Type pr1Type(const std::string& text) {
  if (text.empty()) platform::fatal("Empty string passed to pr1");
  platform::validateUtf8(text);
  return reflect::AppT(reflect::AppT(reflect::PromotedConsT(), named(text)), reflect::PromotedNilT());
}
}  // namespace detail

namespace {
[[noreturn]] reflect::Q<std::vector<reflect::Dec>> noDeclarations(const std::string&) { platform::fatal("undefined"); }

// The builders return different types, so mk must accept each of them; every closure keeps its own
// copy of mk.
template <class MkProxy>
reflect::QuasiQuoter quoter(MkProxy mk) {
  return reflect::QuasiQuoter{
      [mk](const std::string& s) { return mk(buildProxyExp, s); },
      [mk](const std::string& s) { return mk(buildProxyPat, s); },
      [mk](const std::string& s) { return mk(buildProxyType, s); },
      noDeclarations,
  };
}
}  // namespace

const reflect::QuasiQuoter& pr() {
  // A generic lambda, since the template mkProxyPr cannot itself be passed as a value. It parses
  // the text as soon as the quoter is called, so invalid UTF-8 fails there; pr1 parses only when
  // the action runs.
  static const reflect::QuasiQuoter q = quoter([](auto build, const std::string& s) { return mkProxyPr(build, s); });
  return q;
}
const reflect::QuasiQuoter& pr1() {
  static const reflect::QuasiQuoter q = quoter([](auto build, const std::string& s) { return mkProxyPr1(build, s); });
  return q;
}

}  // namespace data::proxy::vexil
