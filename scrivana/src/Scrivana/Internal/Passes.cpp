// The stream passes of Scrivana.Internal: each produces its output one element at a time as it
// is consumed, keeping its state in the pending cell of its output.
#include <vector>

#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Util/Panic.hpp"

namespace scrivana::internal::sdetail {

using detail::NodeRef;
using Kind = SimpleDocStreamKind;

namespace {
using RNode = Raw::Node;
using Step = Raw::Step;

// ---- unAnnotateS ----
Raw unAnnotateFrom(Raw s) {
  // The step moves out of its captures, so it can run only once; nothing of `s` is read before the
  // cell is asked for.
  return Raw::fromStep([s = std::move(s)]() mutable -> Step {
    // A run of annotation cells is skipped in this loop within one step, so its length costs no
    // stack.
    for (Raw cur = std::move(s);;) {
      auto u = cur.uncons();
      if (!u) return std::monostate{};
      Kind k = u->first.kind;
      if (k == Kind::SAnnPush || k == Kind::SAnnPop) {
        cur = std::move(u->second);
        continue;
      }
      // A failure ends the output: the tail is replaced by an empty stream and whatever followed
      // is dropped.
      if (k == Kind::SFail) return RNode{std::move(u->first), Raw()};
      return RNode{std::move(u->first), unAnnotateFrom(std::move(u->second))};
    }
  });
}

// ---- reAnnotateS ----
using AnnFn = std::shared_ptr<const std::function<NodeRef(const NodeRef&)>>;
// `f` sits behind a shared pointer, so handing it from cell to cell never copies the function
// itself. It runs when a cell is consumed, once for each annotation start reached.
Raw mapFrom(AnnFn f, Raw s) {
  return Raw::fromStep([f = std::move(f), s = std::move(s)]() mutable -> Step {
    auto u = s.uncons();
    if (!u) return std::monostate{};
    Elem e = std::move(u->first);
    if (e.kind == Kind::SFail) return RNode{std::move(e), Raw()};
    // Only starts carry an annotation to map; ends pass through unchanged, so the nesting stays as
    // it was.
    if (e.kind == Kind::SAnnPush) e.ann = (*f)(e.ann);
    return RNode{std::move(e), mapFrom(std::move(f), std::move(u->second))};
  });
}

// ---- alterAnnotationsS: one entry per open annotation, true when its end is emitted.
Raw alterFrom(AnnFn f, std::vector<bool> open, Raw s) {
  // `open` is a stack matching ends to starts. With an outer annotation dropped and an inner one
  // kept it grows to {false, true}: the first end pops true and is emitted, the second pops false
  // and is skipped.
  return Raw::fromStep([f = std::move(f), open = std::move(open), s = std::move(s)]() mutable -> Step {
    for (Raw cur = std::move(s);;) {
      auto u = cur.uncons();
      if (!u) return std::monostate{};
      Elem e = std::move(u->first);
      switch (e.kind) {
        case Kind::SFail:
          return RNode{std::move(e), Raw()};
        case Kind::SAnnPush: {
          NodeRef b = (*f)(e.ann);
          // A null result here means "remove this annotation", not an Empty document. The entry is
          // pushed all the same, since the matching end must find it.
          if (!b) {
            open.push_back(false);
            cur = std::move(u->second);
            continue;
          }
          open.push_back(true);
          e.ann = std::move(b);
          break;
        }
        case Kind::SAnnPop: {
          // The check must precede back(), which is undefined on an empty vector.
          if (open.empty()) render::util::panic::panicPeekedEmpty();
          bool kept = open.back();
          open.pop_back();
          if (!kept) {
            cur = std::move(u->second);
            continue;
          }
          break;
        }
        default:
          break;
      }
      return RNode{std::move(e), alterFrom(f, std::move(open), std::move(u->second))};
    }
  });
}

// ---- removeTrailingWhitespace ----
// Withheld whitespace outside annotations: the line breaks withheld (how many, and the most
// recent one's indentation; the earlier ones are released without indentation) and the spaces
// since the last of them. Released elements wait in `zeros` (SLine 0 elements still to emit)
// and `queue` (then these, in order).
struct WsState {
  std::int64_t level = 0;  // open annotations; 0: recording whitespace
  std::int64_t lines = 0;
  std::int64_t lastIndent = 0;
  std::int64_t spaces = 0;
  std::int64_t zeros = 0;
  std::vector<Elem> queue;
  bool endAfter = false;  // the input ended: emit what is queued, then SEmpty
  Raw in;
};

[[noreturn]] void skippingUnannotated() {
  platform::SrcLoc loc{"error", "scrivana", "Scrivana.Internal", "src/Scrivana/Internal", 1677, 22, 27};
  throw platform::FatalError("Tried skipping spaces in unannotated data! Please report this as a bug in 'scrivana'.",
                             platform::CallStack().push(std::move(loc)));
}

// The withheld whitespace, released in front of the queue's next entries.
void release(WsState& s) {
  // Precondition: `zeros` is 0 and `queue` is empty, or the whitespace would come out in the wrong
  // place. wsStep ensures it by reading input only once both are drained.
  if (s.lines == 0) {
    if (s.spaces == 1) s.queue.push_back(Elem{Kind::SChar, U' ', 0, {}, {}});
    else if (s.spaces >= 2) s.queue.push_back(Elem{Kind::SText, 0, s.spaces, textSpaces(s.spaces), {}});
  } else {
    s.zeros = s.lines - 1;
    s.queue.push_back(Elem{Kind::SLine, 0, platform::wrapAdd(s.lastIndent, s.spaces), {}, {}});
  }
  s.lines = 0;
  s.spaces = 0;
}

Raw wsFrom(WsState s);

// Emits one element per call, in the order zeros, queue, new input. Each return moves the state
// into the next cell, so `s` must not be used afterwards.
Step wsStep(WsState& s) {
  for (;;) {
    if (s.zeros > 0) {
      --s.zeros;
      return RNode{Elem{Kind::SLine, 0, 0, {}, {}}, wsFrom(std::move(s))};
    }
    if (!s.queue.empty()) {
      Elem e = std::move(s.queue.front());
      // The queue holds at most two elements (released whitespace and the element behind it), so
      // erasing at the front is cheap.
      s.queue.erase(s.queue.begin());
      return RNode{std::move(e), wsFrom(std::move(s))};
    }
    if (s.endAfter) return std::monostate{};
    auto u = s.in.uncons();
    if (!u) {
      if (s.level == 0) s.zeros = s.lines;  // SEmpty: the withheld breaks, unindented
      s.lines = 0;
      s.spaces = 0;
      s.endAfter = true;
      continue;
    }
    Elem e = std::move(u->first);
    s.in = std::move(u->second);
    // Whitespace still withheld is discarded with the state.
    if (e.kind == Kind::SFail) return RNode{std::move(e), Raw()};
    if (s.level > 0) {
      // Inside annotations everything passes unchanged, whitespace included. The end that brings
      // the level to 0 is still queued here; recording resumes with the element after it.
      if (e.kind == Kind::SAnnPush) ++s.level;
      else if (e.kind == Kind::SAnnPop) --s.level;
      s.queue.push_back(std::move(e));
      continue;
    }
    switch (e.kind) {
      case Kind::SChar:
        if (e.c == U' ') {
          s.spaces = platform::wrapAdd<std::int64_t>(s.spaces, 1);
          continue;
        }
        release(s);
        s.queue.push_back(std::move(e));
        continue;
      case Kind::SText: {
        std::string_view b = e.t.utf8();
        std::size_t keep = b.find_last_not_of(' ');
        keep = keep == std::string_view::npos ? 0 : keep + 1;
        // Nothing but spaces, or an empty text: there is nothing to emit yet, so only the count
        // grows.
        if (keep == 0) {
          s.spaces = platform::wrapAdd(s.spaces, e.n);
          continue;
        }
        // `keep` is a byte offset. It falls on a character boundary, because the byte of a space
        // never occurs inside a longer UTF-8 sequence.
        platform::Text kept = e.t.unsafeSlice(0, keep);
        const auto k = static_cast<std::int64_t>(kept.length());
        const std::int64_t l = e.n;
        release(s);
        s.queue.push_back(Elem{Kind::SText, 0, k, std::move(kept), {}});
        // Assigned, not added, as release has just cleared the count. For "ab" followed by two
        // spaces, l is 4 and k is 2, so 2 spaces are withheld.
        s.spaces = platform::wrapSub(l, k);
        continue;
      }
      case Kind::SLine:
        s.lines = platform::wrapAdd<std::int64_t>(s.lines, 1);
        s.lastIndent = e.n;
        // Spaces before a break are trailing, so they are forgotten; overwriting lastIndent
        // likewise drops the indentation of a line that stayed blank.
        s.spaces = 0;
        continue;
      case Kind::SAnnPush:
        // An annotation start counts as content: whitespace before it is emitted even if nothing
        // visible follows.
        release(s);
        s.queue.push_back(std::move(e));
        s.level = 1;
        continue;
      case Kind::SAnnPop:
        skippingUnannotated();
      default:
        continue;
    }
  }
}

Raw wsFrom(WsState s) {
  return Raw::fromStep([s = std::move(s)]() mutable -> Step { return wsStep(s); });
}
}  // namespace

Raw unAnnotateS(Raw s) { return unAnnotateFrom(std::move(s)); }

Raw mapAnnotationsS(std::function<NodeRef(const NodeRef&)> f, Raw s) {
  return mapFrom(std::make_shared<const std::function<NodeRef(const NodeRef&)>>(std::move(f)), std::move(s));
}

Raw alterAnnotationsS(std::function<NodeRef(const NodeRef&)> f, Raw s) {
  return alterFrom(std::make_shared<const std::function<NodeRef(const NodeRef&)>>(std::move(f)), {}, std::move(s));
}

Raw removeTrailingWhitespace(Raw s) {
  WsState st;
  st.in = std::move(s);
  return wsFrom(std::move(st));
}

}  // namespace scrivana::internal::sdetail
