#pragma once
// Scrivana.Render.Tutorials.TreeRenderingTutorial: a small, complete renderer that works on
// the tree form of a laid-out stream: simple HTML markup as annotations, the functions that
// attach them to documents, and a renderer from a stream to HTML through SimpleDocTree.
// Nothing is escaped: the document's own characters reach the output as they are. The types
// here are this module's own (distinct from the stack-machine example's of the same names).
#include <cstdint>
#include <variant>

#include "Platform/LazyText.hpp"
#include "Platform/TextBuilder.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Util/SimpleDocTree.hpp"

namespace scrivana::render::tutorials::treerenderingtutorial {

// The colours, in this order.
enum class Color : std::uint8_t { Red, Green, Blue };

struct Bold {};
struct Italics {};
// The constructor `Color` (its name is taken by the colour type).
struct Color_ {
  Color color;
};
struct Paragraph {};
struct Headline {};

// The annotation: Bold, Italics, Color c, Paragraph, Headline.
using SimpleHtml = std::variant<Bold, Italics, Color_, Paragraph, Headline>;

using Doc = internal::Doc<SimpleHtml>;

Doc bold(Doc d);
Doc italics(Doc d);
Doc color(Color c, Doc d);
Doc paragraph(Doc d);
Doc headline(Doc d);

// The opening HTML of the annotation, then b, then the closing HTML.
platform::TextBuilder encloseInTagFor(const SimpleHtml& a, const platform::TextBuilder& b);

// The tree's HTML: texts as they are, a line break as a newline and its indentation's spaces,
// an annotated part enclosed in its tags (the outer annotation's tags outermost).
platform::TextBuilder renderTree(const util::simpledoctree::SimpleDocTree<SimpleHtml>& tree);

// The stream's HTML, through its tree form (with treeForm's fatal errors, raised before any
// output).
platform::LazyText render(internal::SimpleDocStream<SimpleHtml> stream);

}  // namespace scrivana::render::tutorials::treerenderingtutorial
