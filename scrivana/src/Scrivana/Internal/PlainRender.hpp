#pragma once
// The element walk shared by the plain renderers (renderShowS, renderStrict, renderIO): each
// character, text and line break goes to a sink, annotations are skipped, and an SFail raises
// panicUncaughtFail after everything before it has gone to the sink.
#include <cstdint>

#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Util/Panic.hpp"

namespace scrivana::internal::sdetail {

// Sink: putChar(char32_t), putText(const platform::Text&), putLine(std::int64_t indentation).
// A laid-out stream held alone is run straight from its producer; otherwise its cells are
// let go of as they are written.
template <class Sink>
void renderPlain(Source s, Sink& sink) {
  struct Plain {
    Sink& sink;
    void putChar(char32_t c) { sink.putChar(c); }
    void putText(const platform::Text& t) { sink.putText(t); }
    void putLine(std::int64_t i) { sink.putLine(i); }
    void annPush(const detail::Node*) noexcept {}
    void annPop() noexcept {}
  } plain{sink};
  if (!drain(s, plain)) render::util::panic::panicUncaughtFail();
}

}  // namespace scrivana::internal::sdetail
