/*
 * Builds documents a million nodes long or deep and runs group, unAnnotate, changesUponFlattening
 * and the diagnostic mirror over them inside onSmallStack. A step that recursed once per node
 * would exhaust the stack, so finishing is as much the check as the expected kinds and counts.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Support.hpp"

namespace {
using namespace scrivana::internal;
using D = Doc<>;
constexpr int N = 1000000;

using scrivana_test::onSmallStack;

// Walks the right spine of Cat nodes and counts the leaves of kind k.
std::size_t countSpine(D d, DocKind k) {
  std::size_t n = 0;
  for (;;) {
    // The spine's last node is not a Cat and is itself a leaf: Cat(x, Cat(x, x)) gives two from
    // the first children and one here. A Cat in first position is not entered.
    if (d.kind() != DocKind::Cat) return n + (d.kind() == k);
    D l = d.first();
    if (l.kind() == k) ++n;
    d = d.second();
  }
}

TEST(StackSafety, MillionHardlines) {
  onSmallStack([] {
    std::vector<D> v(N, hardline);
    D d = hcat(v);
    EXPECT_EQ(countSpine(d, DocKind::Line), static_cast<std::size_t>(N));
    D g = group(d);  // NeverFlat: the chain itself
    EXPECT_TRUE(g.sameNode(d));
  });
}

TEST(StackSafety, MillionElementJoins) {
  onSmallStack([] {
    std::vector<D> v;
    v.reserve(N);
    for (int i = 0; i < N; ++i) v.push_back(D::Char(static_cast<char32_t>('a' + i % 26)));
    // Each join is dropped before the next is built.
    {
      D vs = vsep(v);
      EXPECT_EQ(countSpine(vs, DocKind::Char), static_cast<std::size_t>(N));
      // Printing the mirror and removing annotations walk without recursion.
      EXPECT_GT(platform::show(debug::diag(vs)).size(), static_cast<std::size_t>(N));
      EXPECT_EQ(countSpine(unAnnotate(vs), DocKind::Char), static_cast<std::size_t>(N));
    }
    {
      D s = sep(v);
      ASSERT_EQ(s.kind(), DocKind::Union);
      EXPECT_EQ(countSpine(s.second(), DocKind::Char), static_cast<std::size_t>(N));
      // The flattened branch holds N letters and N - 1 separating spaces, all of kind Char.
      EXPECT_EQ(countSpine(s.first(), DocKind::Char), static_cast<std::size_t>(2 * N - 1));  // spaces too
    }
    EXPECT_EQ(list(v).kind(), DocKind::Union);
  });
}

TEST(StackSafety, MillionDeepChains) {
  onSmallStack([] {
    // Nothing reads this chain; building it and releasing it at the end of the lambda is the test.
    D right;
    for (int i = 0; i < N; ++i) right = D::Cat(D::Char('x'), right);
    D left;
    // Here the depth lies in the first child, so looping along second children would not be
    // enough.
    for (int i = 0; i < N; ++i) left = D::Cat(left, D::Char('x'));
    EXPECT_EQ(changesUponFlattening(left).index(), 1u);
    D nested;
    // Nest and Cat alternate, two nodes per round.
    for (int i = 0; i < N; ++i) nested = D::Nest(1, nested + line);
    EXPECT_EQ(group(nested).kind(), DocKind::Union);
    Doc<int> ann = D::Char('x');
    for (int i = 0; i < N; ++i) ann = annotate(i, ann);
    EXPECT_EQ(unAnnotate(ann).kind(), DocKind::Char);
    EXPECT_GT(platform::show(debug::diag(ann)).size(), static_cast<std::size_t>(N));
  });
}

}  // namespace
