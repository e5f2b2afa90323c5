/*
 * Renders through the terminal module's public names and checks that they and the alias namespace
 * stand for the same types and values as the internal ones. One test captures standard output
 * around a small sample document; the other mixes names from the namespaces within single
 * expressions, so a type that differed between them would already fail to compile.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Data/Text/Quillset/Doc/Render/Terminal.hpp"
#include "Data/Text/Quillset/Doc/Render/Terminal/Internal.hpp"
#include "Scrivana.hpp"
#include "Scrivana/Render/Terminal.hpp"

namespace {

// The README example: a coloured document on standard output.
void readmeExample() {
  using namespace scrivana::render::terminal;
  // The annotation covers "error:" alone, so the reset comes before the space and the rest carries
  // no code.
  scrivana::Doc<AnsiStyle> d =
      scrivana::annotate(color(Color::Red) + bold, scrivana::Doc<>("error:")) + scrivana::Doc<>(" file not found");
  putDoc(d + scrivana::hardline);
}

TEST(TerminalModule, ReadmeExample) {
  testing::internal::CaptureStdout();
  readmeExample();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\x1b[0;91;1merror:\x1b[0m file not found\n");
}

TEST(TerminalModule, PublicAndAliasNamesAreTheInternalOnes) {
  namespace t = scrivana::render::terminal;
  namespace q = data::text::quillset::doc::render::terminal;
  static_assert(std::is_same_v<t::AnsiStyle, t::internal::AnsiStyle>);
  static_assert(std::is_same_v<q::AnsiStyle, t::AnsiStyle>);
  static_assert(std::is_same_v<q::internal::Layer, t::Layer>);
  // The operands are swapped but set different fields, so the left bias of + decides nothing and
  // both sides are equal.
  static_assert(q::color(q::Color::Blue) + q::bold == t::internal::bold + t::color(t::Color::Blue));
  EXPECT_EQ(q::styleToRawText(q::underlined), t::internal::styleToRawText(t::underlined));
  platform::Handle h = platform::Handle::memory();
  q::hPutDoc(h, scrivana::annotate(q::bgColorDull(q::Color::Yellow), scrivana::Doc<>("y")));
  EXPECT_EQ(h.contents(), "\x1b[0;43my\x1b[0m");
  EXPECT_EQ(q::renderStrict(scrivana::internal::layoutPretty(scrivana::defaultLayoutOptions,
                                                   scrivana::annotate(t::italicized, scrivana::Doc<>("i"))))
                .toString(),
            "\x1b[0;3mi\x1b[0m");
}

}  // namespace
