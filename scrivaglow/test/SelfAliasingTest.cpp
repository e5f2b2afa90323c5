// A style combined with itself (s += s) is the style, under every compiler.
#include <gtest/gtest.h>

#include "Scrivana/Render/Terminal/Internal.hpp"

namespace {
using namespace scrivana::render::terminal::internal;

TEST(SelfAliasing, StyleCombinedWithItself) {
  const AnsiStyle cases[] = {AnsiStyle{}, color(Color::Red), bgColorDull(Color::Blue) + bold,
                             colorDull(Color::Green) + italicized + underlined + bgColor(Color::White)};
  for (const AnsiStyle& s : cases) {
    AnsiStyle t = s;
    t += t;
    EXPECT_EQ(t, s);
    EXPECT_EQ(t, s + s);
  }
}
}  // namespace
