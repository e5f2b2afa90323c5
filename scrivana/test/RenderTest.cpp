/*
 * Checks the plain renderers, which turn a laid-out stream into a string, lazy or strict text, or
 * output on a handle. Hand-built streams pin the text that all of them must agree on; further
 * tests look at what differs between them, namely the block writes, the chunk borders and what
 * survives a failure. In-memory handles record contents, writes and flushes, so most output is
 * checked without a real file. The last test pins the message and source position of each panic.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "LayoutSupport.hpp"
#include "Platform/Handle.hpp"
#include "Scrivana/Render/PutDocW.hpp"
#include "Scrivana/Render/String.hpp"
#include "Scrivana/Render/Text.hpp"
#include "Scrivana/Render/Util/Panic.hpp"

// An annotation type whose namespace declares its own styled renderers, as a terminal
// renderer would: the plain renderer must not pick them up through the annotation type.
namespace styled_ann {
struct Style {
  int code = 0;
};
// Not a template and an exact match, so an unqualified call with a `Style` stream would find it
// through the argument's namespace and prefer it to a generic renderer.
void renderIO(const platform::Handle& h, scrivana::internal::SimpleDocStream<Style>) {
  h.putStr("styled");
}
void hPutDoc(const platform::Handle& h, scrivana::internal::Doc<Style>) { h.putStr("styled"); }
}  // namespace styled_ann

namespace {
using namespace scrivana_layout_test;
using scrivana::render::string::renderString;
using scrivana::render::text::hPutDoc;
using scrivana::render::text::renderIO;
using scrivana::render::text::renderLazy;
using scrivana::render::text::renderStrict;
using SI = SimpleDocStream<int>;
using D = Doc<>;
using platform::Text;

// Every plain renderer gives the same text for a stream.
struct Rendered {
  std::string str, lazy, strict, io;
};
// Uses a new memory handle for each call, so `io` holds the output of this stream alone.
Rendered renderAll(const SI& s) {
  platform::Handle h = platform::Handle::memory();
  renderIO(h, s);
  return {renderString(s), renderLazy(s).toString(), renderStrict(s).toString(), h.contents()};
}

TEST(RenderPlain, StreamTable) {
  // A negative indentation writes no spaces. The length stored in an SText does not affect the
  // output: 7 is given for "ab". A lone surrogate such as 0xD800 has no UTF-8 form and comes out
  // as the replacement character, bytes EF BF BD.
  struct Case {
    SI stream;
    std::string out;
  } cases[] = {
      {SI::SEmpty(), ""},
      {SI::SChar('a', SI::SLine(2, SI::SChar('b', SI()))), "a\n  b"},
      {SI::SChar('a', SI::SLine(0, SI::SChar('b', SI()))), "a\nb"},
      {SI::SChar('a', SI::SLine(-3, SI::SChar('b', SI()))), "a\nb"},
      {SI::SAnnPush(1, SI::SChar('a', SI::SAnnPop(SI::SLine(1, SI::SChar('b', SI()))))), "a\n b"},
      {SI::SText(7, Text("ab"), SI()), "ab"},
      {SI::SChar(0xD800, SI()), "\xEF\xBF\xBD"},
      {SI::SChar(U'\u00e9', SI::SText(1, Text("\u4e16"), SI())), "\u00e9\u4e16"},
  };
  for (const auto& k : cases) {
    Rendered r = renderAll(k.stream);
    EXPECT_EQ(r.str, k.out);
    EXPECT_EQ(r.lazy, k.out);
    EXPECT_EQ(r.strict, k.out);
    EXPECT_EQ(r.io, k.out);
  }
  // An empty stream gives no chunk at all.
  EXPECT_TRUE(renderLazy(SI()).empty());
}

TEST(RenderPlain, RenderIOWritesInBlocks) {
  platform::Handle h = platform::Handle::memory();
  renderIO(h, SI::SChar('a', SI::SText(2, Text("bc"), SI::SLine(0, SI::SLine(3, SI::SChar('d', SI()))))));
  // Five stream cells end up in one write. The first of the two line breaks has indentation 0, so
  // the blank line carries no trailing spaces.
  EXPECT_EQ(h.writes(), (std::vector<std::string>{"abc\n\n   d"}));
  // Rendering leaves flushing to the caller.
  EXPECT_EQ(h.flushCount(), 0u);
  // A document of many blocks: every write but the last is a full block (up to a piece).
  platform::Handle g = platform::Handle::memory();
  // 100,000 texts of 2 bytes and 99,999 newlines make 299,999 bytes.
  hPutDoc(g, vsep(std::vector<Doc<>>(100000, Doc<>("ab"))));
  std::string want;
  for (int i = 0; i < 100000; ++i) want += i ? "\nab" : "ab";
  EXPECT_EQ(g.contents(), want);
  const std::vector<std::string> writes = g.writes();
  ASSERT_GT(writes.size(), 1u);
  // A block may end early when the next piece does not fit, hence the 2 bytes of tolerance. `k + 1
  // <` leaves out the last write, which holds whatever remains.
  for (std::size_t k = 0; k + 1 < writes.size(); ++k) EXPECT_GE(writes[k].size(), platform::BlockWriter::kBlock - 2) << k;
}

TEST(RenderPlain, FailAfterText) {
  SI s = SI::SText(3, Text("abc"), SI::SFail());
  std::string out;
  EXPECT_THROW(renderShowS(s, out), platform::FatalError);
  // The text is appended as the stream is read, so what came before the failure is still in `out`
  // after the throw.
  EXPECT_EQ(out, "abc");
  EXPECT_THROW(renderString(s), platform::FatalError);
  EXPECT_THROW(renderStrict(s), platform::FatalError);
  platform::Handle h = platform::Handle::memory();
  try {
    renderIO(h, s);
    FAIL();
  } catch (const platform::FatalError& e) {
    // The same line that the table of panics below expects for `panicUncaughtFail`.
    EXPECT_EQ(e.callStack().entries().at(0).line, 13);
  }
  // Text still waiting in the block is written out even though the rendering ends with an
  // exception.
  EXPECT_EQ(h.contents(), "abc");
  // renderLazy gives the chunks completed before the failure.
  SI many = SI::SFail();
  // Built from the back: each step puts one more character in front of the failing end.
  for (int i = 0; i < 200; ++i) many = SI::SChar('a', many);
  platform::LazyText lt = renderLazy(many);
  auto chunks = lt.chunks();
  // With chunks of 112 bytes, 108 characters leave 4 free, so one more goes in; then 3 are free
  // and the chunk is closed at 109.
  EXPECT_EQ(chunks.head().toString(), std::string(109, 'a'));  // a character needs 4 free bytes
  // The tail is computed only when asked for, so the failure appears here and not at `renderLazy`.
  // The other 91 characters belong to the chunk that fails.
  EXPECT_THROW(chunks.tail().empty(), platform::FatalError);
}

TEST(RenderPlain, LazyChunks) {
  // A long text is passed on as a chunk of its own, sharing its storage.
  Text big = Text::replicateChar(300, U'z');
  // The chunk begun with "a" is closed before the long text, which keeps the order and gives three
  // chunks.
  platform::LazyText lt = renderLazy(SI::SChar('a', SI::SText(300, big, SI::SChar('b', SI()))));
  std::vector<Text> cs = lt.chunks().toVector();
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(cs[0].toString(), "a");
  EXPECT_TRUE(cs[1].sharesStorageWith(big));
  EXPECT_EQ(cs[2].toString(), "b");
  // Reading the first chunk lays out only what fills it.
  int calls = 0;
  // A document without end: the deferred part calls `gen` again only when the layout reaches it.
  // `k` is captured by value because the call that owns it has returned by then; `gen` is captured
  // by reference and outlives `endless`.
  std::function<D(int)> gen = [&](int k) -> D {
    ++calls;
    return D::Char('x') + hardline + D::defer([&, k] { return gen(k + 1); });
  };
  platform::LazyText endless = renderLazy(layoutPretty(defaultLayoutOptions, gen(0)));
  EXPECT_LE(endless.chunks().head().sizeBytes(), 112u);
  // Each call yields 2 bytes, an x and a newline, so a chunk of 112 bytes takes about 56 calls.
  EXPECT_LT(calls, 100);
}

TEST(RenderPlain, TextSpaces) {
  EXPECT_EQ(textSpaces(0).toString(), "");
  EXPECT_EQ(textSpaces(-1).toString(), "");
  EXPECT_EQ(textSpaces(3).toString(), "   ");
  EXPECT_EQ(textSpaces(2000).toString(), std::string(2000, ' '));
}

TEST(RenderPlain, ShowOfDocuments) {
  // The group fits the width, so its line becomes a space, while `hardline` breaks regardless.
  Doc<int> d = group(vsep(std::vector<Doc<int>>{Doc<int>::Annotated(1, "a"), "b"})) + hardline + "c";
  EXPECT_EQ(platform::show(d), renderString(layoutPretty(defaultLayoutOptions, d)));
  EXPECT_EQ(platform::show(d), "a b\nc");
  std::string out = "<";
  // Appends to what `out` already holds, and adds no parentheses even at precedence 11.
  platform::showsPrec(11, D("x y"), out);
  EXPECT_EQ(out, "<x y");
  std::string l;
  platform::showList(std::vector<D>{D("a b"), D("c")}, l);
  EXPECT_EQ(l, "[a b,c]");
  l.clear();
  platform::showList(std::vector<D>{}, l);
  EXPECT_EQ(l, "[]");
  std::ostringstream os;
  os << d << '|' << layoutPretty(defaultLayoutOptions, D("q"));
  // A document is streamed as its rendered text, but a stream as its cells.
  EXPECT_EQ(os.str(), "a b\nc|SChar 'q' SEmpty");
}

TEST(RenderPlain, PlainRendererIgnoresRenderersOfTheAnnotationNamespace) {
  platform::Handle h = platform::Handle::memory();
  // The call is qualified so that the test itself does not select `styled_ann::hPutDoc`; what
  // remains to be shown is that the renderer's own inner calls do not either.
  scrivana::render::text::hPutDoc(h, Doc<styled_ann::Style>::Annotated(styled_ann::Style{1}, D("plain")));
  EXPECT_EQ(h.contents(), "plain");
}

TEST(RenderPlain, HandleOutput) {
  platform::Handle h = platform::Handle::memory();
  hPutDoc(h, group(vsep(std::vector<D>(30, D("word")))));
  // On one line they would take 30 * 4 + 29 = 149 columns. `vsep` in a group breaks every line or
  // none, so the first newline follows the first word.
  EXPECT_EQ(h.contents().find('\n'), 4u);  // 30 words do not fit in 80 columns
  testing::internal::CaptureStdout();
  // Four words and three spaces take 19 of the 20 columns; a fifth word would need 24. No newline
  // is added at the end, so the "!" follows directly.
  scrivana::util::putDocW(20, Doc<int>::Annotated(5, fillSep(std::vector<D>(6, D("abcd")))));
  scrivana::render::text::putDoc(D("!"));
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "abcd abcd abcd abcd\nabcd abcd!");
}

TEST(RenderPanic, ExactTextsAndSites) {
  namespace p = scrivana::render::util::panic;
  struct Case {
    void (*raise)();
    std::string text;
    int line, from, to;
  } cases[] = {
      {p::panicUncaughtFail,
       "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout "
       "algorithm! Please report this as a bug",
       13, 21, 26},
      {p::panicUnpairedPop,
       "An unpaired style terminator was encountered. This is a bug in the layout algorithm! Please report this as a bug",
       18, 20, 25},
      {p::panicSimpleDocTreeConversionFailed,
       "Conversion from SimpleDocStream to SimpleDocTree failed! Please report this as a bug", 24, 38, 43},
      {p::panicInputNotFullyConsumed,
       "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report this as a bug", 30, 30, 35},
      {p::panicPeekedEmpty, "Peeked an empty style stack! Please report this as a bug.", 38, 15, 20},
      {p::panicPoppedEmpty, "Popped an empty style stack! Please report this as a bug.", 38, 15, 20},
  };
  for (const auto& k : cases) {
    // Raising the same panic a second time must give the same single call-stack entry, not one
    // added to the first.
    for (int twice = 0; twice < 2; ++twice) {
      try {
        k.raise();
        FAIL() << k.text;
      } catch (const platform::FatalError& e) {
        EXPECT_EQ(std::string(e.what()), k.text);
        // An assertion that stops the test, since the next line reads entry 0.
        ASSERT_EQ(e.callStack().entries().size(), 1u);
        const platform::SrcLoc& at = e.callStack().entries()[0];
        EXPECT_EQ(at, (platform::SrcLoc{"error", "scrivana", "Scrivana.Render.Util.Panic", "src/Scrivana/Render/Util/Panic",
                                        k.line, k.from, k.to}));
      }
    }
  }
}
}  // namespace
