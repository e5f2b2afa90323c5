// Keyed maps and zips of functions, readers and traced transformers, and the state
// applicatives' liftA2, a million layers deep, compiled with the optimiser (the layers'
// closures are instantiated here and would otherwise run at -O0).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key.hpp"
#include "FamilyTest/SmallStack.hpp"

namespace keyslayers {
namespace k = data::key;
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
}  // namespace keyslayers
