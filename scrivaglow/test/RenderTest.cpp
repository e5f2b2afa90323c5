/*
 * Checks the three terminal renderers, to a handle, to a lazy text and to a strict text, against
 * exact bytes. Streams are mostly written as element lists, which stream() links together, and
 * io() renders one into a memory handle for comparison. The renderers must agree on balanced
 * streams but differ on faults: the handle renderer rejects annotations left open, the text
 * renderers accept them, and a lazy text raises its failures only when read. Other tests cover
 * when blocks and chunks are produced, deep nesting, memory use and layout at 80 columns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/Handle.hpp"
#include "Platform/Show.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Terminal/Internal.hpp"
#include "Scrivana/Render/Text.hpp"

namespace {
using namespace scrivana::render::terminal::internal;
using scrivana::internal::Doc;
using S = scrivana::internal::SimpleDocStream<AnsiStyle>;
using D = Doc<>;

// The codes the tests expect, spelled out.
const std::string Z = "\x1b[0m";
// Each code starts with 0, the reset, so it states the whole style and depends on no code before
// it.
const std::string RED = "\x1b[0;91m";
const std::string RED_B = "\x1b[0;91;1m";
const std::string RED_B_U = "\x1b[0;91;1;4m";
const std::string BLUE = "\x1b[0;94m";
const std::string B = "\x1b[0;1m";

// A stream written as a list of elements, built from the back.
struct El {
  // The kind decides which other fields count: Push uses style, Ch uses c, Txt uses text and n, Ln
  // uses n, and Pop and Fail use none.
  enum K { Push, Pop, Ch, Txt, Ln, Fail } k;
  AnsiStyle style{};
  char32_t c = 0;
  const char* text = "";
  std::int64_t n = 0;
};
El push(AnsiStyle s) { return {El::Push, s}; }
El pop() { return {El::Pop}; }
El ch(char32_t c) { return {El::Ch, {}, c}; }
// The default length of -1 fits no text; it can stand because the renderers take the bytes from
// the text itself.
El txt(const char* t, std::int64_t n = -1) { return {El::Txt, {}, 0, t, n}; }
El ln(std::int64_t n) { return {El::Ln, {}, 0, "", n}; }
El fail() { return {El::Fail}; }

// Each constructor takes the rest of the stream, so the list is walked from its last element, with
// the default stream as the end. For {ch('a'), pop()} the pop is put before the empty stream
// first, then 'a' before the pop.
S stream(const std::vector<El>& els) {
  S s;
  for (auto it = els.rbegin(); it != els.rend(); ++it) {
    switch (it->k) {
      case El::Push: s = S::SAnnPush(it->style, s); break;
      case El::Pop: s = S::SAnnPop(s); break;
      case El::Ch: s = S::SChar(it->c, s); break;
      case El::Txt: s = S::SText(it->n, platform::Text(it->text), s); break;
      case El::Ln: s = S::SLine(it->n, s); break;
      // A failure has no rest, so elements listed after it are dropped from the stream.
      case El::Fail: s = S::SFail(); break;
    }
  }
  return s;
}

// Nothing here flushes the handle, so the result is what renderIO has handed over by the time it
// returns.
std::string io(const S& s) {
  platform::Handle h = platform::Handle::memory();
  renderIO(h, s);
  return h.contents();
}

// Expects exactly one call-stack entry. ASSERT_EQ leaves only this helper when the count is wrong,
// which keeps the index below within bounds while the calling test carries on.
void expectSite(const platform::FatalError& e, const char* package, const char* module, const char* file, int line,
                int from, int to) {
  ASSERT_EQ(e.callStack().entries().size(), 1u);
  EXPECT_EQ(e.callStack().entries()[0], (platform::SrcLoc{"error", package, module, file, line, from, to}));
}

// The last case holds a lone surrogate, which UTF-8 cannot encode, so the three bytes of U+FFFD
// are expected in its place.
TEST(RenderTerminal, SameBytesFromEveryRenderer) {
  struct Case {
    std::vector<El> els;
    std::string out;
  } cases[] = {
      {{}, ""},
      {{push(color(Color::Red)), ch('a'), pop()}, RED + "a" + Z},
      // The inner code repeats the red; the end restores red without bold.
      {{push(color(Color::Red)), push(bold), ch('x'), pop(), ch('y'), pop()}, RED + RED_B + "x" + RED + "y" + Z},
      {{push(color(Color::Red)), push(bold), push(underlined), ch('x'), pop(), pop(), pop()},
       RED + RED_B + RED_B_U + "x" + RED_B + RED + Z},
      {{push(color(Color::Red)), push(color(Color::Blue)), ch('b'), pop(), ch('r'), pop()}, RED + BLUE + "b" + RED + "r" + Z},
      // Codes are never skipped or merged.
      {{push(AnsiStyle{}), ch('a'), pop()}, Z + "a" + Z},
      {{push(bold), push(bold), ch('a'), pop(), pop()}, B + B + "a" + B + Z},
      {{push(bold), pop(), push(bold), pop()}, B + Z + B + Z},
      // Line breaks: the indentation, nothing for 0 or less; a break right after a break keeps it.
      {{ch('a'), ln(4), ch('b')}, "a\n    b"},
      {{ch('a'), ln(0), ch('b'), ln(-3), ch('c')}, "a\nb\nc"},
      {{ln(2), ln(2)}, "\n  \n  "},
      {{push(bold), ch('a'), ln(3), ch('b'), pop()}, B + "a\n   b" + Z},
      // The length field of a text is not used.
      {{txt("abc", 99), txt("", 5)}, "abc"},
      {{ch(U'\u00e9'), txt("\u4e16\u754c"), push(bgColorDull(Color::Green)), ch(U'\U0001F600'), pop()},
       "\u00e9\u4e16\u754c\x1b[0;42m\U0001F600" + Z},
      {{ch(0xD800)}, "\xEF\xBF\xBD"},
  };
  for (const auto& k : cases) {
    // One stream value goes through all three renderers, so none of them may use it up.
    S s = stream(k.els);
    EXPECT_EQ(io(s), k.out) << platform::show(s);
    EXPECT_EQ(renderLazy(s).toString(), k.out) << platform::show(s);
    EXPECT_EQ(renderStrict(s).toString(), k.out) << platform::show(s);
  }
}

TEST(RenderTerminal, WritesInBlocks) {
  platform::Handle h = platform::Handle::memory();
  renderIO(h, stream({push(color(Color::Red)), ch('a'), txt("bc"), ln(2), ln(0), pop()}));
  // The 18 bytes (7 of code, 7 of text and breaks, 4 of reset) go out in a single write, and
  // flushing is left to the caller.
  EXPECT_EQ(h.writes(), (std::vector<std::string>{RED + "abc\n  \n" + Z}));
  EXPECT_EQ(h.flushCount(), 0u);
  // An indentation longer than a block goes out in full blocks.
  platform::Handle g = platform::Handle::memory();
  const std::size_t block = platform::BlockWriter::kBlock;
  renderIO(g, stream({ln(static_cast<std::int64_t>(block) + 300)}));
  // The newline takes one byte of the first block, leaving room for block - 1 spaces; block + 300
  // - (block - 1) = 301 remain for the second write.
  EXPECT_EQ(g.writes(), (std::vector<std::string>{"\n" + std::string(block - 1, ' '), std::string(301, ' ')}));
}

// Used for the handle renderer and the text renderers alike, which must fail with the same words.
const char* const kPeeked = "Peeked an empty style stack! Please report this as a bug.";
const char* const kUncaught =
    "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout "
    "algorithm! Please report this as a bug";

// The style stack starts with one empty style at the bottom, so n pushes left open leave n + 1
// styles: one is reported as 2, three as 4.
TEST(RenderTerminal, HandleRendererFailures) {
  struct Case {
    std::vector<El> els;
    std::string written;  // everything before the failure
    std::string message;
    // From here on the fields give the source position that the error's call-stack entry must
    // carry.
    const char* package;
    const char* module;
    const char* file;
    int line, from, to;
  } cases[] = {
      // An end without a start: the pop empties the stack, then the peek fails.
      {{push(bold), ch('a'), pop(), ch('b'), pop(), ch('c')},
       B + "a" + Z + "b",
       kPeeked,
       "scrivana",
       "Scrivana.Render.Util.Panic",
       "src/Scrivana/Render/Util/Panic",
       38,
       15,
       20},
      // A start without an end: everything is written, the push's code included.
      {{ch('a'), push(color(Color::Red)), ch('b')},
       "a" + RED + "b",
       "There are 2 styles left at theend of rendering (there should be only 1). Please report this as a bug.",
       "scrivaglow",
       "Scrivana.Render.Terminal.Internal",
       "src/Scrivana/Render/Terminal/Internal",
       241,
       5,
       10},
      {{push(bold), push(bold), push(bold), ch('x')},
       B + B + B + "x",
       "There are 4 styles left at theend of rendering (there should be only 1). Please report this as a bug.",
       "scrivaglow",
       "Scrivana.Render.Terminal.Internal",
       "src/Scrivana/Render/Terminal/Internal",
       241,
       5,
       10},
      {{ch('a'), push(bold), fail()},
       "a" + B,
       kUncaught,
       "scrivana",
       "Scrivana.Render.Util.Panic",
       "src/Scrivana/Render/Util/Panic",
       13,
       21,
       26},
  };
  for (const auto& k : cases) {
    platform::Handle h = platform::Handle::memory();
    try {
      renderIO(h, stream(k.els));
      // Reached only when nothing was thrown, which fails the case too.
      ADD_FAILURE() << k.message;
    } catch (const platform::FatalError& e) {
      EXPECT_EQ(e.message(), k.message);
      expectSite(e, k.package, k.module, k.file, k.line, k.from, k.to);
    }
    // Checked after the catch, since the bytes before the fault must be on the handle even though
    // the exception cut renderIO short.
    EXPECT_EQ(h.contents(), k.written) << k.message;
  }
}

TEST(RenderTerminal, StyleStackFullyConsumedPanic) {
  try {
    panicStyleStackFullyConsumed();
  } catch (const platform::FatalError& e) {
    EXPECT_EQ(e.message(),
              "There is no empty style left at the end of rendering (but there should be). Please report this as a bug.");
    expectSite(e, "scrivaglow", "Scrivana.Render.Terminal.Internal", "src/Scrivana/Render/Terminal/Internal", 236, 5, 10);
  }
}

TEST(RenderTerminalText, OpenAnnotationsAtTheEndAreNoError) {
  S s = stream({ch('a'), push(color(Color::Red)), ch('b'), push(bold), ch('c')});
  // No reset is added at the end, so the text stops with red and bold still switched on.
  EXPECT_EQ(renderLazy(s).toString(), "a" + RED + "b" + RED_B + "c");
  EXPECT_EQ(renderStrict(s).toString(), "a" + RED + "b" + RED_B + "c");
}

TEST(RenderTerminalText, FailuresAreRaisedWhenRead) {
  for (const auto& [els, message] : {std::pair{std::vector<El>{push(bold), pop(), pop(), ch('z')}, kPeeked},
                                     std::pair{std::vector<El>{ch('a'), fail()}, kUncaught}}) {
    S s = stream(els);
    platform::LazyText lazy = renderLazy(s);  // returns at once
    try {
      (void)lazy.toString();
      ADD_FAILURE() << message;
    } catch (const platform::FatalError& e) {
      EXPECT_EQ(e.message(), message);
    }
    // The strict renderer has to reach the fault to finish its text, so the call itself throws.
    try {
      (void)renderStrict(s);
      ADD_FAILURE() << message;
    } catch (const platform::FatalError& e) {
      EXPECT_EQ(e.message(), message);
    }
  }
  // The chunks before the failing one stay readable.
  std::vector<El> els(300, ch('x'));
  // The unmatched pop comes after 300 characters, so that at least one chunk is complete before it
  // is reached.
  els.push_back(pop());
  platform::LazyText lazy = renderLazy(stream(els));
  const std::string head = lazy.chunks().head().toString();
  EXPECT_FALSE(head.empty());
  // The size of the chunk is left open; it only has to be non-empty and hold nothing but the
  // characters before the fault.
  EXPECT_EQ(head, std::string(head.size(), 'x'));
  // Having read the head successfully does not hide the fault from a later read of the whole text.
  EXPECT_THROW((void)lazy.toString(), platform::FatalError);
}

TEST(RenderTerminalText, ChunksAreProducedOnDemand) {
  int forced = 0;
  // The rest after '!' is a function that counts its calls, so forced shows whether the renderer
  // has looked past that character.
  S tail = S::SChar('!', [&forced] {
    ++forced;
    return S::SAnnPop(S());
  });
  std::string longText(200, 't');
  S s = S::SAnnPush(underlined, S::SText(200, platform::Text(longText.c_str()), tail));
  platform::LazyText lazy = renderLazy(s);
  EXPECT_EQ(forced, 0);
  EXPECT_EQ(lazy.chunks().head().toString(), "\x1b[0;4m");  // the long text is a chunk of its own
  EXPECT_EQ(forced, 0);
  EXPECT_EQ(lazy.toString(), "\x1b[0;4m" + longText + "!" + Z);
  // Reading the whole text computed the rest exactly once.
  EXPECT_EQ(forced, 1);
}

TEST(RenderTerminalText, StrictIsTheConcatenationOfTheLazyChunks) {
  std::vector<El> els;
  for (int i = 0; i < 200; ++i) {
    els.push_back(push(i % 2 ? color(static_cast<Color>(i % 8)) : bgColorDull(static_cast<Color>(i % 8)) + bold));
    els.push_back(txt(i % 7 == 0 ? "a rather longer piece of text that fills much of a chunk by itself, more than a few words"
                                 : "word"));
    // Every fifth item ends in a break, from no indentation at i = 0 to 585 spaces at i = 195, and
    // the other items end in a space.
    els.push_back(i % 5 == 0 ? ln(i * 3) : ch(' '));
    els.push_back(pop());
  }
  S s = stream(els);
  std::string joined;
  const platform::LazyText lazy = renderLazy(s);
  for (const platform::Text& c : lazy.chunks()) {
    // An empty chunk would leave the joined text unchanged and pass the comparisons below, so it
    // is ruled out here.
    EXPECT_FALSE(c.empty());
    joined += c.toString();
  }
  EXPECT_EQ(joined, renderStrict(s).toString());
  EXPECT_EQ(joined, io(s));
}

// Output goes out a block at a time: what fills a block is on the handle before the rest of the
// stream is computed.
TEST(RenderTerminalIO, WritesEachFullBlockBeforeTheRestIsLaidOut) {
  platform::Handle h = platform::Handle::memory();
  const std::string big(platform::BlockWriter::kBlock, 'a');
  std::string seen;
  // The function given as the rest of the text runs inside renderIO and records what the handle
  // holds at the moment the renderer asks for more.
  renderIO(h, S::SAnnPush(bold, S::SText(static_cast<std::int64_t>(big.size()), platform::Text(big.c_str()), [&] {
                            seen = h.contents();
                            return S::SChar('b', S::SAnnPop(S()));
                          })));
  // The bold code has 6 bytes, so this is kBlock + 6 bytes: the tail of the long text is not held
  // back until the next block fills.
  EXPECT_EQ(seen, B + big);
  EXPECT_EQ(h.contents(), B + big + "b" + Z);
}

TEST(RenderTerminalIO, DeepNestingNeedsNoStack) {
  // Deep enough that a renderer using a call frame per open annotation would be likely to exhaust
  // the thread's stack.
  constexpr int kDepth = 100000;
  S s;
  for (int i = 0; i < kDepth; ++i) s = S::SAnnPop(s);
  s = S::SChar('x', s);
  // Pushes are prepended, so the one added last is the outermost. It alone is red, and every bold
  // inside it inherits that colour, which gives RED once and RED_B for the other pushes.
  for (int i = 0; i < kDepth; ++i) s = S::SAnnPush(i == kDepth - 1 ? color(Color::Red) : bold, s);
  std::FILE* f = std::fopen("/dev/null", "w");
  ASSERT_NE(f, nullptr);
  platform::Handle h = platform::Handle::fromFile(f, true);
  renderIO(h, s);
  // Pushes: red, then red and bold; pops: red and bold again, then red, then the reset.
  EXPECT_EQ(renderStrict(s).sizeBytes(),
            RED.size() + (kDepth - 1) * RED_B.size() + 1 + (kDepth - 2) * RED_B.size() + RED.size() + Z.size());
}

// A document produced while it is written; each part holds a token so that the parts alive at
// once can be counted.
struct Counted {
  static inline int live = 0, peak = 0;
  Counted() { bump(); }
  // Copies count as well, because copying the lambda that captures a token copies the token.
  // Declaring this constructor suppresses the implicit move, so moves are counted here too, and
  // each construction is matched by one destructor call.
  Counted(const Counted&) { bump(); }
  ~Counted() { --live; }
  static void bump() { peak = std::max(peak, ++live); }
};

TEST(RenderTerminalIO, MemoryDoesNotGrowWithTheDocument) {
  char* buf = nullptr;
  std::size_t size = 0;
  // The stream keeps buf and size up to date only when it is flushed or closed, so they are read
  // after the flush below. The buffer itself is the caller's to free.
  std::FILE* f = open_memstream(&buf, &size);
  ASSERT_NE(f, nullptr);
  // The counters are static and would otherwise carry over when the test is repeated in one
  // process.
  Counted::live = Counted::peak = 0;
  using DA = Doc<AnsiStyle>;
  // Returns item k followed by a deferred call for item k + 1, so the document unrolls only as far
  // as it is asked for; k = 100000 ends it. The deferred part refers to gen by reference, so gen
  // must outlive the rendering.
  std::function<DA(int)> gen = [&](int k) -> DA {
    if (k == 100000) return scrivana::internal::emptyDoc;
    return DA::Annotated(k % 3 == 0 ? color(Color::Red) : bold, D("item")) + D::Nest(2, scrivana::internal::hardline) +
           DA::Column([token = Counted{}](std::int64_t) -> DA { return scrivana::internal::emptyDoc; }) +
           DA::defer([&, k] { return gen(k + 1); });
  };
  {
    platform::Handle h = platform::Handle::fromFile(f, true);
    hPutDoc(h, gen(0));
    h.flush();
  }
  // Each of the 100000 items owns a token, so keeping the items already written would push the
  // peak far beyond this bound.
  EXPECT_LT(Counted::peak, 100);
  EXPECT_EQ(Counted::live, 0);
  // Per item its code, "item", the reset and a break indented by 2; the last break is not indented.
  const std::size_t reds = 33334, bolds = 66666;
  EXPECT_EQ(size, reds * 7 + bolds * 6 + 100000 * (4 + 4 + 3) - 2);
  EXPECT_EQ(std::string(buf, 14), RED + "item" + Z.substr(0, 3));
  std::free(buf);
}

TEST(RenderTerminalDoc, LaysOutAtEightyColumns) {
  using DA = Doc<AnsiStyle>;
  // The group stays on one line if it fits and otherwise breaks at every separator. Flat, n words
  // take 5n - 1 columns, and "x " adds 2: 76 for 15 words, 81 for 16. The 10 bytes of codes around
  // "x" must not count, or 15 words would need 86 columns and break.
  auto words = [](int n) { return scrivana::internal::group(scrivana::internal::vsep(std::vector<D>(n, D("abcd")))); };
  // Needs n of at least 1, since the first word is there before the loop.
  auto join = [](int n, const char* sep) {
    std::string s = "abcd";
    for (int i = 1; i < n; ++i) (s += sep) += "abcd";
    return s;
  };
  struct Case {
    DA doc;
    std::string out;
  } cases[] = {
      {scrivana::internal::annotate(bold, D("x")) + D(" ") + words(15), B + "x" + Z + " " + join(15, " ")},  // 76 columns
      {scrivana::internal::annotate(bold, D("x")) + D(" ") + words(16), B + "x" + Z + " " + join(16, "\n")},  // 81
      {scrivana::internal::annotate(color(Color::Red), scrivana::internal::nest(2, D("a") + scrivana::internal::hardline + D("b"))),
       RED + "a\n  b" + Z},
  };
  for (const auto& k : cases) {
    // The styles must be written whether or not the handle is marked as a terminal.
    for (bool terminal : {false, true}) {
      platform::Handle h = platform::Handle::memory(terminal);
      hPutDoc(h, k.doc);
      EXPECT_EQ(h.contents(), k.out);
    }
    testing::internal::CaptureStdout();
    putDoc(k.doc);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), k.out);
  }
  // The plain renderer ignores the styles of the same document.
  platform::Handle plainOfStyled = platform::Handle::memory();
  scrivana::render::text::hPutDoc(plainOfStyled, cases[0].doc);
  EXPECT_EQ(plainOfStyled.contents(), "x " + join(15, " "));
  EXPECT_EQ(scrivana::render::text::renderStrict(scrivana::internal::layoutPretty(scrivana::internal::defaultLayoutOptions,
                                                                                  cases[2].doc)).toString(),
            "a\n  b");
  // Without annotations the output is the plain renderer's.
  platform::Handle plain = platform::Handle::memory(), styled = platform::Handle::memory();
  // Forty words would need 199 columns, so the first group breaks, while the three after the
  // indented break take 3 + 14 = 17 and stay on one line.
  D d = words(40) + D::Nest(3, scrivana::internal::hardline + words(3));
  scrivana::render::text::hPutDoc(plain, d);
  hPutDoc(styled, d);
  // Equal bytes also rule out a stray reset at the start or the end.
  EXPECT_EQ(styled.contents(), plain.contents());
}

}  // namespace
