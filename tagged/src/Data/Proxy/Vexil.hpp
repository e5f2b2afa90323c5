#pragma once
// Data.Proxy.Vexil: two quasi-quoters of the reflection context that expand a short text into
// a proxy for the type it names: in expression position the proxy value with a type
// signature, in pattern position the proxy pattern with the signature, in type position the
// proxy type. `pr` takes one name, or a comma-separated list of names (a promoted type-level
// list); `pr1` makes a one-element promoted list of one name. Nothing here runs in the program
// the quotations generate.
//
//   using namespace platform::reflect;
//   DeclEnv env;
//   Type t = data::proxy::vexil::pr().quoteType("Int")(env);   // AppT (ConT Data.Proxy.Proxy) (ConT Int)
//   Exp e = data::proxy::vexil::pr().quoteExp("a, B")(env);    // Proxy :: Proxy '[a, B]
#include <string>

#include "Platform/Reflect/Quote.hpp"
#include "Platform/Reflect/Syntax.hpp"

namespace data::proxy::vexil {

namespace reflect = platform::reflect;

// The standard library's proxy: its data constructor and its type constructor.
const reflect::Name& proxy_d();
const reflect::Name& proxy_tc();

// The builders: from an action yielding a type T to an action yielding the type Proxy T, the
// expression Proxy :: Proxy T, or the pattern (Proxy :: Proxy T). Each runs T's action once.
reflect::Q<reflect::Type> buildProxyType(reflect::Q<reflect::Type> t);
reflect::Q<reflect::Exp> buildProxyExp(reflect::Q<reflect::Type> t);
reflect::Q<reflect::Pat> buildProxyPat(reflect::Q<reflect::Type> t);

// The type a quoted text names, handed to a builder. pr's: one name (a type constructor when
// it begins with an upper-case letter, else a type variable), or the promoted list of the
// comma-separated names (each a type constructor). pr1's: the one-element promoted list of the
// whole text; an empty text fails (FatalError "Empty string passed to pr1") when the action runs.
template <class Builder>
auto mkProxyPr(Builder&& builder, const std::string& text);
template <class Builder>
auto mkProxyPr1(Builder&& builder, const std::string& text);

// The quasi-quoters. Their declaration field fails when used (FatalError "undefined").
const reflect::QuasiQuoter& pr();
const reflect::QuasiQuoter& pr1();

namespace detail {
// pr's steps: the text cut at every comma (a remainder after the last comma counts only when
// it is not empty), then each piece's first word.
std::vector<std::string> splitCommas(const std::string& text);
std::string firstWord(const std::string& piece);
reflect::Type prType(const std::string& text);
reflect::Type pr1Type(const std::string& text);
}  // namespace detail

template <class Builder>
auto mkProxyPr(Builder&& builder, const std::string& text) {
  return builder(reflect::Q<reflect::Type>([t = detail::prType(text)](reflect::Quasi&) { return t; }));
}
template <class Builder>
auto mkProxyPr1(Builder&& builder, const std::string& text) {
  return builder(reflect::Q<reflect::Type>([text](reflect::Quasi&) { return detail::pr1Type(text); }));
}

}  // namespace data::proxy::vexil
