// The tree renderers, their agreement with the stream renderers on generated balanced
// streams, and trees of a million nodes in depth and in width.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Classes.hpp"
#include "Platform/Show.hpp"
#include "Scrivana/Render/Util/SimpleDocTree.hpp"
#include "Scrivana/Render/Util/StackMachine.hpp"
#include "StreamSupport.hpp"
#include "FamilyTest/SmallStack.hpp"

namespace {
namespace sd = scrivana::render::util::simpledoctree;
namespace sm = scrivana::render::util::stackmachine;
using platform::Text;
using S = scrivana::internal::SimpleDocStream<char32_t>;
using T = sd::SimpleDocTree<char32_t>;
// A writer: the log of calls, and the output.
using Logged = std::pair<std::vector<std::string>, std::string>;

using scrivana_test::ann;
using scrivana_test::utf8;

TEST(RenderSimplyDecorated, TextAndEnclosingCalls) {
  struct Case {
    T tree;
    std::vector<std::string> calls;  // the text function's arguments, in order
    std::string out;
  } cases[] = {
      {T(), {}, ""},
      {T::STConcat({}), {}, ""},
      {T::STLine(0), {"\n", ""}, "\n"},
      {T::STLine(2), {"\n", "  "}, "\n  "},
      {T::STLine(-3), {"\n", ""}, "\n"},
      {T::STText(99, Text("ab")), {"ab"}, "ab"},  // the length is ignored
      {T::STConcat({T::STChar('a'), T::STAnn('b', T::STConcat({T::STChar('c'), T::STLine(1)})), T::STChar('d')}),
       {"a", "c", "\n", " ", "d"},
       "a<b>c\n </b>d"},
      {T::STAnn('x', T::STAnn('y', T())), {}, "<x><y></y></x>"},
  };
  for (const auto& k : cases) {
    std::vector<std::string> calls;
    std::string out = sd::renderSimplyDecorated(
        [&](const Text& t) {
          calls.push_back(utf8(t));
          return utf8(t);
        },
        [](char32_t a, const std::string& inner) { return "<" + ann(a) + ">" + inner + "</" + ann(a) + ">"; }, k.tree);
    EXPECT_EQ(out, k.out);
    EXPECT_EQ(calls, k.calls) << k.out;
  }
}

TEST(RenderSimplyDecoratedA, OneCallPerLineBreakAndEffectsInOrder) {
  auto text = [](const Text& t) { return Logged({"text " + utf8(t)}, utf8(t)); };
  auto enclose = [](char32_t a, const Logged& inner) {
    Logged r = inner;
    r.first.insert(r.first.begin(), "enclose " + ann(a));
    r.second = "<" + ann(a) + ">" + inner.second + "</" + ann(a) + ">";
    return r;
  };
  struct Case {
    T tree;
    Logged result;
  } cases[] = {
      {T(), {{}, ""}},
      {T::STConcat({}), {{}, ""}},
      {T::STLine(2), {{"text \n  "}, "\n  "}},
      {T::STLine(-3), {{"text \n"}, "\n"}},
      {T::STLine(0), {{"text \n"}, "\n"}},
      {T::STText(99, Text("ab")), {{"text ab"}, "ab"}},
      {T::STConcat({T::STChar('a'), T::STAnn('b', T::STChar('c')), T::STChar('d')}),
       {{"text a", "enclose b", "text c", "text d"}, "a<b>c</b>d"}},
  };
  for (const auto& k : cases) EXPECT_EQ(sd::renderSimplyDecoratedA(text, enclose, k.tree), k.result) << k.result.second;
  // With optional: one absent text makes the whole result absent.
  auto noB = [](const Text& t) { return t == Text("b") ? std::optional<std::string>() : std::optional<std::string>(utf8(t)); };
  auto keep = [](char32_t, std::optional<std::string> x) { return x; };
  EXPECT_EQ(sd::renderSimplyDecoratedA(noB, keep, T::STConcat({T::STChar('a'), T::STChar('c')})), std::optional<std::string>("ac"));
  EXPECT_FALSE(sd::renderSimplyDecoratedA(noB, keep, T::STConcat({T::STChar('a'), T::STAnn('q', T::STChar('b'))})));
}

// ---- Generated balanced streams ---------------------------------------------------------------

struct Rng {
  std::uint64_t s;
  std::uint64_t next(std::uint64_t n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return (s >> 33) % n;
  }
};

// A balanced stream of about `size` elements, its instructions built front to back.
S generate(Rng& r, int size) {
  struct Instr {
    int kind;  // 0 char, 1 text, 2 line, 3 push, 4 pop
    char32_t c;
    std::int64_t n;
  };
  std::vector<Instr> is;
  int depth = 0;
  for (int i = 0; i < size; ++i) {
    int k = static_cast<int>(r.next(5));
    if (k == 4 && depth == 0) k = 3;
    if (k == 3) ++depth;
    if (k == 4) --depth;
    is.push_back({k, static_cast<char32_t>('a' + r.next(5)), static_cast<std::int64_t>(r.next(5)) - 1});
  }
  for (; depth > 0; --depth) is.push_back({4, 0, 0});
  S out = S::SEmpty();
  for (auto it = is.rbegin(); it != is.rend(); ++it) {
    switch (it->kind) {
      case 0:
        out = S::SChar(it->c, out);
        break;
      case 1:
        out = S::SText(2, Text::pack(std::u32string{it->c, U'\u00e9'}), out);
        break;
      case 2:
        out = S::SLine(it->n, out);
        break;
      case 3:
        out = S::SAnnPush(it->c, out);
        break;
      default:
        out = S::SAnnPop(out);
        break;
    }
  }
  return out;
}

// The shapes treeForm promises: no STConcat with fewer than two children or an STConcat child.
bool wellFormed(const T& t) {
  std::vector<const T*> stack{&t};
  while (!stack.empty()) {
    const T* x = stack.back();
    stack.pop_back();
    if (x->kind() == sd::SimpleDocTreeKind::STAnn) stack.push_back(&x->subtree());
    if (x->kind() != sd::SimpleDocTreeKind::STConcat) continue;
    if (x->children().size() < 2) return false;
    for (const T& c : x->children()) {
      if (c.kind() == sd::SimpleDocTreeKind::STConcat) return false;
      stack.push_back(&c);
    }
  }
  return true;
}

TEST(TreeAndStreamRenderers, AgreeOnGeneratedBalancedStreams) {
  Rng r{42};
  auto text = [](const Text& t) { return utf8(t); };
  auto start = [](char32_t a) { return "<" + ann(a) + ">"; };
  auto end = [](char32_t a) { return "</" + ann(a) + ">"; };
  auto enclose = [&](char32_t a, const std::string& inner) { return start(a) + inner + end(a); };
  auto textA = [](const Text& t) { return Logged({}, utf8(t)); };
  auto startA = [&](char32_t a) { return Logged({"start " + ann(a)}, start(a)); };
  auto endA = [&](char32_t a) { return Logged({"end " + ann(a)}, end(a)); };
  auto encloseA = [&](char32_t a, const Logged& inner) {
    Logged x = inner;
    x.first.insert(x.first.begin(), "start " + ann(a));
    x.first.push_back("end " + ann(a));
    x.second = start(a) + inner.second + end(a);
    return x;
  };
  for (int i = 0; i < 200; ++i) {
    S s = generate(r, static_cast<int>(r.next(40)));
    T t = sd::treeForm(s);
    ASSERT_TRUE(wellFormed(t)) << platform::show(s);
    std::string viaStream = sm::renderSimplyDecorated(text, start, end, s);
    EXPECT_EQ(sd::renderSimplyDecorated(text, enclose, t), viaStream) << platform::show(s);
    EXPECT_EQ(sd::renderSimplyDecoratedA(textA, encloseA, t), sm::renderSimplyDecoratedA(textA, startA, endA, s))
        << platform::show(s);
    // The annotations in document order are the stream's, in stream order.
    EXPECT_EQ(platform::toList(t), scrivana::internal::toList(s));
    // Unannotated, the tree renders the stream's plain text.
    std::string plain;
    scrivana::internal::renderShowS(s, plain);
    EXPECT_EQ(sd::renderSimplyDecorated(text, enclose, sd::unAnnotateST(t)), plain);
  }
}

// ---- A million nodes --------------------------------------------------------------------------

constexpr int million = 1'000'000;

TEST(SimpleDocTreeStackSafety, MillionDeepNestingFromAStream) {
  S s = S::SEmpty();
  for (int i = 0; i < million; ++i) s = S::SAnnPop(s);
  s = S::SChar('x', s);
  for (int i = 0; i < million; ++i) s = S::SAnnPush(i % 2 ? U'a' : U'b', s);
  T t = sd::treeForm(s);
  EXPECT_EQ(platform::length(t), static_cast<std::size_t>(million));
  std::size_t encloses = 0;
  std::string out = sd::renderSimplyDecorated(
      [](const Text& x) { return utf8(x); },
      [&](char32_t, std::string inner) {
        ++encloses;
        return inner;
      },
      t);
  EXPECT_EQ(out, "x");
  EXPECT_EQ(encloses, static_cast<std::size_t>(million));
  // A million dropped annotations: a chain of deferred nodes, followed in a loop.
  T bare = sd::unAnnotateST(t);
  t = T();
  EXPECT_EQ(bare.charValue(), U'x');
}

TEST(SimpleDocTreeStackSafety, MillionElementsFromAStream) {
  S s = S::SEmpty();
  for (int i = 0; i < million; ++i) s = S::SChar(static_cast<char32_t>('a' + i % 26), s);
  T t = sd::treeForm(s);
  ASSERT_EQ(t.children().size(), static_cast<std::size_t>(million));
  std::string out = sd::renderSimplyDecorated([](const Text& x) { return utf8(x); },
                                              [](char32_t, std::string inner) { return inner; }, t);
  ASSERT_EQ(out.size(), static_cast<std::size_t>(million));
  EXPECT_EQ(out[0], static_cast<char>('a' + (million - 1) % 26));  // built back to front
  EXPECT_EQ(out[million - 1], 'a');
}

TEST(SimpleDocTreeStackSafety, MillionDeepTreesCompareTraverseAndFree) {
  auto deep = [] {
    T t = T::STChar('x');
    for (int i = 0; i < million; ++i) t = T::STAnn(i == 0 ? U'b' : U'a', std::move(t));
    return t;
  };
  // Each tree is dropped once its checks are done, so that at most two million-deep trees are
  // alive at a time.
  T t = deep();
  EXPECT_TRUE(t == deep());
  family_test::onSmallStack([&] {
    {
      auto r = platform::traverse([](char32_t a) { return std::optional<char32_t>(a); }, t);
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(platform::length(*r), static_cast<std::size_t>(million));
    }
    // The innermost annotation fails: every annotation is visited once, then nothing is built.
    std::size_t calls = 0;
    auto none = platform::traverse(
        [&calls](char32_t a) {
          ++calls;
          return a == U'b' ? std::nullopt : std::optional<char32_t>(a);
        },
        t);
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(calls, static_cast<std::size_t>(million));
  });
  t = T();
  // Deferred trees computing deferred trees: followed in a loop when inspected, and freed in a
  // loop whether they were computed or not.
  {
    auto chain = [] {
      T t = T::STChar('y');
      for (int i = 0; i < million; ++i) t = T::defer([inner = t] { return inner; });
      return t;
    };
    T pending = chain();
    T computed = chain();
    EXPECT_EQ(computed.charValue(), U'y');
    EXPECT_FALSE(pending.isEvaluated());
  }
  // Nested concatenations are freed in a loop too.
  T c = T::STChar('x');
  for (int i = 0; i < million; ++i) c = T::STConcat({T::STLine(i), std::move(c)});
}

}  // namespace
