/*
 * Turns a laid-out stream whose annotations are HTML styles into HTML text. The small document
 * functions attach a style; render passes the finished stream to renderStackMachine, runs the
 * machine it gets on an empty style stack and converts the resulting builder to lazy text. A
 * style's start pushes its annotation and writes the opening tag, and its end pops that annotation
 * to find out which closing tag to write, since nothing is read from the end instruction itself.
 * Styles still on the stack after the last instruction become a fatal error.
 */
#include "Scrivana/Render/Tutorials/StackMachineTutorial.hpp"

#include <cstddef>
#include <string>
#include <tuple>

#include "Platform/Error.hpp"
#include "Platform/Text.hpp"
#include "Scrivana/Render/Util/Panic.hpp"

namespace scrivana::render::tutorials::stackmachinetutorial {

namespace {
using platform::Text;
using platform::TextBuilder;
using Machine = util::stackmachine::StackMachine<TextBuilder, SimpleHtml, platform::Unit>;

struct Tags {
  Text boldOpen = Text::fromUtf8("<strong>"), boldClose = Text::fromUtf8("</strong>");
  Text italicsOpen = Text::fromUtf8("<em>"), italicsClose = Text::fromUtf8("</em>");
  Text spanClose = Text::fromUtf8("</span>");
  Text paragraphOpen = Text::fromUtf8("<p>"), paragraphClose = Text::fromUtf8("</p>");
  Text headlineOpen = Text::fromUtf8("<h1>"), headlineClose = Text::fromUtf8("</h1>");
};
// The texts are built on the first call and shared afterwards; a function-local static is
// initialised once even when several threads arrive together.
const Tags& tags() {
  static const Tags t;
  return t;
}

// The opening text of a colour span, made once per colour.
const Text& spanOpen(Color c) {
  static const Text opens[] = {Text::fromUtf8("<span style=\"color: #f00\">"),
                               Text::fromUtf8("<span style=\"color: #0f0\">"),
                               Text::fromUtf8("<span style=\"color: #00f\">")};
  // A value outside the three colours falls back to index 0, the red span, so the array is not
  // read past its end.
  return opens[static_cast<std::size_t>(c) < 3 ? static_cast<std::size_t>(c) : 0];
}

// The case numbers are positions in the SimpleHtml variant: 0 Bold, 1 Italics, 2 Color_, 3
// Paragraph, with default taking Headline at 4. Reordering the variant means changing these cases
// and those of addClosing together.
void addOpening(TextBuilder& b, const SimpleHtml& a) {
  const Tags& t = tags();
  switch (a.index()) {
    case 0:
      b.add(t.boldOpen);
      break;
    case 1:
      b.add(t.italicsOpen);
      break;
    case 2:
      b.add(spanOpen(std::get<Color_>(a).color));
      break;
    case 3:
      b.add(t.paragraphOpen);
      break;
    default:
      b.add(t.headlineOpen);
      break;
  }
}
void addClosing(TextBuilder& b, const SimpleHtml& a) {
  const Tags& t = tags();
  switch (a.index()) {
    case 0:
      b.add(t.boldClose);
      break;
    case 1:
      b.add(t.italicsClose);
      break;
    // One closing text serves all the colours, so the annotation's colour is not read here.
    case 2:
      b.add(t.spanClose);
      break;
    case 3:
      b.add(t.paragraphClose);
      break;
    default:
      b.add(t.headlineClose);
      break;
  }
}
}  // namespace

// Each of these wraps its style in the SimpleHtml variant, the annotation type of Doc. Calls nest:
// bold around italics puts the bold tags outermost.
Doc bold(Doc d) { return internal::annotate(SimpleHtml(Bold{}), d); }
Doc italics(Doc d) { return internal::annotate(SimpleHtml(Italics{}), d); }
Doc color(Color c, Doc d) { return internal::annotate(SimpleHtml(Color_{c}), d); }
Doc paragraph(Doc d) { return internal::annotate(SimpleHtml(Paragraph{}), d); }
Doc headline(Doc d) { return internal::annotate(SimpleHtml(Headline{}), d); }

std::pair<TextBuilder, TextBuilder> htmlTag(const SimpleHtml& a) {
  TextBuilder open;
  TextBuilder close;
  addOpening(open, a);
  addClosing(close, a);
  return {std::move(open), std::move(close)};
}

// One loop over the stream, equivalent to handling an element and then the rest: the output
// goes to one builder, and the style stack is the machine's own.
Machine renderStackMachine(internal::SimpleDocStream<SimpleHtml> stream) {
  // The lambda takes the stream over, because the parameter is gone once this function has
  // returned the machine.
  return Machine([stream = std::move(stream)](util::stackmachine::StyleStack<SimpleHtml> styles) {
    using internal::SimpleDocStreamKind;
    TextBuilder out(112);  // the text builder's first buffer
    internal::sdetail::Raw s = internal::sdetail::StreamAccess::raw(stream);
    while (!s.empty()) {
      const internal::sdetail::Elem& e = s.head();
      switch (e.kind) {
        case SimpleDocStreamKind::SFail:
          // This call does not return, so control cannot fall into the next case.
          util::panic::panicUncaughtFail();
        case SimpleDocStreamKind::SEmpty:
          break;
        case SimpleDocStreamKind::SChar:
          out.add(e.c);
          break;
        case SimpleDocStreamKind::SText:
          out.add(e.t);
          break;
        case SimpleDocStreamKind::SLine:
          out.add(U'\n');
          out.addReplicated(e.n, U' ');
          break;
        case SimpleDocStreamKind::SAnnPush: {
          const SimpleHtml& a = internal::sdetail::annotationOf<SimpleHtml>(e.ann);
          // The front of the stack is the innermost open style, so italics opened inside bold is
          // the first to be closed.
          styles.push_front(a);
          addOpening(out, a);
          break;
        }
        case SimpleDocStreamKind::SAnnPop: {
          if (styles.empty()) util::panic::panicPoppedEmpty();
          // The annotation is moved out before pop_front destroys its slot, as addClosing still
          // needs it.
          SimpleHtml top = std::move(styles.front());
          styles.pop_front();
          addClosing(out, top);
          break;
        }
      }
      // e refers into the head of s, so s moves on only after the switch has finished with it.
      s = s.tail();
    }
    // The remaining styles are handed back with the output; render counts them to detect starts
    // without an end.
    return std::tuple<platform::Unit, TextBuilder, util::stackmachine::StyleStack<SimpleHtml>>(
        platform::Unit{}, std::move(out), std::move(styles));
  });
}

platform::LazyText render(internal::SimpleDocStream<SimpleHtml> stream) {
  auto [out, styles] = util::stackmachine::execStackMachine({}, renderStackMachine(std::move(stream)));
  // A single bold start that is never ended leaves one entry here, and the message then says 1.
  // The output built so far is dropped.
  if (!styles.empty()) {
    platform::SrcLoc loc{"error", "scrivana", "Scrivana.Render.Tutorials.StackMachineTutorial",
                         "src/Scrivana/Render/Tutorials/StackMachineTutorial", 136, 14, 19};
    throw platform::FatalError("There are " + std::to_string(styles.size()) + " unpaired styles! Please report this as a bug.",
                               platform::CallStack().push(std::move(loc)));
  }
  return out.toLazyText();
}

}  // namespace scrivana::render::tutorials::stackmachinetutorial
