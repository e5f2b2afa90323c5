/*
 * Checks a machine whose steps take a stack of styles and give back a value, the output written
 * and the stack left, then the renderers that turn a SimpleDocStream into output through callbacks
 * for text, annotation start and annotation end. The first two tests run single steps and their
 * combinators on hand-made stacks. The later ones feed small streams to renderSimplyDecorated and
 * renderSimplyDecoratedA and check the order of callbacks, how often the newline piece is made,
 * laziness and fatal errors.
 */
#include "Scrivana/Render/Util/StackMachine.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Text/Quillset/Doc/Render/Util/StackMachine.hpp"
#include "Platform/Classes.hpp"
#include "Platform/Show.hpp"
#include "StreamSupport.hpp"

namespace {
namespace sm = scrivana::render::util::stackmachine;
using platform::Text;
using platform::Unit;
using S = scrivana::internal::SimpleDocStream<char32_t>;
using M = sm::StackMachine<std::string, char, Unit>;
using Stack = sm::StyleStack<char>;
using scrivana_test::ann;
using scrivana_test::ch;
using scrivana_test::E;
using scrivana_test::fatalText;
using scrivana_test::ln;
using scrivana_test::pop;
using scrivana_test::push;
using scrivana_test::uncaughtFail;
using scrivana_test::unconsumed;
using scrivana_test::utf8;

// Expected from both renderers when a stream closes an annotation that was never opened; compared
// in full, so the wording is part of the contract.
const std::string unpairedPop =
    "An unpaired style terminator was encountered. This is a bug in the layout algorithm! Please report this as a bug";

TEST(StackMachine, PrimitiveSteps) {
  // pushStyle then writeOutput on the empty stack.
  auto [w, s] = sm::execStackMachine(Stack{}, sm::then(sm::pushStyle<std::string>('a'), sm::writeOutput<char>(std::string("w"))));
  EXPECT_EQ(w, "w");
  EXPECT_EQ(s, Stack{'a'});
  // The stack's front is its top; peeking leaves it, popping removes it.
  auto peekPop = sm::bind(sm::unsafePeekStyle<std::string, char>(), [](char peeked) {
    // The peeked character is captured by value because the pop runs as a later step; the pair
    // shows whether both steps saw the same top.
    return sm::fmap([peeked](char popped) { return std::string{peeked, popped}; }, sm::unsafePopStyle<std::string, char>());
  });
  // Calling a machine gives the triple of value, output and remaining stack, while
  // execStackMachine gives output and stack. On {'x', 'y'} both steps see 'x', so the value is
  // "xx" and 'y' stays.
  auto [v, out, rest] = peekPop(Stack{'x', 'y'});
  EXPECT_EQ(v, "xx");
  EXPECT_EQ(out, "");
  EXPECT_EQ(rest, Stack{'y'});
  auto pushed = sm::then(sm::pushStyle<std::string>('b'), sm::pushStyle<std::string>('c'));
  // 'b' goes on 'a' and then 'c' on top, so the last push stands at the front: {'c', 'b', 'a'}.
  EXPECT_EQ(sm::execStackMachine(Stack{'a'}, pushed).second, (Stack{'c', 'b', 'a'}));
  // On the empty stack.
  EXPECT_EQ(fatalText([] { sm::execStackMachine(Stack{}, sm::unsafePopStyle<std::string, char>()); }),
            "Popped an empty style stack! Please report this as a bug.");
  EXPECT_EQ(fatalText([] { sm::execStackMachine(Stack{}, sm::unsafePeekStyle<std::string, char>()); }),
            "Peeked an empty style stack! Please report this as a bug.");
}

TEST(StackMachine, SequencingThreadsStackAndOutput) {
  auto w = [](const char* s) { return sm::writeOutput<char>(std::string(s)); };
  EXPECT_EQ(sm::execStackMachine(Stack{}, sm::then(w("a"), w("b"))).first, "ab");
  // apLeft must still write the left output before the right one, just as then does.
  EXPECT_EQ(sm::execStackMachine(Stack{}, sm::apLeft(w("a"), w("b"))).first, "ab");
  // The right step runs on the stack the left one leaves.
  auto popAfterPush = sm::apRight(sm::pushStyle<std::string>('q'), sm::unsafePopStyle<std::string, char>());
  // Starting from {'z'}, the push makes {'q', 'z'}; the pop returns 'q' and leaves {'z'} as it
  // was.
  auto [x, out, s] = popAfterPush(Stack{'z'});
  EXPECT_EQ(x, 'q');
  EXPECT_EQ(s, Stack{'z'});
  auto both = sm::liftA2([](char a, char b) { return std::string{a, b}; }, sm::unsafePopStyle<std::string, char>(),
                         sm::unsafePopStyle<std::string, char>());
  // The left pop takes '1' and the right one '2'; running them in the other order would give "21".
  EXPECT_EQ(std::get<0>(both(Stack{'1', '2', '3'})), "12");
  auto pureTwo = sm::StackMachine<std::string, char, int>::pure(2);
  auto applied = sm::ap(sm::StackMachine<std::string, char, std::function<int(int)>>::pure([](int n) { return n * 21; }), pureTwo);
  EXPECT_EQ(std::get<0>(applied(Stack{})), 42);
  // replaceAll swaps the Unit result of the write step for "v".
  EXPECT_EQ(std::get<0>(sm::replaceAll(std::string("v"), w("o"))(Stack{})), "v");
}

TEST(StackMachineRenderers, CallbacksInStreamOrder) {
  struct Case {
    // A line makes two text calls, one for the newline and one for the indentation, and the second
    // is made even at indentation 0, with an empty text. That is why ln(0, E) expects "text " and
    // ln(3, E) expects "text " followed by three more spaces. The 9 stored in the SText case does
    // not reach the callback.
    S in;
    std::vector<std::string> calls;
  } cases[] = {
      {E, {}},
      {ln(0, E), {"text \n", "text "}},
      {ln(3, E), {"text \n", "text    "}},
      {push('a', ch('x', pop(E))), {"start a", "text x", "end a"}},
      {push('a', push('b', pop(pop(E)))), {"start a", "start b", "end b", "end a"}},
      {S::SText(9, Text("hi"), E), {"text hi"}},
  };
  for (const auto& k : cases) {
    using L = std::vector<std::string>;
    // A vector serves as the output type here, so pieces are joined by concatenation, and the
    // empty stream must give an empty vector.
    L out = sm::renderSimplyDecorated([](const Text& t) { return L{"text " + utf8(t)}; },
                                      [](char32_t a) { return L{"start " + ann(a)}; },
                                      [](char32_t a) { return L{"end " + ann(a)}; }, k.in);
    EXPECT_EQ(out, k.calls) << platform::show(k.in);
    // The applicative form: a writer whose log is the same sequence.
    using W = std::pair<L, std::string>;
    // Each callback returns a log entry together with a string. The log half is compared with the
    // same table as above, so both renderers must agree on order.
    W a = sm::renderSimplyDecoratedA([](const Text& t) { return W{{"text " + utf8(t)}, utf8(t)}; },
                                     [](char32_t x) { return W{{"start " + ann(x)}, "<"}; },
                                     [](char32_t x) { return W{{"end " + ann(x)}, ">"}; }, k.in);
    EXPECT_EQ(a.first, k.calls);
  }
}

TEST(StackMachineRenderers, NewlinePieceMadeOncePerApplication) {
  // Counts the callback's calls with exactly "\n"; indentation texts do not raise it.
  int newlines = 0;
  auto text = [&newlines](const Text& t) {
    if (t == Text("\n")) ++newlines;
    return std::optional<std::string>(utf8(t));
  };
  auto start = [](char32_t) { return std::optional<std::string>("<"); };
  auto end = [](char32_t) { return std::optional<std::string>(">"); };
  // Without a stream the call returns a reusable function. The newline piece is made at this
  // point, before any stream is seen, and the two renders below share it.
  auto render = sm::renderSimplyDecoratedA(text, start, end);
  EXPECT_EQ(newlines, 1);
  // Piece by piece: newline, one space, "<", newline, empty indentation, ">".
  EXPECT_EQ(render(ln(1, push('a', ln(0, pop(E))))), std::optional<std::string>("\n <\n>"));
  EXPECT_EQ(render(ln(2, ln(2, E))), std::optional<std::string>("\n  \n  "));
  EXPECT_EQ(newlines, 1);
  // The form that takes the stream at once makes its own newline piece, so the count goes from 1
  // to 2 although three lines are rendered.
  std::string plain = sm::renderSimplyDecorated([&newlines](const Text& t) {
    if (t == Text("\n")) ++newlines;
    return utf8(t);
  }, [](char32_t) { return std::string(); }, [](char32_t) { return std::string(); }, ln(0, ln(0, ln(0, E))));
  EXPECT_EQ(plain, "\n\n\n");
  EXPECT_EQ(newlines, 2);
}

TEST(StackMachineRenderers, LazyListOutputIsProducedAsItIsConsumed) {
  using L = platform::LazyList<std::string>;
  // A list of one piece, so each callback result stays visible as a separate element.
  auto one = [](std::string x) { return L::cons(std::move(x), L()); };
  auto text = [&](const Text& t) { return one(utf8(t)); };
  auto start = [&](char32_t a) { return one("<" + ann(a)); };
  auto end = [&](char32_t a) { return one(ann(a) + ">"); };
  // The pieces before an SFail are there; the fatal error comes when the consumer reaches it.
  L out = sm::renderSimplyDecorated(text, start, end, ch('a', ln(1, push('x', pop(S::SFail())))));
  std::vector<std::string> seen;
  L cur = out;
  // Exactly five pieces come before the SFail. Taking the fifth tail must not raise the error yet;
  // asking whether that tail is empty does.
  for (int i = 0; i < 5; ++i) {
    seen.push_back(cur.head());
    cur = cur.tail();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "\n", " ", "<x", "x>"}));
  EXPECT_EQ(fatalText([&] { cur.empty(); }), uncaughtFail);
  // The same pieces as the strict form, for a balanced stream; nothing is rendered until read.
  int calls = 0;
  auto counted = [&](const Text& t) {
    ++calls;
    return one(utf8(t));
  };
  S s = push('p', ch('a', ln(0, pop(S::SText(2, Text("bc"), E)))));
  // The callbacks run while the list is read, so the locals they capture by reference have to
  // outlive the reading.
  L lazy = sm::renderSimplyDecorated(counted, start, end, s);
  EXPECT_EQ(calls, 1);  // the newline piece only
  std::vector<std::string> all;
  for (const std::string& piece : lazy) all.push_back(piece);
  // The empty string is the indentation of ln(0, ...), which is kept as a piece of its own.
  EXPECT_EQ(all, (std::vector<std::string>{"<p", "a", "\n", "", "p>", "bc"}));
  // A long stream is consumed in constant stack.
  S longer = E;
  // Each character becomes a piece of size 1, so the sizes add up to 200000.
  for (int i = 0; i < 200000; ++i) longer = ch('z', longer);
  std::size_t n = 0;
  for (const std::string& piece : sm::renderSimplyDecorated(text, start, end, longer)) n += piece.size();
  EXPECT_EQ(n, 200000U);
}

TEST(StackMachineRenderers, FatalErrors) {
  // A stream and the error it must raise. In the second case the first pop closes 'b' and the
  // second finds nothing open. In the third, 'a' is still open at the end of the stream. The last
  // shows that SFail is reported as such even inside an open annotation.
  struct Case {
    S in;
    std::string error;
  } cases[] = {
      {pop(E), unpairedPop},
      {ch('a', push('b', pop(pop(E)))), unpairedPop},
      {push('a', ch('x', E)), unconsumed},
      {S::SFail(), uncaughtFail},
      {push('a', S::SFail()), uncaughtFail},
  };
  auto t = [](const Text& x) { return utf8(x); };
  auto a = [](char32_t) { return std::string(); };
  auto tA = [](const Text& x) { return std::optional<std::string>(utf8(x)); };
  auto aA = [](char32_t) { return std::optional<std::string>(""); };
  for (const auto& k : cases) {
    // The output is a plain std::string, so the whole stream is rendered, and the error raised,
    // inside the lambda.
    EXPECT_EQ(fatalText([&] { sm::renderSimplyDecorated(t, a, a, k.in); }), k.error) << platform::show(k.in);
    EXPECT_EQ(fatalText([&] { sm::renderSimplyDecoratedA(tA, aA, aA, k.in); }), k.error) << platform::show(k.in);
  }
  // The alias module names the same renderer.
  EXPECT_EQ(data::text::quillset::doc::render::util::stackmachine::renderSimplyDecorated(t, a, a, ch('q', E)), "q");
}

}  // namespace
