/*
 * Exercises the conversion of a stream into a tree, and then the tree's own operations: text form,
 * ordering, annotation maps, folds, traversal and generic representation. Many results are
 * compared through their shown text, so that one expected string fixes both the shape and the
 * annotations. Laziness is observed from outside: a mapping function or a deferred rest counts its
 * calls or sets a flag, which is checked before and after the tree is inspected. Failures are
 * compared by the message that fatalText hands back.
 */
#include "Scrivana/Render/Util/SimpleDocTree.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Text/Quillset/Doc/Render/Util/SimpleDocTree.hpp"
#include "Data/These.hpp"
#include "Platform/Either.hpp"
#include "Platform/Classes.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Show.hpp"
#include "StreamSupport.hpp"

namespace {
namespace sd = scrivana::render::util::simpledoctree;
using platform::Text;
using S = scrivana::internal::SimpleDocStream<char32_t>;
using T = sd::SimpleDocTree<char32_t>;
using TI = sd::SimpleDocTree<std::int64_t>;

using scrivana_test::ch;
using scrivana_test::E;
using scrivana_test::fatalText;
using scrivana_test::ln;
using scrivana_test::pop;
using scrivana_test::push;
using scrivana_test::tx;
using scrivana_test::uncaughtFail;
using scrivana_test::unconsumed;

// Shown text lets trees, tokens, lists and streams be compared with one literal, and inspects
// every node on the way, deferred ones included.
template <class X>
std::string sh(const X& x) {
  return platform::show(x);
}


// A stream is written from the outside in: ch('a', ch('b', E)) is 'a', then 'b', then the end.
// Each level, whether the whole stream or the inside of an annotation, becomes STEmpty when it has
// no elements, the element itself when it has one, and an STConcat from two on. In the last case
// the top level has three elements, 'a', the annotation and 'e', while the annotation's own level
// has two.
TEST(TreeForm, StreamsAndTheirTrees) {
  struct Case {
    S in;
    std::string tree;
  } cases[] = {
      {E, "STEmpty"},
      {ch('a', E), "STChar 'a'"},
      {ch('a', ch('b', E)), "STConcat [STChar 'a',STChar 'b']"},
      {push('a', pop(E)), "STAnn 'a' STEmpty"},
      {push('a', ch('x', pop(E))), "STAnn 'a' (STChar 'x')"},
      {push('a', ch('x', ch('y', pop(E)))), "STAnn 'a' (STConcat [STChar 'x',STChar 'y'])"},
      {push('a', push('b', ch('x', pop(pop(E))))), "STAnn 'a' (STAnn 'b' (STChar 'x'))"},
      {push('a', pop(ch('y', E))), "STConcat [STAnn 'a' STEmpty,STChar 'y']"},
      {tx(99, "ab", E), "STText 99 \"ab\""},  // the length is copied, not recomputed
      {ln(4, E), "STLine 4"},
      {ln(-1, E), "STLine (-1)"},
      {ch('a', push('b', tx(2, "cd", ln(0, pop(ch('e', E)))))),
       "STConcat [STChar 'a',STAnn 'b' (STConcat [STText 2 \"cd\",STLine 0]),STChar 'e']"},
  };
  for (const auto& k : cases) {
    T t = sd::treeForm(k.in);
    EXPECT_EQ(sh(t), k.tree) << sh(k.in);
    // The alias module names the same function.
    EXPECT_EQ(sh(data::text::quillset::doc::render::util::simpledoctree::treeForm(k.in)), k.tree);
  }
}

// Two messages are told apart: one for starts and ends that do not pair up, one for a stream that
// reaches SFail. What the conversion meets first decides. In push, 'x', pop, SFail the annotation
// is closed properly, so the failure is reported; in pop, SFail the unmatched end comes first.
TEST(TreeForm, UnbalancedAndFailingStreams) {
  int reads = 0;
  // A rest computed when the conversion reaches it.
  S counted = S::SChar('z', [&reads] {
    // Runs only if something asks for what follows 'z', so the count tells whether the conversion
    // went past the unmatched end in front of it.
    ++reads;
    return S::SFail();
  });
  struct Case {
    S in;
    std::string error;
  } cases[] = {
      {pop(E), unconsumed},
      {ch('a', pop(E)), unconsumed},
      {push('a', ch('x', E)), unconsumed},
      {push('a', push('b', pop(E))), unconsumed},
      {S::SFail(), uncaughtFail},
      {push('a', S::SFail()), uncaughtFail},
      {push('a', ch('x', pop(S::SFail()))), uncaughtFail},
      // Nothing after an unmatched top-level end is read.
      {pop(S::SFail()), unconsumed},
      {ch('a', pop(counted)), unconsumed},
  };
  // The stream is shown only when a check fails, because the macro evaluates the streamed message
  // only then. Showing it on every pass would read the rest of counted and spoil the count checked
  // below.
  for (const auto& k : cases) EXPECT_EQ(fatalText([&] { sd::treeForm(k.in); }), k.error) << sh(k.in);
  EXPECT_EQ(reads, 0);
}

// A parser takes a stream and gives either nothing, for a failure, or a pair: the value parsed in
// first and the unread stream in second. Checking second matters as much as first, since the next
// parser continues from it.
TEST(TreeForm, ParserPieces) {
  using P = sd::UniqueParser<S, sd::SimpleDocTok<char32_t>>;
  // readToken takes one instruction; the end of the stream is a failure.
  auto r = sd::runParser(sd::readToken<char32_t>())(tx(3, "abc", E));
  ASSERT_TRUE(r);
  EXPECT_EQ(sh(r->first), "TokText 3 \"abc\"");
  EXPECT_EQ(sh(r->second), "SEmpty");
  EXPECT_FALSE(sd::readToken<char32_t>().runParser(E));
  EXPECT_EQ(sh(sd::readToken<char32_t>().runParser(pop(E))->first), "TokAnnPop");
  // treeListParser stops in front of the end that closes its level.
  auto level = sd::treeListParser<char32_t>().runParser(ch('a', pop(ch('b', E))));
  ASSERT_TRUE(level);
  EXPECT_EQ(sh(level->first), "[STChar 'a']");
  EXPECT_EQ(sh(level->second), "SAnnPop (SChar 'b' SEmpty)");
  // ... and in front of a start that is never closed, consuming nothing of it.
  auto open = sd::treeListParser<char32_t>().runParser(ch('a', push('b', ch('c', E))));
  EXPECT_EQ(sh(open->first), "[STChar 'a']");
  EXPECT_EQ(sh(open->second), "SAnnPush 'b' (SChar 'c' SEmpty)");
  // many of a parser that fails at once: the empty list and the state unchanged; some fails.
  auto none = sd::many(P::empty()).runParser(ch('a', E));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->first.empty());
  EXPECT_EQ(sh(none->second), "SChar 'a' SEmpty");
  EXPECT_FALSE(sd::some(P::empty()).runParser(ch('a', E)));
  // The repetition ends when readToken fails at the end of the stream. That failure is absorbed
  // and the two tokens read before it are kept.
  auto all = sd::some(sd::readToken<char32_t>()).runParser(ch('a', ln(1, E)));
  EXPECT_EQ(sh(all->first), "[TokChar 'a',TokLine 1]");
  // Choice runs the second on the same state when the first fails.
  auto pick = (P::fail("ignored") | sd::readToken<char32_t>()).runParser(ch('q', E));
  EXPECT_EQ(sh(pick->first), "TokChar 'q'");
  // Sequencing threads the state.
  auto two = sd::liftA2([](const sd::SimpleDocTok<char32_t>& a, const sd::SimpleDocTok<char32_t>& b) { return sh(a) + sh(b); },
                        sd::readToken<char32_t>(), sd::readToken<char32_t>())
                 .runParser(ch('x', ch('y', E)));
  // The left parser runs first and the right one gets the stream it leaves, so 'x' goes to the
  // first argument and 'y' to the second.
  EXPECT_EQ(two->first, "TokChar 'x'TokChar 'y'");
  auto bound = sd::bind(sd::readToken<char32_t>(), [](const sd::SimpleDocTok<char32_t>& t) {
                 return sd::UniqueParser<S, std::size_t>::pure(t.index());
               }).runParser(ln(0, E));
  // The index counts the alternatives from zero: TokEmpty, TokChar, TokText, then TokLine at 3.
  // The value comes from the function given to bind, so this also shows that it received the token
  // just read.
  EXPECT_EQ(bound->first, 3U);
  EXPECT_EQ(sh(bound->second), "SEmpty");
}

TEST(SimpleDocTok, OrderAndTextForm) {
  using K = sd::SimpleDocTok<char32_t>;
  // Sorted by alternative first, then by fields from left to right. TokText 1 "b" stands before
  // TokText 2 "a" because the length is compared before the text. A new entry must go in its
  // sorted place, since the loops below take positions as the expected order.
  std::vector<K> ascending = {K(sd::TokEmpty{}),        K(sd::TokChar{'a'}),        K(sd::TokChar{'b'}),
                              K(sd::TokText{1, Text("b")}), K(sd::TokText{2, Text("a")}), K(sd::TokLine{-1}),
                              K(sd::TokAnnPush<char32_t>{'a'}), K(sd::TokAnnPop{})};
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      // The order of two positions is the expected order of the tokens there, so every pair is
      // checked in both directions, and each token against itself.
      EXPECT_EQ(sd::compare(ascending[i], ascending[j]), platform::toOrdering(i <=> j)) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j);
    }
  std::string out;
  // Precedence 11 is that of a constructor's argument, where a value with fields needs
  // parentheses. The negative number gets its own pair, being an argument of TokLine. List
  // elements, as in the next check, are shown without outer parentheses.
  platform::showsPrec(11, K(sd::TokLine{-1}), out);
  EXPECT_EQ(out, "(TokLine (-1))");
  EXPECT_EQ(sh(ascending), "[TokEmpty,TokChar 'a',TokChar 'b',TokText 1 \"b\",TokText 2 \"a\",TokLine (-1),TokAnnPush 'a',TokAnnPop]");
}

// The same tree kinds are shown at precedence 0 and 11. STEmpty has no fields and so stays bare
// even at 11, whereas STConcat [] is parenthesized because its list counts as an argument. Nested
// concatenations are shown as built, without being flattened.
TEST(SimpleDocTree, TextForm) {
  struct Case {
    T tree;
    // The precedence of the surrounding context; 11 asks for the form used as an argument.
    int prec;
    std::string text;
  } cases[] = {
      {T(), 11, "STEmpty"},
      {T::STChar('\n'), 0, "STChar '\\n'"},
      {T::STChar('a'), 11, "(STChar 'a')"},
      {T::STText(2, Text("ab")), 0, "STText 2 \"ab\""},
      {T::STText(-2, Text("a\"b")), 11, "(STText (-2) \"a\\\"b\")"},
      {T::STLine(-1), 0, "STLine (-1)"},
      {T::STAnn('x', T::STAnn('y', T())), 11, "(STAnn 'x' (STAnn 'y' STEmpty))"},
      {T::STConcat({T(), T::STChar('a')}), 0, "STConcat [STEmpty,STChar 'a']"},
      {T::STConcat({}), 11, "(STConcat [])"},
      {T::STConcat({T::STConcat({T::STLine(2)})}), 0, "STConcat [STConcat [STLine 2]]"},
  };
  for (const auto& k : cases) {
    std::string out;
    platform::showsPrec(k.prec, k.tree, out);
    EXPECT_EQ(out, k.text);
  }
  EXPECT_EQ(sh(std::vector<T>{T(), T::STChar('a')}), "[STEmpty,STChar 'a']");
}

TEST(SimpleDocTree, EqualityAndOrder) {
  // In ascending order; each tree differs from every other one.
  std::vector<T> ascending = {
      T(),
      T::STChar('a'),
      T::STChar('b'),
      T::STText(1, Text("b")),  // length first
      T::STText(2, Text("a")),
      T::STText(2, Text("b")),
      T::STLine(-1),
      T::STLine(3),
      T::STAnn('a', T::STChar('z')),
      T::STAnn('b', T()),
      T::STAnn('b', T::STChar('a')),
      T::STConcat({}),  // greater than any STAnn
      T::STConcat({T()}),
      T::STConcat({T(), T()}),  // a proper prefix is smaller
      T::STConcat({T::STChar('a')}),
  };
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      // Equality and the relational operators are checked beside compare, so that they cannot
      // drift apart from it. The table must stay strictly ascending: two equal entries would break
      // the i == j check.
      EXPECT_EQ(sd::compare(ascending[i], ascending[j]), platform::toOrdering(i <=> j)) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
      EXPECT_EQ(ascending[i] < ascending[j], i < j);
      EXPECT_EQ(ascending[i] >= ascending[j], i >= j);
    }
  // Structurally equal trees built apart are equal; max keeps the first of equals' second.
  T a = T::STConcat({T::STAnn('q', T::STLine(1)), T::STText(1, Text("x"))});
  T b = T::STConcat({T::STAnn('q', T::STLine(1)), T::STText(1, Text("x"))});
  EXPECT_TRUE(a == b);
  // The two trees are equal in value, so only the addresses show which one was returned. This
  // relies on max and min giving back references to their arguments and not copies.
  EXPECT_EQ(&sd::max(a, b), &b);
  EXPECT_EQ(&sd::min(a, b), &a);
}

// Maps that change the number of annotations are checked first, then those that only replace their
// values. Text, lines and the concatenation's three children must come through unchanged in each.
TEST(SimpleDocTree, AnnotationMaps) {
  T t = T::STConcat({T::STAnn('a', T::STChar('x')), T::STAnn('b', T::STAnn('c', T())), T::STLine(1)});
  auto twice = [](char32_t a) { return std::vector<std::int64_t>{a, a + 100}; };
  // The first value of the returned list becomes the outermost annotation: 'a' is 97 and gives
  // {97, 197}, hence STAnn 97 around STAnn 197 around the old subtree.
  EXPECT_EQ(sh(sd::alterAnnotationsST(twice, t)),
            "STConcat [STAnn 97 (STAnn 197 (STChar 'x')),STAnn 98 (STAnn 198 (STAnn 99 (STAnn 199 STEmpty))),STLine 1]");
  auto dropB = [](char32_t a) { return a == 'b' ? std::vector<char32_t>{} : std::vector<char32_t>{a}; };
  // An empty list removes the annotation but keeps what it enclosed, so the subtree of 'b', STAnn
  // 'c' STEmpty, moves up into its place.
  EXPECT_EQ(sh(sd::alterAnnotationsST(dropB, t)), "STConcat [STAnn 'a' (STChar 'x'),STAnn 'c' STEmpty,STLine 1]");
  EXPECT_EQ(sh(sd::unAnnotateST(T::STAnn('a', T::STChar('x')))), "STChar 'x'");
  // Removing an annotation does not tidy the result: the STEmpty it enclosed stays as a child of
  // the concatenation.
  EXPECT_TRUE(sd::unAnnotateST(T::STConcat({T::STAnn('a', T()), T::STChar('y')})) ==
              T::STConcat({T(), T::STChar('y')}));
  // No annotation is left, so the result's annotation type is free and has to be named by the
  // caller.
  sd::SimpleDocTree<std::string> other = sd::unAnnotateST<std::string>(t);
  EXPECT_EQ(sh(other), "STConcat [STChar 'x',STEmpty,STLine 1]");
  // 'a', 'b' and 'c' are 97, 98 and 99, so subtracting 96 gives 1, 2 and 3 at the same places.
  EXPECT_EQ(sh(sd::reAnnotateST([](char32_t a) { return std::int64_t(a) - 96; }, t)),
            "STConcat [STAnn 1 (STChar 'x'),STAnn 2 (STAnn 3 STEmpty),STLine 1]");
  EXPECT_EQ(sh(platform::replaceAll(std::int64_t(7), t)), "STConcat [STAnn 7 (STChar 'x'),STAnn 7 (STAnn 7 STEmpty),STLine 1]");
  EXPECT_EQ(sh(platform::fmap([](char32_t a) { return char32_t(a + 1); }, T::STAnn('a', T()))), "STAnn 'b' STEmpty");
}

TEST(SimpleDocTree, MapsAreLazy) {
  int calls = 0;
  // Throws whenever it is called, so each inspection that succeeds below cannot have computed an
  // annotation.
  auto boom = [&calls](char32_t) -> std::int64_t {
    ++calls;
    throw std::runtime_error("annotation function");
  };
  T t = T::STConcat({T::STChar('a'), T::STAnn('b', T::STChar('c'))});
  TI r = sd::reAnnotateST(boom, t);
  // The shape is there without calling the function...
  EXPECT_EQ(r.kind(), sd::SimpleDocTreeKind::STConcat);
  EXPECT_EQ(r.children().at(1).kind(), sd::SimpleDocTreeKind::STAnn);
  EXPECT_EQ(r.children().at(1).subtree().charValue(), U'c');
  // Counting annotations and asking whether there are any needs the STAnn nodes, not the values
  // they hold.
  EXPECT_EQ(platform::length(r), 1U);
  EXPECT_FALSE(platform::null(r));
  EXPECT_EQ(calls, 0);
  // ... and reading the annotation calls it.
  EXPECT_THROW(r.children().at(1).annotation(), std::runtime_error);
  EXPECT_EQ(calls, 1);
  // alterAnnotationsST calls its function when the node holding the annotation is inspected.
  int altered = 0;
  auto counting = [&altered](char32_t a) {
    ++altered;
    return std::vector<char32_t>{a};
  };
  T deep = T::STAnn('a', T::STAnn('b', T()));
  T m = sd::alterAnnotationsST(counting, deep);
  // The length of the returned list decides how many nodes there are, so unlike with reAnnotateST
  // even the root's kind is unknown until the function has run.
  EXPECT_FALSE(m.isEvaluated());
  EXPECT_EQ(altered, 0);
  EXPECT_EQ(m.annotation(), U'a');
  EXPECT_EQ(altered, 1);
  EXPECT_TRUE(m.isEvaluated());
  // Inspecting the root computed only the root. Its subtree is a deferred node of its own, and
  // reading the annotation there makes the second call.
  EXPECT_EQ(m.subtree().annotation(), U'b');
  EXPECT_EQ(altered, 2);
  EXPECT_EQ(m.annotation(), U'a');  // computed once
  EXPECT_EQ(altered, 2);
  // A failure is kept and raised again.
  TI bad = sd::alterAnnotationsST([](char32_t) -> std::vector<std::int64_t> { throw std::runtime_error("no"); }, deep);
  EXPECT_THROW(bad.kind(), std::runtime_error);
  EXPECT_THROW(bad.kind(), std::runtime_error);
}

// Folds run over the annotations in document order, here 1, 2, 3. Empty nodes, characters and
// lines contribute nothing, and an annotation comes before those inside it.
TEST(SimpleDocTree, Folds) {
  TI t = TI::STConcat({TI::STAnn(1, TI()), TI::STAnn(2, TI::STAnn(3, TI::STChar('x'))), TI::STLine(0)});
  EXPECT_EQ(platform::length(t), 3U);
  EXPECT_EQ(platform::toList(t), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(platform::sum(t), 6);
  EXPECT_EQ(platform::product(t), 6);
  EXPECT_EQ(platform::maximum(t), 3);
  EXPECT_EQ(platform::minimum(t), 1);
  EXPECT_TRUE(platform::elem(2, t));
  EXPECT_FALSE(platform::elem(4, t));
  // A right fold starts at the last annotation: "z", "3z", "23z", "123z". The left fold below
  // starts at the first: "z1", "z12", "z123".
  EXPECT_EQ(platform::foldr([](std::int64_t a, std::string acc) { return std::to_string(a) + acc; }, std::string("z"), t),
            "123z");
  EXPECT_EQ(platform::foldl([](std::string acc, std::int64_t a) { return acc + std::to_string(a); }, std::string("z"), t),
            "z123");
  // Subtraction is not associative, so the grouping shows in the result: 1 - (2 - 3) is 2, while
  // (1 - 2) - 3 in the next check is -4.
  EXPECT_EQ(platform::foldr1([](std::int64_t a, std::int64_t b) { return a - b; }, t), 1 - (2 - 3));
  EXPECT_EQ(platform::foldl1([](std::int64_t a, std::int64_t b) { return a - b; }, t), (1 - 2) - 3);
  // For folds this tree is empty although it holds a character. Folds without a starting value
  // then have nothing to return and fail with their own name in the message.
  TI none = TI::STConcat({TI::STChar('a')});
  EXPECT_TRUE(platform::null(none));
  EXPECT_EQ(platform::length(none), 0U);
  EXPECT_EQ(fatalText([&] { platform::maximum(none); }), "maximum: empty structure");
  EXPECT_EQ(fatalText([&] { platform::minimum(none); }), "minimum: empty structure");
  EXPECT_EQ(fatalText([&] { platform::foldr1([](std::int64_t a, std::int64_t) { return a; }, none); }),
            "foldr1: empty structure");
  EXPECT_EQ(fatalText([&] { platform::foldl1([](std::int64_t a, std::int64_t) { return a; }, none); }),
            "foldl1: empty structure");
}

TEST(SimpleDocTree, MaximumAndMinimumKeepTheFirstOfEquals) {
  struct Keyed {
    // Only key takes part in the comparisons; id tells apart elements that compare equal.
    int key, id;
    bool operator<=(const Keyed& o) const { return key <= o.key; }
    bool operator>=(const Keyed& o) const { return key >= o.key; }
  };
  using TK = sd::SimpleDocTree<Keyed>;
  TK t = TK::STConcat({TK::STAnn({2, 1}, TK()), TK::STAnn({7, 2}, TK::STAnn({2, 3}, TK())), TK::STAnn({7, 4}, TK())});
  // In document order the keys are 2, 7, 2, 7 with ids 1 to 4. The largest key is at ids 2 and 4
  // and the smallest at 1 and 3, and in both cases the earlier one is returned.
  EXPECT_EQ(platform::maximum(t).id, 2);
  EXPECT_EQ(platform::minimum(t).id, 1);
}

TEST(SimpleDocTree, NullStopsAtTheFirstAnnotation) {
  bool computed = false;
  // Stands last in the concatenation and sets the flag when computed, so the flag shows whether a
  // fold went past 'b'.
  T rest = T::defer([&computed] {
    computed = true;
    return T::STChar('x');
  });
  T t = T::STConcat({T::STChar('a'), T::STAnn('b', T()), rest});
  EXPECT_FALSE(platform::null(t));
  EXPECT_TRUE(platform::elem(U'b', t));
  EXPECT_FALSE(computed);
  // Length cannot stop early: it has to compute the deferred child to learn that it holds no
  // annotation, which leaves the count at 1.
  EXPECT_EQ(platform::length(t), 1U);
  EXPECT_TRUE(computed);
}

TEST(SimpleDocTree, LazyFoldrStopsEarly) {
  int calls = 0;
  T t = T::STConcat({T::STAnn('a', T()), T::STAnn('b', T::STAnn('c', T())), T::STAnn('d', T())});
  // The third annotation fails when computed; a fold that stops at 'b' never computes it.
  TI r = sd::reAnnotateST(
      [&calls](char32_t a) -> std::int64_t {
        ++calls;
        if (a == 'c') throw std::runtime_error("computed");
        return a;
      },
      t);
  // The function gets the fold of the remaining annotations unevaluated, and || forces it only
  // when the current one is not 'b'. Taking rest as a plain bool would compute the whole tree.
  platform::Lazy<bool> found = platform::foldr([](std::int64_t a, platform::Lazy<bool> rest) { return a == 'b' || *rest; },
                                               platform::Lazy<bool>(false), r);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(found.force());
  // One call for 'a' and one for 'b'. The annotation 'c' lies inside that of 'b' and comes next in
  // order; forcing it would have thrown.
  EXPECT_EQ(calls, 2);
  platform::Lazy<std::int64_t> total = platform::foldr(
      [](std::int64_t a, platform::Lazy<std::int64_t> rest) { return a + *rest; }, platform::Lazy<std::int64_t>(0),
      sd::reAnnotateST([](char32_t a) { return std::int64_t(a); }, t));
  // Each step forces its rest here, so the lazy form also reaches the end: 97 + 98 + 99 + 100 =
  // 394.
  EXPECT_EQ(total.force(), 'a' + 'b' + 'c' + 'd');
}

TEST(SimpleDocTree, Traverse) {
  TI t = TI::STConcat({TI::STAnn(1, TI::STChar('x')), TI::STLine(2), TI::STAnn(2, TI::STAnn(3, TI()))});
  // With optional: all present, or absent at the first failure.
  auto half = [](std::int64_t a) -> std::optional<std::int64_t> {
    if (a == 3) return std::nullopt;
    return a * 10;
  };
  // Only the last and most deeply nested annotation fails, yet no partial tree is returned.
  EXPECT_FALSE(platform::traverse(half, t).has_value());
  auto ok = platform::traverse([](std::int64_t a) { return std::optional<std::int64_t>(a * 10); }, t);
  ASSERT_TRUE(ok);
  EXPECT_EQ(sh(*ok), "STConcat [STAnn 10 (STChar 'x'),STLine 2,STAnn 20 (STAnn 30 STEmpty)]");
  // With a writer: the effects in document order.
  auto logged = platform::traverse(
      [](std::int64_t a) { return std::pair<std::string, std::string>(std::to_string(a), std::string(1, char('a' + a))); },
      t);
  // The pair's first parts are joined in the order of the visits, "1", "2", "3", while the second
  // parts build the tree: 1 gives 'a' + 1, which is "b".
  EXPECT_EQ(logged.first, "123");
  EXPECT_EQ(sh(logged.second), "STConcat [STAnn \"b\" (STChar 'x'),STLine 2,STAnn \"c\" (STAnn \"d\" STEmpty)]");
}

// The annotation's effect, then the subtree's: a failure leaves every later annotation
// unvisited, under each applicative whose failure absorbs what follows.
TEST(SimpleDocTree, TraverseStopsAtTheFirstFailure) {
  // Annotations 1..4 in document order, nested and side by side.
  TI t = TI::STConcat({TI::STAnn(1, TI::STAnn(2, TI::STChar('x'))), TI::STAnn(3, TI::STLine(0)), TI::STAnn(4, TI())});
  // Records every visit, including the one that fails, and is cleared before each run that uses
  // it.
  std::vector<std::int64_t> seen;
  auto r = platform::traverse(
      [&seen](std::int64_t a) -> std::optional<std::int64_t> {
        seen.push_back(a);
        if (a == 3) return std::nullopt;
        return a;
      },
      t);
  EXPECT_FALSE(r.has_value());
  // Annotation 2 lies inside 1 and so comes before its sibling 3. The visit to 3 is recorded
  // before it fails, and 4 is not reached.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));

  seen.clear();
  using E = platform::Either<std::string, std::int64_t>;
  auto e = platform::traverse(
      [&seen](std::int64_t a) {
        seen.push_back(a);
        return a == 1 ? E::left("first") : E::right(a);
      },
      t);
  ASSERT_TRUE(e.isLeft());
  EXPECT_EQ(e.fromLeft(), "first");
  // The very first annotation fails, so not even the one nested inside it is visited.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1}));

  // These: the left values met before the failure are kept with it.
  using data::these::These;
  seen.clear();
  auto th = platform::traverse(
      [&seen](std::int64_t a) -> These<std::string, std::int64_t> {
        seen.push_back(a);
        if (a == 3) return data::these::This<std::string>{"3"};
        // Holds a left value and a result together, so the traversal goes on while the left values
        // are joined: "1", "2", and then "3" from the failing This.
        return data::these::These_<std::string, std::int64_t>{std::to_string(a), a * 10};
      },
      t);
  ASSERT_NE(th.thisPtr(), nullptr);
  EXPECT_EQ(th.thisPtr()->here, "123");
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
  auto ok = platform::traverse(
      [](std::int64_t a) -> These<std::string, std::int64_t> { return data::these::That<std::int64_t>{a * 10}; }, t);
  // With no left value anywhere the result is a plain That, and the traversal runs through all
  // four annotations.
  ASSERT_NE(ok.thatPtr(), nullptr);
  EXPECT_EQ(sh(ok.thatPtr()->there), "STConcat [STAnn 10 (STAnn 20 (STChar 'x')),STAnn 30 (STLine 0),STAnn 40 STEmpty]");
}

TEST(SimpleDocTree, GenericRepresentation) {
  using G = platform::Generic<T>;
  // One tree of each kind, in the order of the constructors, so that the position in the list is
  // the expected constructor index.
  std::vector<T> trees = {T(),          T::STChar('a'), T::STText(5, Text("ab")), T::STLine(-3),
                          T::STAnn('q', T::STChar('z')), T::STConcat({T::STChar('a'), T()})};
  for (std::size_t i = 0; i < trees.size(); ++i) {
    auto rep = G::from(trees[i]);
    EXPECT_EQ(platform::generic::constructorIndex(rep), i);
    // Converting to the representation and back must keep the fields too, not only the kind.
    EXPECT_TRUE(G::to(rep) == trees[i]) << i;
  }
  static_assert(platform::generic::constructorCount<G::Rep> == 6);
  // Three and three, each half one and two.
  auto rep = G::from(T::STLine(1));
  // STLine has index 3, the first of the second three: right at the outer choice, then left within
  // that half. get<1> takes the right alternative, so the check before it has to hold.
  EXPECT_FALSE(rep.unM1.isLeft());
  EXPECT_TRUE(std::get<1>(rep.unM1.value).isLeft());
  EXPECT_EQ((platform::generic::ConstructorAt<G::Rep, 4>::meta::name), "STAnn");
}

// The message names both the field asked for and the kind the tree really has. Callers must check
// kind() before reading a field.
TEST(SimpleDocTree, FieldAccessOfAnotherKind) {
  EXPECT_EQ(fatalText([] { T::STChar('a').indentation(); }), "SimpleDocTree.indentation: not defined for STChar");
  EXPECT_EQ(fatalText([] { T().children(); }), "SimpleDocTree.children: not defined for STEmpty");
}

}  // namespace
