#pragma once
// Quotations of the reflection context: the expression and pattern syntax that generated code
// is built from, the names of the standard library that generated code refers to without an
// import, and the quasi-quoter record whose four fields turn a quoted text into syntax.
//
// An action of the context yielding an R is a `Q<R>`: a function from the context (`Quasi&`)
// to R, run where the quotation is expanded.
//
//   using namespace platform::reflect;
//   Exp e{SigE{std::make_shared<const Exp>(Exp{ConE{mkNameG_d("base", "Data.Proxy", "Proxy")}}), ConT(mkName("Int"))}};
#include <Platform/Reflect/Quasi.hpp>
#include <Platform/Reflect/Syntax.hpp>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Functional.hpp"

namespace platform::reflect {

template <class R>
using Q = std::function<R(Quasi&)>;

// Expressions: a constructor, and an expression with a type signature.
struct Exp;
struct ConE {
  Name name;
  bool operator==(const ConE&) const = default;
};
struct SigE {
  std::shared_ptr<const Exp> exp;
  Type type;
  bool operator==(const SigE& o) const;
};
struct Exp {
  std::variant<ConE, SigE> value;
  bool operator==(const Exp&) const = default;
};
inline bool SigE::operator==(const SigE& o) const { return *exp == *o.exp && type == o.type; }

// Patterns: a constructor with its visible type arguments and sub-patterns, and a pattern with
// a type signature.
struct Pat;
struct ConP {
  Name name;
  std::vector<Type> typeArgs;
  std::vector<Pat> pats;
  bool operator==(const ConP&) const;
};
struct SigP {
  std::shared_ptr<const Pat> pat;
  Type type;
  bool operator==(const SigP& o) const;
};
struct Pat {
  std::variant<ConP, SigP> value;
  bool operator==(const Pat&) const = default;
};
inline bool ConP::operator==(const ConP& o) const { return name == o.name && typeArgs == o.typeArgs && pats == o.pats; }
inline bool SigP::operator==(const SigP& o) const { return *pat == *o.pat && type == o.type; }

// Global names of a package's module: a data constructor or a type constructor. The model's
// names carry the module; the package and the namespace are where the name is used.
Name mkNameG_d(const std::string& package, const std::string& module, const std::string& occurrence);
Name mkNameG_tc(const std::string& package, const std::string& module, const std::string& occurrence);

// A quasi-quoter: from the quoted text to an action yielding an expression, a pattern, a type
// or declarations.
struct QuasiQuoter {
  std::function<Q<Exp>(const std::string&)> quoteExp;
  std::function<Q<Pat>(const std::string&)> quotePat;
  std::function<Q<Type>(const std::string&)> quoteType;
  std::function<Q<std::vector<Dec>>(const std::string&)> quoteDec;
};

}  // namespace platform::reflect
