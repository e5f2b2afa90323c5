/*
 * Renders one document from four threads, each of which also reads the same lazy result, and
 * compares everything they got with a rendering made after the threads have ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/LazyText.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Terminal.hpp"

namespace {
namespace t = scrivana::render::terminal;
using DA = scrivana::internal::Doc<t::AnsiStyle>;

// Threads render at once (the shared codes are built by whichever comes first) and read one
// lazy result together.
TEST(RenderTerminalConcurrent, RenderAndReadFromManyThreads) {
  std::vector<DA> words;
  for (int i = 0; i < 400; ++i)
    words.push_back(i % 3 == 0 ? scrivana::internal::annotate(t::color(static_cast<t::Color>(i % 8)) + t::bold, DA("word"))
                               : DA("word"));
  const DA d = scrivana::internal::fillSep(words);
  auto stream = [&d] { return scrivana::internal::layoutPretty(scrivana::internal::defaultLayoutOptions, d); };
  const platform::LazyText shared = t::renderLazy(stream());
  // Sized before the threads start: each thread assigns only its own element k, so no lock is
  // needed.
  std::vector<std::string> strict(4), lazy(4);
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&, k] {
      strict[k] = t::renderStrict(stream()).toString();
      lazy[k] = shared.toString();
    });
  for (auto& th : threads) th.join();
  const std::string expected = t::renderStrict(stream()).toString();
  // Word 0 has colour 0 and bold: 9 bytes of code, 4 of text, 4 of reset and 5 for " word" make
  // 22.
  EXPECT_EQ(expected.substr(0, 22), "\x1b[0;90;1mword\x1b[0m word");
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(strict[k], expected);
    EXPECT_EQ(lazy[k], expected);
  }
}

}  // namespace
