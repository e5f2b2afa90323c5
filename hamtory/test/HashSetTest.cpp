/*
 * Tests the hash set, which wraps a hash map with unit values in its field `asMap`. Keys are
 * mostly built by hand from an id and a hash, so a test decides whether elements sit alone in a
 * Leaf or share a Collision. Results are checked on up to three levels: the elements, the
 * structure of the trie through `isValid`, and through `hm::ptrEq` whether a node was reused or
 * built anew. Later tests compare the set algebra with `std::unordered_set` on seeded random
 * input, then go through the set's text, ordering, hashing, folding and reflection instances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashSet.hpp"
#include "Data/HashSet/Internal.hpp"
#include <FamilyTest/FatalText.hpp>
#include "Keys.hpp"
#include "Platform/Classes.hpp"
#include "Platform/Data.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Read.hpp"

namespace hs = data::hashset::internal;
namespace hm = data::hashmap::internal;
using hamtory_test::Key;
using Set = hs::HashSet<Key>;

namespace {

using hamtory_test::k;
// The debug check returns a variant whose `Valid` alternative means that no invariant is broken. A
// set has no check of its own, so the map inside it is examined.
bool isValid(const Set& s) { return std::holds_alternative<hm::debug::Valid>(hm::debug::valid(s.asMap)); }
Set of(std::vector<Key> xs) { return hs::fromList(xs); }

TEST(HashSet, PointOperations) {
  Set e;
  EXPECT_TRUE(hs::null(e));
  EXPECT_EQ(hs::size(e), 0);
  EXPECT_TRUE(hs::toList(e).empty());
  // The first number is the id that decides equality, the second the hash that decides the place
  // in the trie.
  Set s = of({k(1, 1), k(2, 2)});
  EXPECT_TRUE(hs::member(k(1, 1), s));
  // An equal element already alone in a Leaf: the set itself comes back.
  EXPECT_TRUE(hm::ptrEq(hs::insert(k(1, 1), s).asMap, s.asMap));
  // Deleting an absent element is no error and leaves an equal set.
  EXPECT_EQ(hs::delete_(k(9, 9), s), s);
  EXPECT_EQ(hs::size(hs::delete_(k(1, 1), s)), 1);
}

TEST(HashSet, WhichEqualElementSurvives) {
  // Alone in a Leaf the first stays; inside a Collision the later one replaces it.
  Set lone = of({Key{1, 5}, Key{1, 5}});
  EXPECT_EQ(hs::size(lone), 1);
  // All three share hash 5. Ids 1 and 2 differ and form a Collision; the third equals the first,
  // so it takes over position 0 and the size stays 2.
  Set col = of({Key{1, 5}, Key{2, 5}, Key{1, 5}});
  EXPECT_EQ(hs::size(col), 2);
  EXPECT_EQ(col.asMap.kind(), hm::Kind::Collision);
  EXPECT_EQ(col.asMap.pairs()[0].key.id, 1);  // kept its place
}

// Regression: a moved-in insert kept the stored element of a Collision when the new one was
// equal to it; every route must put the new element in its place, as the copying insert does.
TEST(HashSet, EqualElementInCollisionTakesItsPlace) {
  using UMap = hm::HashMap<Key, platform::Unit>;
  using Insert = std::function<Set(const Key&, Set)>;
  // Each route takes the set by value, so the caller can give it up by move. The copying insert
  // comes first, as the behaviour the others have to match.
  const std::vector<std::pair<const char*, Insert>> routes = {
      {"insert", [](const Key& x, Set s) { return hs::insert(x, s); }},
      {"moved-in insert", [](const Key& x, Set s) { return hs::insert(x, std::move(s)); }},
      {"fromList", [](const Key& x, Set s) {
         // The new element goes to the end of the list, so the Collision already exists when
         // `fromList` reaches it. With 2 elements the list has ids 0, 1, 1, and the third meets a
         // Collision of two.
         std::vector<Key> xs = hs::toList(s);
         xs.push_back(x);
         return hs::fromList(xs);
       }},
      {"map", [](const Key& x, Set s) {  // an extra last element whose image is x
         // The size must be read before the next statement moves the set. As the ids run from 0 to
         // n-1, it is also an id not yet taken: for n = 3 the extra element has id 3, is mapped to
         // `x`, and the result is back to 3 elements.
         const std::int64_t last = hs::size(s);
         s = hs::insert(Key{last, 5}, std::move(s));
         return hs::map([&](const Key& y) { return y.id == last ? x : y; }, s);
       }},
      {"map's unsafeInsert", [](const Key& x, Set s) {
         // Goes past the set's functions to the map's own, with the unit value that a set stores
         // for each key.
         return Set{hm::unsafeInsert(x, platform::unit, UMap(std::move(s.asMap)))};
       }},
      {"map's moved-in insert", [](const Key& x, Set s) {
         return Set{hm::insert(x, platform::unit, UMap(std::move(s.asMap)))};
       }},
  };
  for (const std::int64_t n : {2, 3, 9}) {  // small Collisions, and one with its key index
    for (const auto& [name, route] : routes) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(n) + " elements");
      Set s;
      // The hash 5 is the same for each element, so the set becomes a Collision with the second
      // insert; this is why the smallest n is 2.
      for (std::int64_t i = 0; i < n; ++i) s = hs::insert(Key{i, 5}, std::move(s));
      ASSERT_EQ(s.asMap.kind(), hm::Kind::Collision);
      // Tag 7 marks the new element. It takes no part in equality, so this key counts as equal to
      // the stored one with id 1 and tag 0.
      const Set r = route(Key{1, 5, 7}, std::move(s));
      EXPECT_TRUE(isValid(r));
      ASSERT_EQ(r.asMap.kind(), hm::Kind::Collision);
      const auto pairs = r.asMap.pairs();
      ASSERT_EQ(pairs.length(), n);
      for (std::int64_t i = 0; i < n; ++i) {
        // The order of ids must be unchanged: the new element is written at position 1, not
        // removed and appended at the end.
        EXPECT_EQ(pairs[i].key.id, i);
        EXPECT_EQ(pairs[i].key.tag, i == 1 ? 7 : 0) << "position " << i;
      }
    }
  }
}

TEST(HashSet, SetAlgebra) {
  // Ids 3 and 4 share hash 3, so the operations below also have to take a Collision apart.
  Set a = of({k(1, 1), k(2, 2), k(3, 3), k(4, 3)});
  Set b = of({k(3, 3), k(5, 5)});
  EXPECT_EQ(hs::union_(a, a), a);
  EXPECT_TRUE(hm::ptrEq(hs::union_(a, Set()).asMap, a.asMap));
  Set u = hs::union_(a, b);
  EXPECT_EQ(hs::size(u), 5);
  EXPECT_TRUE(isValid(u));
  // Removes id 3 from its Collision and leaves id 4 behind; the validity check below would catch a
  // Collision left with one element.
  Set d = hs::difference(a, b);
  EXPECT_EQ(hs::size(d), 3);
  EXPECT_FALSE(hs::member(k(3, 3), d));
  EXPECT_TRUE(isValid(d));
  Set i = hs::intersection(a, b);
  EXPECT_EQ(hs::toList(i).size(), 1U);
  EXPECT_TRUE(hs::isSubsetOf(Set(), a));
  EXPECT_FALSE(hs::isSubsetOf(a, Set()));
  EXPECT_TRUE(hs::isSubsetOf(i, a));
  EXPECT_EQ(hs::filter([](const Key& x) { return x.id % 2 == 0; }, a), of({k(2, 2), k(4, 3)}));
  EXPECT_TRUE(hs::null(hs::filter([](const Key&) { return false; }, a)));
  // The element type may change under `map`. The four images are all 7, so they collapse to one
  // element.
  auto one = hs::map([](const Key&) { return std::int64_t{7}; }, a);
  EXPECT_EQ(hs::size(one), 1);
  EXPECT_EQ(hs::unions(std::vector<Set>{a, b}), u);
  // The ids add up as 1 + 2 + 3 + 4 = 10, whatever order the fold takes.
  EXPECT_EQ(hs::foldl([](std::int64_t acc, const Key& x) { return acc + x.id; }, std::int64_t{0}, a), 10);
}

// With a Lazy start the unprimed folds stop where the function does, and the result keeps its
// own copy of the function; the primed folds stay strict loops.
TEST(HashSet, LazyFolds) {
  std::vector<std::int64_t> xs;
  for (std::int64_t i = 0; i < 100000; ++i) xs.push_back(i);
  const auto s = hs::fromList(xs);
  // Elements come in trie order, so the first one is read from the set and not assumed to be 0.
  const std::int64_t first = *s.begin();
  int calls = 0;
  // The function ignores the lazy rest of the fold, so forcing the result needs one call, for the
  // first element, and not 100000.
  platform::Lazy<std::int64_t> r = hs::foldr([&calls](std::int64_t x, platform::Lazy<std::int64_t>) { ++calls; return x; },
                                             platform::Lazy<std::int64_t>(-1), s);
  EXPECT_EQ(r.force(), first);
  EXPECT_EQ(calls, 1);
  // The mirror case: the outermost call belongs to the last element and ignores its accumulator.
  // The start value throws when forced, so a fold that touched it would fail the test.
  platform::Lazy<std::int64_t> l = hs::foldl([](platform::Lazy<std::int64_t>, std::int64_t x) { return x; },
                                             platform::Lazy<std::int64_t>::defer([]() -> std::int64_t { throw std::runtime_error("z"); }), s);
  EXPECT_EQ(l.force(), hs::toList(s).back());
  calls = 0;
  // The strict fold calls the function for each element although it just passes the accumulator
  // on, so the start value -1 comes out unchanged.
  auto strict = hs::foldr_([&calls](std::int64_t, platform::Lazy<std::int64_t> acc) { ++calls; return acc; },
                           platform::Lazy<std::int64_t>(-1), s);
  EXPECT_EQ(calls, 100000);
  EXPECT_EQ(strict.force(), -1);
}

TEST(HashSet, Instances) {
  using ISet = hs::HashSet<std::int64_t>;
  std::vector<std::int64_t> xs{5, 3, 40, 1};
  ISet a = hs::fromList(xs);
  // The same elements in reverse order: equality, hash and ordering must not depend on how the set
  // was built.
  std::vector<std::int64_t> ys(xs.rbegin(), xs.rend());
  ISet b = hs::fromList(ys);
  EXPECT_EQ(a, b);
  EXPECT_EQ(platform::hash(a), platform::hash(b));
  EXPECT_EQ(hs::compare(a, b), platform::Ordering::EQ);
  EXPECT_EQ(platform::show(hs::fromList(std::vector<std::int64_t>{1, 2})), "fromList [1,2]");
  EXPECT_EQ(platform::show(ISet()), "fromList []");
  hm::HashMap<std::int64_t, std::string> m = hm::singleton(std::int64_t{3}, std::string("x"));
  EXPECT_TRUE(hs::member(std::int64_t{3}, hs::keysSet(m)));
}

// Equal when the ids are equal; `tag` tells which of two equal elements a set kept.
struct Tagged {
  std::int64_t id = 0;
  // The hash is set by hand to place an element in the trie. Elements with equal ids must be given
  // equal hashes, or a set could hold both.
  std::uint64_t h = 0;
  char tag = 'a';
  bool operator==(const Tagged& o) const { return id == o.id; }
};

}  // namespace

// A specialization must be declared in a scope that encloses the template's namespace, so the
// unnamed namespace is closed above and opened again below. It also has to come before the first
// set of `Tagged` that uses it.
template <> struct platform::HashableInstance<Tagged> {
  static std::int64_t hashWithSalt(std::int64_t s, const Tagged& k) { return hashWord(s, k.h); }
  static std::int64_t hash(const Tagged& k) { return static_cast<std::int64_t>(k.h); }
};

namespace {

using ISet = hs::HashSet<std::int64_t>;

using family_test::fatalText;

TEST(HashSet, AgainstUnorderedSet) {
  using hamtory_test::Family;
  for (Family fam : {Family::Identity, Family::FewHashes, Family::TopBit, Family::Negative, Family::Mixed}) {
    // A fixed seed for each family makes a failing round repeatable.
    std::mt19937_64 g(static_cast<unsigned>(fam) + 11);
    for (int round = 0; round < 10; ++round) {
      std::unordered_set<std::int64_t> ra, rb;
      std::vector<Key> xa, xb;
      for (int i = 0; i < 40; ++i) {
        // Forty draws from 0 to 59 give repeated elements within a set and overlap between the two
        // sets. The remainder is taken while the number is unsigned, so no id is negative.
        const auto a = static_cast<std::int64_t>(g() % 60), b = static_cast<std::int64_t>(g() % 60);
        ra.insert(a);
        rb.insert(b);
        xa.push_back(hamtory_test::key(fam, a));
        xb.push_back(hamtory_test::key(fam, b));
      }
      const Set a = of(xa), b = of(xb);
      auto ids = [](const Set& s) {
        std::unordered_set<std::int64_t> out;
        for (const Key& x : hs::toList(s)) out.insert(x.id);
        return out;
      };
      std::unordered_set<std::int64_t> u = ra, i, d;
      u.insert(rb.begin(), rb.end());
      // Splits the first set in one pass: what the second also holds is the expected intersection,
      // the rest the expected difference.
      for (auto x : ra) (rb.contains(x) ? i : d).insert(x);
      for (const auto& [what, got, want] : std::vector<std::tuple<const char*, Set, std::unordered_set<std::int64_t>>>{
               {"union", hs::union_(a, b), u},
               {"intersection", hs::intersection(a, b), i},
               {"difference", hs::difference(a, b), d},
               {"filter", hs::filter([](const Key& x) { return x.id % 3 == 0; }, a), [&] {
                  std::unordered_set<std::int64_t> f;
                  for (auto x : ra)
                    if (x % 3 == 0) f.insert(x);
                  return f;
                }()},
           }) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(isValid(got));
        EXPECT_EQ(ids(got), want);
        // Needed besides the comparison of ids, which go through an `unordered_set` and would hide
        // an element listed twice.
        EXPECT_EQ(hs::size(got), static_cast<std::int64_t>(want.size()));
      }
      EXPECT_EQ(hs::isSubsetOf(a, b), std::all_of(ra.begin(), ra.end(), [&](std::int64_t x) { return rb.contains(x); }));
      EXPECT_TRUE(hs::isSubsetOf(hs::intersection(a, b), b));
      for (auto x : ra) EXPECT_TRUE(hs::member(hamtory_test::key(fam, x), a));
    }
  }
}

TEST(HashSet, IntersectionTakesTheFirstLeafMet) {
  using TSet = hs::HashSet<Tagged>;
  // The tags record the origin: elements of `two` carry 'a' and those of `one` carry 'b', so the
  // result shows whose element was kept.
  TSet two = hs::fromList(std::vector<Tagged>{{1, 1, 'a'}, {2, 2, 'a'}});
  TSet one = hs::fromList(std::vector<Tagged>{{2, 2, 'b'}});
  TSet i = hs::intersection(two, one);
  ASSERT_EQ(hs::size(i), 1);
  EXPECT_EQ(hs::toList(i)[0].tag, 'b');  // the second set's Leaf at the root
  TSet j = hs::intersection(one, two);
  EXPECT_TRUE(hm::ptrEq(j.asMap, one.asMap));  // the first set's own Leaf
  // filter keeps the Leaf nodes of its input.
  TSet kept = hs::filter([](const Tagged&) { return true; }, one);
  EXPECT_TRUE(hm::ptrEq(kept.asMap, one.asMap));
  // difference s empty: the same elements, a new set.
  TSet d = hs::difference(two, TSet());
  EXPECT_EQ(d, two);
  EXPECT_FALSE(hm::ptrEq(d.asMap, two.asMap));
}

TEST(HashSetInstances, TextForms) {
  struct Case {
    std::string shown, want;
  };
  const std::vector<Case> shows{
      {platform::show(ISet()), "fromList []"},
      {[] {
         // Precedence 11 is that of a function argument, where the text form needs parentheses.
         // The text is appended to `out`.
         std::string out;
         platform::showsPrec(11, ISet(), out);
         return out;
       }(),
       "(fromList [])"},
      {platform::show(hs::fromList(std::u32string(U"ba"))), "fromList \"ab\""},
      {platform::show(std::vector<ISet>{hs::singleton(std::int64_t{1}), ISet()}), "[fromList [1],fromList []]"},
  };
  for (const auto& c : shows) EXPECT_EQ(c.shown, c.want);
  struct ReadCase {
    const char* text;
    // No value means that the text must be refused; an empty vector means that it must be read as
    // the empty set.
    std::optional<std::vector<std::int64_t>> elems;
  };
  const std::vector<ReadCase> reads{
      {"fromList [3,1,3]", std::vector<std::int64_t>{1, 3}},
      {"(fromList [3,1,3])", std::vector<std::int64_t>{1, 3}},
      {"fromList []", std::vector<std::int64_t>{}},
      {"toList [1]", std::nullopt},
      {"fromList 1", std::nullopt},
  };
  for (const auto& c : reads) {
    SCOPED_TRACE(c.text);
    auto r = platform::readMaybe<ISet>(c.text);
    // Stops here on a mismatch, so below a parsed result implies that `c.elems` can be
    // dereferenced.
    ASSERT_EQ(r.has_value(), c.elems.has_value());
    if (r) {
      EXPECT_EQ(*r, hs::fromList(*c.elems));
    }
  }
  // The text is well formed, but at precedence 11 it needs parentheses, so the list of possible
  // parses is empty.
  EXPECT_TRUE(platform::readsPrec<ISet>(11, "fromList [1]").empty());
  // The lifted text form.
  std::string out;
  // Two printers are passed, one for an element and one for a whole list. The set prints through
  // the list printer, hence `<2>` for two elements, and precedence 11 adds the parentheses.
  platform::liftShowsPrec([](int d, std::int64_t x, std::string& o) { platform::showsPrec(d, x, o); },
                          [](const std::vector<std::int64_t>& xs, std::string& o) { o += "<" + std::to_string(xs.size()) + ">"; }, 11,
                          hs::fromList(std::vector<std::int64_t>{1, 2}), out);
  EXPECT_EQ(out, "(fromList <2>)");
}

TEST(HashSetInstances, EqualityOrderHashing) {
  ISet a = hs::fromList(std::vector<std::int64_t>{5, 3, 40, 1, 33});
  ISet b = hs::fromList(std::vector<std::int64_t>{33, 1, 40, 3, 5});
  EXPECT_EQ(a, b);
  EXPECT_EQ(platform::hash(a), platform::hash(b));
  EXPECT_EQ(hs::compare(a, a), platform::Ordering::EQ);
  EXPECT_FALSE(a < a);
  EXPECT_TRUE(a <= a);
  ISet c = hs::insert(std::int64_t{2}, a);
  // Asserts just that the order is not EQ: which set is smaller depends on the trie order, and the
  // operators below are checked against `compare` instead.
  EXPECT_NE(hs::compare(a, c), platform::Ordering::EQ);
  EXPECT_EQ(a < c, hs::compare(a, c) == platform::Ordering::LT);
  EXPECT_EQ(a > c, !(a <= c));
  // The given relation replaces `==` on elements. It is looser here, as 3 and 33 count as equal,
  // but the two sets hold the same elements and match anyway.
  EXPECT_TRUE(platform::liftEq([](std::int64_t x, std::int64_t y) { return x % 10 == y % 10; }, a, b));
  EXPECT_EQ(platform::liftCompare([](std::int64_t x, std::int64_t y) { return platform::detail::compareValues(x, y); }, a, b),
            platform::Ordering::EQ);
  auto h = [](std::int64_t s, std::int64_t x) { return platform::hashWithSalt(s, x); };
  EXPECT_EQ(platform::liftHashWithSalt(h, 7, a), platform::liftHashWithSalt(h, 7, b));
}

TEST(HashSetInstances, Folds) {
  ISet s = hs::fromList(std::vector<std::int64_t>{3, 1, 2});
  EXPECT_EQ(platform::toList(s), (std::vector<std::int64_t>{1, 2, 3}));
  // Grouped from the right: 1 - (2 - 3) = 2. The next line groups from the left: (1 - 2) - 3 = -4.
  // Subtraction is used because it tells the two apart.
  EXPECT_EQ(platform::foldr1([](std::int64_t a, std::int64_t b) { return a - b; }, s), 2);
  EXPECT_EQ(platform::foldl1([](std::int64_t a, std::int64_t b) { return a - b; }, s), -4);
  EXPECT_EQ(platform::foldMap([](std::int64_t v) { return std::to_string(v); }, s), "123");
  EXPECT_EQ(platform::sum(s), 6);
  EXPECT_EQ(platform::length(s), 3);
  ISet e;
  // An empty sum and product have neutral elements to return; the four folds below have none and
  // end in a fatal error.
  EXPECT_EQ(platform::sum(e), 0);
  EXPECT_EQ(platform::product(e), 1);
  for (const auto& [text, f] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"foldr1: empty structure", [&] { (void)platform::foldr1([](std::int64_t a, std::int64_t) { return a; }, e); }},
           {"foldl1: empty structure", [&] { (void)platform::foldl1([](std::int64_t a, std::int64_t) { return a; }, e); }},
           {"maximum: empty structure", [&] { (void)platform::maximum(e); }},
           {"minimum: empty structure", [&] { (void)platform::minimum(e); }},
       })
    EXPECT_EQ(fatalText(f), text);
  // elem tests with == and no hashing: an absent element is compared with every element.
  Set keys = of({k(1, 1), k(2, 2), k(3, 3)});
  // The counter is shared by all keys, so it is reset after the set is built. The key searched for
  // has the hash of id 1 but another id; a lookup by hash would not need all three comparisons.
  Key::comparisons = 0;
  EXPECT_FALSE(platform::elem(k(9, 1), keys));
  EXPECT_EQ(Key::comparisons.load(), 3);
  int forced = 0;
  platform::liftRnf([&forced](std::int64_t) { ++forced; }, s);
  EXPECT_EQ(forced, 3);
}

TEST(HashSetInstances, SemigroupListsReflection) {
  ISet a = hs::fromList(std::vector<std::int64_t>{1, 2});
  ISet b = hs::fromList(std::vector<std::int64_t>{2, 3});
  EXPECT_EQ(platform::sappend(a, b), hs::union_(a, b));
  EXPECT_EQ(platform::mconcat(std::vector<ISet>{a, b, ISet()}), hs::union_(a, b));
  EXPECT_EQ(platform::sconcat(platform::NonEmpty<ISet>{a, {b}}), hs::union_(a, b));
  EXPECT_TRUE(hs::null(platform::mempty<ISet>()));
  // Zero repetitions give the empty set. For a positive count the union of a set with itself adds
  // nothing, so the same node comes back; a negative count is fatal.
  EXPECT_TRUE(hs::null(platform::stimes(0, a)));
  EXPECT_TRUE(hm::ptrEq(platform::stimes(5, a).asMap, a.asMap));
  EXPECT_EQ(fatalText([&] { (void)platform::stimes(-2, a); }), "stimes: negative multiplier");
  // The length is no promise about the result: 7 is announced, three elements are given and two
  // distinct ones remain.
  EXPECT_EQ(platform::fromListN<ISet>(7, {4, 4, 5}), hs::fromList(std::vector<std::int64_t>{4, 5}));
  EXPECT_EQ(platform::islist::toList(a), hs::toList(a));
  EXPECT_EQ(platform::dataTypeOf(a).name(), "Data.HashSet.Internal.HashSet");
  EXPECT_EQ(platform::toConstr(ISet()).name(), "fromList");
  EXPECT_EQ(platform::toConstr(ISet()).index(), 1);
  using D = platform::DataInstance<ISet>;
  // The first function feeds the constructor its one argument, a list of elements, and the second
  // passes the constructor through unchanged. The repeated 7 is dropped as in `fromList`.
  ISet rebuilt = D::gunfold([](auto build) { return build(std::vector<std::int64_t>{7, 8, 7}); }, [](auto f) { return f; },
                            platform::toConstr(a));
  EXPECT_EQ(rebuilt, hs::fromList(std::vector<std::int64_t>{7, 8}));
  // A foreign type with two constructors supplies one with index 2, while the set's constructor
  // has index 1, so `gunfold` must refuse it.
  const auto other = platform::DataType::algebraic("T", {{"A"}, {"B"}});
  try {
    (void)D::gunfold([](auto build) { return build(std::vector<std::int64_t>{}); }, [](auto f) { return f; }, other.indexConstr(2));
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "gunfold");
    // An empty call stack must end the test here, since `front()` on an empty container is
    // undefined.
    ASSERT_FALSE(e.callStack().entries().empty());
    EXPECT_EQ(e.callStack().entries().front().module, "Data.HashSet.Internal");
  }
  // A set shows reflection one child, its list of elements, so the query runs once and returns 2.
  // The braces build a vector holding the number 2, not one of length 2.
  EXPECT_EQ(D::gmapQ([](const std::vector<std::int64_t>& xs) { return xs.size(); }, a), std::vector<std::size_t>{2});
  EXPECT_EQ(platform::typeName<ISet>(), "Data.HashSet.Internal.HashSet");
}

}  // namespace
