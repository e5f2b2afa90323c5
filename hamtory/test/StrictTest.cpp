#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Data/HashMap/Internal/Strict.hpp"
#include "Keys.hpp"
#include "Validity.hpp"

namespace hm = data::hashmap::internal;
namespace st = data::hashmap::internal::strict;
using platform::Lazy;
using LMap = hm::HashMap<std::int64_t, Lazy<int>>;

namespace {

Lazy<int> failing() {
  return Lazy<int>::defer([]() -> int { throw std::runtime_error("bad value"); });
}

// The strict interface forces what it stores; the lazy one leaves it for the reader.
TEST(StrictInterface, ForcesStoredValues) {
  LMap m = st::singleton(std::int64_t{1}, Lazy<int>(1));
  EXPECT_THROW((void)st::insert(std::int64_t{1}, failing(), m), std::runtime_error);
  EXPECT_NO_THROW((void)hm::insert(std::int64_t{1}, failing(), m));
  auto bad = [](const Lazy<int>&, const Lazy<int>&) { return failing(); };
  EXPECT_THROW((void)st::insertWith(bad, std::int64_t{1}, Lazy<int>(2), m), std::runtime_error);
  EXPECT_NO_THROW((void)hm::insertWith(bad, std::int64_t{1}, Lazy<int>(2), m));
  auto badAdj = [](const Lazy<int>&) { return failing(); };
  EXPECT_THROW((void)st::adjust(badAdj, std::int64_t{1}, m), std::runtime_error);
  EXPECT_NO_THROW((void)hm::adjust(badAdj, std::int64_t{1}, m));
  auto badAlter = [](const std::optional<Lazy<int>>&) { return std::optional<Lazy<int>>(failing()); };
  EXPECT_THROW((void)st::alter(badAlter, std::int64_t{2}, m), std::runtime_error);
  EXPECT_NO_THROW((void)hm::alter(badAlter, std::int64_t{2}, m));
  using P = std::pair<std::int64_t, Lazy<int>>;
  EXPECT_THROW((void)st::fromList(std::vector<P>{{1, failing()}}), std::runtime_error);
  EXPECT_NO_THROW((void)hm::fromList(std::vector<P>{{1, failing()}}));
  EXPECT_THROW((void)st::unionWith(bad, m, m), std::runtime_error);
  EXPECT_NO_THROW((void)hm::unionWith(bad, m, m));
  EXPECT_THROW((void)st::map(badAdj, m), std::runtime_error);
  EXPECT_NO_THROW((void)hm::map(badAdj, m));
}

TEST(StrictInterface, SameResultsForPlainValues) {
  using IMap = hm::HashMap<std::int64_t, std::int64_t>;
  using P = std::pair<std::int64_t, std::int64_t>;
  IMap a = st::fromListWith([](std::int64_t n, std::int64_t o) { return n - o; }, std::vector<P>{{1, 1}, {1, 10}});
  EXPECT_EQ(*st::lookup(std::int64_t{1}, a), 9);
  EXPECT_TRUE(st::null(st::fromListWithKey([](std::int64_t, std::int64_t n, std::int64_t) { return n; }, std::vector<P>{})));
  IMap b = st::insertWith([](std::int64_t n, std::int64_t o) { return n * 10 + o; }, std::int64_t{1}, 7, a);
  EXPECT_EQ(*st::lookup(std::int64_t{1}, b), 79);
  try {
    st::impossibleAdjust();
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.HashMap.alterF internal error: impossible adjust");
  }
}

// fromListWith evaluates a new value only where it stores it: for a repeated key it stores
// f(later, earlier), which may ignore the later value.
TEST(StrictInterface, FromListWithEvaluatesOnlyStoredValues) {
  using P = std::pair<std::int64_t, Lazy<int>>;
  auto keepEarlier = [](const Lazy<int>&, const Lazy<int>& earlier) { return earlier; };
  int runs = 0;
  auto counted = [&runs](int n) { return Lazy<int>::defer([&runs, n] { ++runs; return n; }); };
  LMap m;
  EXPECT_NO_THROW(m = st::fromListWith(keepEarlier, std::vector<P>{{1, counted(1)}, {1, failing()}, {2, counted(2)}}));
  EXPECT_EQ(runs, 2);  // both stored values, evaluated while building
  EXPECT_TRUE(st::lookup(std::int64_t{1}, m)->isEvaluated());
  EXPECT_TRUE(st::lookup(std::int64_t{2}, m)->isEvaluated());
  EXPECT_EQ(**st::lookup(std::int64_t{1}, m), 1);
  EXPECT_THROW((void)st::fromListWith(keepEarlier, std::vector<P>{{1, counted(1)}, {2, failing()}}), std::runtime_error);
  auto keepLater = [](const Lazy<int>& later, const Lazy<int>&) { return later; };
  EXPECT_THROW((void)st::fromListWith(keepLater, std::vector<P>{{1, counted(1)}, {1, failing()}}), std::runtime_error);
  // Keys of one hash go through the collision update: same rule.
  using Key = hamtory_test::Key;
  using KP = std::pair<Key, Lazy<int>>;
  const Key a{1, 5}, b{2, 5};
  auto keepEarlierK = [](const Key&, const Lazy<int>&, const Lazy<int>& e) { return e; };
  auto c = st::fromListWithKey(keepEarlierK, std::vector<KP>{{a, counted(10)}, {b, counted(20)}, {b, failing()}, {a, failing()}});
  EXPECT_EQ(**st::lookup(b, c), 20);
  EXPECT_EQ(**st::lookup(a, c), 10);
  EXPECT_THROW((void)st::fromListWithKey(keepEarlierK, std::vector<KP>{{a, counted(10)}, {b, failing()}}), std::runtime_error);
}

// insertWith and adjust: the value evaluated where it is stored, under the given key; the
// path is copied even where nothing below changed.
TEST(StrictInterface, InsertWithAndAdjustPaths) {
  LMap m;
  for (std::int64_t k = 0; k < 40; ++k) m = hm::insert(k, Lazy<int>(static_cast<int>(k)), std::move(m));
  auto keepOld = [](const Lazy<int>&, const Lazy<int>& old) { return old; };
  EXPECT_NO_THROW((void)st::insertWith(keepOld, std::int64_t{3}, failing(), m));  // the new value is not stored
  EXPECT_THROW((void)st::insertWith(keepOld, std::int64_t{99}, failing(), m), std::runtime_error);
  auto sum = [](const Lazy<int>& n, const Lazy<int>& o) { return Lazy<int>(*n + *o); };
  EXPECT_EQ(**st::lookup(std::int64_t{3}, st::insertWith(sum, std::int64_t{3}, Lazy<int>(10), m)), 13);
  EXPECT_EQ(**st::lookup(std::int64_t{99}, st::insertWith(sum, std::int64_t{99}, Lazy<int>(10), m)), 10);
  // An absent key: the map itself only when the search stops at the root.
  auto inc = [](const Lazy<int>& v) { return Lazy<int>(*v + 1); };
  LMap one = st::singleton(std::int64_t{1}, Lazy<int>(1));
  EXPECT_TRUE(hm::ptrEq(st::adjust(inc, std::int64_t{2}, one), one));
  LMap copied = st::adjust(inc, std::int64_t{33 + 32 * 5}, m);  // the root's bit 1 is set, the key is absent
  EXPECT_FALSE(hm::ptrEq(copied, m));
  EXPECT_TRUE(hm::equalKeys(copied, m));
  EXPECT_EQ(**st::lookup(std::int64_t{7}, st::adjust(inc, std::int64_t{7}, m)), 8);
  EXPECT_THROW((void)st::adjust([](const Lazy<int>&) { return failing(); }, std::int64_t{7}, m), std::runtime_error);
}

// Every alteration of the strict interface evaluates the value it decides on before storing
// it, for a present and an absent key, whether the map is given by lvalue or by rvalue; the
// lazy interface stores it unevaluated.
TEST(StrictInterface, AlterationsEvaluateTheDecidedValue) {
  const LMap m = st::singleton(std::int64_t{1}, Lazy<int>(1));
  auto fmap = [](const auto& g, const auto& x) { return g(x); };  // the identity functor
  auto decide = [](const std::optional<Lazy<int>>&) { return std::optional<Lazy<int>>(failing()); };
  auto upd = [](const Lazy<int>&) { return std::optional<Lazy<int>>(failing()); };
  for (const std::int64_t key : {std::int64_t{1}, std::int64_t{2}}) {
    SCOPED_TRACE(key);
    EXPECT_THROW((void)st::alter(decide, key, m), std::runtime_error);
    EXPECT_THROW((void)st::alter(decide, key, LMap(m)), std::runtime_error);
    EXPECT_THROW((void)st::alterF(fmap, decide, key, m), std::runtime_error);
    EXPECT_THROW((void)st::alterFEager(fmap, decide, key, m), std::runtime_error);
    EXPECT_THROW((void)st::alterFWeird(fmap, 0, 0, decide, key, m), std::runtime_error);
    EXPECT_NO_THROW((void)hm::alter(decide, key, m));
    EXPECT_NO_THROW((void)hm::alter(decide, key, LMap(m)));
    EXPECT_NO_THROW((void)hm::alterF(fmap, decide, key, m));
    EXPECT_NO_THROW((void)hm::alterFEager(fmap, decide, key, m));
    EXPECT_NO_THROW((void)hm::alterFWeird(fmap, 0, 0, decide, key, m));
    if (key == 1) {
      EXPECT_THROW((void)st::update(upd, key, m), std::runtime_error);
      EXPECT_THROW((void)st::update(upd, key, LMap(m)), std::runtime_error);
    }
    EXPECT_NO_THROW((void)hm::update(upd, key, m));
    EXPECT_NO_THROW((void)st::update(upd, std::int64_t{3}, m));  // absent: nothing decided
    const LMap kept = st::alter([](const std::optional<Lazy<int>>&) { return std::optional<Lazy<int>>(Lazy<int>(7)); }, key, m);
    EXPECT_EQ(**st::lookup(key, kept), 7);
  }
}

// The same rules inside a Collision (keys of one hash word) and beside one (another hash word
// whose index meets the Collision's at the root): what is evaluated, which key is stored,
// whether the path is copied.
TEST(StrictInterface, PointWritersAtCollisions) {
  using Key = hamtory_test::Key;
  using KMap = hm::HashMap<Key, Lazy<int>>;
  const Key a{1, 5, 0}, b{2, 5, 0}, b2{2, 5, 7}, c{3, 5, 0}, near{4, 5 + 32, 0}, far{5, 6, 0};
  KMap m = hm::fromList(std::vector<std::pair<Key, Lazy<int>>>{{a, Lazy<int>(1)}, {b, Lazy<int>(2)}});
  ASSERT_EQ(m.kind(), hm::Kind::Collision);
  ASSERT_EQ(hm::hash(near) % 32, hm::hash(a) % 32);
  ASSERT_NE(hm::hash(far) % 32, hm::hash(a) % 32);
  auto keepOld = [](const Lazy<int>&, const Lazy<int>& old) { return old; };
  auto sum = [](const Lazy<int>& n, const Lazy<int>& o) { return Lazy<int>(*n + *o); };
  struct Case {
    Key key;
    bool present;
  };
  for (const Case& t : {Case{b2, true}, Case{c, false}, Case{near, false}, Case{far, false}}) {
    SCOPED_TRACE(t.key.id);
    // A present key's new value is not stored by keepOld, so it is never evaluated; an absent
    // key's is stored, and the strict interface evaluates it.
    if (t.present) {
      EXPECT_NO_THROW((void)st::insertWith(keepOld, t.key, failing(), m));
    } else {
      EXPECT_THROW((void)st::insertWith(keepOld, t.key, failing(), m), std::runtime_error);
    }
    EXPECT_NO_THROW((void)hm::insertWith(keepOld, t.key, failing(), m));
    for (const KMap& r : {st::insertWith(sum, t.key, Lazy<int>(10), m), hm::insertWith(sum, t.key, Lazy<int>(10), m)}) {
      EXPECT_EQ(**hm::lookup(t.key, r), t.present ? 12 : 10);
      EXPECT_EQ(**hm::lookup(a, r), 1);
      EXPECT_EQ(hm::size(r), t.present ? 2 : 3);
      EXPECT_TRUE(hamtory_test::isValid(r));
    }
    // adjust: the value evaluated (strict) under the given key; an absent key leaves the
    // Collision where the search ends.
    auto inc = [](const Lazy<int>& v) { return Lazy<int>(*v + 1); };
    const KMap s = st::adjust(inc, t.key, m), l = hm::adjust(inc, t.key, m);
    EXPECT_EQ(hm::ptrEq(s, m), !t.present);
    EXPECT_EQ(hm::ptrEq(l, m), !t.present);
    if (t.present) {
      EXPECT_TRUE(hm::lookup(t.key, s)->isEvaluated());
      EXPECT_EQ(**hm::lookup(t.key, s), 3);
      EXPECT_EQ(**hm::lookup(t.key, l), 3);
      EXPECT_THROW((void)st::adjust([](const Lazy<int>&) { return failing(); }, t.key, m), std::runtime_error);
      EXPECT_NO_THROW((void)hm::adjust([](const Lazy<int>&) { return failing(); }, t.key, m));
    }
  }
  // A present key in a Collision is stored under the key given, by both interfaces.
  for (const KMap& r : {st::insertWith(sum, b2, Lazy<int>(10), m), hm::insertWith(sum, b2, Lazy<int>(10), m),
                        st::adjust([](const Lazy<int>& v) { return v; }, b2, m)}) {
    int tag = -1;
    hm::forEachWithKey(r, [&](const Key& k, const Lazy<int>&) {
      if (k.id == 2) tag = k.tag;
    });
    EXPECT_EQ(tag, 7);
  }
}

}  // namespace
