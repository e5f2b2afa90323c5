// Stores and traced values stacked a million layers deep by fmap and extend, and Cokleisli
// arrows by bind, ap and liftA2: built, run and dropped on a small stack, and the copies of the
// layers' functions counted at two sizes.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>
#include <functional>
#include <string>
#include <vector>

#include "Control/Comonad.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Platform/Monoid.hpp"

namespace comonad_depth {

namespace cm = control::comonad;
namespace ts = control::comonad::trans::store;
namespace tt = control::comonad::trans::traced;
using St = ts::Store<int, int>;
using M = platform::Sum<int>;
using Tr = tt::Traced<M, int>;
constexpr int million = 1000000;

// Counts how often a value of it is copied.
struct Counted {
  static inline long copies = 0;
  Counted() = default;
  Counted(const Counted&) { ++copies; }
  Counted(Counted&&) noexcept = default;
};

// extend's function: the focus of the store it is handed, plus one.
struct StoreStep : Counted {
  int operator()(const St& s) const { return cm::extract(s) + 1; }
};
struct TracedStep : Counted {
  int operator()(const Tr& t) const { return cm::extract(t) + 1; }
};

TEST(StoreDepth, AMillionLayersOnASmallStack) {
  family_test::onSmallStack([] {
    St s = ts::store([](int p) { return p * 2; }, 3);
    for (int i = 0; i < million; ++i) s = platform::fmap([](int x) { return x + 1; }, s);
    EXPECT_EQ(cm::extract(s), 6 + million);
    EXPECT_EQ(ts::peek(10, s), 20 + million);
    // extend with a function that reads only the position handed to it.
    St e = ts::store([](int p) { return p; }, 4);
    for (int i = 0; i < million; ++i) e = cm::extend([](const St& t) { return ts::pos(t) + 1; }, e);
    EXPECT_EQ(cm::extract(e), 5);
  });
}

TEST(StoreDepth, ExtendCopiesNoLookupBeneath) {
  // Each extend reads the store beneath it: the values are right, and the copies of the
  // extended functions grow with the layers, not with their square.
  const auto copiesFor = [](int n) {
    Counted::copies = 0;
    St s = ts::store([](int p) { return p * 2; }, 3);
    for (int i = 0; i < n; ++i) s = cm::extend(StoreStep{}, s);
    EXPECT_EQ(cm::extract(s), 6 + n);
    EXPECT_EQ(ts::peek(1, s), 2 + n);
    EXPECT_EQ(cm::extract(ts::seek(5, s)), 10 + n);
    return Counted::copies;
  };
  const long small = copiesFor(300);
  const long large = copiesFor(1200);
  EXPECT_LE(large, 4 * small + 8);
}

TEST(TracedDepth, AMillionLayersOnASmallStack) {
  family_test::onSmallStack([] {
    Tr t = tt::traced<M>([](M m) { return m.getSum; });
    for (int i = 0; i < million; ++i) t = platform::fmap([](int x) { return x + 1; }, t);
    EXPECT_EQ(tt::trace(M{7}, t), 7 + million);
    Tr e = tt::traced<M>([](M m) { return m.getSum; });
    // extend with a function that reads nothing beneath it.
    for (int i = 0; i < million; ++i) e = cm::extend([](const Tr&) { return 3; }, e);
    EXPECT_EQ(tt::trace(M{1}, e), 3);
  });
}

TEST(TracedDepth, ExtendCopiesNoFunctionBeneath) {
  const auto copiesFor = [](int n) {
    Counted::copies = 0;
    Tr t = tt::traced<M>([](M m) { return m.getSum * 10; });
    for (int i = 0; i < n; ++i) t = cm::extend(TracedStep{}, t);
    EXPECT_EQ(cm::extract(t), n);
    EXPECT_EQ(tt::trace(M{2}, t), 20 + n);
    return Counted::copies;
  };
  const long small = copiesFor(300);
  const long large = copiesFor(1200);
  EXPECT_LE(large, 4 * small + 8);
}

// Cokleisli's bind, ap and liftA2 nested a million times run in the chain's loop.
using Ck = cm::Cokleisli<platform::VectorBrand, int, int>;
const Ck ckHead{[](const std::vector<int>& w) { return w.front(); }};
struct CokleisliLayering {
  const char* name;
  Ck (*layer)(const Ck& k);
};
const CokleisliLayering cokleisliLayerings[] = {
    {"bind", [](const Ck& k) { return Ck(platform::bind(k, [](int b) { return Ck{[b](const std::vector<int>& w) { return b + w.front(); }}; })); }},
    // The continuation returns a bind over the chain beneath: binds nested to the right.
    {"bindRightNested", [](const Ck& k) {
       return Ck(platform::bind(ckHead, [k](int b) {
         return Ck(platform::bind(k, [b](int x) { return Ck{[s = x + b](const std::vector<int>&) { return s; }}; }));
       }));
     }},
    {"liftA2", [](const Ck& k) { return Ck(platform::liftA2([](int a, int b) { return a + b; }, k, ckHead)); }},
    {"apNewLayersFirst", [](const Ck& k) {
       using G = std::function<int(int)>;
       const cm::Cokleisli<platform::VectorBrand, int, G> adder{[](const std::vector<int>& w) { return G([h = w.front()](int x) { return x + h; }); }};
       return Ck(platform::ap(adder, k));
     }},
};

// One test per operation, so that each runs (and is measured) on its own.
class CokleisliDepth : public testing::TestWithParam<CokleisliLayering> {};
TEST_P(CokleisliDepth, AMillionOnASmallStack) {
  const auto layer = GetParam().layer;
  family_test::onSmallStack([&] {
    Ck k = ckHead;
    for (int i = 0; i < million; ++i) k = layer(k);
    EXPECT_EQ(k.runCokleisli({1, 9}), million + 1);
  });
}
INSTANTIATE_TEST_SUITE_P(Cokleisli, CokleisliDepth, testing::ValuesIn(cokleisliLayerings),
                         [](const testing::TestParamInfo<CokleisliLayering>& i) { return std::string(i.param.name); });

}  // namespace comonad_depth
