#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/Text/Quillset/Doc/Internal/Debug.hpp"
#include "Data/Text/Quillset/Doc/Symbols/Ascii.hpp"
#include "Data/Text/Quillset/Doc/Util.hpp"
#include "Scrivana.hpp"

namespace {
// Users build documents naturally: string literals, operator+, pretty of values.
TEST(PublicModule, NaturalBuilding) {
  using scrivana::Doc;
  Doc<> d = "name:" + scrivana::catSpace(scrivana::pretty(42), scrivana::line) + std::string("end");
  EXPECT_EQ(d.kind(), scrivana::DocKind::Cat);
  Doc<int> a = scrivana::annotate(1, d);
  EXPECT_EQ(a.annotation(), 1);
  namespace qd = data::text::quillset::doc;
  qd::Doc<> same = qd::internal::hsep(std::vector<qd::Doc<>>{"a", "b"});
  EXPECT_EQ(platform::show(qd::internal::debug::diag(same)), "Cat (Char 'a') (Cat (Char ' ') (Char 'b'))");
  EXPECT_TRUE(qd::symbols::ascii::comma.sameNode(scrivana::symbols::ascii::comma));
  EXPECT_EQ(qd::util::words(platform::Text("x y")).length(), 2u);
}
}  // namespace
