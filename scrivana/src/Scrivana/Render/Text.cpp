#include "Scrivana/Render/Text.hpp"

#include "Platform/TextBuilder.hpp"
#include "Scrivana/Internal/PlainRender.hpp"
#include "Scrivana/Render/Util/Panic.hpp"

namespace scrivana::render::text::detail {

using internal::sdetail::Elem;
using internal::sdetail::Raw;
using Kind = internal::SimpleDocStreamKind;

namespace {
// Chunking of renderLazy: a first buffer of 112 bytes; a piece that does not fit ends the
// chunk; a text over 128 bytes is a chunk of its own.
constexpr std::size_t kBuffer = 112;
constexpr std::size_t kOwnChunk = 128;

struct Chunker {
  Raw in;
  platform::Text big;  // a long text waiting to be emitted after the filled part
  bool done = false;

  std::optional<platform::Text> operator()() {
    if (!big.empty()) return std::exchange(big, platform::Text());
    if (done) return std::nullopt;
    platform::TextBuilder b(kBuffer);
    std::size_t cap = kBuffer;
    auto flushIfFull = [&](std::size_t need) {
      if (b.sizeBytes() + need > cap) return true;
      return false;
    };
    for (;;) {
      auto u = in.uncons();
      if (!u) {
        done = true;
        in = Raw();
        if (b.empty()) return std::nullopt;
        return b.toText();
      }
      const Elem& e = u->first;
      switch (e.kind) {
        case Kind::SFail:
          render::util::panic::panicUncaughtFail();
        case Kind::SEmpty:
          break;
        case Kind::SChar:
          if (flushIfFull(4) && !b.empty()) return b.toText();  // the element is read again
          b.add(e.c);
          break;
        case Kind::SText: {
          const std::size_t n = e.t.sizeBytes();
          if (n > kOwnChunk) {
            in = std::move(u->second);
            if (b.empty()) return e.t;
            big = e.t;
            return b.toText();
          }
          if (flushIfFull(n) && !b.empty()) return b.toText();
          b.add(e.t);
          break;
        }
        case Kind::SLine: {
          const std::int64_t i = e.n > 0 ? e.n : 0;
          const std::size_t n = 1 + static_cast<std::size_t>(i);
          if (flushIfFull(n) && !b.empty()) return b.toText();
          if (n > cap) {
            b.reserve(n);
            cap = n;
          }
          b.add(U'\n');
          b.addReplicated(i, U' ');
          break;
        }
        case Kind::SAnnPush:
        case Kind::SAnnPop:
          break;
      }
      in = std::move(u->second);
    }
  }
};
}  // namespace

platform::LazyText renderLazy(Raw s) {
  return platform::LazyText::unsafeFromChunks(platform::LazyList<platform::Text>::generate(Chunker{std::move(s), {}, false}));
}

platform::Text renderStrict(Raw s) {
  struct Sink {
    platform::TextBuilder b;
    void putChar(char32_t c) { b.add(c); }
    void putText(const platform::Text& t) { b.add(t); }
    void putLine(std::int64_t i) {
      b.add(U'\n');
      b.addReplicated(i, U' ');
    }
  } sink;
  internal::sdetail::renderPlain(std::move(s), sink);
  return sink.b.toText();
}

// One handle call per character and per text; a line break is a newline, then its
// indentation (an empty text when there is none).
void renderIO(const platform::Handle& h, Raw s) {
  struct Sink {
    const platform::Handle& h;
    void putChar(char32_t c) { h.putChar(c); }
    void putText(const platform::Text& t) { h.putText(t); }
    void putLine(std::int64_t i) {
      h.putChar(U'\n');
      h.putText(internal::textSpaces(i));
    }
  } sink{h};
  internal::sdetail::renderPlain(std::move(s), sink);
}

}  // namespace scrivana::render::text::detail
