// The keyed instances of rose trees, free monads, cofree comonads and hash maps: root-first
// paths that every operation agrees on, trie-order walks, and the monadic rebuild of a hash
// map under a monad whose continuation runs several times. (Their walks of a million elements
// or levels are in TreeHashTest.cpp, compiled with the optimiser.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Key.hpp"
#include "Support.hpp"

// A key whose every value has one hash: maps of it are one collision node.
struct Colliding {
  int v;
  bool operator==(const Colliding&) const = default;
};
template <> struct platform::HashableInstance<Colliding> {
  static std::int64_t hashWithSalt(std::int64_t s, const Colliding&) { return s; }
  static std::int64_t hash(const Colliding&) { return 7; }
};

namespace keystrees {
namespace k = data::key;
using platform::Seq;
using std::int64_t;
using Path = k::Path;

// T = Node r [Node c0 [], Node c1 [Node d []]]
platform::Tree<char> sample() {
  return platform::makeNode('r', {platform::makeNode('a'), platform::makeNode('b', {platform::makeNode('d')})});
}

TEST(Trees, RootFirstPathsEverywhere) {
  const auto t = sample();
  std::vector<std::string> keys;
  for (const auto& [p, v] : k::toKeyedList(t)) keys.push_back(showPath(p) + v);
  EXPECT_EQ(keys, (std::vector<std::string>{"[]r", "[0]a", "[1]b", "[1,0]d"}));
  expectConsistent(t);
  struct Case { Path path; std::optional<char> found; };
  for (const Case& c : {Case{Path{1, 0}, 'd'}, Case{Path{0, 1}, std::nullopt}, Case{Path{-1}, std::nullopt}, Case{Path{2}, std::nullopt}, Case{Path{}, 'r'}}) {
    SCOPED_TRACE(showPath(c.path));
    EXPECT_EQ(k::lookup(c.path, t), c.found);
    auto adjusted = k::adjust([](char x) { return char(x - 32); }, c.path, t);
    if (c.found) EXPECT_EQ(k::lookup(c.path, adjusted), char(*c.found - 32));
    else EXPECT_EQ(adjusted, t);
  }
  EXPECT_EQ(fatalText([&] { (void)k::index(t, Path{0, 1}); }), "!!: index too large");
  EXPECT_EQ(fatalText([&] { (void)k::index(t, Path{-1}); }), "!!: negative index");
  // mapWithKey hands out the same paths.
  auto keyedT = k::keyed(t);
  EXPECT_EQ(keyedT.subForest[1].subForest[0].rootLabel.first, (Path{1, 0}));
  // Effects in pre-order.
  std::vector<std::string> order;
  auto tr = k::traverseWithKey([&order](const Path& p, char x) { order.push_back(showPath(p)); return platform::Identity<char>{x}; }, t);
  EXPECT_EQ(tr.runIdentity, t);
  EXPECT_EQ(order, (std::vector<std::string>{"[]", "[0]", "[1]", "[1,0]"}));
  auto one = platform::makeNode('x');
  EXPECT_EQ(k::foldMapWithKey1([](const Path& p, char x) { return showPath(p) + x; }, one), "[]x");
  EXPECT_EQ(k::lookup(Path{0}, one), std::nullopt);
}

TEST(Trees, Zips) {
  using platform::makeNode;
  auto z = k::zipWith([](int a, int b) { return a + b; }, makeNode(1, {makeNode(2), makeNode(3)}), makeNode(10, {makeNode(20, {makeNode(0)})}));
  EXPECT_EQ(z, makeNode(11, {makeNode(22)}));
  auto zk = k::zipWithKey([](const Path& p, char a, char) { return showPath(p) + a; }, sample(), sample());
  EXPECT_EQ(zk.subForest[1].subForest[0].rootLabel, "[1,0]d");
}

TEST(FreeCofree, PathsAndPartialOperations) {
  using Fr = platform::Free<platform::VectorBrand, char>;
  const Fr t = Fr::Free_({Fr::Pure('a'), Fr::Free_({Fr::Pure('b'), Fr::Pure('c')})});
  std::vector<std::string> keys;
  for (const auto& [p, v] : k::toKeyedList(t)) keys.push_back(showPath(p) + v);
  EXPECT_EQ(keys, (std::vector<std::string>{"[0]a", "[1,0]b", "[1,1]c"}));
  expectConsistent(t);
  EXPECT_EQ(k::lookup(Path{}, Fr::Pure('z')), std::optional<char>('z'));
  EXPECT_EQ(k::lookup(Path{}, t), std::nullopt);
  EXPECT_EQ(k::lookup(Path{0, 0}, t), std::nullopt);
  // adjust where the path and the node's kind do not match returns the input itself.
  EXPECT_EQ(k::adjust([](char c) { return c; }, Path{}, t).identity(), t.identity());
  const Fr leaf = Fr::Pure('q');
  EXPECT_EQ(k::adjust([](char c) { return c; }, Path{0}, leaf).identity(), leaf.identity());
  EXPECT_EQ(k::lookup(Path{1, 1}, k::adjust([](char) { return 'Z'; }, Path{1, 1}, t)), std::optional<char>('Z'));
  EXPECT_EQ(k::foldMapWithKey([](const Path& p, char c) { return showPath(p) + c; }, leaf), "[]q");

  using Co = platform::Cofree<platform::VectorBrand, char>;
  const Co c('r', {Co('a', {}), Co('b', {Co('d', {})})});
  keys.clear();
  for (const auto& [p, v] : k::toKeyedList(c)) keys.push_back(showPath(p) + v);
  EXPECT_EQ(keys, (std::vector<std::string>{"[]r", "[0]a", "[1]b", "[1,0]d"}));
  expectConsistent(c);
  EXPECT_EQ(k::lookup(Path{0, 1}, c), std::nullopt);
  EXPECT_EQ(fatalText([&] { (void)k::index(c, Path{0, 1}); }), "!!: index too large");
  std::vector<std::string> order;
  (void)k::traverseWithKey([&order](const Path& p, char x) { order.push_back(showPath(p)); return std::optional<char>(x); }, c);
  EXPECT_EQ(order, (std::vector<std::string>{"[]", "[0]", "[1]", "[1,0]"}));
  auto z = k::zipWithKey([](const Path& p, char a, char b) { return showPath(p) + a + b; }, c, c);
  EXPECT_EQ(k::lookup(Path{1, 0}, z), std::optional<std::string>("[1,0]dd"));
  // One subtree shared at two positions is still reported by each position's path.
  const Co shared('s', {Co('t', {})});
  const Co twice('r', {shared, shared});
  const auto kd = k::keyed(twice);
  EXPECT_EQ(k::index(kd, Path{0, 0}).first, (Path{0, 0}));
  EXPECT_EQ(k::index(kd, Path{1, 0}).first, (Path{1, 0}));
  // Under the list monad every combination is its own structure.
  const auto all = k::mapWithKeyM([](const Path& p, char x) { return std::vector<char>{x, char(x - 'a' + 'A' + int(p.size()))}; }, c);
  ASSERT_EQ(all.size(), 16U);
  std::vector<std::string> shapes;
  for (const Co& r : all) {
    std::string s;
    for (const auto& [p, x] : k::toKeyedList(r)) s += x;
    shapes.push_back(s);
  }
  EXPECT_EQ(shapes.front(), "rabd");
  EXPECT_EQ(shapes.back(), "RBCF");
  std::sort(shapes.begin(), shapes.end());
  EXPECT_EQ(std::unique(shapes.begin(), shapes.end()), shapes.end());
}

// A cofree comonad over functions: F's map applies its function later, when the function is
// called, so each level is mapped on demand, with the keys it is reached by.
TEST(FreeCofree, LayersMappedOnDemand) {
  using Co = platform::Cofree<platform::FunctionBrand<int>, int>;
  using IPath = k::KeyPath<int>;
  std::function<Co(int)> grow = [&grow](int e) { return Co(e, grow); };
  const Co root(0, grow);
  const auto mapped = k::mapWithKey([](const IPath& p, int x) { return std::to_string(p.size()) + ":" + std::to_string(x); }, root);
  EXPECT_EQ(k::index(mapped, IPath{}), "0:0");
  EXPECT_EQ(k::index(mapped, IPath{3, 4}), "2:4");
  const auto keyed = k::keyed(root);
  EXPECT_EQ(k::index(keyed, IPath{5, 6, 7}).first, (IPath{5, 6, 7}));
  const auto zk = k::zipWithKey([](const IPath& p, int a, const std::string& b) { return b + "@" + std::to_string(p.size() + std::size_t(a)); }, root, mapped);
  EXPECT_EQ(k::index(zk, IPath{1, 2}), "2:2@4");
}

// ---- Hash maps ------------------------------------------------------------------------------
using HM = data::hashmap::internal::HashMap<int, int>;
HM fromPairs(const std::vector<std::pair<int, int>>& ps) {
  HM m;
  for (const auto& [key, v] : ps) m = data::hashmap::internal::insert(key, v, m);
  return m;
}
std::vector<std::pair<int, int>> trieOrder(const HM& m) {
  std::vector<std::pair<int, int>> out;
  for (const auto& p : m) out.emplace_back(p.key, p.value);
  return out;
}

TEST(HashMaps, TrieOrderWalksAndIndex) {
  std::vector<std::pair<int, int>> ps;
  for (int i = 0; i < 2000; i += 7) ps.emplace_back(i * 31, i);
  const HM m = fromPairs(ps);
  EXPECT_EQ(k::toKeyedList(m), trieOrder(m));
  EXPECT_EQ(k::toKeyedList(HM()), (std::vector<std::pair<int, int>>{}));
  expectConsistent(m);
  std::vector<int> left;
  k::foldlWithKey([&left](int, int key, int) { left.push_back(key); return 0; }, 0, m);
  std::vector<int> folded;
  (void)k::foldMapWithKey([&folded](int key, int) { folded.push_back(key); return std::string(); }, m);
  std::vector<int> listed;
  for (const auto& kv : trieOrder(m)) listed.push_back(kv.first);
  EXPECT_EQ(left, listed);
  EXPECT_EQ(folded, listed);
  EXPECT_EQ(k::lookup(-1, m), std::nullopt);
  EXPECT_EQ(fatalText([&] { (void)k::index(m, -1); }), "Data.HashMap.Internal.(!): key not found");
  try {
    (void)k::index(m, -1);
  } catch (const platform::FatalError& e) {
    const auto& es = e.callStack().entries();
    ASSERT_FALSE(es.empty());
    EXPECT_EQ(es.back(), (platform::SrcLoc{"!", "keys", "Data.Key", "src/Data/Key", 1347, 11, 22}));
  }
}

TEST(HashMaps, ZipWithKeyKeepsTheFirstMapsKeysAndOrder) {
  const HM a = fromPairs({{1, 10}, {2, 20}, {3, 30}});
  const HM b = fromPairs({{2, 200}, {3, 300}, {4, 400}});
  auto z = k::zipWithKey([](int key, int x, int y) { return key * 10000 + x * 1000 + y; }, a, b);
  EXPECT_EQ(trieOrder(z), (std::vector<std::pair<int, int>>{{2, 40200}, {3, 60300}}));
  EXPECT_TRUE(k::zipWithKey([](int, int x, int) { return x; }, a, fromPairs({{9, 9}})).empty());
  // Colliding keys: the result's collision node keeps the first map's order.
  using CM = data::hashmap::internal::HashMap<Colliding, int>;
  CM ca, cb;
  for (int v : {3, 1, 2}) ca = data::hashmap::internal::insert(Colliding{v}, v, ca);
  for (int v : {2, 3, 1}) cb = data::hashmap::internal::insert(Colliding{v}, v * 10, cb);
  auto cz = k::zipWithKey([](const Colliding&, int x, int y) { return x + y; }, ca, cb);
  std::vector<int> order;
  for (const auto& [key, v] : k::toKeyedList(cz)) order.push_back(key.v * 100 + v);
  EXPECT_EQ(order, (std::vector<int>{333, 111, 222}));
  EXPECT_EQ(k::mapWithKeyM([](const Colliding&, int v) { return std::vector<int>{v, -v}; }, ca).size(), 8U);
}

TEST(HashMaps, MapWithKeyMUnderTheListMonadGivesIndependentMaps) {
  std::vector<std::pair<int, int>> ps;
  for (int i = 0; i < 40; ++i) ps.emplace_back(i * 97, i);  // enough for inner array nodes
  const HM m = fromPairs(ps);
  // Two choices for three of the keys: eight results, each its own map.
  auto r = k::mapWithKeyM([](int key, int v) { return key % 3 == 0 && key < 300 ? std::vector<int>{v, -v - 1} : std::vector<int>{v}; }, m);
  int choices = 0;
  for (const auto& kv : trieOrder(m)) choices += (kv.first % 3 == 0 && kv.first < 300) ? 1 : 0;
  ASSERT_EQ(r.size(), std::size_t(1) << choices);
  // The first result is the map itself, the last has every choosing key negated; all differ.
  EXPECT_EQ(trieOrder(r.front()), trieOrder(m));
  for (const auto& [key, v] : trieOrder(r.back())) EXPECT_EQ(v, key % 3 == 0 && key < 300 ? -(key / 97) - 1 : key / 97);
  for (std::size_t i = 0; i + 1 < r.size(); ++i) EXPECT_NE(trieOrder(r[i]), trieOrder(r[i + 1]));
  // The shape, hashes and keys are the argument's.
  for (const auto& res : r) {
    std::vector<int> keysOf;
    for (const auto& kv : trieOrder(res)) keysOf.push_back(kv.first);
    std::vector<int> expected;
    for (const auto& kv : trieOrder(m)) expected.push_back(kv.first);
    EXPECT_EQ(keysOf, expected);
  }
  // Effects in toKeyedList order.
  auto logged = k::mapWithKeyM([](int key, int v) { return std::pair<std::vector<int>, int>{{key}, v}; }, m);
  std::vector<int> expected;
  for (const auto& kv : k::toKeyedList(m)) expected.push_back(kv.first);
  EXPECT_EQ(logged.first, expected);
}

}  // namespace keystrees
