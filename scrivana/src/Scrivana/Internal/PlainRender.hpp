#pragma once
// The element walk shared by the plain renderers (renderShowS, renderStrict, renderIO): each
// character, text and line break goes to a sink, annotations are skipped, and an SFail raises
// panicUncaughtFail after everything before it has gone to the sink.
#include <cstdint>

#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Util/Panic.hpp"

namespace scrivana::internal::sdetail {

// Sink: putChar(char32_t), putText(const platform::Text&), putLine(std::int64_t indentation).
// The stream is consumed: each element is let go once it has been handed on.
template <class Sink>
void renderPlain(Raw s, Sink& sink) {
  for (const Elem& e : std::move(s).consume()) {
    switch (e.kind) {
      case SimpleDocStreamKind::SFail:
        render::util::panic::panicUncaughtFail();
      case SimpleDocStreamKind::SEmpty:
        return;
      case SimpleDocStreamKind::SChar:
        sink.putChar(e.c);
        break;
      case SimpleDocStreamKind::SText:
        sink.putText(e.t);
        break;
      case SimpleDocStreamKind::SLine:
        sink.putLine(e.n);
        break;
      case SimpleDocStreamKind::SAnnPush:
      case SimpleDocStreamKind::SAnnPop:
        break;
    }
  }
}

}  // namespace scrivana::internal::sdetail
