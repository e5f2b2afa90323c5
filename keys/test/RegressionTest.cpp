// Faults found from outside: mapWithKeyM and traverseWithKey over lists copied the list being
// built at every element (counted at two sizes), and foldMapWithKey of a Free leaf appended
// mempty to the leaf's own value.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key.hpp"
#include "Platform/Functor/WrappedMonad.hpp"
#include "FamilyTest/Counted.hpp"
#include "FamilyTest/SmallStack.hpp"

namespace keysreg {
// An element that counts its copies.
using family_test::Counted;
// A monoid that writes out how its values were combined, so that an extra mempty shows.
struct Shape {
  std::string s;
  bool operator==(const Shape&) const = default;
};
// A key whose every value has one hash: a map of it is one collision node.
struct SameHash {
  int v;
  bool operator==(const SameHash&) const = default;
};
}  // namespace keysreg

namespace platform {
template <> struct SemigroupInstance<keysreg::Shape> {
  static keysreg::Shape sappend(const keysreg::Shape& a, const keysreg::Shape& b) { return {"(" + a.s + " " + b.s + ")"}; }
};
template <> struct MonoidInstance<keysreg::Shape> {
  static keysreg::Shape mempty() { return {"e"}; }
};
template <> struct HashableInstance<keysreg::SameHash> {
  static std::int64_t hashWithSalt(std::int64_t s, const keysreg::SameHash&) { return s; }
  static std::int64_t hash(const keysreg::SameHash&) { return 7; }
};
}  // namespace platform

namespace keysreg {
namespace k = data::key;

std::int64_t copiesOf(int n, bool monadic) {
  std::vector<Counted> xs;
  for (int i = 0; i < n; ++i) xs.emplace_back(i);
  Counted::copies = 0;
  std::int64_t sum = 0;
  auto h = [](std::int64_t i, const Counted& x) { return std::optional<Counted>(Counted(x.v + static_cast<int>(i))); };
  const auto r = monadic ? k::mapWithKeyM(h, xs) : k::traverseWithKey(h, xs);
  for (const auto& c : *r) sum += c.v;
  EXPECT_EQ(sum, std::int64_t{n} * (n - 1));
  return Counted::copies;
}

TEST(KeyedTraversalCopies, ListsCopyEachElementABoundedNumberOfTimes) {
  for (bool monadic : {false, true}) {
    SCOPED_TRACE(monadic ? "mapWithKeyM" : "traverseWithKey");
    const std::int64_t small = copiesOf(2000, monadic);
    const std::int64_t large = copiesOf(4000, monadic);
    EXPECT_LE(small, 4 * 2000);
    EXPECT_LE(large, 2 * small + 4);
  }
}

// mapWithKeyM over a hash map walks its nodes in the monad; the entries of a node gathered so
// far are shared from step to step, not copied (here one collision node of n entries).
std::int64_t hashMapCopiesOf(int n) {
  using CM = data::hashmap::internal::HashMap<SameHash, Counted>;
  CM m;
  for (int i = 0; i < n; ++i) m = data::hashmap::internal::insert(SameHash{i}, Counted(i), m);
  Counted::copies = 0;
  auto r = k::mapWithKeyM([](const SameHash& key, const Counted& x) { return std::optional<Counted>(Counted(x.v + key.v)); }, m);
  const std::int64_t copies = Counted::copies;
  std::int64_t sum = 0;
  for (const auto& [key, c] : k::toKeyedList(*r)) sum += c.v;
  EXPECT_EQ(sum, std::int64_t{n} * (n - 1));
  return copies;
}
TEST(KeyedTraversalCopies, HashMapCollisionNode) {
  const std::int64_t small = hashMapCopiesOf(400);
  const std::int64_t large = hashMapCopiesOf(800);
  EXPECT_LE(small, 6 * 400);
  EXPECT_LE(large, 2 * small + 6);
}

TEST(FreeFoldMapWithKey, LeafIsItsValueAlone) {
  using Fr = platform::Free<platform::VectorBrand, char>;
  auto h = [](const k::Path& p, char c) { return Shape{std::string(1, c) + std::to_string(p.size())}; };
  EXPECT_EQ(k::foldMapWithKey(h, Fr::Pure('a')), Shape{"a0"});
  // An inner node is the list's own fold of its subterms, each leaf without mempty.
  const Fr t = Fr::Free_({Fr::Pure('a'), Fr::Free_({Fr::Pure('b')})});
  auto listFold = [](std::vector<Shape> ms) { return k::foldMapWithKey([](std::int64_t, const Shape& m) { return m; }, ms); };
  EXPECT_EQ(k::foldMapWithKey(h, t), listFold({Shape{"a1"}, listFold({Shape{"b2"}})}));
  EXPECT_EQ(k::foldMapWithKey(h, Fr::Free_({})), Shape{"e"});
  // Deep: a hundred thousand layers over one leaf, folded without recursion.
  using Fi = platform::Free<platform::IdentityBrand, int>;
  Fi deep = Fi::Pure(7);
  for (int i = 1; i < 100000; ++i) deep = Fi::Free_(platform::Identity<Fi>{std::move(deep)});
  auto depth = k::foldMapWithKey([](const auto& p, int x) { return platform::Sum<std::int64_t>{std::int64_t(p.size()) + x}; }, deep);
  EXPECT_EQ(depth.getSum, 99999 + 7);
}

}  // namespace keysreg

namespace keysreg {
// The keyed function's, reader's and traced transformer's mapWithKey, zipWith and zipWithKey, and the state
// applicatives' liftA2, captured the functions beneath by copy, each layer copying the whole
// chain under it (and running it through a call per layer): a million layers now
// build, run and drop on a small stack, and the copies of the layers' functions grow with the
// layers.
using Reader = platform::ReaderT<int, platform::VectorBrand, int>;
using Traced = control::comonad::trans::traced::TracedT<int, platform::VectorBrand, int>;
using LayerKey = std::pair<int, std::int64_t>;
const Reader readerBase{[](int e) { return std::vector<int>{e}; }};
const Traced tracedBase{{[](int s) { return s; }}};
using StateL = k::StateL<int, int>;
using StateR = k::StateR<int, int>;
using Fn = std::function<int(int)>;
const Fn fnBase = [](int e) { return e; };
const StateL stateLBase{[](int s) { return std::pair<int, int>{s, s}; }};
const StateR stateRBase{[](int s) { return std::pair<int, int>{s, s}; }};
// Adds the environment (or trace); counts its copies.
struct AddEnv {
  static inline std::int64_t copies = 0;
  AddEnv() = default;
  AddEnv(const AddEnv&) { ++copies; }
  AddEnv(AddEnv&&) noexcept = default;
  int operator()(const LayerKey& key, int a) const { return a + key.first; }
  int operator()(int a, int b) const { return a + b; }
  int operator()(const LayerKey& key, int a, int b) const { return a + b + int(key.second); }
};
// n layers over the base, run at e: every layer adds e.
template <class X, class L>
int layered(X x, L layer, int n, int e) {
  for (int i = 0; i < n; ++i) x = layer(std::move(x));
  if constexpr (std::is_same_v<X, Reader>)
    return x(e).at(0);
  else if constexpr (std::is_same_v<X, Fn>)
    return x(e);
  else if constexpr (std::is_same_v<X, StateL>)
    return x.runStateL(e).second;
  else if constexpr (std::is_same_v<X, StateR>)
    return x.runStateR(e).second;
  else
    return x.runTracedT.at(0)(e);
}
struct KeyedLayering {
  const char* name;
  int (*run)(int n, int e);
};
// Grouped by type: each group is its own suite, run in its own process.
const KeyedLayering readerLayerings[] = {
    {"ReaderTMapWithKey", [](int n, int e) { return layered(readerBase, [](Reader r) { return Reader(k::mapWithKey(AddEnv{}, r)); }, n, e); }},
    {"ReaderTZipWith", [](int n, int e) { return layered(readerBase, [](Reader r) { return Reader(k::zipWith(AddEnv{}, r, readerBase)); }, n, e); }},
    {"ReaderTZipWithKeyNewLayersFirst", [](int n, int e) { return layered(readerBase, [](Reader r) { return Reader(k::zipWithKey(AddEnv{}, readerBase, r)); }, n, e); }},
};
const KeyedLayering tracedLayerings[] = {
    {"TracedTMapWithKey", [](int n, int e) { return layered(tracedBase, [](Traced t) { return Traced(k::mapWithKey(AddEnv{}, t)); }, n, e); }},
    {"TracedTZipWith", [](int n, int e) { return layered(tracedBase, [](Traced t) { return Traced(k::zipWith(AddEnv{}, t, tracedBase)); }, n, e); }},
    {"TracedTZipWithKeyNewLayersFirst", [](int n, int e) { return layered(tracedBase, [](Traced t) { return Traced(k::zipWithKey(AddEnv{}, tracedBase, t)); }, n, e); }},
};
const KeyedLayering functionLayerings[] = {
    {"FunctionMapWithKey", [](int n, int e) {
       return layered(fnBase, [](Fn f) { return Fn(k::mapWithKey([](int x, int a) { return AddEnv{}(LayerKey{x, 0}, a); }, f)); }, n, e);
     }},
    {"FunctionZipWithKey", [](int n, int e) {
       return layered(fnBase, [](Fn f) { return Fn(k::zipWithKey([c = AddEnv{}](int, int a, int b) { return c(a, b); }, f, fnBase)); }, n, e);
     }},
};
const KeyedLayering stateLayerings[] = {
    {"StateLLiftA2", [](int n, int e) { return layered(stateLBase, [](StateL m) { return StateL(platform::liftA2(AddEnv{}, m, stateLBase)); }, n, e); }},
    {"StateRLiftA2NewLayersFirst", [](int n, int e) { return layered(stateRBase, [](StateR m) { return StateR(platform::liftA2(AddEnv{}, stateRBase, m)); }, n, e); }},
};

// One test per operation.
class KeyedLayers : public testing::TestWithParam<KeyedLayering> {};
TEST_P(KeyedLayers, CopiedTheFunctionsBeneath) {
  constexpr int million = 1000000;
  const auto run = GetParam().run;
  family_test::onSmallStack([&] { EXPECT_EQ(run(million, 1), 1 + million); });
  const auto copiesFor = [&](int n) {
    AddEnv::copies = 0;
    EXPECT_EQ(run(n, 2), 2 + 2 * n);
    return AddEnv::copies;
  };
  const std::int64_t small = copiesFor(1000);
  EXPECT_LE(copiesFor(4000), 4 * small + 4);
}
const auto layeringName = [](const testing::TestParamInfo<KeyedLayering>& i) { return std::string(i.param.name); };
INSTANTIATE_TEST_SUITE_P(Reader, KeyedLayers, testing::ValuesIn(readerLayerings), layeringName);
INSTANTIATE_TEST_SUITE_P(Traced, KeyedLayers, testing::ValuesIn(tracedLayerings), layeringName);
INSTANTIATE_TEST_SUITE_P(Function, KeyedLayers, testing::ValuesIn(functionLayerings), layeringName);
INSTANTIATE_TEST_SUITE_P(State, KeyedLayers, testing::ValuesIn(stateLayerings), layeringName);
}  // namespace keysreg
