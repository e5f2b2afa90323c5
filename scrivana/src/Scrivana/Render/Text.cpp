#include "Scrivana/Render/Text.hpp"

#include "Platform/TextBuilder.hpp"
#include "Scrivana/Internal/PlainRender.hpp"
#include "Scrivana/Render/Util/Panic.hpp"

namespace scrivana::render::text::detail {

using Kind = internal::SimpleDocStreamKind;

namespace {
// Chunking of renderLazy: a first buffer of 112 bytes; a piece that does not fit ends the
// chunk; a text over 128 bytes is a chunk of its own.
constexpr std::size_t kBuffer = 112;
constexpr std::size_t kOwnChunk = 128;

struct Chunker {
  internal::sdetail::Source in;
  internal::sdetail::Out pending;  // an element read but not yet placed (it did not fit)
  bool hasPending = false;
  platform::Text big;  // a long text waiting to be emitted after the filled part
  bool done = false;

  std::optional<platform::Text> operator()() {
    if (!big.empty()) return std::exchange(big, platform::Text());
    if (done) return std::nullopt;
    platform::TextBuilder b(kBuffer);
    std::size_t cap = kBuffer;
    auto full = [&](std::size_t need) { return b.sizeBytes() + need > cap; };
    for (;;) {
      if (!hasPending) {
        if (!in.next(pending)) {
          done = true;
          if (b.empty()) return std::nullopt;
          return b.toText();
        }
        hasPending = true;
      }
      const internal::sdetail::Out& e = pending;
      switch (e.kind) {
        case Kind::SFail:
          render::util::panic::panicUncaughtFail();
        case Kind::SEmpty:
          break;
        case Kind::SChar:
          if (full(4) && !b.empty()) return b.toText();  // the element is placed next time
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
          if (full(n) && !b.empty()) return b.toText();
          b.add(*e.t);
          break;
        }
        case Kind::SLine: {
          const std::int64_t i = e.n > 0 ? e.n : 0;
          const std::size_t n = 1 + static_cast<std::size_t>(i);
          if (full(n) && !b.empty()) return b.toText();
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
      hasPending = false;
    }
  }
};
}  // namespace

platform::LazyText renderLazy(internal::sdetail::Source s) {
  return platform::LazyText::unsafeFromChunks(
      platform::LazyList<platform::Text>::generate(Chunker{std::move(s), {}, false, {}, false}));
}

platform::Text renderStrict(internal::sdetail::Source s) {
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

// The output goes to the handle in blocks (platform::BlockWriter): one write call per block,
// and what was produced before a failure is written before the failure goes on.
void renderIO(const platform::Handle& h, internal::sdetail::Source s) {
  platform::BlockWriter w(h);
  struct Sink {
    platform::BlockWriter& w;
    void putChar(char32_t c) { w.putChar(c); }
    void putText(const platform::Text& t) { w.putUtf8(t.utf8()); }
    void putLine(std::int64_t i) {
      w.putChar(U'\n');
      w.putSpaces(i);
    }
  } sink{w};
  w.run([&] { internal::sdetail::renderPlain(std::move(s), sink); });
}

}  // namespace scrivana::render::text::detail

namespace scrivana::render::text {

template platform::LazyText renderLazy(internal::SimpleDocStream<>);
template platform::Text renderStrict(internal::SimpleDocStream<>);
template void renderIO(const platform::Handle&, internal::SimpleDocStream<>);
template void hPutDoc(const platform::Handle&, internal::Doc<>);
template void putDoc(internal::Doc<>);

}  // namespace scrivana::render::text
