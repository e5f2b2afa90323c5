#pragma once
// Scrivana.Render.Tutorials.StackMachineTutorial: a worked example of a renderer written on the
// style-stack machine: simple HTML markup as annotations, the functions that attach them to
// documents, the opening and closing texts of each, and a renderer from a laid-out stream to
// HTML. Nothing is escaped: the document's own characters reach the output as they are.
#include <cstdint>
#include <utility>
#include <variant>

#include "Platform/Core.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/TextBuilder.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Util/StackMachine.hpp"

namespace scrivana::render::tutorials::stackmachinetutorial {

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

// The opening and closing HTML of an annotation.
std::pair<platform::TextBuilder, platform::TextBuilder> htmlTag(const SimpleHtml& a);

// The machine that renders the stream: texts written as they are, a line break as a newline
// and its indentation's spaces, each start pushing its annotation and writing its opening
// text, each end popping the top annotation (panicPoppedEmpty when there is none) and writing
// its closing text. SFail is panicUncaughtFail.
util::stackmachine::StackMachine<platform::TextBuilder, SimpleHtml, platform::Unit> renderStackMachine(
    internal::SimpleDocStream<SimpleHtml> stream);

// The stream's HTML. The whole stream is rendered first; annotations left open at its end are
// a fatal error "There are <n> unpaired styles! Please report this as a bug.".
platform::LazyText render(internal::SimpleDocStream<SimpleHtml> stream);

}  // namespace scrivana::render::tutorials::stackmachinetutorial
