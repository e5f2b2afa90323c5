// A coloured document on the terminal.
#include <Scrivana.hpp>
#include <Scrivana/Render/Terminal.hpp>

using namespace scrivana::render::terminal;

int main() {
  scrivana::Doc<AnsiStyle> d = scrivana::annotate(color(Color::Red) + bold, scrivana::Doc<>("error:")) + scrivana::Doc<>(" file not found");
  putDoc(d + scrivana::hardline);  // ESC[0;91;1merror:ESC[0m file not found
  return 0;
}
