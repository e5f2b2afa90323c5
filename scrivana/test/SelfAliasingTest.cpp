// A compound operator whose right side is the document it changes (d += d) gives the same
// result under every compiler: the right side is read before the left one is given up.
#include <gtest/gtest.h>

#include <string>

#include "Scrivana/Internal.hpp"
#include "Scrivana/Render/String.hpp"

namespace {
using namespace scrivana::internal;
using D = Doc<>;

template <class A>
std::string rendered(const Doc<A>& d) {
  return scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, unAnnotate(d)));
}

TEST(SelfAliasing, AppendingADocumentToItself) {
  struct Case {
    const char* name;
    D start;
    int appends;
    const char* want;
  } cases[] = {
      {"text", D("ab"), 1, "abab"},
      {"text twice", D("ab"), 2, "abababab"},
      {"char", D::Char('x'), 1, "xx"},
      {"empty", D(), 1, ""},
      {"concatenation", D("a") + D::Char('b'), 1, "abab"},
      {"nested break", nest(2, D("a") + hardline + D("b")), 1, "a\n  ba\n  b"},
  };
  for (const Case& c : cases) {
    D d = c.start;
    for (int k = 0; k < c.appends; ++k) d += d;
    EXPECT_EQ(rendered(d), c.want) << c.name;
    if (c.appends == 1 && d.kind() == DocKind::Cat) {
      EXPECT_TRUE(d.first().sameNode(c.start)) << c.name;
      EXPECT_TRUE(d.second().sameNode(c.start)) << c.name;
    }
  }
}

TEST(SelfAliasing, AppendingAnAnnotatedDocumentToItself) {
  Doc<int> d = annotate(1, D("ab"));
  d += d;
  EXPECT_EQ(rendered(d), "abab");
  ASSERT_EQ(d.kind(), DocKind::Cat);
  EXPECT_EQ(d.second().annotation(), 1);
}
}  // namespace
