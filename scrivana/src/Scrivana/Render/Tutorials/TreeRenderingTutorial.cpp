/*
 * Turns a laid-out stream with HTML style annotations into HTML by way of a tree. render has
 * treeForm pair every style start with its end, then renderTree walks the result, so no style
 * stack or check for unpaired styles is needed here. The walk keeps its pending steps in a vector,
 * so deep nesting costs heap and not native stack. encloseInTagFor does the same enclosing for one
 * piece that is already rendered; the walk does not call it.
 */
#include "Scrivana/Render/Tutorials/TreeRenderingTutorial.hpp"

#include <cstddef>
#include <vector>

#include "Platform/Text.hpp"

namespace scrivana::render::tutorials::treerenderingtutorial {

namespace {
using platform::Text;
using platform::TextBuilder;
using Tree = util::simpledoctree::SimpleDocTree<SimpleHtml>;

// The colour's code.
const Text& colorCode(Color c) {
  static const Text codes[] = {Text::fromUtf8("#f00"), Text::fromUtf8("#0f0"), Text::fromUtf8("#00f")};
  // A value outside the three colours gives the code of Red.
  return codes[static_cast<std::size_t>(c) < 3 ? static_cast<std::size_t>(c) : 0];
}

void addOpening(TextBuilder& b, const SimpleHtml& a) {
  static const Text strong = Text::fromUtf8("<strong>"), em = Text::fromUtf8("<em>"), p = Text::fromUtf8("<p>"),
                    h1 = Text::fromUtf8("<h1>"), span = Text::fromUtf8("<span style=\"color: "),
                    spanEnd = Text::fromUtf8("\">");
  switch (a.index()) {
    case 0:
      b.add(strong);
      break;
    case 1:
      b.add(em);
      break;
    case 2:
      // The tag is joined from three pieces: for Green, the start of the span, then #0f0, then the
      // closing quote and bracket.
      b.add(span).add(colorCode(std::get<Color_>(a).color)).add(spanEnd);
      break;
    case 3:
      b.add(p);
      break;
    default:
      b.add(h1);
      break;
  }
}
void addClosing(TextBuilder& b, const SimpleHtml& a) {
  static const Text strong = Text::fromUtf8("</strong>"), em = Text::fromUtf8("</em>"), span = Text::fromUtf8("</span>"),
                    p = Text::fromUtf8("</p>"), h1 = Text::fromUtf8("</h1>");
  // Indexed by the variant's position, so the order must match SimpleHtml: span is third because
  // Color_ has index 2. There is no default here, so a new alternative needs its own entry.
  static const Text* const closing[] = {&strong, &em, &span, &p, &h1};
  b.add(*closing[a.index()]);
}
}  // namespace

Doc bold(Doc d) { return internal::annotate(SimpleHtml(Bold{}), d); }
Doc italics(Doc d) { return internal::annotate(SimpleHtml(Italics{}), d); }
Doc color(Color c, Doc d) { return internal::annotate(SimpleHtml(Color_{c}), d); }
Doc paragraph(Doc d) { return internal::annotate(SimpleHtml(Paragraph{}), d); }
Doc headline(Doc d) { return internal::annotate(SimpleHtml(Headline{}), d); }

TextBuilder encloseInTagFor(const SimpleHtml& a, const TextBuilder& b) {
  TextBuilder out;
  addOpening(out, a);
  out.add(b.toText());
  addClosing(out, a);
  return out;
}

// The bytes of encloseInTagFor over the subtrees' builders, written into one builder by a walk
// with an explicit stack (an annotation's closing text is a pending step).
TextBuilder renderTree(const Tree& tree) {
  struct Step {
    const Tree* tree;           // a tree to write
    // One of the two pointers is set in each step. Both point into the tree being rendered, which
    // must stay alive and unchanged during the walk.
    const SimpleHtml* closing;  // or the closing text of an annotation
  };
  TextBuilder out(112);  // the text builder's first buffer
  std::vector<Step> steps{{&tree, nullptr}};
  while (!steps.empty()) {
    // Copied out before the pop, since the pushes below may overwrite or reallocate the slot.
    Step st = steps.back();
    steps.pop_back();
    if (st.closing) {
      addClosing(out, *st.closing);
      continue;
    }
    const Tree& t = *st.tree;
    switch (t.kind()) {
      case util::simpledoctree::SimpleDocTreeKind::STEmpty:
        break;
      case util::simpledoctree::SimpleDocTreeKind::STChar:
        out.add(t.charValue());
        break;
      case util::simpledoctree::SimpleDocTreeKind::STText:
        out.add(t.text());
        break;
      case util::simpledoctree::SimpleDocTreeKind::STLine:
        out.add(U'\n');
        out.addReplicated(t.indentation(), U' ');
        break;
      case util::simpledoctree::SimpleDocTreeKind::STAnn: {
        const SimpleHtml& a = t.annotation();
        addOpening(out, a);
        // The closing step goes in below the subtree. The last step pushed is taken first, so
        // everything inside the annotation is written before its closing tag.
        steps.push_back({nullptr, &a});
        steps.push_back({&t.subtree(), nullptr});
        break;
      }
      case util::simpledoctree::SimpleDocTreeKind::STConcat: {
        const auto& cs = t.children();
        // Pushed in reverse so that they are written in order: children a, b, c go in as c, b, a,
        // and a is taken first.
        for (auto it = cs.rbegin(); it != cs.rend(); ++it) steps.push_back({&*it, nullptr});
        break;
      }
    }
  }
  return out;
}

platform::LazyText render(internal::SimpleDocStream<SimpleHtml> stream) {
  Tree tree = util::simpledoctree::treeForm(stream);
  return renderTree(tree).toLazyText();
}

}  // namespace scrivana::render::tutorials::treerenderingtutorial
