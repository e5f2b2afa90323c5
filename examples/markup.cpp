// A document as a tree, rendered as markup.
#include <Scrivana.hpp>
#include <Scrivana/Render/Util/SimpleDocTree.hpp>

#include <iostream>
#include <string>

namespace sd = scrivana::render::util::simpledoctree;
using scrivana::internal::Doc;

int main() {
  Doc<std::string> doc = scrivana::internal::annotate(std::string("b"), Doc<std::string>("bold")) + Doc<std::string>(" plain");
  // Layout produces a flat stream with marks where annotations start and end; treeForm turns these
  // into nested nodes.
  auto tree = sd::treeForm(scrivana::internal::layoutPretty(scrivana::internal::defaultLayoutOptions, doc));
  // The first function renders plain text. The second receives an annotation with its content
  // already rendered, so "bold" is finished before the <b> tags go around it.
  std::string out = sd::renderSimplyDecorated(
      [](const platform::Text& t) { return std::string(t.utf8()); },
      [](const std::string& a, const std::string& inner) { return "<" + a + ">" + inner + "</" + a + ">"; }, tree);
  std::cout << out << "\n";
  return out == "<b>bold</b> plain" ? 0 : 1;
}
