// Rose trees (strict and lazy), functor products and compositions, the crosswalks over them,
// and the text form of Zippy.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Data/Crosswalk.hpp"
#include "Data/Zip.hpp"
#include "Data/Zipmesh.hpp"
#include "Data/Zipmesh/Indexed.hpp"
#include "Values.hpp"
#include "Platform/Read.hpp"

namespace {

namespace zm = data::zipmesh;
using data::these::That;
using data::these::These;
using data::these::These_;
using data::these::This;
using platform::LazyList;
using platform::LazyListBrand;
using platform::Tree;
using zipmesh_test::I;
using zipmesh_test::TI;
using zipmesh_test::LI;
using zipmesh_test::li;
using zipmesh_test::ths;
using zipmesh_test::tht;
using zipmesh_test::both;
using TreeI = Tree<I>;
// A call without a child list makes a leaf; a given list is moved into the node, so nested calls
// hand their subtrees up without copying.
TreeI node(I x, std::vector<TreeI> cs = {}) { return TreeI(x, std::move(cs)); }
// A comes from the label alone, because a braced child list takes no part in deduction. The label
// must therefore already have its final type, such as the TI that both or ths gives.
template <class A> Tree<A> tnode(A x, std::vector<Tree<A>> cs = {}) { return Tree<A>(std::move(x), std::move(cs)); }

// ---- Rose trees -------------------------------------------------------------------------------

TEST(Trees, AlignAndZipTable) {
  using TT = Tree<TI>;
  // One row holds two inputs and the results expected of align and zip. The strict and the lazy
  // trees are both checked against the same row.
  struct Case {
    TreeI l, r;
    TT align;
    Tree<std::pair<I, I>> zip;
  };
  using P = std::pair<I, I>;
  const std::vector<Case> cases{
      // Two children against one: the second child kept whole, every label This.
      {node(1, {node(2, {node(3)}), node(4, {node(5)})}), node(10, {node(20)}),
       tnode(both(1, 10), {tnode(both(2, 20), {tnode(ths(3))}), tnode(ths(4), {tnode(ths(5))})}),
       tnode(P{1, 10}, {tnode(P{2, 20})})},
      // The second tree's surplus: That.
      {node(1), node(10, {node(20, {node(30)})}), tnode(both(1, 10), {tnode(tht(20), {tnode(tht(30))})}), tnode(P{1, 10})},
      // Two children against three: the zip has two.
      {node(1, {node(2), node(3)}), node(4, {node(5), node(6), node(7)}),
       tnode(both(1, 4), {tnode(both(2, 5)), tnode(both(3, 6)), tnode(tht(7))}),
       tnode(P{1, 4}, {tnode(P{2, 5}), tnode(P{3, 6})})},
  };
  // The strict results are checked against the table first, then the lazy ones after toTree has
  // turned them back into strict trees.
  for (const Case& c : cases) {
    EXPECT_EQ(zm::align(c.l, c.r), c.align);
    EXPECT_EQ(zm::zip(c.l, c.r), c.zip);
    // The lazy tree gives the same trees.
    EXPECT_EQ(zm::toTree(zm::align(zm::lazyTree(c.l), zm::lazyTree(c.r))), c.align);
    EXPECT_EQ(zm::toTree(zm::zip(zm::lazyTree(c.l), zm::lazyTree(c.r))), c.zip);
    // Unzip starts from the zipped tree, not from l and r, since zip has already dropped the
    // surplus. In the third row b has the children 5 and 6 but not 7, so only zipping a and b
    // again can be compared.
    auto [a, b] = zm::unzip(c.zip);
    EXPECT_EQ(zm::zip(a, b), c.zip);
    auto [la, lb] = zm::unzip(zm::lazyTree(c.zip));
    EXPECT_EQ(zm::toTree(la), a);
    EXPECT_EQ(zm::toTree(lb), b);
  }
}

// Generated trees: the strict and the lazy tree agree, and unzip undoes zip.
TEST(Trees, GeneratedTreesAgree) {
  // The fixed seed gives the same sequence of trees on every run, so a failing round can be
  // repeated.
  std::mt19937_64 g(3);
  // The base keeps the two sides' labels apart: gen(0) uses labels from 0 to 11 and gen(100) from
  // 100 to 111, so swapped sides show up in a comparison.
  auto gen = [&g](I base) {
    // At most four children each, reserved, so the pointers to the nodes stay valid.
    TreeI root(base);
    root.subForest.reserve(4);
    std::vector<TreeI*> open{&root};
    const int n = static_cast<int>(g() % 12);
    for (int k = 1; k <= n; ++k) {
      // Any node made so far may become the parent, the root included, so the shapes range from
      // flat to deep.
      TreeI* parent = open[g() % open.size()];
      // A full parent uses up its turn: label k is skipped and the tree ends with fewer than n + 1
      // nodes. A fifth child would outgrow the reserved space and leave the pointers in open
      // dangling.
      if (parent->subForest.size() == 4) continue;
      parent->subForest.push_back(TreeI(base + k));
      parent->subForest.back().subForest.reserve(4);
      open.push_back(&parent->subForest.back());
    }
    return root;
  };
  for (int round = 0; round < 40; ++round) {
    const TreeI s = gen(0), t = gen(100);
    EXPECT_EQ(zm::toTree(zm::align(zm::lazyTree(s), zm::lazyTree(t))), zm::align(s, t));
    // Its nodes are also counted in the last check. A shared position counts once in align and
    // once in zip: the third table row gives 4 + 3 nodes against 3 + 4 in the inputs.
    auto z = zm::zip(s, t);
    EXPECT_EQ(zm::toTree(zm::zip(zm::lazyTree(s), zm::lazyTree(t))), z);
    auto [a, b] = zm::unzip(z);
    EXPECT_EQ(zm::zip(a, b), z);
    // The This/That labels of the align are exactly the nodes outside the zip.
    EXPECT_EQ(zm::align(s, t).flatten().size() + z.flatten().size(), s.flatten().size() + t.flatten().size());
  }
}

TEST(Trees, RepeatIsEverywhereAndZipsWithAFiniteTree) {
  auto r = zm::repeat<zm::LazyTreeBrand>(I{7});
  // Wide: the thousandth child of the root; deep: a thousand levels down the first child.
  EXPECT_EQ(r.subForest.drop(999).head().rootLabel, 7);
  // The walk goes by pointer into nodes that r keeps alive, so r must outlive at.
  const zm::LazyTree<I>* at = &r;
  for (int d = 0; d < 1000; ++d) at = &at->subForest.head();
  EXPECT_EQ(at->rootLabel, 7);
  // The endless list of children has to be cut by take before length, which walks to the end.
  EXPECT_EQ(r.subForest.take(5).length(), 5U);
  // zip against a finite tree takes the finite tree's shape.
  const TreeI t = node(1, {node(2), node(3, {node(4)})});
  // Each label is 7 times the finite tree's: 1, 2, 3 and 4 become 7, 14, 21 and 28.
  EXPECT_EQ(zm::toTree(zm::zipWith([](I a, I b) { return a * b; }, r, zm::lazyTree(t))), node(7, {node(14), node(21, {node(28)})}));
  // The unzip of a lazy tree calls f once per node, however often both sides are walked.
  int calls = 0;
  // Both result trees draw on the same computed pairs. The three walks below visit four nodes
  // each, so calling f anew on each walk would give 12 calls instead of 4.
  auto [a, b] = zm::unzipWith(
      [&calls](I x) {
        ++calls;
        return std::pair{x, -x};
      },
      zm::lazyTree(t));
  EXPECT_EQ(zm::toTree(a), t);
  EXPECT_EQ(zm::toTree(b), node(-1, {node(-2), node(-3, {node(-4)})}));
  // Walking the first side again must find the labels already computed.
  EXPECT_EQ(zm::toTree(a), t);
  EXPECT_EQ(calls, 4);
}

TEST(Trees, MillionLevels) {
  const int n = 1'000'000;
  // A path of a million nodes aligned with itself, built and freed without recursion.
  TreeI deep(0);
  // Every node gets a single child, so no push_back moves a vector that end already points into.
  TreeI* end = &deep;
  for (int i = 1; i < n; ++i) {
    end->subForest.push_back(TreeI(i));
    end = &end->subForest.back();
  }
  auto r = zm::align(deep, deep);
  // The root counts as one level, and each step down to a first child adds one, which makes n for
  // a path of n nodes.
  std::size_t depth = 1;
  for (const Tree<TI>* at = &r; !at->subForest.empty(); at = &at->subForest[0]) ++depth;
  EXPECT_EQ(depth, static_cast<std::size_t>(n));
  EXPECT_EQ(r.subForest[0].rootLabel, both(1, 1));
}

TEST(Trees, DeepLazyTreeIsFreedWithoutRecursion) {
  // Deep levels of the repeated tree forced and kept by the root, then freed.
  auto rep = zm::repeat<zm::LazyTreeBrand>(I{1});
  // A raw pointer owns nothing: rep alone holds the forced levels, and they are all released when
  // it goes out of scope. That release is the real check here, as a recursive one could exhaust
  // the stack.
  const zm::LazyTree<I>* at = &rep;
  for (int d = 0; d < 300'000; ++d) at = &at->subForest.head();
  EXPECT_EQ(at->rootLabel, 1);
}

// ---- Products ---------------------------------------------------------------------------------

using platform::OptionalBrand;
using platform::functor::Product;
using PLO = Product<LazyListBrand, OptionalBrand, I>;
using Ix = platform::Either<I, platform::Unit>;
using PLL = Product<LazyListBrand, LazyListBrand, I>;
using IxL = platform::Either<I, I>;

TEST(Products, EachSideApart) {
  // The lists differ in length and only x has a value in its second part, so each part of the
  // product gets its own surplus.
  const PLO x{li({1, 2}), 3}, y{li({10}), std::nullopt};
  auto a = zm::align(x, y);
  EXPECT_EQ(a.first.toVector(), (std::vector<TI>{both(1, 10), ths(2)}));
  EXPECT_EQ(a.second, std::optional<TI>(ths(3)));
  // The first part holds both values and so fills both results. The second holds only That, which
  // leaves u without a value and gives 3 to v.
  auto [u, v] = zm::unalign(Product<OptionalBrand, OptionalBrand, TI>{both(1, 2), tht(3)});
  EXPECT_EQ(u.first, std::optional<I>(1));
  EXPECT_EQ(u.second, std::nullopt);
  EXPECT_EQ(v.second, std::optional<I>(3));
  // The lists give 1 + 5 and 2 + 6, and 7 finds no partner. The optionals give 3 + 4.
  auto z = zm::zipWith([](I p, I q) { return p + q; }, x, PLO{li({5, 6, 7}), 4});
  EXPECT_EQ(z.first.toVector(), (std::vector<I>{6, 8}));
  EXPECT_EQ(z.second, std::optional<I>(7));
  auto [l, r] = zm::unzip(zm::zip(x, PLO{li({5}), 4}));
  EXPECT_EQ(l.first.toVector(), (std::vector<I>{1}));
  EXPECT_EQ(r.second, std::optional<I>(4));
  auto n = zm::nil<platform::functor::ProductBrand<LazyListBrand, OptionalBrand>, I>();
  EXPECT_TRUE(n.first.empty());
  EXPECT_FALSE(n.second.has_value());
  // The list part has no end and is cut by take before it becomes a vector.
  auto rep = zm::repeat<platform::functor::ProductBrand<LazyListBrand, OptionalBrand>>(I{9});
  EXPECT_EQ(rep.first.take(2).toVector(), (std::vector<I>{9, 9}));
  EXPECT_EQ(rep.second, std::optional<I>(9));
}

TEST(Products, IndexIsTheSide) {
  std::vector<std::pair<IxL, TI>> seen;
  // The returned 0 is ignored; what counts is the record of calls. The two toVector calls below
  // force the list parts, the first part before the second, and so fix the order of seen.
  auto r = zm::ialignWith([&seen](const IxL& i, const TI& t) {
    seen.emplace_back(i, t);
    return 0;
  }, PLL{li({1}), li({2})}, PLL{LI(), li({3, 4})});
  (void)r.first.toVector();
  (void)r.second.toVector();
  // Positions start from 0 on each side, so left(0) and right(0) differ only by the side.
  EXPECT_EQ(seen, (std::vector<std::pair<IxL, TI>>{{IxL::left(0), ths(1)}, {IxL::right(0), both(2, 3)}, {IxL::right(1), tht(4)}}));
  auto ir = zm::irepeat<platform::functor::ProductBrand<LazyListBrand, LazyListBrand>>([](const IxL& i) { return i; });
  EXPECT_EQ(ir.first.take(2).toVector(), (std::vector<IxL>{IxL::left(0), IxL::left(1)}));
  EXPECT_EQ(ir.second.take(2).toVector(), (std::vector<IxL>{IxL::right(0), IxL::right(1)}));
  // The list's index carries a position and the optional's only a unit. The results are 100 + 1 +
  // 10 = 111 and 200 + 3 + 4 = 207; the 2 has no partner.
  auto iz = zm::izipWith([](const Ix& i, I a, I b) { return (i.isLeft() ? 100 : 200) + a + b; }, PLO{li({1, 2}), 3}, PLO{li({10}), 4});
  EXPECT_EQ(iz.first.toVector(), (std::vector<I>{111}));
  EXPECT_EQ(iz.second, std::optional<I>(207));
}

// ---- Compositions -----------------------------------------------------------------------------

using platform::Compose;
using CL = Compose<LazyListBrand, LazyListBrand, I>;
using LL = LazyList<LI>;
using CBrand = platform::ComposeBrand<LazyListBrand, LazyListBrand>;
// Both levels are read to their end, so this works only on finite compositions. Endless ones must
// be cut with take at each level instead.
template <class A> std::vector<std::vector<A>> rows(const Compose<LazyListBrand, LazyListBrand, A>& c) {
  std::vector<std::vector<A>> out;
  for (const auto& r : c.getCompose.toVector()) out.push_back(r.toVector());
  return out;
}
// Each inner brace is one row, and cl({}) is a composition without rows.
CL cl(std::initializer_list<std::initializer_list<I>> xs) {
  std::vector<LI> out;
  for (auto r : xs) out.push_back(li(r));
  return CL{LL::fromRange(out)};
}

TEST(Compositions, AlignZipNilRepeat) {
  // The outer lists are aligned first. Row 0 exists on both sides and is aligned element by
  // element; row 1 exists only on the left, so each of its elements becomes This.
  EXPECT_EQ(rows(zm::align(cl({{1, 2}, {3}}), cl({{10}}))), (std::vector<std::vector<TI>>{{both(1, 10), ths(2)}, {ths(3)}}));
  EXPECT_EQ(rows(zm::align(cl({{1}}), cl({{10}, {20, 30}}))), (std::vector<std::vector<TI>>{{both(1, 10)}, {tht(20), tht(30)}}));
  using P = std::pair<I, I>;
  // The shorter length wins at both levels, separately for each row: 2 is dropped from the first
  // and 30 from the second.
  EXPECT_EQ(rows(zm::zip(cl({{1, 2}, {3}}), cl({{10}, {20, 30}}))), (std::vector<std::vector<P>>{{{1, 10}}, {{3, 20}}}));
  // The extra parentheses keep the comma between the template arguments from splitting the macro
  // argument.
  EXPECT_TRUE((zm::nil<CBrand, std::string>().getCompose.empty()));
  auto rep = zm::repeat<CBrand>(I{5});
  // Only the outer list is cut here; each row is still endless and is cut again below.
  auto outer = rep.getCompose.take(2).toVector();
  EXPECT_EQ(outer[1].take(3).toVector(), (std::vector<I>{5, 5, 5}));
  auto [a, b] = zm::unzip(zm::zip(cl({{1, 2}, {3}}), cl({{10}, {20}})));
  EXPECT_EQ(rows(a), (std::vector<std::vector<I>>{{1}, {3}}));
  EXPECT_EQ(rows(b), (std::vector<std::vector<I>>{{10}, {20}}));
  // Optional outer, list inner: the absent side keeps the inner list whole.
  using CO = Compose<OptionalBrand, LazyListBrand, I>;
  auto o = zm::align(CO{li({1, 2})}, CO{std::nullopt});
  EXPECT_EQ(o.getCompose->toVector(), (std::vector<TI>{ths(1), ths(2)}));
}

TEST(Compositions, IndexIsOuterThenInner) {
  using Ix2 = std::pair<I, I>;
  auto r = zm::ialignWith([](const Ix2& i, const TI& t) { return std::pair{i, t}; }, cl({{1}}), cl({{10}, {20}}));
  EXPECT_EQ(rows(r), (std::vector<std::vector<std::pair<Ix2, TI>>>{{{{0, 0}, both(1, 10)}}, {{{1, 0}, tht(20)}}}));
  // With no rows on the right, every row is taken over from the left alone, and its elements must
  // still get the full pair of indices.
  auto s = zm::ialignWith([](const Ix2& i, const TI&) { return i; }, cl({{1}, {2, 3}}), cl({}));
  EXPECT_EQ(rows(s), (std::vector<std::vector<Ix2>>{{{0, 0}}, {{1, 0}, {1, 1}}}));
  // Row 0 gives 0 + 0 + 1 + 0 = 1 and 0 + 10 + 2 + 0 = 12, row 1 gives 100 + 0 + 3 + 0 = 103.
  auto z = zm::izipWith([](const Ix2& i, I a, I b) { return i.first * 100 + i.second * 10 + a + b; }, cl({{1, 2}, {3}}), cl({{0, 0}, {0}}));
  EXPECT_EQ(rows(z), (std::vector<std::vector<I>>{{1, 12}, {103}}));
  auto ir = zm::irepeat<CBrand>([](const Ix2& i) { return i.first * 10 + i.second; });
  EXPECT_EQ(ir.getCompose.drop(2).head().take(3).toVector(), (std::vector<I>{20, 21, 22}));
}


// ---- Crosswalks -------------------------------------------------------------------------------

TEST(Crosswalk, SequencesPairsCompositionsAndEither) {
  using SL = platform::Seq<LI>;
  // The rows are transposed without cutting to the shortest: column 0 is {1, 3}, and column 1 is
  // {2} because the second row has ended.
  auto cols = zm::sequenceL<LazyListBrand>(SL{li({1, 2}), li({3})}).toVector();
  // A fatal check, since the lines below index into cols.
  ASSERT_EQ(cols.size(), 2U);
  EXPECT_EQ(cols[0], (platform::Seq<I>{1, 3}));
  EXPECT_EQ(cols[1], (platform::Seq<I>{2}));
  EXPECT_TRUE(zm::sequenceL<LazyListBrand>(SL{}).empty());
  auto ids = zm::sequenceL<LazyListBrand>(platform::Identity<LI>{li({1, 2})}).toVector();
  EXPECT_EQ(ids, (std::vector<platform::Identity<I>>{{1}, {2}}));
  // The first component reaches every position.
  EXPECT_EQ(zm::sequenceL<LazyListBrand>(std::pair{'l', li({1, 2})}).toVector(), (std::vector<std::pair<char, I>>{{'l', 1}, {'l', 2}}));
  // A composition of lists of rows: each inner list transposed, then the outer one.
  using CLL = Compose<LazyListBrand, LazyListBrand, LI>;
  // The inner lists transpose to {1, 3}, {2} and to {4}, {5}. Joining them by position gives {{1,
  // 3}, {4}} and then {{2}, {5}}.
  CLL c{LazyList<LL>::fromRange({LL::fromRange({li({1, 2}), li({3})}), LL::fromRange({li({4, 5})})})};
  auto all = zm::sequenceL<LazyListBrand>(c).toVector();
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(rows(all[0]), (std::vector<std::vector<I>>{{1, 3}, {4}}));
  EXPECT_EQ(rows(all[1]), (std::vector<std::vector<I>>{{2}, {5}}));
  using E = platform::Either<I, I>;
  auto up = [](I x) { return li({x, x + 1}); };
  EXPECT_EQ(zm::bicrosswalk<LazyListBrand>(up, up, E::left(1)).toVector(), (std::vector<E>{E::left(1), E::left(2)}));
  // A right value goes through the second function only; its empty list leaves no results,
  // whatever the first would give.
  EXPECT_EQ(zm::bicrosswalk<LazyListBrand>(up, [](I) { return LI(); }, E::right(1)).toVector(), std::vector<E>{});
  using O = std::optional<I>;
  EXPECT_EQ(zm::bisequenceL<OptionalBrand>(platform::Either<O, O>::right(std::nullopt)), std::nullopt);
  // With both sides present the two lists are aligned, so the longer one's surplus 2 comes out as
  // This.
  EXPECT_EQ(zm::bisequenceL<LazyListBrand>(These<LI, LI>(These_<LI, LI>{li({1, 2}), li({3})})).toVector(), (std::vector<TI>{both(1, 3), ths(2)}));
}

// ---- Zippy's text form ------------------------------------------------------------------------

TEST(Zippy, ReadsTheRecordForm) {
  using Z = zm::Zippy<OptionalBrand, I>;
  struct Case {
    std::string text;
    int prec;
    // The outer optional tells whether the text parses at all: std::nullopt is no parse, while
    // Z{std::nullopt} is a successful read of Nothing.
    std::optional<Z> want;
  };
  // The two bare Nothing rows fix the limit: the record form reads at precedence 11, but at 12 it
  // needs parentheses around it.
  const std::vector<Case> cases{
      {"Zippy {getZippy = Just 1}", 0, Z{1}},
      {"  ( (Zippy{getZippy=Just (-3)}) ) ", 0, Z{-3}},
      {"Zippy {getZippy = Nothing}", 11, Z{std::nullopt}},
      {"Zippy {getZippy = Nothing}", 12, std::nullopt},
      {"(Zippy {getZippy = Nothing})", 12, Z{std::nullopt}},
      {"Zippy {getZippy = Just 1", 0, std::nullopt},
      {"Zippy {get = Just 1}", 0, std::nullopt},
      {"Zippy (Just 1)", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Z> got;
    // The reader returns candidates with the text left over, and only one that leaves nothing but
    // spaces counts as a full parse.
    for (auto& [z, rest] : platform::readsPrec<Z>(c.prec, c.text))
      if (rest.find_first_not_of(' ') == std::string_view::npos) got = z;
    EXPECT_EQ(got, c.want) << c.text << " at " << c.prec;
  }
  EXPECT_EQ(platform::readMaybe<std::vector<Z>>("[Zippy {getZippy = Just 2}, Zippy {getZippy = Nothing}]"),
            (std::optional<std::vector<Z>>({Z{2}, Z{std::nullopt}})));
  // Negative on purpose, as such a number stands in parentheses after Just in the table above;
  // what show writes must read back as the same value.
  const Z z{-7};
  EXPECT_EQ(platform::readMaybe<Z>(platform::show(z)), z);
  // Nesting beyond the reader's bound is no parse, not a deep recursion.
  const std::string deep = std::string(20'000, '(') + "Zippy {getZippy = Nothing}" + std::string(20'000, ')');
  // The parentheses balance, so the depth alone is what makes this text fail.
  EXPECT_EQ(platform::readMaybe<Z>(deep), std::nullopt);
}

}  // namespace
