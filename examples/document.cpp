// A document laid out at 80 columns.
#include <Scrivana.hpp>
#include <Scrivana/Render/Text.hpp>

#include <vector>

using namespace scrivana::internal;

int main() {
  Doc<> d = Doc<>("let") + nest(4, line + vsep(std::vector<Doc<>>{"x = 1", "y = 2"}));
  scrivana::render::text::putDoc(group(d));  // "let x = 1 y = 2" at 80 columns
  return 0;
}
