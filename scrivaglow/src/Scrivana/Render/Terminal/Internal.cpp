#include "Scrivana/Render/Terminal/Internal.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/TextBuilder.hpp"
#include "Scrivana/Render/Util/Panic.hpp"
#include "System/Console/ANSI/Codes.hpp"
#include "System/Console/ANSI/Types.hpp"

namespace scrivana::render::terminal::internal {

namespace {

namespace sgr = system_::console::ansi::types;
using scrivana::internal::SimpleDocStream;
using scrivana::internal::sdetail::StreamAccess;
using Kind = scrivana::internal::SimpleDocStreamKind;
namespace panic = scrivana::render::util::panic;

[[noreturn]] void raise(std::string message, int line) {
  platform::SrcLoc loc{"error", "scrivaglow", "Scrivana.Render.Terminal.Internal", "src/Scrivana/Render/Terminal/Internal",
                       line, 5, 10};
  throw platform::FatalError(std::move(message), platform::CallStack().push(std::move(loc)));
}

// ---- Codes -----------------------------------------------------------------------------------

// The renditions a style is made of, built once: Reset, the three attributes, and a colour
// rendition per layer, intensity and colour.
struct Renditions {
  sgr::SGR reset = sgr::Reset{};
  sgr::SGR boldOn = sgr::SetConsoleIntensity{sgr::ConsoleIntensity::BoldIntensity};
  sgr::SGR italicsOn = sgr::SetItalicized{true};
  sgr::SGR underlineOn = sgr::SetUnderlining{sgr::Underlining::SingleUnderline};
  std::vector<sgr::SGR> colours;  // [layer][intensity][colour], in the chromaset orders

  Renditions() {
    for (auto layer : {sgr::ConsoleLayer::Foreground, sgr::ConsoleLayer::Background})
      for (auto intensity : {sgr::ColorIntensity::Dull, sgr::ColorIntensity::Vivid})
        for (int c = 0; c < 8; ++c) colours.push_back(sgr::SetColor{layer, intensity, static_cast<sgr::Color>(c)});
  }
  // Matched by name: the two intensity types list Vivid and Dull in opposite orders.
  const sgr::SGR& colour(sgr::ConsoleLayer layer, Intensity i, Color c) const {
    const std::size_t li = layer == sgr::ConsoleLayer::Foreground ? 0 : 1;
    const std::size_t ii = i == Intensity::Dull ? 0 : 1;
    return colours[(li * 2 + ii) * 8 + static_cast<std::size_t>(c)];
  }
};

// The renditions of a style, in the fixed order (reset, foreground, background, bold,
// italics, underlining), encoded as the terminal library encodes rendition lists.
std::string encode(const Renditions& r, const AnsiStyle& s) {
  std::vector<sgr::SGR> list{r.reset};
  if (s.ansiForeground) list.push_back(r.colour(sgr::ConsoleLayer::Foreground, s.ansiForeground->first, s.ansiForeground->second));
  if (s.ansiBackground) list.push_back(r.colour(sgr::ConsoleLayer::Background, s.ansiBackground->first, s.ansiBackground->second));
  if (s.ansiBold) list.push_back(r.boldOn);
  if (s.ansiItalics) list.push_back(r.italicsOn);
  if (s.ansiUnderlining) list.push_back(r.underlineOn);
  return system_::console::ansi::codes::setSGRCode(list);
}

// A colour field as 0 (unset) or 1 + 8 * intensity + colour.
constexpr std::size_t kColourStates = 17;
constexpr std::size_t kStyles = kColourStates * kColourStates * 8;

constexpr std::size_t colourIndex(const std::optional<std::pair<Intensity, Color>>& c) noexcept {
  return c ? 1 + static_cast<std::size_t>(c->first) * 8 + static_cast<std::size_t>(c->second) : 0;
}
constexpr std::size_t styleIndex(const AnsiStyle& s) noexcept {
  return (colourIndex(s.ansiForeground) * kColourStates + colourIndex(s.ansiBackground)) * 8 +
         (s.ansiBold ? 1U : 0U) + (s.ansiItalics ? 2U : 0U) + (s.ansiUnderlining ? 4U : 0U);
}
std::optional<std::pair<Intensity, Color>> colourOfIndex(std::size_t k) {
  if (k == 0) return std::nullopt;
  return std::pair{static_cast<Intensity>((k - 1) / 8), static_cast<Color>((k - 1) % 8)};
}

// The code of every style (there are 17 * 17 * 8 of them), as slices of one shared text, so
// that an annotation boundary writes a shared text and allocates nothing.
class CodeTable {
 public:
  CodeTable() {
    const Renditions r;
    std::string all;
    std::vector<std::pair<std::size_t, std::size_t>> at(kStyles);
    for (std::size_t k = 0; k < kStyles; ++k) {
      const std::size_t attrs = k % 8;
      const std::size_t colours = k / 8;
      AnsiStyle s{colourOfIndex(colours / kColourStates), colourOfIndex(colours % kColourStates), {}, {}, {}};
      if (attrs & 1U) s.ansiBold = Bold{};
      if (attrs & 2U) s.ansiItalics = Italicized{};
      if (attrs & 4U) s.ansiUnderlining = Underlined{};
      const std::string code = encode(r, s);
      at[styleIndex(s)] = {all.size(), code.size()};
      all += code;
    }
    const platform::Text whole = platform::Text::fromUtf8(all);
    for (std::size_t k = 0; k < kStyles; ++k) {
      codes_[k] = whole.unsafeSlice(at[k].first, at[k].second);
      if (at[k].second > platform::BlockWriter::kPadded) platform::fatal("a style code longer than its slot");
      std::memcpy(padded_[k].bytes.data(), all.data() + at[k].first, at[k].second);
      padded_[k].size = static_cast<std::uint8_t>(at[k].second);
    }
  }
  // The code of the style of index k written to w.
  void put(platform::BlockWriter& w, std::size_t k) const {
    const Padded& c = padded_[k];
    w.putPadded(c.bytes.data(), c.size);
  }
  const platform::Text& code(const AnsiStyle& s) const noexcept { return codes_[styleIndex(s)]; }
  // The code of the style of index k (styleIndex).
  const platform::Text& code(std::size_t k) const noexcept { return codes_[k]; }

 private:
  std::array<platform::Text, kStyles> codes_;
  // The same codes, each in a slot of its own that a block writer copies whole.
  struct Padded {
    std::array<char, platform::BlockWriter::kPadded> bytes{};
    std::uint8_t size = 0;
  };
  std::array<Padded, kStyles> padded_;
};

const CodeTable& codeTable() {
  static const CodeTable* const table = new CodeTable();  // never destroyed: usable at exit
  return *table;
}

// ---- Style stack -------------------------------------------------------------------------

// The styles in force, innermost last, each as its two colour fields and its attributes
// (the parts of its index in the code table); starts with the empty style. A style over the
// one in force is combined as mappend combines them: each colour of the new style where it has
// one, the attributes of either.
class StyleStack {
 public:
  StyleStack() : styles_(std::make_unique<Packed[]>(kFirst)), cap_(kFirst) { styles_[size_++] = Packed{}; }
  // An annotation start: its style over the one in force becomes the style in force. Its index.
  std::size_t push(const AnsiStyle& s) {
    if (size_ == 0) panic::panicPeekedEmpty();
    if (size_ == cap_) grow();
    const Packed& top = styles_[size_ - 1];
    const std::uint8_t f = static_cast<std::uint8_t>(colourIndex(s.ansiForeground));
    const std::uint8_t g = static_cast<std::uint8_t>(colourIndex(s.ansiBackground));
    const Packed p{f != 0 ? f : top.fg, g != 0 ? g : top.bg,
                   static_cast<std::uint8_t>(top.attrs | (s.ansiBold ? 1U : 0U) | (s.ansiItalics ? 2U : 0U) |
                                             (s.ansiUnderlining ? 4U : 0U))};
    styles_[size_++] = p;
    return p.index();
  }
  // An annotation end: the enclosing style is in force again. Its index.
  std::size_t pop() {
    if (size_ == 0) panic::panicPoppedEmpty();
    --size_;
    if (size_ == 0) panic::panicPeekedEmpty();
    return styles_[size_ - 1].index();
  }
  std::size_t size() const noexcept { return size_; }

 private:
  struct Packed {
    std::uint8_t fg = 0, bg = 0, attrs = 0;  // colourIndex of each colour; bold 1, italics 2, underlining 4
    std::size_t index() const noexcept { return (std::size_t{fg} * kColourStates + bg) * 8 + attrs; }
  };
  static constexpr std::size_t kFirst = 16;
  [[gnu::noinline]] void grow() {
    auto more = std::make_unique<Packed[]>(2 * cap_);
    std::copy(styles_.get(), styles_.get() + size_, more.get());
    styles_ = std::move(more);
    cap_ *= 2;
  }
  std::unique_ptr<Packed[]> styles_;
  std::size_t size_ = 0, cap_;
};

// ---- Lazy text ---------------------------------------------------------------------------

// Chunking of renderLazy, as for the plain renderer: a buffer of 112 bytes; a piece that does
// not fit ends the chunk; a text over 128 bytes is a chunk of its own. The indentation of a
// line break is spread over as many chunks as it needs.
constexpr std::size_t kBuffer = 112;
constexpr std::size_t kOwnChunk = 128;

struct Chunker {
  scrivana::internal::sdetail::Source in;
  const CodeTable* table;
  StyleStack stack;
  std::int64_t spaces = 0;                 // indentation still to be emitted
  platform::Text big;                      // a long text waiting to be emitted after the filled part
  scrivana::internal::sdetail::Out pending;  // an element read but not yet placed
  bool hasPending = false;
  bool done = false;

  std::optional<platform::Text> operator()() {
    if (!big.empty()) return std::exchange(big, platform::Text());
    if (done) return std::nullopt;
    platform::TextBuilder b(kBuffer);
    auto fits = [&b](std::size_t need) { return b.sizeBytes() + need <= kBuffer; };
    for (;;) {
      if (spaces > 0) {
        const std::size_t room = kBuffer - b.sizeBytes();
        if (room == 0) return b.toText();
        const std::int64_t k = std::min<std::int64_t>(spaces, static_cast<std::int64_t>(room));
        b.addReplicated(k, U' ');
        spaces -= k;
        continue;
      }
      if (!hasPending) {
        if (!in.next(pending)) {
          done = true;
          if (b.empty()) return std::nullopt;
          return b.toText();
        }
        hasPending = true;
      }
      const scrivana::internal::sdetail::Out& e = pending;
      switch (e.kind) {
        case Kind::SFail:
          panic::panicUncaughtFail();
        case Kind::SEmpty:
          break;
        case Kind::SChar:
          if (!fits(4) && !b.empty()) return b.toText();  // the element is placed next time
          b.add(e.c);
          break;
        case Kind::SText: {
          const std::size_t n = e.t->sizeBytes();
          if (n > kOwnChunk) {
            hasPending = false;
            if (b.empty()) return scrivana::internal::detail::handedOut(*e.t);
            big = scrivana::internal::detail::handedOut(*e.t);
            return b.toText();
          }
          if (!fits(n) && !b.empty()) return b.toText();
          b.add(*e.t);
          break;
        }
        case Kind::SLine:
          if (!fits(1)) return b.toText();
          b.add(U'\n');
          spaces = e.n;
          break;
        case Kind::SAnnPush:
        case Kind::SAnnPop: {
          // Codes are at most 20 bytes; the stack changes only once the code is added.
          if (!fits(20) && !b.empty()) return b.toText();
          const std::size_t now = e.kind == Kind::SAnnPush
                                     ? stack.push(scrivana::internal::sdetail::annotationOfNode<AnsiStyle>(e.ann))
                                     : stack.pop();
          b.add(table->code(now));
          break;
        }
      }
      hasPending = false;
    }
  }
};

}  // namespace

platform::Text styleToRawText(const AnsiStyle& style) { return codeTable().code(style); }

// The output goes to the handle in blocks, as the plain renderer's does; what was produced
// before a failure (a panic included) is written before the failure goes on.
void RenderIOFn::operator()(const platform::Handle& h, SimpleDocStream<AnsiStyle> s) const {
  platform::BlockWriter w(h);
  struct Sink {
    platform::BlockWriter& w;
    const CodeTable& table;
    StyleStack stack;
    void putChar(char32_t c) { w.putChar(c); }
    void putText(const platform::Text& t) { w.putUtf8(t.utf8()); }
    void putLine(std::int64_t i) {
      w.putChar(U'\n');
      w.putSpaces(i);
    }
    void annPush(const scrivana::internal::detail::Node* a) {
      table.put(w, stack.push(scrivana::internal::sdetail::annotationOfNode<AnsiStyle>(a)));
    }
    void annPop() { table.put(w, stack.pop()); }
  } sink{w, codeTable(), {}};
  w.run([&] {
    scrivana::internal::sdetail::Source src = StreamAccess::source(std::move(s));
    if (!scrivana::internal::sdetail::drain(src, sink)) panic::panicUncaughtFail();
    if (sink.stack.size() == 0) panicStyleStackFullyConsumed();
    if (sink.stack.size() > 1) detail::panicStylesLeft(sink.stack.size());
  });
}

void HPutDocFn::operator()(const platform::Handle& h, scrivana::internal::Doc<AnsiStyle> d) const {
  renderIO(h, scrivana::internal::layoutPretty(scrivana::internal::defaultLayoutOptions, std::move(d)));
}

void PutDocFn::operator()(scrivana::internal::Doc<AnsiStyle> d) const { hPutDoc(platform::stdOut(), std::move(d)); }

platform::LazyText RenderLazyFn::operator()(SimpleDocStream<AnsiStyle> s) const {
  return platform::LazyText::unsafeFromChunks(
      platform::LazyList<platform::Text>::generate(Chunker{StreamAccess::source(std::move(s)), &codeTable(), {}, 0, {}, {}, false, false}));
}

platform::Text RenderStrictFn::operator()(SimpleDocStream<AnsiStyle> s) const {
  struct Sink {
    const CodeTable& table;
    StyleStack stack;
    platform::TextBuilder b;
    void putChar(char32_t c) { b.add(c); }
    void putText(const platform::Text& t) { b.add(t); }
    void putLine(std::int64_t i) {
      b.add(U'\n');
      b.addReplicated(i, U' ');
    }
    void annPush(const scrivana::internal::detail::Node* a) {
      b.add(table.code(stack.push(scrivana::internal::sdetail::annotationOfNode<AnsiStyle>(a))));
    }
    void annPop() { b.add(table.code(stack.pop())); }
  } sink{codeTable(), {}, {}};
  scrivana::internal::sdetail::Source src = StreamAccess::source(std::move(s));
  if (!scrivana::internal::sdetail::drain(src, sink)) panic::panicUncaughtFail();
  return sink.b.toText();
}

void panicStyleStackFullyConsumed() {
  raise("There is no empty style left at the end of rendering (but there should be). Please report this as a bug.",
        236);
}

void detail::panicStylesLeft(std::size_t n) {
  raise("There are " + std::to_string(n) +
            " styles left at theend of rendering (there should be only 1). Please report this as a bug.",
        241);
}

}  // namespace scrivana::render::terminal::internal
