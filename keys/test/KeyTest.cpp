// The keyed classes, their defaults and derived operations, and the instances of the
// positional containers, maps, arrays, small wrappers and functor combinators.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Data/Key.hpp"
#include "Platform/Generic.hpp"
#include "Support.hpp"

// One-argument types with generic representations: a record whose fields are the element, a
// list of elements and a constant; a record holding a list of lists (a composition) and an
// element; a sum of two constructors.
namespace gt {
// Declared ahead because the brand must name the record and the record names its brand in turn;
// Grid below needs the same order.
template <class A> struct Rec;
// A brand is a plain type standing for a one-argument template: RecBrand::apply<int> is Rec<int>.
// Generic1 and the key traits take the brand, so the element type can be chosen separately in
// from1<int> and to1<int>.
struct RecBrand { template <class A> using apply = Rec<A>; };
template <class A> struct Rec {
  using Brand1 = RecBrand;
  A x;
  std::vector<A> ys;
  // Its type does not mention A, so it is carried along and never handed to a mapped function: a
  // map over the elements leaves it at 9 in the test below.
  int n;
};
template <class A> struct Grid;
struct GridBrand { template <class A> using apply = Grid<A>; };
template <class A> struct Grid {
  using Brand1 = GridBrand;
  // Each cell is reached by an (outer, inner) pair, and rows may differ in length or be empty, so
  // whether an inner position exists depends on the outer one.
  std::vector<std::vector<A>> rows;
  A z;
};
// Holds exactly one element, whereas the kids of Node may be empty. That difference decides which
// sums can offer the non-empty folds.
template <class A> struct Leaf { A v; };
template <class A> struct Node { std::vector<A> kids; };
// The order of the alternatives fixes the keys: Leaf comes first, so its key is Left(Unit), and
// the children of Node are Right(i). Swapping them would change the keys and the std::get<1> calls
// in the tests.
struct ShapeBrand { template <class A> using apply = std::variant<Leaf<A>, Node<A>>; };
// Both fields hold at least one element, so a Bunch cannot be empty, and neither can the Tip sum
// made of Leaf and Bunch.
template <class A> struct Bunch { platform::NonEmpty<A> items; A last; };
struct TipBrand { template <class A> using apply = std::variant<Leaf<A>, Bunch<A>>; };
}  // namespace gt
// The tests rely on the field order given here. For Rec, x is Left(Unit), element i of ys is
// Right(Left(i)), and n sits under Right(Right) with an uninhabited key type, so it has no key at
// all.
PLATFORM_GENERIC1_RECORD(gt::Rec, gt::RecBrand, "Gt", x, ys, n)
PLATFORM_GENERIC1_RECORD(gt::Grid, gt::GridBrand, "Gt", rows, z)
PLATFORM_GENERIC1_CON(gt::Leaf, "Leaf", ::platform::generic::prefix, false, v)
PLATFORM_GENERIC1_CON(gt::Node, "Node", ::platform::generic::prefix, false, kids)
PLATFORM_GENERIC1_VARIANT(gt::ShapeBrand, "Gt", "Shape")
PLATFORM_GENERIC1_CON(gt::Bunch, "Bunch", ::platform::generic::prefix, false, items, last)
PLATFORM_GENERIC1_VARIANT(gt::TipBrand, "Gt", "Tip")

namespace {
namespace k = data::key;
using platform::Unit;
using std::int64_t;
using Ints = std::vector<int>;
using KV = std::vector<std::pair<int64_t, int>>;

// A recording effect: the keys in the order their effects run.
using Log = std::pair<std::vector<std::string>, int>;
// Pairs a one-entry log with the value. Combining such pairs joins the logs, so the resulting
// vector shows the order in which the effects ran. The key must be something std::to_string takes;
// the tests with Either or pair keys turn them into a number first or build the log pair
// themselves.
template <class K> std::pair<std::vector<std::string>, int> logged(const K& key, int x) {
  return {{std::to_string(key)}, x};
}

// ---- Positional containers: a table of lookup / index / adjust per container ----------------
TEST(Positional, LookupIndexAdjustTable) {
  const Ints list{10, 20, 30};
  const platform::NonEmpty<int> ne{10, {20, 30}};
  const platform::Seq<int> seq{10, 20, 30};
  const platform::ZipList<int> zl{list};
  // An empty found marks a key the container lacks, and that decides which branch of the loop body
  // runs.
  struct Case { int64_t key; std::optional<int> found; };
  // Negative positions are absent, as positions past the end are.
  for (const Case& c : {Case{0, 10}, Case{2, 30}, Case{3, std::nullopt}, Case{-1, std::nullopt}, Case{-5, std::nullopt}}) {
    // Adds the key to the message of any failure in this pass; without it the five passes of the
    // loop could not be told apart.
    SCOPED_TRACE(c.key);
    EXPECT_EQ(k::lookup(c.key, list), c.found);
    EXPECT_EQ(k::lookup(c.key, ne), c.found);
    EXPECT_EQ(k::lookup(c.key, seq), c.found);
    EXPECT_EQ(k::lookup(c.key, zl), c.found);
    auto inc = [](int x) { return x + 1; };
    // index and at raise on a missing key and *c.found needs a value, so they are used only for
    // the keys that are present. Lookup and adjust are exercised on both branches.
    if (c.found) {
      EXPECT_EQ(k::index(list, c.key), *c.found);
      EXPECT_EQ(k::index(ne, c.key), *c.found);
      EXPECT_EQ(k::at(seq, c.key), *c.found);
      // Adjusts and then looks up the same key, so for key 2 the element 30 must come back as 31.
      // The source list is const and is reused by the next pass.
      EXPECT_EQ(k::lookup(c.key, k::adjust(inc, c.key, list)), *c.found + 1);
      EXPECT_EQ(k::lookup(c.key, k::adjust(inc, c.key, ne)), *c.found + 1);
      EXPECT_EQ(k::lookup(c.key, k::adjust(inc, c.key, seq)), *c.found + 1);
    } else {
      // Adjusting a missing key is not an error: the result equals the input, and nothing is
      // appended or clamped to the nearest end.
      EXPECT_EQ(k::adjust(inc, c.key, list), list);
      EXPECT_EQ(k::adjust(inc, c.key, ne), ne);
      EXPECT_EQ(k::adjust(inc, c.key, seq), seq);
    }
  }
  // The key is written as int64_t because that is the key type of positional containers.
  EXPECT_EQ(k::replace(int64_t{0}, 7, list), (Ints{7, 20, 30}));
}

TEST(Positional, IndexFailuresCarryTheirCallSite) {
  const Ints list{1, 2};
  // The list holds positions 0 and 1, so 2 is the first one past the end. Too large and negative
  // are separate messages, and callers can tell them apart by the text.
  EXPECT_EQ(fatalText([&] { (void)k::index(list, int64_t{2}); }), "!!: index too large");
  EXPECT_EQ(fatalText([&] { (void)k::index(list, int64_t{-1}); }), "!!: negative index");
  auto stack = fatalStack([&] { (void)k::index(Ints{}, int64_t{0}); });
  // ASSERT rather than EXPECT, since the next line reads entries()[0] and must not run on an empty
  // stack. fatalStack returns an empty stack when nothing is raised, so this also catches an index
  // that fails to fail.
  ASSERT_EQ(stack.entries().size(), 1U);
  // The whole location is compared, down to its numbers, so a change to any part of the recorded
  // call site breaks this test even when the failure itself is unchanged.
  EXPECT_EQ(stack.entries()[0], (platform::SrcLoc{"!!", "keys", "Data.Key", "src/Data/Key", 1069, 11, 15}));
  const platform::NonEmpty<int> ne{1, {}};
  EXPECT_EQ(k::index(ne, int64_t{0}), 1);
  auto neStack = fatalStack([&] { (void)k::index(ne, int64_t{1}); });
  // A non-empty list reports a call site of its own, distinct from the one for plain lists. With a
  // head and no tail, position 0 succeeds and position 1 is the first to fail.
  ASSERT_EQ(neStack.entries().size(), 1U);
  EXPECT_EQ(neStack.entries()[0].line, 1123);
  EXPECT_EQ(neStack.entries()[0].startColumn, 24);
  // A Seq words its failure differently from a list: it names the position asked for and the
  // actual length, here 4 against 1.
  EXPECT_EQ(fatalText([&] { (void)k::index(platform::Seq<int>{1}, int64_t{4}); }), "index out of bounds in call to: index 4 (length 1)");
}

TEST(Positional, KeyedZipsAndFolds) {
  const Ints list{1, 2, 3};
  EXPECT_EQ(k::keyed(list), (std::vector<std::pair<int64_t, int>>{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(k::keyed(platform::NonEmpty<int>{5, {6}}), (platform::NonEmpty<std::pair<int64_t, int>>{{0, 5}, {{1, 6}}}));
  // The shorter list sets the length, so 30, 40 and 50 are dropped. Key 0 gives 0 + 1 + 10 = 11
  // and key 1 gives 100 + 2 + 20 = 122.
  EXPECT_EQ(k::zipWithKey([](int64_t i, int a, int b) { return int(i) * 100 + a + b; }, Ints{1, 2}, Ints{10, 20, 30, 40, 50}), (Ints{11, 122}));
  // The heads are always paired, so the result still has an element; the tails are then cut to the
  // shorter one, which is empty here.
  EXPECT_EQ(k::zip(platform::NonEmpty<int>{1, {}}, platform::NonEmpty<int>{2, {3, 4}}), (platform::NonEmpty<std::pair<int, int>>{{1, 2}, {}}));
  // zapWithKey: each function gets its own key and the element at its position.
  auto fs = k::mapWithKey([](int64_t, int m) { return std::function<int(int64_t, int)>([m](int64_t i, int x) { return m * x + int(i); }); }, Ints{2, 3});
  // The first function has m = 2 and key 0, giving 2 * 10 + 0 = 20. The second has m = 3 and key
  // 1, giving 3 * 10 + 1 = 31.
  EXPECT_EQ(k::zapWithKey(fs, Ints{10, 10}), (Ints{20, 31}));
  EXPECT_EQ(k::zap(std::vector<std::function<int(int)>>{}, Ints{1}), Ints{});
  EXPECT_EQ(k::toKeyedList(Ints{}), KV{});
  EXPECT_EQ(k::toKeyedList(platform::Seq<int>{4, 5}), (KV{{0, 4}, {1, 5}}));
  auto show = [](int64_t i, int x) { return std::to_string(i) + "=" + std::to_string(x) + ";"; };
  // Joining strings depends on order, so the text shows both the key given to each element and the
  // order in which the pieces are combined; a sum would hide a reversal.
  EXPECT_EQ(k::foldMapWithKey(show, list), "0=1;1=2;2=3;");
  EXPECT_EQ(k::foldMapWithKey1(show, platform::NonEmpty<int>{7, {8}}), "0=7;1=8;");
  // With an empty tail the result is the head's piece alone, which exercises the end of the fold
  // where there is nothing left to combine.
  EXPECT_EQ(k::foldMapWithKey1(show, platform::NonEmpty<int>{7, {}}), "0=7;");
  // The right fold starts at the last key and appends i * x each time: 2 * 3 = 6, then 1 * 2 = 2,
  // then 0 * 1 = 0, giving 620. The left fold on the next line appends the same digits from key 0
  // up, giving 026.
  EXPECT_EQ(k::foldrWithKey([](int64_t i, int x, std::string acc) { return acc + std::to_string(i * x); }, std::string(), list), "620");
  EXPECT_EQ(k::foldlWithKey([](std::string acc, int64_t i, int x) { return acc + std::to_string(i * x); }, std::string(), list), "026");
  // The functions here are not symmetric in accumulator and element, so the order shows in the
  // digits: from the right 3, 32, 321, and from the left 1, 12, 123.
  EXPECT_EQ(k::foldrWithKey_([](int64_t, int x, int acc) { return acc * 10 + x; }, 0, list), 321);
  EXPECT_EQ(k::foldlWithKey_([](int acc, int64_t, int x) { return acc * 10 + x; }, 0, list), 123);
}

TEST(Derived, SearchesAndEmptyContainers) {
  const Ints list{4, 5, 6};
  EXPECT_TRUE(k::anyWithKey([](int64_t i, int x) { return i == 1 && x == 5; }, list));
  // With no elements the predicate is never called, so any is false whatever it would return, and
  // all is true for the same reason.
  EXPECT_FALSE(k::anyWithKey([](int64_t, int) { return true; }, Ints{}));
  EXPECT_TRUE(k::allWithKey([](int64_t, int) { return false; }, Ints{}));
  // Keys 1 and 2 both satisfy the predicate; the element at the lower key is returned, without its
  // key.
  EXPECT_EQ(k::findWithKey([](int64_t i, int) { return i >= 1; }, list), std::optional<int>(5));
  EXPECT_EQ(k::findWithKey([](int64_t, int) { return true; }, Ints{}), std::nullopt);
  // The round parentheses build i copies of x: none of 4, one of 5 and two of 6. Braces would make
  // a two-element list of i and x instead.
  EXPECT_EQ(k::concatMapWithKey([](int64_t i, int x) { return Ints(static_cast<std::size_t>(i), x); }, list), (Ints{5, 6, 6}));
  EXPECT_EQ(k::concatMapWithKey([](int64_t, int x) { return Ints{x}; }, Ints{}), Ints{});
  // lookupDefault is present at once; the index failure comes when the element is used.
  auto d = k::lookupDefault(int64_t{9}, list);
  ASSERT_TRUE(d.has_value());
  // A missing key shows up only on force(), so has_value() says nothing about whether the key
  // exists; code that uses the result must be ready for the failure at that later point.
  EXPECT_EQ(fatalText([&] { (void)d->force(); }), "!!: index too large");
  EXPECT_EQ(k::lookupDefault(int64_t{1}, list)->force(), 5);
}

TEST(Derived, EffectOrderAndStateThreading) {
  const Ints list{1, 2, 3};
  // traverseWithKey: effects in key order.
  auto r = k::traverseWithKey([](int64_t i, int x) { return logged(i, x * 2); }, list);
  EXPECT_EQ(r.first, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(r.second, (Ints{2, 4, 6}));
  auto n = k::traverseWithKey1([](int64_t i, int x) { return logged(i, x); }, platform::NonEmpty<int>{1, {2}});
  EXPECT_EQ(n.first, (std::vector<std::string>{"0", "1"}));
  // The function gives no value for the element 2, and one missing result makes the whole
  // traversal empty, although key 0 had already succeeded.
  EXPECT_EQ(k::traverseWithKey([](int64_t, int x) { return x > 1 ? std::nullopt : std::optional<int>(x); }, list), std::nullopt);
  // mapAccumWithKeyL visits key 0 first, R key 2 first; both keep the elements in key order.
  auto visit = [](int64_t i, std::string s, int x) { return std::pair{s + std::to_string(i), x * 10}; };
  // The state collects the visited keys, going 0, 01, 012 from the left and 2, 21, 210 from the
  // right. The mapped elements stay at their own positions both ways, so only the state tells the
  // two apart.
  EXPECT_EQ(k::mapAccumWithKeyL(visit, std::string(), list), (std::pair<std::string, Ints>{"012", {10, 20, 30}}));
  EXPECT_EQ(k::mapAccumWithKeyR(visit, std::string(), list), (std::pair<std::string, Ints>{"210", {10, 20, 30}}));
  // The state applicatives: StateR runs its right operand first.
  auto tick = [](std::string tag) {
    // Each step returns the length of the state it was given and then appends its tag, so the
    // value tells how many steps ran before it and the state tells which ones.
    return k::StateL<std::string, int>{[tag](std::string s) { return std::pair{s + tag, int(s.size())}; }};
  };
  auto l = platform::liftA2([](int a, int b) { return a * 10 + b; }, tick("a"), tick("b")).runStateL("");
  // The left operand runs first: it sees length 0 and leaves a, then the right one sees length 1
  // and leaves ab. The combined value is 0 * 10 + 1 = 1.
  EXPECT_EQ(l, (std::pair<std::string, int>{"ab", 1}));
  auto tickR = [](std::string tag) {
    return k::StateR<std::string, int>{[tag](std::string s) { return std::pair{s + tag, int(s.size())}; }};
  };
  auto rr = platform::liftA2([](int a, int b) { return a * 10 + b; }, tickR("a"), tickR("b")).runStateR("");
  // Here the right operand runs first, seeing length 0, and the left one then sees length 1. The
  // function still receives them in their written places, so the value is 1 * 10 + 0 = 10.
  EXPECT_EQ(rr, (std::pair<std::string, int>{"ba", 10}));
  // Monadic folds: foldrWithKeyM runs the last entry first, foldlWithKeyM the first.
  auto order = [](int64_t i, int, std::string acc) { return std::optional<std::string>(acc + std::to_string(i)); };
  EXPECT_EQ(k::foldrWithKeyM(order, std::string(), list), std::optional<std::string>("210"));
  EXPECT_EQ(k::foldlWithKeyM([](std::string acc, int64_t i, int) { return std::optional<std::string>(acc + std::to_string(i)); }, std::string(), list),
            std::optional<std::string>("012"));
  // The underscore forms run the same effects in the same order; only the log is checked, as the
  // mapped elements are not kept.
  auto u = k::traverseWithKey_([](int64_t i, int x) { return logged(i, x); }, list);
  EXPECT_EQ(u.first, (std::vector<std::string>{"0", "1", "2"}));
  auto u1 = k::traverseWithKey1_([](int64_t i, int x) { return logged(i, x); }, platform::NonEmpty<int>{1, {2}});
  EXPECT_EQ(u1.first, (std::vector<std::string>{"0", "1"}));
  // mapWithKeyM under the list monad: every combination, each its own list.
  EXPECT_EQ(k::mapWithKeyM([](int64_t i, int x) { return Ints{x, int(i) - 10}; }, Ints{1, 2}),
            (std::vector<Ints>{{1, 2}, {1, -9}, {-10, 2}, {-10, -9}}));
  // Key plus element gives 0 + 1, 1 + 2 and 2 + 3. The three Default functions are called directly
  // here so that they are covered apart from the versions each container uses.
  EXPECT_EQ(k::mapWithKeyDefault([](int64_t i, int x) { return int(i) + x; }, list), (Ints{1, 3, 5}));
  EXPECT_EQ(k::foldMapWithKeyDefault([](int64_t i, int) { return std::to_string(i); }, list), "012");
  EXPECT_EQ(k::foldMapWithKey1Default([](int64_t i, int) { return std::to_string(i); }, platform::NonEmpty<int>{1, {2}}), "01");
}

TEST(Positional, MillionElementsWithoutRecursion) {
  // Round parentheses again: a million elements equal to 1. An implementation that made a nested
  // call per element could exhaust the call stack at this size, so folds and traversals must stay
  // iterative.
  const Ints big(1000000, 1);
  EXPECT_EQ(k::foldrWithKey([](int64_t, int x, int64_t acc) { return acc + x; }, int64_t{0}, big), 1000000);
  EXPECT_EQ(k::foldMapWithKey([](int64_t, int) { return platform::Sum<int64_t>{1}; }, big).getSum, 1000000);
  auto t = k::traverseWithKey([](int64_t i, int x) { return std::optional<int>(x + int(i % 2)); }, big);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->size(), 1000000U);
  // The new state adds x while the old state becomes the element, so the pass from the right must
  // thread one value through all the positions; the final state is the sum, 1000000.
  auto acc = k::mapAccumWithKeyR([](int64_t, int64_t s, int x) { return std::pair{s + x, s}; }, int64_t{0}, big);
  EXPECT_EQ(acc.first, 1000000);
  const auto seq = platform::Seq<int>::fromList(big);
  EXPECT_EQ(k::foldrWithKey([](int64_t, int x, int64_t a) { return a + x; }, int64_t{0}, seq), 1000000);
  EXPECT_EQ(k::traverseWithKey([](int64_t, int x) { return platform::Identity<int>{x}; }, seq).runIdentity.size(), 1000000U);
  // The head takes key 0 and the million tail elements take keys 1 to 1000000, so the last key
  // equals the tail's size, not that size less one.
  EXPECT_EQ(k::toKeyedList(platform::NonEmpty<int>{0, big}).back().first, 1000000);
}

// The keys each container lists are the keys its lookup and index accept.
TEST(Consistency, ListedKeysAreAccepted) {
  expectConsistent(Ints{4, 5, 6});
  expectConsistent(platform::NonEmpty<int>{4, {5, 6}});
  expectConsistent(platform::Seq<int>{4, 5});
  expectConsistent(platform::ZipList<int>{{4, 5}});
  // The entries are given out of key order on purpose; a map's keys are its own and have nothing
  // to do with where an entry was written.
  expectConsistent(platform::Map<int, int>{{3, 4}, {1, 2}});
  // The bounds run from 2 to 4, so the listed keys must start at 2. Treating array keys as offsets
  // from zero would fail here.
  expectConsistent(platform::Array<int64_t, int>({2, 4}, {7, 8, 9}));
  expectConsistent(platform::Identity<int>{1});
  expectConsistent(std::optional<int>(2));
  expectConsistent(data::tagged::Tagged<char, int>{3});
  // The middle list is empty, so outer position 1 has no keys at all and the outer part jumps from
  // 0 to 2.
  expectConsistent(platform::Compose<platform::VectorBrand, platform::VectorBrand, int>{{{1, 2}, {}, {3}}});
  expectConsistent(platform::functor::Product<platform::VectorBrand, platform::NonEmptyBrand, int>{{1}, {2, {3}}});
  expectConsistent(platform::IdentityT<platform::SeqBrand, int>{{5, 6}});
}

// ---- Maps and arrays ------------------------------------------------------------------------
TEST(MapsArrays, KeysAndZips) {
  platform::IntMap<char> im{{5, 'a'}, {-3, 'b'}, {0, 'c'}};
  // Entries come out in signed ascending order, so -3 precedes 0 and 5 whatever the order of
  // construction.
  EXPECT_EQ(k::toKeyedList(im), (std::vector<std::pair<int64_t, char>>{{-3, 'b'}, {0, 'c'}, {5, 'a'}}));
  platform::Map<int, int> a{{1, 10}, {2, 20}}, b{{2, 200}, {3, 300}};
  auto z = k::zipWithKey([](int key, int x, int y) { return key * 1000 + x * 10 + y; }, a, b);
  // Maps are zipped by key rather than by position: only key 2 is in both, giving 2 * 1000 + 20 *
  // 10 + 200 = 2400. Keys 1 and 3 are dropped.
  EXPECT_EQ(z.toAscList(), (std::vector<std::pair<int, int>>{{2, 2400}}));
  EXPECT_EQ(k::lookup(3, a), std::nullopt);
  EXPECT_EQ(k::adjust([](int x) { return x + 1; }, 9, a), a);
  EXPECT_EQ(k::foldMapWithKey([](int, int) { return std::string("x"); }, platform::Map<int, int>{}), "");
  auto t = k::traverseWithKey([](int key, int x) { return logged(key, x); }, a);
  EXPECT_EQ(t.first, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(t.second, a);

  platform::Array<int64_t, char> arr({1, 3}, {'a', 'b', 'c'});
  EXPECT_EQ(k::mapWithKey([](int64_t i, char c) { return std::to_string(i) + c; }, arr).elems(), (std::vector<std::string>{"1a", "2b", "3c"}));
  // Mapping keeps the bounds, so the result accepts the same indices as the source.
  EXPECT_EQ(k::mapWithKey([](int64_t, char c) { return c; }, arr).bounds(), (std::pair<int64_t, int64_t>{1, 3}));
  platform::Array<int64_t, char> zero({0, 3}, {'a', 'b', 'c', 'd'});
  EXPECT_EQ(k::lookup(int64_t{10}, zero), std::nullopt);
  // Replacing outside an array's bounds raises, while looking up the same index is merely absent.
  // Callers that cannot vouch for an index should look it up first.
  EXPECT_EQ(fatalText([&] { (void)k::replace(int64_t{10}, 'z', zero); }), "Error in array index");
  auto r = k::replace(int64_t{2}, 'z', zero);
  EXPECT_EQ(r.elems(), (std::vector<char>{'a', 'b', 'z', 'd'}));
  // replace returned a new array, so the source still has c at index 2.
  EXPECT_EQ(zero.at(2), 'c');
}

// ---- Small wrappers -------------------------------------------------------------------------
TEST(Wrappers, IdentityOptionalProxyTaggedConstPairFunction) {
  auto h = [](Unit, int x) { return std::to_string(x); };
  EXPECT_EQ(k::foldMapWithKey(h, platform::Identity<int>{3}), "3");
  EXPECT_EQ(k::foldMapWithKey(h, data::tagged::Tagged<char, int>{4}), "4");
  EXPECT_EQ(k::lookup(Unit{}, std::optional<int>()), std::nullopt);
  EXPECT_EQ(k::lookup(Unit{}, std::optional<int>(2)), std::optional<int>(2));
  EXPECT_EQ(k::index(std::optional<int>(2), Unit{}), 2);
  EXPECT_EQ(fatalText([] { (void)k::index(std::optional<int>(), Unit{}); }), "fromJust: Nothing");
  // Every zip of optional values needs both present.
  for (auto [x, y] : {std::pair{std::optional<int>(1), std::optional<int>()}, std::pair{std::optional<int>(), std::optional<int>(1)}}) {
    EXPECT_EQ(fatalText([&] { (void)k::zip(x, y); }), "zipWith: Nothing");
    EXPECT_EQ(fatalText([&] { (void)k::zipWithKey([](Unit, int a, int b) { return a + b; }, x, y); }), "zipWith: Nothing");
  }
  EXPECT_EQ(k::zip(std::optional<int>(1), std::optional<char>('a')), (std::optional<std::pair<int, char>>({1, 'a'})));
  EXPECT_EQ(k::toKeyedList(platform::Proxy<int>{}), (std::vector<std::pair<platform::Void, int>>{}));
  const platform::Const<std::string, int> c{"kept"};
  // A Const holds no element, and its key type Void has no values, so the function can never be
  // called; the stored string passes through untouched.
  EXPECT_EQ(k::mapWithKey([](platform::Void, int x) { return x; }, c).getConst, "kept");
  EXPECT_EQ(k::traverseWithKey([](platform::Void, int x) { return std::optional<int>(x); }, c)->getConst, "kept");
  // The first half of a pair is its single key and the second half its only element, so mapping
  // sees the key k and changes just the 5.
  EXPECT_EQ(k::toKeyedList(std::pair<char, int>{'k', 5}), (std::vector<std::pair<char, int>>{{'k', 5}}));
  EXPECT_EQ(k::mapWithKey([](char key, int x) { return std::string(1, key) + std::to_string(x); }, std::pair<char, int>{'k', 5}).second, "k5");
  std::function<int(int)> g1 = [](int x) { return x * 2; };
  std::function<std::function<int(int, int)>(int)> g2 = [](int x) { return std::function<int(int, int)>([x](int key, int y) { return x * 100 + key * 10 + y; }); };
  // zapWithKey of functions passes the argument twice: to select the function and as the key.
  EXPECT_EQ(k::zapWithKey(g2, g1)(3), 336);
  // A function has a value for every argument, so the lookup simply calls it and is present: 4 * 2
  // = 8.
  EXPECT_EQ(k::lookup(4, g1), std::optional<int>(8));
  EXPECT_EQ(k::replace(Unit{}, 9, platform::Identity<int>{1}).runIdentity, 9);
}

// ---- Products and compositions --------------------------------------------------------------
TEST(Combinators, ProductAndCompose) {
  using P = platform::functor::Product<platform::VectorBrand, platform::VectorBrand, char>;
  using E = platform::Either<int64_t, int64_t>;
  const P p{{'a', 'b'}, {'c'}};
  auto kl = k::toKeyedList(p);
  ASSERT_EQ(kl.size(), 3U);
  // The two parts number their positions separately, so the first element of the second part is
  // Right(0), not a continuation of the left count.
  EXPECT_EQ(kl[0].first, E::left(0));
  EXPECT_EQ(kl[1].first, E::left(1));
  EXPECT_EQ(kl[2].first, E::right(0));
  // A position the part does not hold is absent; index raises the part's failure.
  EXPECT_EQ(k::lookup(E::left(5), p), std::nullopt);
  EXPECT_EQ(k::lookup(E::right(0), p), std::optional<char>('c'));
  EXPECT_EQ(fatalText([&] { (void)k::index(p, E::left(5)); }), "!!: index too large");
  // Only the part named by the key changes: c becomes d on the right. Left(0) shares the number 0
  // but is a different key.
  EXPECT_EQ(k::adjust([](char c) { return char(c + 1); }, E::right(0), p).second, (std::vector<char>{'d'}));
  auto tr = k::traverseWithKey([](const E& key, char c) { return std::pair<std::vector<std::string>, char>{{key.isLeft() ? "L" : "R"}, c}; }, p);
  EXPECT_EQ(tr.first, (std::vector<std::string>{"L", "L", "R"}));
  auto zp = k::zip(p, p);
  EXPECT_EQ(zp.second, (std::vector<std::pair<char, char>>{{'c', 'c'}}));

  using C = platform::Compose<platform::VectorBrand, platform::VectorBrand, char>;
  using CK = std::pair<int64_t, int64_t>;
  const C c{{{'a', 'b'}, {'c'}}};
  EXPECT_EQ(k::toKeyedList(c), (std::vector<std::pair<CK, char>>{{{0, 0}, 'a'}, {{0, 1}, 'b'}, {{1, 0}, 'c'}}));
  EXPECT_EQ(k::keyed(c).getCompose[1][0].first, (CK{1, 0}));
  // The outer position 5 does not exist here, while on the next line the outer one exists and the
  // inner one does not; both must be plain absence.
  EXPECT_EQ(k::lookup(CK{5, 0}, c), std::nullopt);
  EXPECT_EQ(k::lookup(CK{0, 7}, c), std::nullopt);
  EXPECT_EQ(k::lookup(CK{0, 1}, c), std::optional<char>('b'));
  EXPECT_EQ(k::index(c, CK{1, 0}), 'c');
  // The pair key is packed into one number for the log, so (1, 0) is written as 10 and the
  // expected order is row by row.
  auto ct = k::traverseWithKey([](const CK& key, char ch) { return logged(key.first * 10 + key.second, ch); }, c);
  EXPECT_EQ(ct.first, (std::vector<std::string>{"0", "1", "10"}));
}

// A sum works on the side present; a key of the other side is absent, leaves adjust without
// effect and is a failure of index.
TEST(Combinators, Sum) {
  using S = platform::functor::Sum<platform::VectorBrand, platform::NonEmptyBrand, char>;
  using E = platform::Either<int64_t, int64_t>;
  const S l = S::InL({'a', 'b'});
  const S r = S::InR({'c', {'d'}});
  auto up = [](char c) { return char(c + 1); };
  // The sums are held by pointer, so l and r must outlive the loop. A null failure marks a key
  // that is present, and the loop branches on it.
  struct Case { const S* s; E key; std::optional<char> found; const char* failure; };
  // Two kinds of missing key differ in their failure: a bad position on the side present raises
  // that part's own message, and a key of the other side raises one that names the mismatch.
  for (const Case& c : {Case{&l, E::left(1), 'b', nullptr}, Case{&l, E::left(2), std::nullopt, "!!: index too large"},
                        Case{&l, E::right(0), std::nullopt, "InL indexed with a Right key"},
                        Case{&r, E::right(1), 'd', nullptr}, Case{&r, E::left(0), std::nullopt, "InR indexed with a Left key"}}) {
    EXPECT_EQ(k::lookup(c.key, *c.s), c.found);
    if (c.failure) {
      EXPECT_EQ(fatalText([&] { (void)k::index(*c.s, c.key); }), c.failure);
      EXPECT_EQ(k::adjust(up, c.key, *c.s), *c.s);
      EXPECT_EQ(k::replace(c.key, 'z', *c.s), *c.s);
    } else {
      EXPECT_EQ(k::index(*c.s, c.key), *c.found);
      EXPECT_EQ(k::lookup(c.key, k::adjust(up, c.key, *c.s)), char(*c.found + 1));
      EXPECT_EQ(k::lookup(c.key, k::replace(c.key, 'z', *c.s)), 'z');
    }
  }
  EXPECT_EQ(fatalStack([&] { (void)k::index(l, E::right(0)); }).entries().size(), 1U);
  expectConsistent(l);
  expectConsistent(r);
  EXPECT_EQ(k::toKeyedList(r), (std::vector<std::pair<E, char>>{{E::right(0), 'c'}, {E::right(1), 'd'}}));
  EXPECT_EQ(k::mapWithKey([](const E& key, char ch) { return key.isLeft() ? ch : char(ch + 2); }, r), S::InR({'e', {'f'}}));
  // fromRight() fits because r is an InR value, so each key it hands out is a Right key.
  auto tr = k::traverseWithKey([](const E& key, char ch) { return std::pair<std::vector<std::string>, char>{{std::to_string(key.fromRight())}, ch}; }, r);
  EXPECT_EQ(tr.first, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(tr.second, r);
  using S1 = platform::functor::Sum<platform::NonEmptyBrand, platform::NonEmptyBrand, char>;
  // First keeps the leftmost value, so the result shows that key 0 is folded first. Both sides of
  // this sum are non-empty lists, which the non-empty fold needs.
  auto first = k::foldMapWithKey1([](const E& key, char ch) { return platform::First<std::pair<int64_t, char>>{{key.fromLeft(), ch}}; },
                                  S1::InL({'a', {'b'}}));
  EXPECT_EQ(first.getFirst, (std::pair<int64_t, char>{0, 'a'}));
}

// The generic representation blocks: products keyed Left/Right field by field, a composition
// by (outer, inner), Par1 by Unit; the constant field has no position.
TEST(Combinators, GenericRepresentations) {
  const auto rep = platform::Generic1<gt::RecBrand>::from1<int>(gt::Rec<int>{1, {2, 3}, 9});
  using R = std::remove_cvref_t<decltype(rep)>;
  using K = k::KeyOf<platform::Brand1<R>>;
  using YK = platform::Either<int64_t, platform::Void>;  // ys, then the constant n
  const K xKey = K::left(Unit{});
  // ys and n together form the right half of the product, so a position in ys needs two tags:
  // Right to leave x, then Left to choose ys over n.
  auto ysKey = [](int64_t i) { return K::right(YK::left(i)); };
  std::vector<int> listed;
  for (const auto& [key, v] : k::toKeyedList(rep)) listed.push_back(v);
  EXPECT_EQ(listed, (Ints{1, 2, 3}));  // the fields in order; the constant has no entry
  expectConsistent(rep);
  // A position the part does not hold is absent; index raises the part's failure.
  EXPECT_EQ(k::lookup(ysKey(1), rep), std::optional<int>(3));
  EXPECT_EQ(k::lookup(ysKey(5), rep), std::nullopt);
  // ys has two elements, so position 2 is the first one missing, and the message is the list's
  // own, raised through both layers of the product.
  EXPECT_EQ(fatalText([&] { (void)k::index(rep, ysKey(2)); }), "!!: index too large");
  EXPECT_EQ(k::index(rep, xKey), 1);
  // Turns the representation back into the record, so that results can be checked by field name.
  auto back = [](const R& r) { return platform::Generic1<gt::RecBrand>::to1<int>(r); };
  auto neg = [](int v) { return -v; };
  EXPECT_EQ(back(k::adjust(neg, ysKey(1), rep)).ys, (Ints{2, -3}));
  EXPECT_EQ(back(k::replace(xKey, 5, rep)).x, 5);
  // Only x has a Left key, so 1 becomes 10 while the elements of ys are returned as they are.
  const auto mapped = back(k::mapWithKey([](const K& key, int v) { return key.isLeft() ? v * 10 : v; }, rep));
  EXPECT_EQ(mapped.x, 10);
  EXPECT_EQ(mapped.ys, (Ints{2, 3}));
  EXPECT_EQ(mapped.n, 9);
  // A product traverses its first field before its second.
  auto tr = k::traverseWithKey([](const K& key, int v) { return logged(key.isLeft() ? 0 : 1, v); }, rep);
  EXPECT_EQ(tr.first, (std::vector<std::string>{"0", "1", "1"}));
  EXPECT_EQ(back(tr.second).ys, (Ints{2, 3}));

  // A composition: absent when the outer position is; replace goes through the outer adjust.
  const auto grid = platform::Generic1<gt::GridBrand>::from1<int>(gt::Grid<int>{{{1, 2}, {3}}, 7});
  using G = std::remove_cvref_t<decltype(grid)>;
  using GK = k::KeyOf<platform::Brand1<G>>;
  using CK = std::pair<int64_t, int64_t>;
  auto cell = [](int64_t i, int64_t j) { return GK::left(CK{i, j}); };
  auto toGrid = [](const G& g) { return platform::Generic1<gt::GridBrand>::to1<int>(g); };
  EXPECT_EQ(k::lookup(cell(0, 1), grid), std::optional<int>(2));
  // Row 1 exists but has one cell, so here the inner position is missing; in the next check the
  // row itself is.
  EXPECT_EQ(k::lookup(cell(1, 1), grid), std::nullopt);
  EXPECT_EQ(k::lookup(cell(5, 0), grid), std::nullopt);
  EXPECT_EQ(k::index(grid, cell(1, 0)), 3);
  EXPECT_EQ(k::lookup(GK::right(Unit{}), grid), std::optional<int>(7));
  EXPECT_EQ(toGrid(k::replace(cell(0, 1), 9, grid)).rows, (std::vector<Ints>{{1, 9}, {3}}));
  EXPECT_EQ(toGrid(k::adjust(neg, cell(1, 0), grid)).rows, (std::vector<Ints>{{1, 2}, {-3}}));
  using KeyedCell = std::pair<GK, int>;
  // Keying changes the element type from int to a key and value pair, so the way back must use
  // to1<KeyedCell>. The rows keep their shape.
  EXPECT_EQ(platform::Generic1<gt::GridBrand>::to1<KeyedCell>(k::keyed(grid)).rows[1][0], (KeyedCell{cell(1, 0), 3}));
  // Writes each cell's key into the cell as row * 10 + column, giving 0 and 1 in the first row and
  // 10 in the second; z has a Right key and stays as it was.
  const auto keyedRows = toGrid(k::mapWithKey([](const GK& key, int v) { return key.isLeft() ? int(key.fromLeft().first * 10 + key.fromLeft().second) : v; }, grid));
  EXPECT_EQ(keyedRows.rows, (std::vector<Ints>{{0, 1}, {10}}));
  // Zips go field by field, each with its part's zipWith (lists to the shorter length).
  const auto other = platform::Generic1<gt::GridBrand>::from1<int>(gt::Grid<int>{{{10}, {20, 30}, {40}}, 70});
  const auto sums = toGrid(k::zipWith([](int a, int b) { return a + b; }, grid, other));
  // The cut to the shorter length applies at both levels: the third row of other is dropped, then
  // each row pair shrinks to one cell, giving 1 + 10 = 11 and 3 + 20 = 23.
  EXPECT_EQ(sums.rows, (std::vector<Ints>{{11}, {23}}));
  EXPECT_EQ(sums.z, 77);
  const auto pairs = platform::Generic1<gt::GridBrand>::to1<std::pair<int, int>>(k::zip(grid, other));
  EXPECT_EQ(pairs.z, (std::pair<int, int>{7, 70}));
  const auto keyedSums = toGrid(k::zipWithKey([](const GK& key, int a, int b) { return key.isLeft() ? int(key.fromLeft().second) : a * b; }, grid, other));
  // The cells become their column number, which is 0 in both remaining rows, while z takes the
  // other branch: 7 * 70 = 490.
  EXPECT_EQ(keyedSums.rows, (std::vector<Ints>{{0}, {0}}));
  EXPECT_EQ(keyedSums.z, 490);

  // A sum: the side present, keys Left inside the first constructor; the other side's key
  // leaves adjust without effect.
  using S = std::variant<gt::Leaf<int>, gt::Node<int>>;
  const auto node = platform::Generic1<gt::ShapeBrand>::from1<int>(S(gt::Node<int>{{5, 6}}));
  using SR = std::remove_cvref_t<decltype(node)>;
  using SK = k::KeyOf<platform::Brand1<SR>>;
  auto toShape = [](const SR& r) { return platform::Generic1<gt::ShapeBrand>::to1<int>(r); };
  EXPECT_EQ(std::get<1>(toShape(k::adjust(neg, SK::right(int64_t{1}), node))).kids, (Ints{5, -6}));
  // The value holds a Node, so the Leaf key matches nothing and both kids stay as they were.
  EXPECT_EQ(std::get<1>(toShape(k::adjust(neg, SK::left(Unit{}), node))).kids, (Ints{5, 6}));
  const auto entries = k::toKeyedList(node);
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries[1].first, SK::right(int64_t{1}));
}

// The non-empty folds and traversals: blocks that always hold an element (Par1, non-empty
// fields, their products and sums) have them; a list or constant field rules them out.
TEST(Combinators, GenericNonEmptyFoldsAndTraversals) {
  using V = std::variant<gt::Leaf<int>, gt::Bunch<int>>;
  const auto bunch = platform::Generic1<gt::TipBrand>::from1<int>(V(gt::Bunch<int>{{1, {2}}, 3}));
  using T = std::remove_cvref_t<decltype(bunch)>;
  using TK = k::KeyOf<platform::Brand1<T>>;
  // These are settled at compile time. Rec is refused because of its list and constant fields, and
  // Shape because a Node may have no kids, even though its Leaf always holds an element.
  static_assert(k::TraversableWithKey1<platform::Brand1<T>>);
  static_assert(!k::FoldableWithKey1<platform::Brand1<platform::Rep1Of<gt::RecBrand, int>>>);
  static_assert(!k::FoldableWithKey1<platform::Brand1<platform::Rep1Of<gt::ShapeBrand, int>>>);
  // Left: the Leaf constructor; Right: Bunch, whose fields are tagged Left (items) and Right.
  auto label = [](const TK& key) {
    // The side must be tested before fromRight() or fromLeft() is called, at each level: first the
    // constructor, then the field inside Bunch.
    if (key.isLeft()) return std::string("leaf");
    const auto& inner = key.fromRight();
    return inner.isLeft() ? "item" + std::to_string(inner.fromLeft()) : std::string("last");
  };
  auto show = [&label](const TK& key, int v) { return label(key) + "=" + std::to_string(v) + " "; };
  EXPECT_EQ(k::foldMapWithKey1(show, bunch), "item0=1 item1=2 last=3 ");
  const auto leaf = platform::Generic1<gt::TipBrand>::from1<int>(V(gt::Leaf<int>{7}));
  EXPECT_EQ(k::foldMapWithKey1(show, leaf), "leaf=7 ");
  // The log is built by hand since the nested Either key cannot go through std::to_string; label
  // turns it into readable text instead.
  auto tr = k::traverseWithKey1([&label](const TK& key, int v) { return Log{{label(key)}, v * 10}; }, bunch);
  EXPECT_EQ(tr.first, (std::vector<std::string>{"item0", "item1", "last"}));
  const auto back = std::get<1>(platform::Generic1<gt::TipBrand>::to1<int>(tr.second));
  EXPECT_EQ(back.items, (platform::NonEmpty<int>{10, {20}}));
  EXPECT_EQ(back.last, 30);
  // The fold without keys visits the elements in the same order as the keyed one, so the digits
  // read items first and last at the end.
  EXPECT_EQ(platform::foldMap1([](int v) { return std::to_string(v); }, bunch), "123");
}

TEST(Combinators, IdentityTAndTracedT) {
  using IT = platform::IdentityT<platform::VectorBrand, char>;
  const IT it{{'a', 'b', 'c'}};
  // The brackets record the nesting: key 0 is applied to z innermost and key 2 outermost, which is
  // what makes it a left fold. The wrapper adds nothing to the keys, which stay plain list
  // positions.
  EXPECT_EQ(k::foldlWithKey([](std::string acc, int64_t i, char c) { return "(" + acc + std::to_string(i) + c + ")"; }, std::string("z"), it),
            "(((z0a)1b)2c)");
  EXPECT_EQ(k::toKeyedList(it), (std::vector<std::pair<int64_t, char>>{{0, 'a'}, {1, 'b'}, {2, 'c'}}));
  EXPECT_EQ(k::zip(it, it).runIdentityT[2], (std::pair<char, char>{'c', 'c'}));
  EXPECT_EQ(k::lookup(int64_t{5}, it), std::nullopt);
  auto tr = k::traverseWithKey([](int64_t i, char c) { return logged(i, c); }, it);
  EXPECT_EQ(tr.first, (std::vector<std::string>{"0", "1", "2"}));

  namespace tc = control::comonad::trans::traced;
  using Fn = std::function<int(int)>;
  using TT = tc::TracedT<int, platform::VectorBrand, int>;
  using TK = std::pair<int, int64_t>;
  const TT t{{Fn([](int s) { return s + 1; }), Fn([](int s) { return s * 10; })}};
  // The key pairs the trace with a list position: the function at position 1 is called with 3,
  // giving 3 * 10 = 30. Position 2 is missing whatever the trace is.
  EXPECT_EQ(k::lookup(TK{3, 1}, t), std::optional<int>(30));
  EXPECT_EQ(k::lookup(TK{3, 2}, t), std::nullopt);
  EXPECT_EQ(k::index(t, TK{4, 0}), 5);
  auto kd = k::mapWithKey([](const TK& key, int v) { return key.first * 1000 + int(key.second) * 100 + v; }, t);
  // Mapping yields functions still waiting for a trace. Trace 2 at position 1 gives 2 * 1000 + 1 *
  // 100 + 20, where 20 is the original function's result for 2.
  EXPECT_EQ(kd.runTracedT[1](2), 2000 + 100 + 20);
  using G = std::function<int(const TK&, int)>;
  const tc::TracedT<int, platform::VectorBrand, G> fs{{std::function<G(int)>([](int s) { return G([s](const TK& key, int v) { return s * 10000 + key.first * 100 + v; }); })}};
  // The trace selects the keyed function and is passed again inside the key.
  EXPECT_EQ(k::zapWithKey(fs, t).runTracedT[0](7), 70000 + 700 + 8);
}

TEST(Combinators, ReaderT) {
  using R = platform::ReaderT<int, platform::VectorBrand, char>;
  // The environment decides how many elements there are, so a position is only meaningful together
  // with the environment in its key. The cast to an unsigned size means e must not be negative.
  const R r{[](int e) { return std::vector<char>(static_cast<std::size_t>(e), 'x'); }};
  auto kd = k::keyed(r)(2);
  ASSERT_EQ(kd.size(), 2U);
  EXPECT_EQ(kd[1].first, (std::pair<int, int64_t>{2, 1}));
  // Environment 3 yields three elements, so position 2 is present; environment 1 yields one, so
  // position 1 is not.
  EXPECT_EQ(k::lookup(std::pair<int, int64_t>{3, 2}, r), std::optional<char>('x'));
  EXPECT_EQ(k::lookup(std::pair<int, int64_t>{1, 1}, r), std::nullopt);
  EXPECT_EQ(k::index(r, std::pair<int, int64_t>{1, 0}), 'x');
  auto z = k::zipWithKey([](const std::pair<int, int64_t>& key, char, char) { return key.first * 10 + int(key.second); }, r, r);
  // Both readers get the same environment 2 and give two elements each, so the keys (2, 0) and (2,
  // 1) become 20 and 21.
  EXPECT_EQ(z(2), (Ints{20, 21}));
}

}  // namespace
