// Index-passing instances of boxed vectors, Solo, Tagged and hash maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Data/Functor/WithIndex/Instances.hpp"

namespace {
using Int = std::int64_t;
using platform::Unit;
using platform::Vector;
using Map = data::hashmap::internal::HashMap<Int, std::string>;
// Left incomplete on purpose of its use: it only distinguishes Tagged types, and no Tag value is
// created.
struct Tag;

// Each fold as a text of the calls it made, so that order and grouping show.
std::string call(const std::string& i, const std::string& x) { return "(" + i + ":" + x + ")"; }

TEST(VectorWithIndex, PositionsWithinTheSlice) {
  const Vector<std::string> all(std::vector<std::string>{"z", "a", "b", "c"});
  // Start 1 and length 3 leave out "z". Indices count from the start of the slice, so "a" must get
  // 0 and not its position 1 in the whole vector.
  const Vector<std::string> v = all.slice(1, 3);
  auto mapped = platform::imap([](Int i, const std::string& x) { return std::to_string(i) + x; }, v);
  EXPECT_EQ(std::vector<std::string>(mapped.begin(), mapped.end()), (std::vector<std::string>{"0a", "1b", "2c"}));
  auto f = [](Int i, const std::string& x) { return call(std::to_string(i), x); };
  EXPECT_EQ(platform::ifoldMap(f, v), "(0:a)(1:b)(2:c)");
  // ifoldMap combines from the last element and ifoldMap_ from the first. Joining strings is
  // associative, so both must give the same text.
  EXPECT_EQ(platform::ifoldMap_(f, v), "(0:a)(1:b)(2:c)");
  // A right-fold step takes the accumulator last, while the left-fold step below takes it between
  // index and element.
  auto r = [](Int i, const std::string& x, std::string acc) { return call(std::to_string(i), x) + acc; };
  // The "." marks the initial value: a right fold leaves it at the end, a left fold at the start.
  EXPECT_EQ(platform::ifoldr(r, std::string("."), v), "(0:a)(1:b)(2:c).");
  EXPECT_EQ(platform::ifoldr_(r, std::string("."), v), "(0:a)(1:b)(2:c).");
  auto l = [](Int i, std::string acc, const std::string& x) { return acc + call(std::to_string(i), x); };
  EXPECT_EQ(platform::ifoldl(l, std::string("."), v), ".(0:a)(1:b)(2:c)");
  EXPECT_EQ(platform::ifoldl_(l, std::string("."), v), ".(0:a)(1:b)(2:c)");
  // Empty: mempty, the initial value, an empty vector.
  const Vector<std::string> none;
  EXPECT_EQ(platform::ifoldMap_(f, none), "");
  EXPECT_EQ(platform::ifoldl_(l, std::string("z"), none), "z");
  EXPECT_TRUE(platform::imap(f, none).empty());
}

TEST(VectorWithIndex, TraverseInTheListApplicative) {
  // Each element has two choices: 2^3 vectors of length 3, in order.
  const Vector<Int> v(std::vector<Int>{10, 20, 30});
  // Element x at index i offers x + i or -x. The first element's choice varies slowest, so the
  // front result takes the first choice throughout (10 + 0, 20 + 1, 30 + 2) and the back one the
  // second.
  auto all = platform::itraverse([](Int i, Int x) { return std::vector<Int>{x + i, -x}; }, v);
  // A fatal check, because front() and back() below need a non-empty list.
  ASSERT_EQ(all.size(), 8u);
  for (const auto& w : all) EXPECT_EQ(w.size(), 3u);
  EXPECT_EQ(std::vector<Int>(all.front().begin(), all.front().end()), (std::vector<Int>{10, 21, 32}));
  EXPECT_EQ(std::vector<Int>(all.back().begin(), all.back().end()), (std::vector<Int>{-10, -20, -30}));
  // Only index 1 gives no value, yet that is enough to make the whole result absent.
  auto failed = platform::itraverse([](Int i, Int x) { return i == 1 ? std::optional<Int>() : std::optional<Int>(x); }, v);
  EXPECT_FALSE(failed.has_value());
}

TEST(OneElementWithIndex, SoloAndTagged) {
  const platform::Solo<std::string> s{"x"};
  const data::tagged::Tagged<Tag, std::string> t{"y"};
  // A container of exactly one element has nothing to count, so its index is the Unit value, shown
  // here as "()".
  auto f = [](Unit, const std::string& x) { return call("()", x); };
  EXPECT_EQ(platform::imap(f, s).getSolo, "(():x)");
  EXPECT_EQ(platform::imap(f, t).unTagged, "(():y)");
  EXPECT_EQ(platform::ifoldMap(f, s), "(():x)");
  // ifoldMap_ combines mempty with the one result, which must leave the text unchanged.
  EXPECT_EQ(platform::ifoldMap_(f, t), "(():y)");
  auto r = [](Unit, const std::string& x, std::string acc) { return x + acc; };
  auto l = [](Unit, std::string acc, const std::string& x) { return acc + x; };
  EXPECT_EQ(platform::ifoldr(r, std::string("."), s), "x.");
  EXPECT_EQ(platform::ifoldl_(l, std::string("."), t), ".y");
  auto tr = platform::itraverse([](Unit, const std::string& x) { return std::optional<std::size_t>(x.size()); }, s);
  ASSERT_TRUE(tr.has_value());
  EXPECT_EQ(tr->getSolo, 1u);
  // Two choices for the one element give a list of two Tagged values: "y" and then "y" + "y".
  auto tt = platform::itraverse([](Unit, const std::string& x) { return std::vector<std::string>{x, x + x}; }, t);
  ASSERT_EQ(tt.size(), 2u);
  EXPECT_EQ(tt[1].unTagged, "yy");
}

TEST(HashMapWithIndex, FoldsWalkTheTrieInOrder) {
  // Enough keys for array nodes on two levels; the order of every walk is the map's own order.
  Map m;
  // insert returns the new map, so each pass must assign it back. The value stored under k is the
  // text of k * k.
  for (Int k = 0; k < 200; ++k) m = data::hashmap::internal::insert(k, std::to_string(k * k), m);
  std::string inOrder, reversed;
  // The expected text comes from the map's own iteration, so the test does not depend on where the
  // hash places a key.
  for (const auto& p : m) inOrder += call(std::to_string(p.key), p.value);
  auto f = [](const Int& k, const std::string& v) { return call(std::to_string(k), v); };
  EXPECT_EQ(platform::ifoldMap(f, m), inOrder);
  EXPECT_EQ(platform::ifoldMap_(f, m), inOrder);
  // Each call puts its text in front of the accumulator, which holds the entries after it.
  auto r = [](const Int& k, const std::string& v, std::string acc) { return call(std::to_string(k), v) + acc; };
  EXPECT_EQ(platform::ifoldr(r, std::string(), m), inOrder);
  // This fold runs from the last entry to the first. As every step prepends, the finished text
  // still reads in forward order.
  EXPECT_EQ(platform::ifoldr_(r, std::string(), m), inOrder);
  auto l = [](const Int& k, std::string acc, const std::string& v) { return acc + call(std::to_string(k), v); };
  EXPECT_EQ(platform::ifoldl(l, std::string(), m), inOrder);
  EXPECT_EQ(platform::ifoldl_(l, std::string(), m), inOrder);
  // ifoldr' meets the last entry first, ifoldl' the first.
  std::vector<Int> seenR, seenL;
  // The Unit accumulator carries nothing; the captured vectors record the order of the calls. With
  // 200 entries in the map neither is empty, so front() and back() are valid.
  platform::ifoldr_([&](const Int& k, const std::string&, Unit u) { seenR.push_back(k); return u; }, Unit{}, m);
  platform::ifoldl_([&](const Int& k, Unit u, const std::string&) { seenL.push_back(k); return u; }, Unit{}, m);
  // Both ends are compared crosswise, since one walk is the reverse of the other.
  EXPECT_EQ(seenR.front(), seenL.back());
  EXPECT_EQ(seenR.back(), seenL.front());
  auto mapped = platform::imap([](const Int& k, const std::string& v) { return std::to_string(k) + "=" + v; }, m);
  // Looking up 12 shows that mapping kept the entry under its key and passed that key along: 12 *
  // 12 = 144.
  EXPECT_EQ(data::hashmap::internal::lookup(Int{12}, mapped), std::optional<std::string>("12=144"));
  auto tr = platform::itraverse([](const Int& k, const std::string& v) { return std::optional<std::size_t>(v.size() + static_cast<std::size_t>(k)); }, m);
  ASSERT_TRUE(tr.has_value());
  // Key 3 holds "9", of length 1, so the traversed value is 1 + 3 = 4.
  EXPECT_EQ(data::hashmap::internal::lookup(Int{3}, *tr), std::optional<std::size_t>(4));
  // One entry: f k v itself; none: mempty.
  const Map one = data::hashmap::internal::singleton(Int{7}, std::string("q"));
  EXPECT_EQ(platform::ifoldMap(f, one), "(7:q)");
  EXPECT_EQ(platform::ifoldMap_(f, Map()), "");
}

}  // namespace
