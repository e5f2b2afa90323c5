// The splitter model, the split engine and its stages, the ready-made splitters. (The inputs
// of a million elements are in SplitterTest.cpp, compiled with the optimiser.)
#include <gtest/gtest.h>

#include <list>
#include <sstream>

#include "SplitTestSupport.hpp"

namespace sp = data::list::split;
using namespace splittest;
using sp::CondensePolicy;
using sp::DelimPolicy;
using sp::EndPolicy;
using C = sp::Chunk<std::string>;
using D = sp::Delim<std::string>;
using T = sp::Text<std::string>;

TEST(SplitterModel, PolicyTextForms) {
  EXPECT_EQ(platform::show(DelimPolicy::KeepLeft), "KeepLeft");
  std::string out;
  // Precedence 11 is that of a constructor's argument. A policy name takes no argument itself, so
  // it gets no parentheses even there, unlike a chunk, which does.
  platform::showsPrec(11, CondensePolicy::DropBlankFields, out);
  EXPECT_EQ(out, "DropBlankFields");
  EXPECT_EQ(platform::show(std::vector{DelimPolicy::Drop, DelimPolicy::KeepRight}), "[Drop,KeepRight]");
  EXPECT_EQ(platform::show(std::vector{EndPolicy::DropBlank, EndPolicy::KeepBlank}), "[DropBlank,KeepBlank]");
  std::ostringstream os;
  os << CondensePolicy::Condense << ' ' << EndPolicy::KeepBlank << ' ' << DelimPolicy::Keep;
  EXPECT_EQ(os.str(), "Condense KeepBlank Keep");
}

TEST(SplitterModel, ChunkTextFormsAndEquality) {
  EXPECT_EQ(platform::show(C(T{""})), "Text \"\"");
  EXPECT_EQ(platform::show(C(D{","})), "Delim \",\"");
  using CI = sp::Chunk<std::vector<int>>;
  std::string p11, p10;
  // A chunk shows as a constructor applied to an argument, so it is parenthesised only when the
  // surrounding precedence is above 10. The pair 11 and 10 pins both sides of that boundary.
  platform::showsPrec(11, CI(sp::Delim<std::vector<int>>{{1}}), p11);
  platform::showsPrec(10, CI(sp::Delim<std::vector<int>>{{1}}), p10);
  EXPECT_EQ(p11, "(Delim [1])");
  EXPECT_EQ(p10, "Delim [1]");
  EXPECT_EQ(platform::show(std::vector<C>{C(D{","}), C(T{"ab"})}), "[Delim \",\",Text \"ab\"]");
  std::ostringstream os;
  os << C(T{"é"});
  // The character is code point 233, and show writes it as a decimal escape. Two escapes here
  // would mean the bytes of its UTF-8 form had been shown instead.
  EXPECT_EQ(os.str(), "Text \"\\233\"");
  // Lazy element lists show as their elements.
  EXPECT_EQ(platform::show(sp::Chunk<LazyList<char32_t>>(sp::Text<LazyList<char32_t>>{lazyText("ab")})), "Text \"ab\"");

  // Equality looks at the kind of chunk as well as its elements, so a delimiter and a text with
  // the same content differ. The stage tests below rely on this to notice a chunk that changed
  // kind.
  EXPECT_NE(C(D{"a"}), C(T{"a"}));
  EXPECT_EQ(C(T{""}), C(T{""}));
  EXPECT_NE(C(T{"a"}), C(T{"ab"}));
  EXPECT_TRUE(sp::isDelim(C(D{"x"})));
  EXPECT_TRUE(sp::isText(C(T{"x"})));
  EXPECT_EQ(sp::fromElem(C(D{"x"})), "x");
}

TEST(SplitterModel, DefaultSplitterKeepsTheWholeInput) {
  EXPECT_EQ(strs(sp::split(sp::defaultSplitter<char32_t>, "abc")), (Strings{"abc"}));
  EXPECT_EQ(strs(sp::split(sp::defaultSplitter<char32_t>, "")), (Strings{""}));
  EXPECT_EQ(sp::defaultSplitter<int>.delimPolicy, DelimPolicy::Keep);
  // The default delimiter holds one predicate that rejects the element, not an empty list of
  // predicates. An empty list matches before each element, as the 'n' rows of the engine table
  // show, and would cut the input up instead of keeping it whole.
  EXPECT_EQ(sp::defaultSplitter<int>.delimiter.size(), 1u);
  EXPECT_FALSE(sp::defaultSplitter<int>.delimiter.predicates()[0](0));
}

// ---- The engine: one table, run over every kind of input ------------------------------------

namespace {

// One case of the table: how to build the delimiter, the four policies, the input in UTF-8 and the
// pieces expected, in order. For kind 'n' the delimiter text is ignored.
struct EngineRow {
  char kind;  // 's' sublist, 'o' one of, 'n' no predicates
  std::string delim;
  DelimPolicy dp;
  CondensePolicy cp;
  EndPolicy ip, fp;
  std::string in;
  Strings want;
};

constexpr auto Dr = DelimPolicy::Drop;
constexpr auto Kp = DelimPolicy::Keep;
constexpr auto KL = DelimPolicy::KeepLeft;
constexpr auto KR = DelimPolicy::KeepRight;
constexpr auto Cd = CondensePolicy::Condense;
constexpr auto DBF = CondensePolicy::DropBlankFields;
constexpr auto KBF = CondensePolicy::KeepBlankFields;
constexpr auto DB = EndPolicy::DropBlank;
constexpr auto KB = EndPolicy::KeepBlank;

// Picks the builder by kind, then overwrites all four policies, so a row's result never depends on
// the defaults a builder sets. A kind other than 's' or 'o' gives the empty sublist.
sp::Splitter<char32_t> make(const EngineRow& r) {
  sp::Splitter<char32_t> s = r.kind == 's'   ? sp::onSublist(r.delim)
                             : r.kind == 'o' ? sp::oneOf(r.delim)
                                             : sp::onSublist(std::u32string());
  s.delimPolicy = r.dp;
  s.condensePolicy = r.cp;
  s.initBlankPolicy = r.ip;
  s.finalBlankPolicy = r.fp;
  return s;
}

// Blanks are inserted before delimiters are dropped, and the end policies act last, on one blank
// each. For ":a::" with Drop, DropBlank and KeepBlank, the chunks with blanks are "", ":", "a",
// ":", "", ":", "". Dropping delimiters leaves "", "a", "", "", and removing the initial blank
// gives "a", "", "". Matches are taken from the left and do not overlap: "aaa" split on "aa" is a
// blank, then "a".
const std::vector<EngineRow> engineRows = {
    {'s', ",", Dr, KBF, KB, KB, "a,,b,", {"a", "", "b", ""}},
    {'s', ",", Dr, KBF, KB, KB, "", {""}},
    {'s', ",", Dr, KBF, KB, KB, ",", {"", ""}},
    {'s', "..", Dr, KBF, KB, KB, "a..b...c....d..", {"a", "b", ".c", "", "d", ""}},
    {'s', "aa", Dr, KBF, KB, KB, "aaa", {"", "a"}},
    {'s', "ab", Dr, KBF, KB, KB, "aab", {"a", ""}},
    {'n', "", Kp, KBF, KB, KB, "abc", {"", "", "a", "", "b", "", "c"}},
    {'n', "", Dr, KBF, KB, KB, "abc", {"", "a", "b", "c"}},
    {'n', "", KL, KBF, KB, KB, "abc", {"", "a", "b", "c"}},
    {'n', "", KR, KBF, KB, KB, "abc", {"", "a", "b", "c"}},
    {'n', "", Kp, KBF, KB, KB, "", {""}},
    {'o', "xyz", Kp, KBF, KB, KB, "aazbxyzcxd", {"aa", "z", "b", "x", "", "y", "", "z", "c", "x", "d"}},
    {'o', "xyz", Kp, Cd, KB, KB, "aazbxyzcxd", {"aa", "z", "b", "xyz", "c", "x", "d"}},
    {'o', "xyz", KL, KBF, KB, KB, "aazbxyzcxd", {"aa", "zb", "x", "y", "zc", "xd"}},
    {'o', "xyz", KR, KBF, KB, KB, "aazbxyzcxd", {"aaz", "bx", "y", "z", "cx", "d"}},
    {'s', ":", Kp, DBF, KB, KB, "::b:::a", {"", ":", ":", "b", ":", ":", ":", "a"}},
    {'s', ":", Dr, DBF, KB, KB, "::b:::a", {"", "b", "a"}},
    {'s', ":", KL, DBF, KB, KB, "a::b", {"a", ":", ":b"}},
    {'s', ":", KR, DBF, KB, KB, "a::b", {"a:", ":", "b"}},
    {'s', ":", KR, KBF, KB, KB, ":a", {":", "a"}},
    {'s', ":", KL, KBF, KB, KB, "a:", {"a", ":"}},
    {'s', ":", Dr, Cd, KB, KB, "::a::b::", {"", "a", "b", ""}},
    {'s', ":", Kp, Cd, KB, KB, "::a::b::", {"", "::", "a", "::", "b", "::", ""}},
    {'s', ":", Dr, KBF, DB, DB, "", {}},
    {'s', ":", Kp, KBF, DB, DB, "", {}},
    {'s', ":", Dr, KBF, DB, DB, ":", {}},
    {'s', ":", Kp, KBF, DB, DB, ":", {":"}},
    {'s', ":", Dr, KBF, DB, KB, ":", {""}},
    {'s', ":", Dr, KBF, KB, DB, "a:", {"a"}},
    {'s', ":", Dr, KBF, DB, KB, ":a::", {"a", "", ""}},
    {'s', ":", Dr, KBF, DB, KB, "", {}},
    {'s', ":", Dr, KBF, DB, KB, "a", {"a"}},
    {'o', ",", Dr, KBF, DB, DB, ",a,,b,", {"a", "", "b"}},
    {'o', ",", Dr, KBF, KB, KB, ",,", {"", "", ""}},
    {'o', ",;", Kp, KBF, KB, KB, "hi,there;folks", {"hi", ",", "there", ";", "folks"}},
    {'s', "xyz", Kp, KBF, KB, KB, "aazbxyzcxd", {"aazb", "xyz", "cxd"}},
    {'o', ":", Kp, Cd, DB, DB, "::b:::a::", {"::", "b", ":::", "a", "::"}},
    // Code points, not bytes.
    {'o', "é,", Dr, KBF, KB, KB, "aébé,c", {"a", "b", "", "c"}},
    {'s', "é", Dr, KBF, KB, DB, "xéyé", {"x", "y"}},
    {'n', "", Dr, KBF, KB, KB, "aé", {"", "a", "é"}},
    {'o', "xé", KR, Cd, KB, KB, "aéxbé", {"aéx", "bé", ""}},
};

// Names the row in a failure message. All rows run through the same assertions, so the line of a
// failed check alone would not tell which row it was.
std::string describe(const EngineRow& r) {
  return std::string(1, r.kind) + " \"" + r.delim + "\" " + platform::show(r.dp) + " " + platform::show(r.cp) + " " +
         platform::show(r.ip) + " " + platform::show(r.fp) + " on \"" + r.in + "\"";
}

}  // namespace

TEST(SplitEngine, EveryInputKindGivesThePiecesOfTheTable) {
  for (const auto& r : engineRows) {
    SCOPED_TRACE(describe(r));
    const auto s = make(r);
    // Mapping elements through the identity must not change what the delimiter matches, so this
    // splitter has to give the same pieces as the plain one for each input it is run on.
    const auto general = sp::mapSplitter<char32_t>([](char32_t c) { return c; }, s);
    const std::string in = r.in;
    const std::u32string in32 = decode(r.in);
    // The input is a named string here because the pieces of an lvalue are views into it. The same
    // text passed as a temporary two checks further down has to give pieces that own their
    // characters.
    EXPECT_EQ(strs(sp::split(s, in)), r.want);
    EXPECT_EQ(strs(sp::split(general, in)), r.want);
    EXPECT_EQ(strs(sp::split(s, std::string(in))), r.want);
    EXPECT_EQ(strs(sp::split(s, platform::Text::fromUtf8(in))), r.want);
    EXPECT_EQ(strs(sp::split(s, in32)), r.want);
    EXPECT_EQ(strs(sp::split(general, in32)), r.want);
    // A lazy list goes through the lazy form of the engine, and must agree with the results for
    // contiguous input, blanks and order included.
    EXPECT_EQ(strs(sp::split(s, lazyText(in))), r.want);
    EXPECT_EQ(strs(sp::split(general, lazyText(in))), r.want);
    // The stages run one by one over owning chunk lists.
    std::vector<C> chunks;
    // The chunks of an lvalue are views, so each is copied into an owning chunk of the same kind.
    // The kind must survive the copy, since the later stages treat delimiters and texts
    // differently.
    for (const auto& c : sp::splitInternal(s.delimiter, in))
      chunks.push_back(sp::isDelim(c) ? C(D{std::string(sp::fromElem(c))}) : C(T{std::string(sp::fromElem(c))}));
    Strings staged;
    // Chunking followed by postProcess has to equal split. A difference that shows only here
    // points at the stages over owning chunks rather than at the delimiter matching.
    for (const auto& c : sp::postProcess(s, chunks)) staged.push_back(sp::fromElem(c));
    EXPECT_EQ(staged, r.want);
  }
}

TEST(SplitEngine, ChunkingTable) {
  const auto comma = sp::onSublist(",");
  // An rvalue input gives owning element lists, an lvalue views of it.
  static_assert(std::is_same_v<decltype(sp::splitInternal(comma.delimiter, std::string("a"))), std::vector<C>>);
  // Chunking records only what is in the input: there is no blank text between the two adjacent
  // commas, nor after the last one. Those blanks are added later by insertBlanks.
  const std::string abc = "a,,b,";
  EXPECT_EQ(platform::show(sp::splitInternal(comma.delimiter, abc)),
            "[Text \"a\",Delim \",\",Delim \",\",Text \"b\",Delim \",\"]");
  // An empty delimiter matches before each element but not at the end of the input, so "abc" gives
  // three delimiters and three texts. One element is passed over after each empty match, which
  // lets the walk advance.
  EXPECT_EQ(platform::show(sp::splitInternal(sp::Delimiter<char32_t>(), "abc")),
            "[Delim \"\",Text \"a\",Delim \"\",Text \"b\",Delim \"\",Text \"c\"]");
  // Empty input gives no chunks at all. The single blank piece that splitting "" yields under the
  // KeepBlank policies comes from post-processing.
  EXPECT_EQ(platform::show(sp::splitInternal(comma.delimiter, "")), "[]");
  // The lazy chunk list gives the same chunks.
  Strings lazy;
  for (const auto& c : sp::splitInternal(comma.delimiter, lazyText("a,,b,")))
    lazy.push_back(platform::show(c));
  EXPECT_EQ(lazy, (Strings{"Text \"a\"", "Delim \",\"", "Delim \",\"", "Text \"b\"", "Delim \",\""}));
}

TEST(SplitEngine, MatchAndBreak) {
  const auto ab = sp::onSublist("ab").delimiter;
  // matchDelim tests only the front of the list. On success it gives the matched elements and the
  // rest, here "ab" and "c".
  auto m = sp::matchDelim(ab, lazyText("abc"));
  ASSERT_TRUE(m);
  EXPECT_EQ(encode(m->first), "ab");
  EXPECT_EQ(encode(m->second), "c");
  // Input that runs out before the last predicate is satisfied is no match, even though everything
  // read so far agreed.
  EXPECT_FALSE(sp::matchDelim(ab, lazyText("a")));
  EXPECT_FALSE(sp::matchDelim(ab, lazyText("ba")));
  EXPECT_FALSE(sp::matchDelim(ab, lazyText("")));
  // With no predicates the match succeeds at once and consumes nothing, so the rest is the whole
  // input.
  auto e = sp::matchDelim(sp::Delimiter<char32_t>(), lazyText("xy"));
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->first.empty());
  EXPECT_EQ(encode(e->second), "xy");

  // breakDelim searches forward for the first match, where matchDelim does not move. The elements
  // before the match come as a list, and the match itself is deferred until force() is called, so
  // the prefix can be read before a delimiter is found.
  auto [before, match] = sp::breakDelim(ab, lazyText("xxabyy"));
  EXPECT_EQ(encode(before), "xx");
  ASSERT_TRUE(match.force());
  EXPECT_EQ(encode(match.force()->first), "ab");
  EXPECT_EQ(encode(match.force()->second), "yy");
  // Without a match the whole input is the prefix, and the deferred match turns out empty once
  // forced.
  auto [all, none] = sp::breakDelim(ab, lazyText("xyz"));
  EXPECT_EQ(encode(all), "xyz");
  EXPECT_FALSE(none.force());
  auto [nothing, empty] = sp::breakDelim(sp::Delimiter<char32_t>(), lazyText("q"));
  EXPECT_TRUE(nothing.empty());
  EXPECT_EQ(encode(empty.force()->second), "q");
}

// ---- Each stage by itself --------------------------------------------------------------------

namespace {

using Chunks = std::vector<C>;
using LChunk = sp::Chunk<LazyList<char32_t>>;

// Turns each chunk's string into a lazy list of code points and the row of chunks into a lazy
// list, keeping each chunk's kind. With fromLazy it lets one table of expected values serve both
// forms of a stage.
LazyList<LChunk> toLazy(const Chunks& cs) {
  std::vector<LChunk> out;
  for (const auto& c : cs) {
    auto l = lazyText(sp::fromElem(c));
    out.push_back(sp::isDelim(c) ? LChunk(sp::Delim<LazyList<char32_t>>{l}) : LChunk(sp::Text<LazyList<char32_t>>{l}));
  }
  return LazyList<LChunk>::fromRange(std::move(out));
}
// The way back, for comparison with the expected chunks. It walks the list to its end and so must
// be given a finite one.
Chunks fromLazy(const LazyList<LChunk>& cs) {
  Chunks out;
  for (const auto& c : cs) {
    auto s = encode(sp::fromElem(c));
    out.push_back(sp::isDelim(c) ? C(D{s}) : C(T{s}));
  }
  return out;
}

// One stage applied to one chunk list. The stage name selects the call in runStage, and a suffix
// after the slash selects a policy other than the one the plain name uses.
struct StageRow {
  const char* stage;
  Chunks in, want;
};

// Works for both the vector and the lazy chunk list, as the result has the type of the argument. A
// name not listed here returns the chunks unchanged, so a new row needs its stage added here for
// anything to run.
template <class Ch>
Ch runStage(const std::string& stage, Ch cs) {
  if (stage == "condense") return sp::doCondense(CondensePolicy::Condense, std::move(cs));
  if (stage == "condense/keep") return sp::doCondense(CondensePolicy::KeepBlankFields, std::move(cs));
  if (stage == "blanks") return sp::insertBlanks(CondensePolicy::KeepBlankFields, std::move(cs));
  if (stage == "blanks/drop") return sp::insertBlanks(CondensePolicy::DropBlankFields, std::move(cs));
  // Unlike insertBlanks, this one adds no blank before a leading delimiter. A lone "," becomes the
  // delimiter and one trailing blank, where insertBlanks would put a blank on both sides.
  if (stage == "blanks'") return sp::insertBlanks_(CondensePolicy::KeepBlankFields, std::move(cs));
  if (stage == "drop") return sp::doDrop(DelimPolicy::Drop, std::move(cs));
  if (stage == "drop/keep") return sp::doDrop(DelimPolicy::Keep, std::move(cs));
  // mergeLeft joins a delimiter to the text after it, and mergeRight to the text before it. A
  // delimiter with no such neighbour stays a delimiter: in ",", "a", ";", ".", "b", mergeLeft
  // gives ",a", then ";" alone, then ".b".
  if (stage == "mergeLeft") return sp::mergeLeft(std::move(cs));
  if (stage == "mergeRight") return sp::mergeRight(std::move(cs));
  if (stage == "merge/keep") return sp::doMerge(DelimPolicy::Keep, std::move(cs));
  // Removes at most one chunk, and only if the first is a blank text: of two leading blanks one
  // remains. dropFinal does the same at the other end.
  if (stage == "dropInitial") return sp::dropInitial(EndPolicy::DropBlank, std::move(cs));
  if (stage == "dropInitial/keep") return sp::dropInitial(EndPolicy::KeepBlank, std::move(cs));
  if (stage == "dropFinal") return sp::dropFinal(EndPolicy::DropBlank, std::move(cs));
  return cs;
}

}  // namespace

TEST(SplitStages, EachStageOverFiniteAndLazyChunkLists) {
  // In the rows for DropBlankFields, only the blank between adjacent delimiters goes missing; the
  // blanks at the two ends are still added, since removing them is left to the end policies.
  // Condensing joins neighbouring delimiters only, so a text between two of them keeps them apart.
  const std::vector<StageRow> rows = {
      {"condense", {T{"a"}, D{","}, D{";"}, T{"b"}, D{"."}}, {T{"a"}, D{",;"}, T{"b"}, D{"."}}},
      {"condense", {D{","}, D{""}, D{";"}}, {D{",;"}}},
      {"condense/keep", {D{","}, D{";"}}, {D{","}, D{";"}}},
      {"blanks", {}, {T{""}}},
      {"blanks", {D{","}, D{","}, T{"b"}, D{","}}, {T{""}, D{","}, T{""}, D{","}, T{"b"}, D{","}, T{""}}},
      {"blanks/drop", {D{","}, D{","}, T{"b"}, D{","}}, {T{""}, D{","}, D{","}, T{"b"}, D{","}, T{""}}},
      {"blanks'", {D{","}, T{""}}, {D{","}, T{""}}},
      {"blanks'", {D{","}}, {D{","}, T{""}}},
      {"drop", {T{"a"}, D{","}, T{"b"}}, {T{"a"}, T{"b"}}},
      {"drop/keep", {T{"a"}, D{","}}, {T{"a"}, D{","}}},
      {"mergeLeft", {D{","}, T{"a"}, D{";"}, D{"."}, T{"b"}}, {T{",a"}, D{";"}, T{".b"}}},
      {"mergeLeft", {T{"a"}, D{","}}, {T{"a"}, D{","}}},
      {"mergeRight", {T{"a"}, D{","}, D{";"}, T{"b"}}, {T{"a,"}, D{";"}, T{"b"}}},
      {"mergeRight", {D{","}, T{"a"}, T{"b"}, D{";"}}, {D{","}, T{"a"}, T{"b;"}}},
      {"merge/keep", {T{"a"}, D{","}}, {T{"a"}, D{","}}},
      {"dropInitial", {T{""}, T{""}, D{","}}, {T{""}, D{","}}},
      {"dropInitial", {D{","}, T{""}}, {D{","}, T{""}}},
      {"dropInitial/keep", {T{""}, D{","}}, {T{""}, D{","}}},
      {"dropFinal", {T{""}, T{""}}, {T{""}}},
      {"dropFinal", {T{""}, D{","}}, {T{""}, D{","}}},
      {"dropFinal", {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.stage) + " on " + platform::show(r.in));
    // runStage takes its list by value and may move from it, so the row itself stays intact for
    // the lazy run that follows.
    EXPECT_EQ(runStage(r.stage, r.in), r.want);
    EXPECT_EQ(fromLazy(runStage(r.stage, toLazy(r.in))), r.want);
  }
}

TEST(SplitStages, PostProcessOfNothingIsOneBlank) {
  const auto s = sp::onSublist(",");
  // insertBlanks turns no chunks into one blank, and this splitter's KeepBlank policies leave it.
  // Under DropBlank the same input gives no pieces, as the engine table shows.
  EXPECT_EQ(sp::postProcess(s, Chunks{}), (Chunks{T{""}}));
  EXPECT_EQ(fromLazy(sp::postProcess(s, LazyList<LChunk>())), (Chunks{T{""}}));
}

// ---- Ready-made splitters ----------------------------------------------------------------------

TEST(ReadyMade, SplittersAndCombinatorsTable) {
  const auto isX = [](char32_t c) { return c == U'x'; };
  struct Row {
    const char* what;
    // The argument is a const lvalue, so the splitters return views of the row's input. Each case
    // converts them with strs before it returns.
    std::function<Strings(const std::string&)> run;
    std::string in;
    Strings want;
  };
  // Several functions differ only in their blanks. On ";", endBy drops one final blank and leaves
  // one piece, where splitOn would leave two. linesBy also drops just one final blank, so
  // "dogxxxcatxbirdxx" still ends in a blank piece. wordsBy condenses runs and drops both end
  // blanks, so "xxx" gives nothing.
  const std::vector<Row> rows = {
      {"splitOn ,", [](auto& s) { return strs(sp::splitOn(",", s)); }, "a,,b,", {"a", "", "b", ""}},
      {"splitOn ,", [](auto& s) { return strs(sp::splitOn(",", s)); }, "", {""}},
      {"splitOn empty", [](auto& s) { return strs(sp::splitOn("", s)); }, "abc", {"", "a", "b", "c"}},
      {"sepBy", [](auto& s) { return strs(sp::sepBy(", ", s)); }, "a, b", {"a", "b"}},
      {"unintercalate", [](auto& s) { return strs(sp::unintercalate("--", s)); }, "a--b----c", {"a", "b", "", "c"}},
      {"splitOneOf", [](auto& s) { return strs(sp::splitOneOf(";.,", s)); }, "foo,bar;baz.glurk",
       {"foo", "bar", "baz", "glurk"}},
      {"sepByOneOf", [](auto& s) { return strs(sp::sepByOneOf(" \t", s)); }, "a b\tc", {"a", "b", "c"}},
      {"endBy", [](auto& s) { return strs(sp::endBy(";", s)); }, "foo;bar;baz;", {"foo", "bar", "baz"}},
      {"endBy", [](auto& s) { return strs(sp::endBy(";", s)); }, "foo;bar;baz", {"foo", "bar", "baz"}},
      {"endBy", [](auto& s) { return strs(sp::endBy(";", s)); }, "", {}},
      {"endBy", [](auto& s) { return strs(sp::endBy(";", s)); }, ";", {""}},
      {"endBy", [](auto& s) { return strs(sp::endBy(";", s)); }, ";;", {"", ""}},
      {"endByOneOf", [](auto& s) { return strs(sp::endByOneOf(";,", s)); }, "a;b,", {"a", "b"}},
      {"linesBy", [&](auto& s) { return strs(sp::linesBy(isX, s)); }, "dogxxxcatxbirdxx",
       {"dog", "", "", "cat", "bird", ""}},
      {"wordsBy", [&](auto& s) { return strs(sp::wordsBy(isX, s)); }, "dogxxxcatxbirdxx", {"dog", "cat", "bird"}},
      {"wordsBy", [&](auto& s) { return strs(sp::wordsBy(isX, s)); }, "xxdogx", {"dog"}},
      {"wordsBy", [&](auto& s) { return strs(sp::wordsBy(isX, s)); }, "xxx", {}},
      {"wordsBy", [&](auto& s) { return strs(sp::wordsBy(isX, s)); }, "", {}},
      {"startsWith", [](auto& s) { return strs(sp::split(sp::startsWith("ab"), s)); }, "abxyzabpqab",
       {"abxyz", "abpq", "ab"}},
      {"startsWith", [](auto& s) { return strs(sp::split(sp::startsWith("ab"), s)); }, "xabyab", {"x", "aby", "ab"}},
      {"startsWithOneOf", [](auto& s) { return strs(sp::split(sp::startsWithOneOf("ABC"), s)); }, "ACatAndBCat",
       {"A", "Cat", "And", "B", "Cat"}},
      {"endsWith", [](auto& s) { return strs(sp::split(sp::endsWith("ly"), s)); }, "happilyslowlygnarlylily",
       {"happily", "slowly", "gnarly", "lily"}},
      {"endsWithOneOf", [](auto& s) { return strs(sp::split(sp::endsWithOneOf(".!"), s)); }, "Hi! Go.",
       {"Hi!", " Go."}},
      {"whenElt", [&](auto& s) { return strs(sp::split(sp::whenElt(isX), s)); }, "axb", {"a", "x", "b"}},
      {"dropDelims", [](auto& s) { return strs(sp::split(sp::dropDelims(sp::oneOf(":")), s)); }, "a:b", {"a", "b"}},
      {"keepDelimsL", [](auto& s) { return strs(sp::split(sp::keepDelimsL(sp::oneOf(":")), s)); }, "a:b", {"a", ":b"}},
      {"keepDelimsR", [](auto& s) { return strs(sp::split(sp::keepDelimsR(sp::oneOf(":")), s)); }, "a:b", {"a:", "b"}},
      {"condense", [](auto& s) { return strs(sp::split(sp::condense(sp::oneOf(" ,")), s)); }, "a, b", {"a", ", ", "b"}},
      {"dropInnerBlanks", [](auto& s) { return strs(sp::split(sp::dropInnerBlanks(sp::oneOf(":")), s)); }, ":a::b",
       {"", ":", "a", ":", ":", "b"}},
      {"dropInitBlank", [](auto& s) { return strs(sp::split(sp::dropInitBlank(sp::oneOf(":")), s)); }, ":a:",
       {":", "a", ":", ""}},
      {"dropFinalBlank", [](auto& s) { return strs(sp::split(sp::dropFinalBlank(sp::oneOf(":")), s)); }, ":a:",
       {"", ":", "a", ":"}},
      {"dropBlanks", [](auto& s) { return strs(sp::split(sp::dropBlanks(sp::oneOf(":")), s)); }, "::b:::a::",
       {"::", "b", ":::", "a", "::"}},
      {"mapSplitter", [](auto& s) {
         // The mapping affects only the test for a delimiter. 'X' becomes 'x' for the predicate,
         // because 88 + 32 = 120, yet the piece returned is still "X" from the input.
         auto lower = [](char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; };
         return strs(sp::split(sp::mapSplitter(lower, sp::oneOf("x")), s));
       },
       "aXbxc", {"a", "X", "b", "x", "c"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.what) + " on \"" + r.in + "\"");
    EXPECT_EQ(r.run(r.in), r.want);
  }
}

TEST(ReadyMade, SplitterBuildersSetTheirPolicies) {
  const auto check = [](const sp::Splitter<char32_t>& s, DelimPolicy dp, CondensePolicy cp, EndPolicy ip,
                        EndPolicy fp) {
    EXPECT_EQ(s.delimPolicy, dp);
    EXPECT_EQ(s.condensePolicy, cp);
    EXPECT_EQ(s.initBlankPolicy, ip);
    EXPECT_EQ(s.finalBlankPolicy, fp);
  };
  check(sp::onSublist("ab"), Kp, KBF, KB, KB);
  check(sp::oneOf("ab"), Kp, KBF, KB, KB);
  check(sp::whenElt<char32_t>([](char32_t) { return true; }), Kp, KBF, KB, KB);
  // Joining a delimiter to the text after it leaves a blank in front when the input begins with
  // the delimiter. Dropping the initial blank makes "abxyz" one piece, not a blank and a piece.
  // endsWith mirrors this at the end of the input.
  check(sp::startsWith("ab"), KL, KBF, DB, KB);
  check(sp::startsWithOneOf("ab"), KL, KBF, DB, KB);
  check(sp::endsWith("ab"), KR, KBF, KB, DB);
  check(sp::endsWithOneOf("ab"), KR, KBF, KB, DB);
  // dropBlanks also sets Condense. Adjacent delimiters become one, so no blank arises between
  // them, and the end policies remove the other two. The delimiter policy is left as it was.
  check(sp::dropBlanks(sp::onSublist("ab")), Kp, Cd, DB, DB);
  // A delimiter's size is the number of consecutive elements it matches, not the number of
  // candidates: oneOf("abc") tests a single element against three.
  EXPECT_EQ(sp::onSublist("ab").delimiter.size(), 2u);
  EXPECT_EQ(sp::onSublist("").delimiter.size(), 0u);
  EXPECT_EQ(sp::oneOf("abc").delimiter.size(), 1u);
  // The i-th predicate of a sublist delimiter tests for the i-th element.
  const auto ab = sp::onSublist("ab");
  const auto& ps = ab.delimiter.predicates();
  EXPECT_TRUE(ps[0](U'a'));
  EXPECT_FALSE(ps[0](U'b'));
  EXPECT_TRUE(ps[1](U'b'));
}

TEST(ReadyMade, NumbersAndOtherRanges) {
  const std::vector<int> xs = {1, 3, -4, 5, 7, -9, 0, 2};
  const auto neg = [](int x) { return x < 0; };
  using V = std::vector<std::vector<int>>;
  EXPECT_EQ(vecs<int>(sp::splitWhen(neg, xs)), (V{{1, 3}, {5, 7}, {0, 2}}));
  // Views of an lvalue vector, owning vectors from an rvalue, copies from a non-contiguous range.
  static_assert(std::is_same_v<decltype(sp::splitWhen(neg, xs)), std::vector<std::span<const int>>>);
  static_assert(std::is_same_v<decltype(sp::splitWhen(neg, std::vector<int>(xs))), V>);
  EXPECT_EQ(sp::splitWhen(neg, std::vector<int>(xs)), (V{{1, 3}, {5, 7}, {0, 2}}));
  const std::list<int> ls(xs.begin(), xs.end());
  EXPECT_EQ(sp::splitWhen(neg, ls), (V{{1, 3}, {5, 7}, {0, 2}}));
  // The delimiter ends the input, so the last piece is an empty vector, just as a trailing comma
  // gives an empty string.
  EXPECT_EQ(vecs<int>(sp::splitOn({0, 2}, xs)), (V{{1, 3, -4, 5, 7, -9}, {}}));
  EXPECT_EQ(vecs<int>(sp::splitOneOf({-4, -9}, xs)), (V{{1, 3}, {5, 7}, {0, 2}}));
  // A sublist delimiter that is kept comes back as a single piece, {5, 7}, whereas the predicate
  // in the next check gives a piece for each negative number.
  EXPECT_EQ(vecs<int>(sp::split(sp::onSublist({5, 7}), xs)), (V{{1, 3, -4}, {5, 7}, {-9, 0, 2}}));
  EXPECT_EQ(vecs<int>(sp::split(sp::whenElt(neg), xs)), (V{{1, 3}, {-4}, {5, 7}, {-9}, {0, 2}}));
  // A sized range that is not stored in order, read once.
  EXPECT_EQ(sp::splitWhen([](int x) { return x % 3 == 0; }, std::views::iota(1, 8)), (V{{1, 2}, {4, 5}, {7}}));
}

TEST(ReadyMade, PiecesAreViewsOfTheInput) {
  const std::string in = "ab,cd,,e";
  const auto pieces = sp::splitOn(",", in);
  ASSERT_EQ(pieces.size(), 4u);
  // Pointer equality proves that nothing was copied. "cd" starts at offset 3, and the blank
  // between the commas at 5 and 6 still points to its own place, offset 6.
  EXPECT_EQ(pieces[1].data(), in.data() + 3);
  EXPECT_EQ(pieces[2].data(), in.data() + 6);
  const auto text = platform::Text::fromUtf8("x;yé;z");
  // An empty piece has no characters to share, so it need not refer to the storage of the input.
  for (const auto& t : sp::splitOn(";", text)) EXPECT_TRUE(t.sharesStorageWith(text) || t.empty());
  static_assert(std::is_same_v<decltype(sp::splitOn(",", std::string("a"))), std::vector<std::string>>);
  // A string_view does not own its characters, so even a temporary one gives views. The caller
  // must keep the underlying characters alive for as long as the pieces are used.
  static_assert(std::is_same_v<decltype(sp::splitOn(",", std::string_view("a"))), std::vector<std::string_view>>);
  static_assert(std::is_same_v<decltype(sp::splitOn(U",", std::u32string(U"a"))), std::vector<std::u32string>>);
  // Range-for over the pieces.
  std::string joined;
  for (std::string_view f : sp::splitOn(", ", "a, b, c")) joined += f;
  EXPECT_EQ(joined, "abc");
}

TEST(ReadyMade, InvalidUtf8IsRejected) {
  // The byte 0xFF never occurs in UTF-8, and 0xC3 is the first byte of a two-byte sequence whose
  // second is absent. The delimiter is checked as well as the input, since the second call's input
  // is valid.
  EXPECT_THROW(sp::splitOn(",", std::string_view("a,\xff")), platform::UnicodeException);
  EXPECT_THROW(sp::splitOn("\xc3", std::string_view("a")), platform::UnicodeException);
}

// ---- Lazy and unbounded inputs -------------------------------------------------------------------

TEST(LazySplit, UnboundedInputsGivePiecesOnDemand) {
  // "a,a,a,..." split on ",": one "a" after another.
  const auto ac = lazyText("a,").cycle();
  // take(5) has to come before strs, which reads its list to the end and would not return on an
  // endless one.
  EXPECT_EQ(strs(sp::splitOn(",", ac).take(5)), (Strings{"a", "a", "a", "a", "a"}));
  // No delimiter at all: the one piece yields its elements one by one.
  const auto as = LazyList<char32_t>::repeat(U'a');
  EXPECT_EQ(encode(sp::splitOn(",", as).head().take(1000)), std::string(1000, 'a'));
  // Each of these policies must hand over the start of the first piece before knowing where it
  // ends. A stage that looked for the next delimiter first, say to merge it or to test for a
  // trailing blank, would never finish here.
  for (const auto& s : {sp::keepDelimsR(sp::oneOf(",")), sp::keepDelimsL(sp::oneOf(",")), sp::oneOf(","),
                        sp::dropBlanks(sp::oneOf(",")), sp::dropInnerBlanks(sp::oneOf(","))})
    EXPECT_EQ(encode(sp::split(s, as).head().take(100)), std::string(100, 'a'));
  // Condensing a run of delimiters without end emits the merged delimiter at once and streams
  // its elements.
  const auto delims = LazyList<LChunk>::repeat(LChunk(sp::Delim<LazyList<char32_t>>{lazyText(",")}));
  EXPECT_EQ(encode(sp::fromElem(sp::doCondense(CondensePolicy::Condense, delims).head()).take(50)),
            std::string(50, ','));
  // Integers from an unbounded view; words from a lazy stream.
  using V = std::vector<std::vector<int>>;
  V firsts;
  // The pieces are lazy lists too, hence toVector. Reading three of them needs only the front of
  // the view: 3, 6 and 9 are the delimiters that end them.
  for (const auto& p : sp::splitWhen([](int x) { return x % 3 == 0; }, std::views::iota(1)).take(3))
    firsts.push_back(p.toVector());
  EXPECT_EQ(firsts, (V{{1, 2}, {4, 5}, {7, 8}}));
  // Where the text repeats, two trailing and two leading spaces meet in a run of four, which
  // condenses to one delimiter. The blank at the very start is dropped, so the words alternate
  // without gaps.
  EXPECT_EQ(strs(sp::wordsBy([](char32_t c) { return c == U' '; }, lazyText("  to be  ").cycle()).take(4)),
            (Strings{"to", "be", "to", "be"}));
  EXPECT_EQ(strs(sp::endBy(";", lazyText("a;b;"))), (Strings{"a", "b"}));
}

TEST(LazySplit, PredicatesRunOncePerPosition) {
  int calls = 0;
  // The predicate holds a reference to the counter and may run as late as when the pieces are
  // read, so the counter must outlive them.
  const auto counted = sp::whenElt<char32_t>([&calls](char32_t c) {
    ++calls;
    return c == U',';
  });
  const auto pieces = sp::split(counted, lazyText("ab,c,,d"));
  EXPECT_EQ(strs(pieces), (Strings{"ab", ",", "c", ",", "", ",", "d"}));
  // The second walk must reuse what the first one evaluated. The input has seven elements, so a
  // total of seven calls after both walks means no position was tested again.
  EXPECT_EQ(strs(pieces), (Strings{"ab", ",", "c", ",", "", ",", "d"}));
  EXPECT_EQ(calls, 7);
  // Only as far as the consumer reads.
  calls = 0;
  const auto firstOnly = sp::split(counted, lazyText("abc,def"));
  // Reading the first element of the first piece needs a test of 'a' alone, to know that it is not
  // a delimiter. Any lookahead would raise the count above one.
  EXPECT_EQ(firstOnly.head().head(), U'a');
  EXPECT_EQ(calls, 1);
}
