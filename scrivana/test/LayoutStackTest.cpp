// Documents and streams of a million elements: built, laid out, rendered and freed without
// stack growth. The cases that hold the most are suites of their own, each a process of its own
// under ctest, so that what one leaves in the heap does not add to the next one's peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "LayoutSupport.hpp"
#include "Support.hpp"
#include "Platform/Handle.hpp"
#include "Scrivana/Render/String.hpp"
#include "Scrivana/Render/Text.hpp"

namespace {
using namespace scrivana_layout_test;
using scrivana::render::string::renderString;
using D = Doc<>;
constexpr int kMillion = 1000000;

TEST(LayoutStack, MillionHardlines) {
  D d = hcat(std::vector<D>(kMillion, hardline));
  const std::string want(kMillion, '\n');
  EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, d)), want);
  EXPECT_EQ(renderString(layoutCompact(d)), want);
  EXPECT_EQ(renderString(removeTrailingWhitespace(layoutPretty(defaultLayoutOptions, d))), want);
  D indented = D::Nest(4, d + D::Char('x'));
  std::string s = renderString(layoutPretty(defaultLayoutOptions, indented));
  EXPECT_EQ(s.size(), static_cast<std::size_t>(kMillion) + 5);
  EXPECT_EQ(s.substr(s.size() - 6), "\n    x");
}

TEST(LayoutStackSequences, MillionElements) {
  const std::vector<D> xs(kMillion, D::Char('x'));
  std::string lines;
  lines.reserve(2 * kMillion);
  for (int i = 0; i < kMillion; ++i) lines += i ? "\nx" : "x";
  const D vertical = vsep(xs);
  EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, vertical)), lines);
  EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, sep(xs))), lines);
  std::string l = renderString(layoutPretty(defaultLayoutOptions, list(xs)));
  EXPECT_EQ(l.size(), 4u * kMillion + 1);
  EXPECT_EQ(l.substr(0, 8), "[ x\n, x\n");
  // fillSep puts 40 on a line.
  std::string f = renderString(layoutPretty(defaultLayoutOptions, fillSep(xs)));
  EXPECT_EQ(std::count(f.begin(), f.end(), '\n'), kMillion / 40 - 1);
  // Fused, the same text.
  EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, fuse(FusionDepth::Deep, vertical))), lines);
}

TEST(LayoutStack, MillionLineText) {
  std::string t;
  t.reserve(3 * kMillion);
  for (int i = 0; i < kMillion; ++i) t += "ab\n";
  EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, D(t))), t);
  EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, group(D(t)))), t);
}

TEST(LayoutStackChains, MillionDeep) {
  // Right-nested concatenation.
  D right = emptyDoc;
  for (int i = 0; i < kMillion; ++i) right = D::Cat(D::Char('r'), right);
  EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, right)), std::string(kMillion, 'r'));
  // Left-nested concatenation.
  D left = emptyDoc;
  for (int i = 0; i < kMillion; ++i) left = D::Cat(left, D::Char('l'));
  EXPECT_EQ(renderString(layoutSmart(defaultLayoutOptions, left)), std::string(kMillion, 'l'));
  // Nesting a million deep.
  D nested = hardline + D::Char('n');
  for (int i = 0; i < kMillion; ++i) nested = D::Nest(1, nested);
  EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, nested)), "\n" + std::string(kMillion, ' ') + "n");
  EXPECT_EQ(fuse(FusionDepth::Shallow, nested).nestIncrement(), kMillion);
  // Annotations a million deep: a million starts, then a million ends.
  Doc<int> ann = Doc<int>::Char('a');
  for (int i = 0; i < kMillion; ++i) ann = Doc<int>::Annotated(i, ann);
  SimpleDocStream<int> s = layoutPretty(defaultLayoutOptions, ann);
  EXPECT_EQ(length(s), static_cast<std::size_t>(kMillion));
  EXPECT_EQ(renderString(s), "a");
  EXPECT_EQ(renderString(removeTrailingWhitespace(s)), "a");
  EXPECT_EQ(renderString(alterAnnotationsS([](int i) -> std::optional<int> { return i; }, s)), "a");
  EXPECT_EQ(renderString(reAnnotateS([](int i) { return i + 1; }, s)), "a");
}

// The shapes that once recursed per line or level, at a million, on a 256 KiB stack, through
// the renderers that take the layout's producer and through the stream's cells.
TEST(LayoutStack, MillionChoices) {
  scrivana_test::onSmallStack([] {
    std::string lines;
    for (int i = 0; i < kMillion; ++i) lines += i ? "\na b" : "a b";
    // Each shape is built once and laid out by each layout function in turn.
    const D grouped = Shapes::groupedLines(kMillion);
    EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, grouped)), lines);
    EXPECT_EQ(renderString(layoutSmart(defaultLayoutOptions, grouped)), lines);
    // 80 spaces a line: 81 softlines make a line and its break.
    std::string spaces;
    for (int i = 0; i < kMillion; ++i) spaces += (i % 81 == 80) ? '\n' : ' ';
    const D soft = Shapes::softlines(kMillion);
    EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, soft)), spaces);
    EXPECT_EQ(renderString(layoutSmart(defaultLayoutOptions, soft)), spaces);
    SimpleDocStream<> cells = layoutPretty(defaultLayoutOptions, soft);
    EXPECT_EQ(cells.kind(), SimpleDocStreamKind::SChar);  // the cells are computed from here on
    EXPECT_EQ(renderString(cells), spaces);
    // The column passes the width at once under the nesting: every later break is empty.
    const std::string breaks = "x" + std::string(79, ' ') + std::string(kMillion - 79, '\n');
    const D deep = Shapes::deepBreaks(kMillion);
    EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, deep)), breaks);
    EXPECT_EQ(renderString(layoutSmart(defaultLayoutOptions, deep)), breaks);
    EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, Shapes::nestedAligns(kMillion))), "x\ny");
  });
}

TEST(LayoutStackGroups, MillionNested) {
  scrivana_test::onSmallStack([] {
    // The innermost 79 levels fit on the first line, the enclosing softlines break. (Each
    // million-level document is dropped before the next is built.)
    {
      const D groups = Shapes::nestedGroups(kMillion);
      const std::string nested = renderString(layoutPretty(defaultLayoutOptions, groups));
      EXPECT_EQ(nested.substr(0, 81), "d" + std::string(79, ' ') + "\n");
      EXPECT_EQ(renderString(layoutSmart(defaultLayoutOptions, groups)), nested);
    }
    // Depths where the softlines after the fitting level run exactly to the edge of the page.
    for (int n : {120, 140, 200})
      EXPECT_EQ(smart(80, Shapes::nestedGroups(n)), prettyAt(80, Shapes::nestedGroups(n))) << n;
    // The innermost 39 groups fit on the first line, then a "y" a line, indented by 2.
    const std::string left = renderString(layoutPretty(defaultLayoutOptions, Shapes::leftNestedGroups(kMillion)));
    std::string want = "d";
    for (int i = 0; i < kMillion; ++i) want += i < 39 ? " y" : "\n  y";
    EXPECT_EQ(left, want);
    // layoutSmart looks through every deeper line of each group's flat form (see the layout
    // notes): a smaller size.
    const int n = 1000;
    EXPECT_EQ(renderString(layoutSmart(defaultLayoutOptions, Shapes::leftNestedGroups(n))), want.substr(0, 4 * n - 77));
  });
}

// Each aligned group breaks back to column 2 until the innermost 38 fit on the last line.
TEST(LayoutStackAlignedGroups, MillionNested) {
  scrivana_test::onSmallStack([] {
    std::string want = "ab";
    for (int i = 0; i < kMillion; ++i) want += i < kMillion - 38 ? "y\n  " : "y ";
    want += 'd';
    const D d = Shapes::nestedAlignedGroups(kMillion);
    EXPECT_EQ(renderString(layoutPretty(defaultLayoutOptions, d)), want);
    EXPECT_EQ(renderString(layoutSmart(defaultLayoutOptions, d)), want);
  });
}

// The flat form of a group holds the flat forms of the groups inside it; flattening a function
// node that is flat already once wrapped it again, so the k-th group inside cost k steps.
TEST(LayoutStack, FlatFormsOfNestedFunctionGroupsAreLinear) {
  struct Case {
    const char* name;
    D (*make)(int);
  };
  for (const Case& c : {Case{"align", Shapes::nestedAlignedGroups}, Case{"column", Shapes::nestedColumnGroups}}) {
    for (const LayoutOptions& o : {unbounded, opts(1 << 20)}) {
      auto steps = [&](int n) {
        const D d = c.make(n);
        const std::uint64_t before = detail::flatteningSteps();
        const std::string s = renderString(layoutPretty(o, d));
        EXPECT_EQ(s.size(), 2u * n + 3) << c.name;
        return detail::flatteningSteps() - before;
      };
      const std::uint64_t small = steps(2000), large = steps(4000);
      EXPECT_LE(large, 2 * small + 100) << c.name << ": " << small << " then " << large;
    }
  }
}

// A document produced while it is written, whose annotations count how many are alive at once.
struct Counted {
  static inline int live = 0, peak = 0;
  Counted() { bump(); }
  Counted(const Counted&) { bump(); }
  ~Counted() { --live; }
  static void bump() { peak = std::max(peak, ++live); }
};

TEST(LayoutStack, RenderingHoldsBoundedMemory) {
  std::FILE* f = std::fopen("/dev/null", "w");
  ASSERT_NE(f, nullptr);
  platform::Handle h = platform::Handle::fromFile(f, true);
  Counted::live = Counted::peak = 0;
  std::function<Doc<Counted>(int)> gen = [&](int k) -> Doc<Counted> {
    if (k == 200000) return emptyDoc;
    return Doc<Counted>::Annotated(Counted{}, D("item")) + D::Nest(2, hardline) + Doc<Counted>::defer([&, k] { return gen(k + 1); });
  };
  scrivana::render::text::hPutDoc(h, gen(0));
  EXPECT_LT(Counted::peak, 100);
  EXPECT_EQ(Counted::live, 0);
}
}  // namespace
