// The two HTML example renderers: the stack-machine one and the tree one.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Text/Quillset/Doc/Render/Tutorials/StackMachineTutorial.hpp"
#include "Data/Text/Quillset/Doc/Render/Tutorials/TreeRenderingTutorial.hpp"
#include "Platform/Show.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "StreamSupport.hpp"

namespace {
namespace smt = scrivana::render::tutorials::stackmachinetutorial;
namespace trt = scrivana::render::tutorials::treerenderingtutorial;
namespace internal = scrivana::internal;
using platform::Text;
using scrivana_test::fatalText;
using scrivana_test::uncaughtFail;
using scrivana_test::unconsumed;

// The text is compared in full, so any change to the renderer's wording fails the test.
const std::string poppedEmpty = "Popped an empty style stack! Please report this as a bug.";

// A document built with either module's functions, so one table serves both renderers.
template <class Doc, class Colour>
struct Builders {
  // Aggregate initialisation fills these by position. The first four share a type, so swapping two
  // of them in an initialiser still compiles and shows up only as wrong tags.
  std::function<Doc(Doc)> bold, italics, paragraph, headline;
  std::function<Doc(Colour, Doc)> color;
};
// Lays out each document with the default options, renders the stream and compares the whole
// string. The renderer is a parameter because each module has its own annotation type and its own
// render function.
template <class Doc, class Colour, class Render>
void checkTable(const Builders<Doc, Colour>& b, Render render) {
  using C = Colour;
  struct Case {
    // A closure rather than a finished document, so each document is built only when its row is
    // reached. It captures the builders by reference, which outlive the table.
    std::function<Doc()> doc;
    std::string html;
  } cases[] = {
      {[&] { return b.bold(Doc("x")); }, "<strong>x</strong>"},
      {[&] { return b.bold(Doc("hi")); }, "<strong>hi</strong>"},
      {[&] { return b.color(C::Red, b.bold(Doc("t"))); }, "<span style=\"color: #f00\"><strong>t</strong></span>"},
      {[&] { return b.color(C::Green, Doc("x")); }, "<span style=\"color: #0f0\">x</span>"},
      {[&] { return b.color(C::Blue, Doc("x")); }, "<span style=\"color: #00f\">x</span>"},
      {[&] { return b.paragraph(b.headline(Doc("T"))); }, "<p><h1>T</h1></p>"},
      {[&] { return b.paragraph(internal::nest(2, Doc("a") + internal::hardline + Doc("b"))); }, "<p>a\n  b</p>"},
      {[&] { return b.paragraph(Doc("a") + internal::hardline + Doc("b")); }, "<p>a\nb</p>"},
      {[&] { return Doc("a<b") + b.italics(Doc("&\"")); }, "a<b<em>&\"</em>"},
      {[&] { return Doc(); }, ""},
      {[&] { return b.italics(Doc()); }, "<em></em>"},
      {[&] { return b.bold(Doc("a")) + Doc(" ") + b.italics(Doc("\u00e9")); }, "<strong>a</strong> <em>\u00e9</em>"},
  };
  for (const auto& k : cases) {
    auto stream = internal::layoutPretty(internal::defaultLayoutOptions, k.doc());
    // On a failure the message shows the stream without its annotations, so wrong text or line
    // breaks can be told apart from wrong tags.
    EXPECT_EQ(render(stream).toString(), k.html) << platform::show(internal::unAnnotateS(stream));
  }
}

TEST(StackMachineTutorial, Html) {
  checkTable(Builders<smt::Doc, smt::Color>{smt::bold, smt::italics, smt::paragraph, smt::headline, smt::color},
             [](const internal::SimpleDocStream<smt::SimpleHtml>& s) { return smt::render(s); });
  // htmlTag returns the opening and closing halves separately, which lets the stack renderer write
  // one at a push and the other at the matching pop.
  auto [open, close] = smt::htmlTag(smt::SimpleHtml(smt::Color_{smt::Color::Green}));
  // 26 characters are <span style="color: #0f0"> in full: the five of <span, a space, the nineteen
  // of the style attribute and the closing bracket.
  EXPECT_EQ(open.toText().length(), 26U);
  EXPECT_EQ(close.toText(), Text("</span>"));
  EXPECT_EQ(smt::htmlTag(smt::SimpleHtml(smt::Headline{})).second.toText(), Text("</h1>"));
}

TEST(TreeRenderingTutorial, Html) {
  checkTable(Builders<trt::Doc, trt::Color>{trt::bold, trt::italics, trt::paragraph, trt::headline, trt::color},
             [](const internal::SimpleDocStream<trt::SimpleHtml>& s) { return trt::render(s); });
  platform::TextBuilder inner;
  inner.add("x");
  // The tree renderer has the finished contents of a node in hand, so both tags go round them in
  // one call.
  EXPECT_EQ(trt::encloseInTagFor(trt::SimpleHtml(trt::Color_{trt::Color::Red}), inner).toText(),
            Text("<span style=\"color: #f00\">x</span>"));
  using Tree = scrivana::render::util::simpledoctree::SimpleDocTree<trt::SimpleHtml>;
  // The declared length 7 disagrees with the two characters of the text, and the indentation is
  // negative. The expected output shows that the length does not affect what is written and that
  // -2 gives a bare newline.
  Tree t = Tree::STConcat({Tree::STText(7, Text("ab")), Tree::STLine(-2),
                           Tree::STAnn(trt::Paragraph{}, Tree::STAnn(trt::Bold{}, Tree::STChar('c')))});
  EXPECT_EQ(trt::renderTree(t).toText(), Text("ab\n<p><strong>c</strong></p>"));
}

TEST(StackMachineTutorial, FatalErrors) {
  using St = internal::SimpleDocStream<smt::SimpleHtml>;
  const smt::SimpleHtml it{smt::Italics{}};
  // An annotation left open: the count, and the call site of the raising call.
  try {
    // The stream ends with the italics still open, so one style is left over.
    smt::render(St::SAnnPush(it, St::SChar('x', St::SEmpty())));
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "There are 1 unpaired styles! Please report this as a bug.");
    // Asserted rather than expected, because the next check indexes the first entry.
    ASSERT_EQ(e.callStack().entries().size(), 1U);
    EXPECT_EQ(e.callStack().entries()[0],
              (platform::SrcLoc{"error", "scrivana", "Scrivana.Render.Tutorials.StackMachineTutorial",
                                "src/Scrivana/Render/Tutorials/StackMachineTutorial", 136, 14, 19}));
  }
  EXPECT_EQ(fatalText([&] { smt::render(St::SAnnPush(it, St::SAnnPush(it, St::SEmpty()))); }),
            "There are 2 unpaired styles! Please report this as a bug.");
  // The pop has no push before it, which is a different error from a style left open.
  EXPECT_EQ(fatalText([] { smt::render(St::SChar('a', St::SAnnPop(St::SEmpty()))); }), poppedEmpty);
  // The failure node is reported even though a style is open, so it takes precedence over the
  // unpaired count.
  EXPECT_EQ(fatalText([&] { smt::render(St::SAnnPush(it, St::SFail())); }), uncaughtFail);
}

TEST(TreeRenderingTutorial, FatalErrors) {
  using St = internal::SimpleDocStream<trt::SimpleHtml>;
  const trt::SimpleHtml it{trt::Italics{}};
  // Here a missing pop and a stray pop give the same message, unlike the stack renderer, which
  // tells them apart.
  EXPECT_EQ(fatalText([&] { trt::render(St::SAnnPush(it, St::SChar('x', St::SEmpty()))); }), unconsumed);
  EXPECT_EQ(fatalText([] { trt::render(St::SChar('a', St::SAnnPop(St::SEmpty()))); }), unconsumed);
  EXPECT_EQ(fatalText([&] { trt::render(St::SAnnPush(it, St::SFail())); }), uncaughtFail);
}

// Both renderers write the same HTML for generated balanced streams.
TEST(Tutorials, AgreeOnGeneratedStreams) {
  using StT = internal::SimpleDocStream<trt::SimpleHtml>;
  // A fixed seed gives the same streams on every run, so a failing round can be reproduced.
  std::uint64_t seed = 7;
  auto next = [&seed](std::uint64_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The high bits are used because the low bits of a generator modulo a power of two repeat
    // after short periods.
    return (seed >> 33) % n;
  };
  auto annotation = [](std::uint64_t k) -> trt::SimpleHtml {
    switch (k) {
      case 0:
        return trt::Bold{};
      case 1:
        return trt::Italics{};
      case 2:
        return trt::Color_{trt::Color::Blue};
      case 3:
        return trt::Paragraph{};
      default:
        return trt::Headline{};
    }
  };
  auto convert = [](const trt::SimpleHtml& a) -> smt::SimpleHtml {
    // The cases rely on the order of the alternatives in trt::SimpleHtml. Reordering them would
    // convert to the wrong tag, or make std::get throw in case 2.
    switch (a.index()) {
      case 0:
        return smt::Bold{};
      case 1:
        return smt::Italics{};
      case 2:
        // The cast assumes that both Color enumerations number their values alike.
        return smt::Color_{static_cast<smt::Color>(std::get<trt::Color_>(a).color)};
      case 3:
        return smt::Paragraph{};
      default:
        return smt::Headline{};
    }
  };
  for (int round = 0; round < 100; ++round) {
    // Instructions front to back, then the stream built from the back.
    std::vector<std::pair<int, std::uint64_t>> is;
    int depth = 0;
    for (int i = static_cast<int>(next(30)); i > 0; --i) {
      int k = static_cast<int>(next(5));
      // A pop with nothing open becomes a push, so depth cannot go negative and no stray pop is
      // generated.
      if (k == 4 && depth == 0) k = 3;
      depth += k == 3 ? 1 : k == 4 ? -1 : 0;
      is.emplace_back(k, next(5));
    }
    // Closes what is still open: three pushes and one pop leave depth 2, so two pops are appended.
    for (; depth > 0; --depth) is.emplace_back(4, 0);
    StT s = StT::SEmpty();
    // Each constructor takes the rest of the stream, so the last instruction has to be wrapped
    // first.
    for (auto it = is.rbegin(); it != is.rend(); ++it) {
      auto [k, v] = *it;
      if (k == 0) s = StT::SChar(static_cast<char32_t>('a' + v), s);
      else if (k == 1) s = StT::SText(2, Text("<&"), s);
      else if (k == 2) s = StT::SLine(static_cast<std::int64_t>(v) - 1, s);
      else if (k == 3) s = StT::SAnnPush(annotation(v), s);
      else s = StT::SAnnPop(s);
    }
    std::string viaTree = trt::render(s).toString();
    // Only the annotations are converted, so both renderers see the same text, lines and nesting.
    EXPECT_EQ(smt::render(internal::reAnnotateS(convert, s)).toString(), viaTree);
  }
}

}  // namespace
