// The proxy quasi-quoters: what each text names, and the syntax of each position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/Proxy/Vexil.hpp"
#include "Platform/Error.hpp"

namespace pv = data::proxy::vexil;
using namespace platform::reflect;

namespace {
Type proxyOf(Type t) { return AppT(ConT(pv::proxy_tc()), std::move(t)); }
Type list(std::vector<Type> xs) {
  Type l = PromotedNilT();
  for (auto it = xs.rbegin(); it != xs.rend(); ++it) l = AppT(AppT(PromotedConsT(), *it), l);
  return l;
}
Type con(const char* s) { return ConT(mkName(s)); }
}  // namespace

TEST(ProxyQuote, WhatTheTextNames) {
  DeclEnv env;
  struct Case {
    const char* text;
    Type named;
  };
  const std::vector<Case> cases = {
      {"Int", con("Int")},
      {"a", VarT(mkName("a"))},
      {"  Int  ", con("Int")},
      {"Maybe Int", con("Maybe")},                 // only the first word
      {"", list({})},
      {",", list({con("")})},                      // one empty piece
      {"A,b", list({con("A"), con("b")})},         // b stays a constructor
      {"A,", con("A")},                            // a trailing comma adds nothing
      {",A", list({con(""), con("A")})},
      {"A,,B", list({con("A"), con(""), con("B")})},
      {"\xc3\x89t\xc3\xa9", con("\xc3\x89t\xc3\xa9")},  // an upper-case letter outside ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pv::pr().quoteType(c.text)(env), proxyOf(c.named));
  }
  EXPECT_EQ(pv::pr1().quoteType("Int")(env), proxyOf(list({con("Int")})));
  EXPECT_EQ(pv::pr1().quoteType(" a")(env), proxyOf(list({VarT(mkName(" a"))})));  // neither split nor trimmed
  EXPECT_EQ(show(pv::pr().quoteType("A,b")(env)),
            "AppT (ConT Data.Proxy.Proxy) (AppT (AppT PromotedConsT (ConT A)) (AppT (AppT PromotedConsT (ConT b)) PromotedNilT))");
}

TEST(ProxyQuote, ExpressionPatternAndFailures) {
  DeclEnv env;
  EXPECT_EQ(pv::proxy_d().base, "Proxy");
  EXPECT_EQ(pv::proxy_tc().module, "Data.Proxy");
  const Exp e = pv::pr().quoteExp("Int")(env);
  EXPECT_EQ(e, (Exp{SigE{std::make_shared<const Exp>(Exp{ConE{pv::proxy_d()}}), proxyOf(con("Int"))}}));
  const Pat p = pv::pr1().quotePat("x")(env);
  EXPECT_EQ(p, (Pat{SigP{std::make_shared<const Pat>(Pat{ConP{pv::proxy_d(), {}, {}}}), proxyOf(list({VarT(mkName("x"))}))}}));
  // A builder runs the type's action once.
  int runs = 0;
  const Q<Type> counted = [&runs](Quasi&) {
    ++runs;
    return con("T");
  };
  (void)pv::buildProxyExp(counted)(env);
  EXPECT_EQ(runs, 1);
  // pr1 of an empty text fails when the quotation runs; no quoter makes declarations.
  const auto empty = pv::pr1().quoteExp("");
  try {
    (void)empty(env);
    FAIL();
  } catch (const platform::FatalError& err) {
    EXPECT_STREQ(err.what(), "Empty string passed to pr1");
  }
  EXPECT_THROW(pv::pr().quoteDec("Int"), platform::FatalError);
  EXPECT_THROW(pv::pr1().quoteDec("Int"), platform::FatalError);
  EXPECT_THROW(pv::pr().quoteType("\xff"), platform::UnicodeException);
  EXPECT_TRUE(env.requests().empty());
}
