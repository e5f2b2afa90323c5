/*
 * Exercises the library as a user would, through its public headers and names. The user-defined
 * instances are written against the public trait name and must be found even when nested in each
 * other and in a vector. A second namespace, `data::text::quillset::doc`, must work alongside and
 * share nodes with the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/Text/Quillset/Doc/Internal/Debug.hpp"
#include "Data/Text/Quillset/Doc/Symbols/Ascii.hpp"
#include "Data/Text/Quillset/Doc/Util.hpp"
#include "Scrivana.hpp"

namespace {
struct Point {
  int x, y;
};
template <class T>
struct Boxed {
  T value;
};
}  // namespace

// A user's instances, through the public name of the trait (an explicit and a partial
// specialisation).
template <>
struct scrivana::PrettyInstance<Point> {
  static scrivana::Doc<> pretty(const Point& p) { return scrivana::tupled({scrivana::pretty(p.x), scrivana::pretty(p.y)}); }
};
// Covers each `Boxed<T>` at once; the inner `pretty` call picks the instance of `T`.
template <class T>
struct scrivana::PrettyInstance<Boxed<T>> {
  static scrivana::Doc<> pretty(const Boxed<T>& b) { return scrivana::symbols::ascii::brackets(scrivana::pretty(b.value)); }
};

namespace {
TEST(PublicModule, InstancesThroughThePublicName) {
  static_assert(scrivana::Pretty<Point> && scrivana::Pretty<Boxed<Point>>);
  // The outer brackets come from the vector, the inner ones from `Boxed`, and the parentheses from
  // `Point`.
  EXPECT_EQ(platform::show(scrivana::pretty(std::vector<Boxed<Point>>{{{1, 2}}})), "[[(1, 2)]]");
}

// Users build documents naturally: string literals, operator+, pretty of values.
TEST(PublicModule, NaturalBuilding) {
  using scrivana::Doc;
  Doc<> d = "name:" + scrivana::catSpace(scrivana::pretty(42), scrivana::line) + std::string("end");
  EXPECT_EQ(d.kind(), scrivana::DocKind::Cat);
  // Annotating an unannotated document changes its type from `Doc<>` to `Doc<int>`.
  Doc<int> a = scrivana::annotate(1, d);
  EXPECT_EQ(a.annotation(), 1);
  namespace qd = data::text::quillset::doc;
  qd::Doc<> same = qd::internal::hsep(std::vector<qd::Doc<>>{"a", "b"});
  EXPECT_EQ(platform::show(qd::internal::debug::diag(same)), "Cat (Char 'a') (Cat (Char ' ') (Char 'b'))");
  EXPECT_TRUE(qd::symbols::ascii::comma.sameNode(scrivana::symbols::ascii::comma));
  EXPECT_EQ(qd::util::words(platform::Text("x y")).length(), 2u);
}
}  // namespace
