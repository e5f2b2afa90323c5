/*
 * Builds names, types and substitutions from C strings, and turns a thrown failure into text a
 * test can compare. Strings become names through mkName; types are then composed bottom up, with
 * var and con as leaves, app joining them and arrow being app over ArrowT. No helper keeps state,
 * so calls may come in any order.
 */
#pragma once
// Shorthands for building reflection syntax in tests.
#include <Language/Lumo/Vexil/Datatype.hpp>
#include <Platform/Error.hpp>

#include <functional>

namespace reifex_test {
using namespace language::lumo::vexil::datatype;
using platform::reflect::AppT;
using platform::reflect::ArrowT;
using platform::reflect::ConT;
using platform::reflect::ForallT;
using platform::reflect::KindedTV;
using platform::reflect::mkName;
using platform::reflect::PlainTV;
using platform::reflect::SigT;
using platform::reflect::StarT;
using platform::reflect::VarT;

inline Name nm(const char* s) { return mkName(s); }
inline Type var(const char* s) { return VarT(mkName(s)); }
inline Type con(const char* s) { return ConT(mkName(s)); }
inline Type app(Type f, Type x) { return AppT(std::move(f), std::move(x)); }
// Application nests to the left: app(f, x, y) is (f x) y.
inline Type app(Type f, Type x, Type y) { return AppT(AppT(std::move(f), std::move(x)), std::move(y)); }
inline Type arrow(Type a, Type b) { return app(ArrowT(), std::move(a), std::move(b)); }
inline Map subst(std::initializer_list<std::pair<const char*, Type>> xs) {
  Map m;
  // A repeated key keeps its last type: a to Int, then a to Bool, leaves Bool.
  for (auto& [k, v] : xs) m.insert_or_assign(mkName(k), v);
  return m;
}
inline std::vector<Name> names(std::initializer_list<const char*> xs) {
  std::vector<Name> v;
  for (auto x : xs) v.push_back(mkName(x));
  return v;
}
// The failure text of f: a context failure as it stands, a fatal error prefixed "fatal: ".
inline std::string failure(const std::function<void()>& f) {
  // Exceptions of other types pass through to the caller.
  try {
    f();
  } catch (const platform::reflect::QFailure& e) {
    return e.what();
  } catch (const platform::FatalError& e) {
    return std::string("fatal: ") + e.what();
  }
  return "(no failure)";
}
}  // namespace reifex_test
