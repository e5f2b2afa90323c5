// The class instances of HashMap: functor, folds, traversal, bifolds, semigroup and monoid,
// list conversion, reading back, reflection, deep evaluation and the type name.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/HashMap/Lazy.hpp"
#include <FamilyTest/FatalText.hpp>
#include "Platform/Classes.hpp"
#include "Platform/Data.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Read.hpp"
#include "Platform/TypeName.hpp"

namespace hm = data::hashmap::internal;
using IMap = hm::HashMap<std::int64_t, std::int64_t>;
using P = std::pair<std::int64_t, std::int64_t>;
using platform::Lazy;

namespace {

// Keys 1, 2, 3 hash to themselves, so the trie order is 1, 2, 3.
IMap oneTwoThree() { return hm::fromList(std::vector<P>{{3, 3}, {1, 1}, {2, 2}}); }

using family_test::fatalText;

TEST(MapFunctorFoldable, OverTheValuesInTrieOrder) {
  const IMap m = oneTwoThree();
  // Two routes to one result: the generic fmap must build the same map as hm::map.
  EXPECT_EQ(platform::fmap([](std::int64_t v) { return v * 10; }, m), hm::map([](std::int64_t v) { return v * 10; }, m));
  // Replacing the values changes the value type to string but keeps the three entries.
  EXPECT_EQ(hm::elems(platform::replaceAll(std::string("x"), m)), (std::vector<std::string>{"x", "x", "x"}));
  // Subtraction shows the grouping: from the right, 1 - (2 - 3) = 2.
  EXPECT_EQ(platform::foldr1([](std::int64_t a, std::int64_t b) { return a - b; }, m), 2);
  // Grouped from the left instead, (1 - 2) - 3 = -4.
  EXPECT_EQ(platform::foldl1([](std::int64_t a, std::int64_t b) { return a - b; }, m), -4);
  EXPECT_EQ(platform::sum(m), 6);
  EXPECT_EQ(platform::product(m), 6);
  EXPECT_EQ(platform::length(m), 3);
  EXPECT_FALSE(platform::null(m));
  EXPECT_TRUE(platform::elem(std::int64_t{2}, m));
  EXPECT_EQ(platform::maximum(m), 3);
  EXPECT_EQ(platform::toList(m), (std::vector<std::int64_t>{1, 2, 3}));
  // foldMap combines in trie order (a non-commutative monoid shows it).
  EXPECT_EQ(platform::foldMap([](std::int64_t v) { return std::to_string(v); }, m), "123");
  // A right fold reaches the last value first. Appending to the accumulator therefore gives "3",
  // then "32", then "321", the reverse of the foldMap text above.
  EXPECT_EQ(platform::foldr([](std::int64_t v, std::string acc) { return acc + std::to_string(v); }, std::string(), m), "321");
  // A lazy right fold stops where the function stops.
  int seen = 0;
  // The rest of the fold arrives as a suspended value. At v == 1 the || short-circuits before
  // *rest, so the steps for 2 and 3 are never run and seen stays at 1. The lambda holds seen by
  // reference, so the force must happen while seen is in scope.
  Lazy<bool> any = platform::foldr([&seen](std::int64_t v, Lazy<bool> rest) { ++seen; return v == 1 || *rest; }, Lazy<bool>(false), m);
  EXPECT_TRUE(any.force());
  EXPECT_EQ(seen, 1);
  const IMap e;
  // These folds have no starting value, so an empty map leaves them nothing to return and they end
  // in a fatal error. The expected text names the fold that was called.
  const std::vector<std::pair<const char*, std::function<void()>>> empties{
      {"foldr1: empty structure", [&] { (void)platform::foldr1([](std::int64_t a, std::int64_t) { return a; }, e); }},
      {"foldl1: empty structure", [&] { (void)platform::foldl1([](std::int64_t a, std::int64_t) { return a; }, e); }},
      {"maximum: empty structure", [&] { (void)platform::maximum(e); }},
      {"minimum: empty structure", [&] { (void)platform::minimum(e); }},
  };
  for (const auto& [text, f] : empties) EXPECT_EQ(fatalText(f), text);
  // Folds that do have a unit return it for an empty map: 0 for the sum, 1 for the product, and
  // the empty text for foldMap.
  EXPECT_EQ(platform::sum(e), 0);
  EXPECT_EQ(platform::product(e), 1);
  EXPECT_EQ(platform::foldMap([](std::int64_t v) { return std::to_string(v); }, e), "");
}

TEST(MapTraversable, EffectsAndShape) {
  const IMap m = oneTwoThree();
  // Every value yields a present optional, so the outer optional is present too and holds a map of
  // the same shape. The values 1, 2, 3 become 1, 2 / 2 = 1 and 3.
  auto halves = platform::traverse([](std::int64_t v) { return v % 2 == 0 ? std::optional<std::int64_t>(v / 2) : std::optional<std::int64_t>(v); }, m);
  ASSERT_TRUE(halves.has_value());
  EXPECT_EQ(hm::elems(*halves), (std::vector<std::int64_t>{1, 1, 3}));
  int calls = 0;
  // Left at value 2 ends the traversal: the function runs for 1 and 2 but not for 3, which is why
  // two calls are expected.
  auto stop = platform::traverse([&calls](std::int64_t v) {
    ++calls;
    return v == 2 ? platform::Either<std::string, std::int64_t>::left("two") : platform::Either<std::string, std::int64_t>::right(v);
  }, m);
  EXPECT_TRUE(stop.isLeft());
  EXPECT_EQ(stop.fromLeft(), "two");
  EXPECT_EQ(calls, 2);  // nothing after the failure
  // A map of optionals is turned inside out into an optional map. No value is missing here, so the
  // result is present and equals the original.
  hm::HashMap<std::int64_t, std::optional<std::int64_t>> opts = hm::map([](std::int64_t v) { return std::optional<std::int64_t>(v); }, m);
  EXPECT_EQ(*platform::sequenceA(opts), m);
}

// Each key is followed directly by its own value, giving "1a2b" and not "12ab". The pairs are
// listed with key 2 first, so the result also shows that trie order decides, not list order.
TEST(MapBifoldable, KeysThenValues) {
  const hm::HashMap<std::int64_t, std::string> m = hm::fromList(std::vector<std::pair<std::int64_t, std::string>>{{2, "b"}, {1, "a"}});
  auto shown = [](std::int64_t k) { return std::to_string(k); };
  auto same = [](const std::string& v) { return v; };
  EXPECT_EQ(platform::bifoldMap(shown, same, m), "1a2b");
  // The accumulator grows from the right end: ".", "b.", "2b.", "a2b.", "1a2b.". An entry's value
  // is therefore folded in before its key.
  EXPECT_EQ(platform::bifoldr([](std::int64_t k, std::string acc) { return std::to_string(k) + acc; },
                              [](const std::string& v, std::string acc) { return v + acc; }, std::string("."), m),
            "1a2b.");
  // From the left the key comes first: ".", ".1", ".1a", ".1a2", ".1a2b".
  EXPECT_EQ(platform::bifoldl([](std::string acc, std::int64_t k) { return acc + std::to_string(k); },
                              [](std::string acc, const std::string& v) { return acc + v; }, std::string("."), m),
            ".1a2b");
}

TEST(MapSemigroupMonoid, UnionAndMultipliers) {
  const IMap a = hm::fromList(std::vector<P>{{1, 1}, {2, 2}});
  const IMap b = hm::fromList(std::vector<P>{{2, 20}, {3, 30}});
  const IMap c = hm::fromList(std::vector<P>{{3, 300}, {4, 400}});
  EXPECT_EQ(platform::sappend(a, b), hm::union_(a, b));
  // Key 2 is in both maps, and the left operand wins: 2 is kept and 20 dropped.
  EXPECT_EQ(*hm::lookup(std::int64_t{2}, platform::sappend(a, b)), 2);
  // The left bias carries through the whole list. Key 3 is in b and c and keeps b's 30, while key
  // 4 is only in c and keeps 400.
  const IMap all = platform::mconcat(std::vector<IMap>{a, b, c});
  EXPECT_EQ(hm::toList(all), hm::toList(hm::fromList(std::vector<P>{{1, 1}, {2, 2}, {3, 30}, {4, 400}})));
  EXPECT_EQ(all, platform::sconcat(platform::NonEmpty<IMap>{a, {b, c}}));
  EXPECT_EQ(all, data::hashmap::lazy::unions(std::vector<IMap>{a, b, c}));
  EXPECT_TRUE(platform::mempty<IMap>().isEmpty());
  EXPECT_TRUE(platform::stimes(0, a).isEmpty());
  // Union of a map with itself adds nothing, so repeating it must hand back the very same root
  // node. ptrEq checks that, where equality would also accept a rebuilt copy.
  EXPECT_TRUE(hm::ptrEq(platform::stimes(5, a), a));
  EXPECT_EQ(fatalText([&] { (void)platform::stimes(-1, a); }), "stimes: negative multiplier");
}

TEST(MapIsList, CountIgnored) {
  const std::vector<P> xs{{1, 2}, {1, 3}, {5, 6}};
  const IMap m = platform::fromList<IMap>(xs);
  // The count 99 is far from the three pairs given, and it must not change the result.
  EXPECT_EQ(platform::fromListN<IMap>(99, xs), m);
  EXPECT_EQ(platform::islist::toList(m), hm::toList(m));
  // Of two pairs with the same key the later one wins, so key 1 maps to 3.
  EXPECT_EQ(*hm::lookup(std::int64_t{1}, m), 3);
}

TEST(MapRead, Forms) {
  struct Case {
    const char* text;
    int precedence;
    std::optional<std::vector<P>> pairs;  // nothing: no reading
  };
  // Function application binds at precedence 10, so the bare form reads at 10 but at 11 needs
  // parentheses. An empty pair list expects a successful reading of the empty map, which differs
  // from nullopt, where no reading may exist.
  const std::vector<Case> cases{
      {"fromList []", 0, std::vector<P>{}},
      {"fromList [(1,2),(1,3)]", 0, std::vector<P>{{1, 3}}},
      {" ( fromList [(1,2), (4,-5)] ) ", 0, std::vector<P>{{1, 2}, {4, -5}}},
      {"((fromList [(1,2)]))", 0, std::vector<P>{{1, 2}}},
      {"fromList [(1,2)]", 10, std::vector<P>{{1, 2}}},
      {"fromList [(1,2)]", 11, std::nullopt},
      {"(fromList [(1,2)])", 11, std::vector<P>{{1, 2}}},
      {"fromList", 0, std::nullopt},
      {"fromlist [(1,2)]", 0, std::nullopt},
      {"toList [(1,2)]", 0, std::nullopt},
      {"fromList [1,2]", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<IMap> full;
    // The reader returns candidate values together with the text left over. A candidate counts as
    // a full reading only if nothing but spaces remains.
    for (auto& [x, rest] : platform::readsPrec<IMap>(c.precedence, c.text))
      if (rest.find_first_not_of(' ') == std::string_view::npos) full.push_back(x);
    if (!c.pairs) {
      EXPECT_TRUE(full.empty());
      continue;
    }
    // More than one full reading would make the text ambiguous. The assertion also guards the
    // access to full[0] below.
    ASSERT_EQ(full.size(), 1U);
    EXPECT_EQ(full[0], hm::fromList(*c.pairs));
  }
  // What Show writes reads back, also for strings and nested maps.
  hm::HashMap<std::string, IMap> nested = hm::fromList(std::vector<std::pair<std::string, IMap>>{{"a\"b", oneTwoThree()}, {"", IMap()}});
  // The quote inside the first key has to be escaped by show and unescaped by read, or the text
  // would end early.
  EXPECT_EQ(platform::read<decltype(nested)>(platform::show(nested)), nested);
  // The lifted reader with the value parser given.
  auto lifted = platform::readPrec1<hm::HashMapBrand<std::int64_t>, std::int64_t>();
  EXPECT_EQ(platform::readEitherWith(lifted, "fromList [(1,2),(1,7)]").fromRight(), hm::singleton(std::int64_t{1}, std::int64_t{7}));
  EXPECT_TRUE(platform::readEitherWith(lifted, "fromList (1,2)").isLeft());
}

TEST(MapReflection, OneConstructorOverThePairList) {
  const IMap m = oneTwoThree();
  EXPECT_EQ(platform::dataTypeOf(m).name(), "Data.HashMap.Internal.HashMap");
  EXPECT_EQ(platform::toConstr(IMap()).name(), "fromList");
  EXPECT_EQ(platform::toConstr(m).index(), 1);
  EXPECT_TRUE(platform::toConstr(m).fieldLabels().empty());
  using D = platform::DataInstance<IMap>;
  // gfoldl presents one field: the pair list in trie order.
  std::vector<P> field;
  // The first function receives the field and passes it on to build, so one call both records the
  // list and rebuilds the map. The second function receives the constructing function and returns
  // it unchanged.
  auto rebuilt = D::gfoldl([&field](auto build, const std::vector<P>& xs) { field = xs; return build(xs); }, [](auto f) { return f; }, m);
  EXPECT_EQ(field, hm::toList(m));
  EXPECT_EQ(rebuilt, m);
  // gunfold: the constructor of index 1 takes one field.
  IMap fromField = D::gunfold([](auto build) { return build(std::vector<P>{{9, 9}, {9, 10}}); }, [](auto f) { return f; },
                              platform::toConstr(m));
  // The field goes through the same rule as fromList: of the two pairs for key 9, the later value
  // 10 stays.
  EXPECT_EQ(fromField, hm::singleton(std::int64_t{9}, std::int64_t{10}));
  // A constructor of index 2 from another type does not match the map's single constructor, so
  // gunfold must end in a fatal error.
  const auto other = platform::DataType::algebraic("T", {{"A"}, {"B"}});
  EXPECT_EQ(fatalText([&] { (void)D::gunfold([](auto b) { return b(std::vector<P>{}); }, [](auto f) { return f; }, other.indexConstr(2)); }),
            "gunfold");
  // The function is given the whole pair list, not single values. It negates the values and leaves
  // the keys alone, and the map is rebuilt from what it returns.
  auto swapped = D::gmapT([](std::vector<P> xs) {
    for (auto& [k, v] : xs) v = -v;
    return xs;
  }, m);
  EXPECT_EQ(swapped, hm::map([](std::int64_t v) { return -v; }, m));
  // One field gives one query result, the list's length 3.
  EXPECT_EQ(D::gmapQ([](const std::vector<P>& xs) { return xs.size(); }, m), std::vector<std::size_t>{3});
  // Field positions count from 0, unlike constructor indices, which start at 1. Position 1 is
  // therefore already past the only field.
  EXPECT_EQ(D::gmapQi(0, [](const std::vector<P>& xs) { return xs.size(); }, m), 3U);
  EXPECT_EQ(fatalText([&] { (void)D::gmapQi(1, [](const std::vector<P>& xs) { return xs.size(); }, m); }), "Maybe.fromJust: Nothing");
  auto viaOptional = D::gmapM([](const std::vector<P>& xs) { return std::optional<std::vector<P>>(xs); }, m);
  EXPECT_EQ(*viaOptional, m);
  EXPECT_EQ(platform::typeName<IMap>(), "Data.HashMap.Internal.HashMap");
  // This form leaves out the module name and shows the type arguments, with parentheses around an
  // argument that has arguments of its own.
  EXPECT_EQ((platform::showTypeRep<hm::HashMap<std::int64_t, std::optional<std::int64_t>>>()), "HashMap Int (Maybe Int)");
}

TEST(MapNFData, LiftedForms) {
  int forced = 0;
  hm::HashMap<std::int64_t, Lazy<int>> m;
  // Every value is a deferred computation that counts its own run, so forced tells how many were
  // evaluated. Inserting must not run them.
  for (std::int64_t k = 0; k < 5; ++k) m = hm::insert(k, Lazy<int>::defer([&forced] { return ++forced; }), std::move(m));
  std::vector<int> seen;
  // Forcing is left to the function passed in. This one only notes the visit, so all five values
  // are visited and none is evaluated.
  platform::liftRnf([&seen](const Lazy<int>&) { seen.push_back(0); }, m);
  EXPECT_EQ(seen.size(), 5U);
  EXPECT_EQ(forced, 0);
  // This form takes a function for the keys as well. The value function does force, so the count
  // goes from 0 to 5, which is why the check for 0 has to come first.
  platform::liftRnf2([](std::int64_t) {}, [](const Lazy<int>& v) { (void)v.force(); }, m);
  EXPECT_EQ(forced, 5);
}

}  // namespace
