// Aligning and zipping: the mirrored defaults, every container's instances, the hash map trie
// union against a reference, and the stream machines with one-shot inputs. (The million-element
// inputs are in ZipmeshTest.cpp, compiled with the optimiser.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Align.hpp"
#include "Data/Crosswalk.hpp"
#include "Data/Zip.hpp"
#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/Zipmesh.hpp"
#include "Data/Zipmesh/Indexed.hpp"
#include "Values.hpp"

#include <FamilyTest/SmallStack.hpp>

namespace {

namespace zm = data::zipmesh;
namespace hm = data::hashmap::internal;
namespace st = platform::stream;
using data::these::That;
using data::these::These;
using data::these::These_;
using data::these::This;
using platform::LazyList;
using zipmesh_test::I;
using zipmesh_test::TI;
using zipmesh_test::LI;
using zipmesh_test::li;
using zipmesh_test::ths;
using zipmesh_test::tht;
using zipmesh_test::both;

// Lets an expected value be written as a bare braced list inside EXPECT_EQ. The call's parentheses
// also keep the commas of the list from splitting the macro's arguments.
std::vector<TI> tv(std::initializer_list<TI> xs) { return xs; }

// ---- Mirrored defaults -----------------------------------------------------------------------

// A container that gives only one side of each pair.
template <class A> struct OnlyWith {
  std::vector<A> xs;
};
// A template cannot be passed where an instance table wants a type, so this plain struct stands
// for OnlyWith and gives it back through apply. The Brand1Of specialisation goes the other way,
// from a value's type to its brand.
struct OnlyWithBrand {
  template <class A> using apply = OnlyWith<A>;
};
template <class A> struct OnlyAlign {
  std::vector<A> xs;
};
struct OnlyAlignBrand {
  template <class A> using apply = OnlyAlign<A>;
};
}  // namespace
// These specialisations belong to namespaces platform and data::zipmesh, so they cannot be written
// inside the unnamed namespace. It is closed for them and reopened below; its names stay visible
// here because it is part of the same translation unit.
template <class A> struct platform::Brand1Of<OnlyWith<A>> { using type = OnlyWithBrand; };
template <class A> struct platform::Brand1Of<OnlyAlign<A>> { using type = OnlyAlignBrand; };
template <> struct platform::FunctorInstance<OnlyWithBrand> {
  template <class F, class A> static auto fmap(F&& f, const OnlyWith<A>& x) { return OnlyWith<detail::ResultOf<F, A>>{platform::fmap(f, x.xs)}; }
};
template <> struct platform::FunctorInstance<OnlyAlignBrand> {
  // alignWith on this container can only come from align followed by a map, so the functor
  // instance is part of what the default needs, not an extra.
  template <class F, class A> static auto fmap(F&& f, const OnlyAlign<A>& x) { return OnlyAlign<detail::ResultOf<F, A>>{platform::fmap(f, x.xs)}; }
};
template <> struct data::zipmesh::ZipmeshInstance<OnlyWithBrand> {
  // Gives the combining form alone; align has to be derived from it. The work is handed to the
  // list instance, and toVector then forces the whole result, which ends because both vectors are
  // finite.
  template <class F, class A, class B> static auto alignWith(const F& f, const OnlyWith<A>& x, const OnlyWith<B>& y) {
    auto a = zm::alignWith(f, LazyList<A>::fromRange(x.xs), LazyList<B>::fromRange(y.xs));
    // head() is only named inside decltype and never runs, so two empty inputs are fine: the
    // element type is found without looking at an element.
    return OnlyWith<std::decay_t<decltype(a.head())>>{a.toVector()};
  }
};
template <> struct data::zipmesh::ZipmeshInstance<OnlyAlignBrand> {
  // The mirror case: only the tagging form is given, and alignWith has to be derived by applying
  // the function to each tagged element.
  template <class A, class B> static auto align(const OnlyAlign<A>& x, const OnlyAlign<B>& y) {
    return OnlyAlign<These<A, B>>{zm::align(LazyList<A>::fromRange(x.xs), LazyList<B>::fromRange(y.xs)).toVector()};
  }
};
namespace {
TEST(Defaults, EachSideIsDerivedFromTheOther) {
  OnlyWith<I> a{{1, 2}}, b{{10}};
  EXPECT_EQ(zm::align(a, b).xs, tv({both(1, 10), ths(2)}));
  OnlyAlign<I> c{{1}}, d{{10, 20}};
  // Turns each element into the number of its alternative: 0 for This, 1 for That, 2 for These.
  // With {1} against {10, 20}, position 0 has both sides and gives 2, position 1 has only the
  // second and gives 1.
  auto tag = [](const TI& t) { return static_cast<I>(t.index()); };
  EXPECT_EQ(zm::alignWith(tag, c, d).xs, (std::vector<I>{2, 1}));
  // Neither container has a Zip instance, and this must show as an unsatisfied constraint. If the
  // check failed deeper, inside the body of the call, this line would stop the build instead of
  // being false.
  static_assert(!std::invocable<zm::ZipFn, OnlyWith<I>, OnlyWith<I>>);
}

TEST(Functions, SalignAndPadZip) {
  using V1 = std::vector<I>;
  using VL = LazyList<V1>;
  // Where both lists have an element the two are appended, first list on the left: {1} and {3}
  // give {1, 3}. The surplus {2} passes through unchanged, so an empty list acts as the neutral
  // element in the next check.
  EXPECT_EQ(zm::salign(VL::fromRange({V1{1}, V1{2}}), VL::fromRange({V1{3}})).toVector(), (std::vector<std::vector<I>>{{1, 3}, {2}}));
  EXPECT_EQ(zm::salign(VL(), VL::fromRange({V1{4}})).toVector(), (std::vector<std::vector<I>>{{4}}));
  EXPECT_TRUE(zm::salign(VL(), VL()).empty());
  using P = std::pair<std::optional<I>, std::optional<I>>;
  EXPECT_EQ(zm::padZip(li({1, 2}), li({10})).toVector(), (std::vector<P>{{1, 10}, {2, std::nullopt}}));
  // A missing side counts as 0, so position 0 gives 1 + 10 = 11 and position 1, which only the
  // first list has, gives 2 + 0 = 2.
  auto sum = [](std::optional<I> a, std::optional<I> b) { return a.value_or(0) + b.value_or(0); };
  EXPECT_EQ(zm::padZipWith(sum, li({1, 2}), li({10})).toVector(), (std::vector<I>{11, 2}));
}

// ---- Lists -----------------------------------------------------------------------------------

TEST(Lists, AlignTable) {
  struct Case {
    std::vector<I> l, r;
    std::vector<TI> want;
  };
  // The cases cover a surplus on the left, a surplus on the right with nothing to pair, two empty
  // lists, and equal lengths with no surplus at all.
  for (const Case& c : {Case{{1, 2, 3}, {10}, {both(1, 10), ths(2), ths(3)}}, Case{{}, {10, 20}, {tht(10), tht(20)}},
                        Case{{}, {}, {}}, Case{{1}, {2}, {both(1, 2)}}}) {
    EXPECT_EQ(zm::align(LI::fromRange(c.l), LI::fromRange(c.r)).toVector(), c.want);
  }
}

TEST(Lists, UnboundedInputsAndRepeat) {
  // An endless list 0, 1, 2 and so on. The checks below return only if aligning and zipping
  // produce elements on demand, and take must come before toVector wherever the result is endless
  // too.
  LI nat = LI::iterate([](I x) { return x + 1; }, 0);
  EXPECT_EQ(zm::align(nat, li({10})).take(3).toVector(), tv({both(0, 10), ths(1), ths(2)}));
  EXPECT_EQ(zm::align(nat, nat).take(2).toVector(), tv({both(0, 0), both(1, 1)}));
  EXPECT_EQ((zm::repeat<platform::LazyListBrand>(I{7})).take(3).toVector(), (std::vector<I>{7, 7, 7}));
  EXPECT_EQ((zm::irepeat<platform::LazyListBrand>([](I i) { return i; })).take(3).toVector(), (std::vector<I>{0, 1, 2}));
  // The padded zips stop at the end of the bounded list.
  using PL = std::pair<std::optional<I>, I>;
  // The second list sets the length and the first is optional at each position. That is why
  // toVector can be called without take here even though nat never ends; rpadZip below is the same
  // with the sides swapped.
  EXPECT_EQ(zm::lpadZip(nat, li({10, 20})).toVector(), (std::vector<PL>{{0, 10}, {1, 20}}));
  EXPECT_EQ(zm::lpadZip(li({1}), li({10, 20, 30})).toVector(), (std::vector<PL>{{1, 10}, {std::nullopt, 20}, {std::nullopt, 30}}));
  // An empty second list gives an empty result, however many elements the first one still has.
  EXPECT_TRUE(zm::lpadZip(li({1, 2}), LI()).empty());
  using PR = std::pair<I, std::optional<I>>;
  EXPECT_EQ(zm::rpadZip(li({1, 2, 3}), li({10})).toVector(), (std::vector<PR>{{1, 10}, {2, std::nullopt}, {3, std::nullopt}}));
  EXPECT_EQ(zm::rpadZip(li({1, 2}), nat).toVector(), (std::vector<PR>{{1, 0}, {2, 1}}));
  EXPECT_TRUE(zm::rpadZip(LI(), li({1})).empty());
  // Position 0 has both sides: 1 + 0 = 1. After that the first list has run out and counts as -1,
  // giving -1 + 1 = 0 and -1 + 2 = 1. The result is endless, hence the take.
  EXPECT_EQ(zm::lpadZipWith([](std::optional<I> a, I b) { return a.value_or(-1) + b; }, li({1}), nat).take(3).toVector(),
            (std::vector<I>{1, 0, 1}));
}

TEST(Lists, IndexedAndUnzip) {
  auto pairUp = [](I i, const TI& t) { return std::pair{i, t}; };
  EXPECT_EQ(zm::ialignWith(pairUp, li({10, 20}), li({30})).toVector(), (std::vector<std::pair<I, TI>>{{0, both(10, 30)}, {1, ths(20)}}));
  // The index comes first and counts from 0: 0 + 1 + 10 = 11, then 1 + 2 + 20 = 23. The third
  // element of the longer list has no partner and is dropped.
  EXPECT_EQ(zm::izipWith([](I i, I a, I b) { return i + a + b; }, li({1, 2, 3}), li({10, 20})).toVector(), (std::vector<I>{11, 23}));
  auto z = zm::zip(li({1, 2, 3}), li({4, 5}));
  auto [a, b] = zm::unzip(z);
  EXPECT_EQ(a.toVector(), (std::vector<I>{1, 2}));
  EXPECT_EQ(b.toVector(), (std::vector<I>{4, 5}));
}

// unalign . align and unzip . zip on generated lists.
TEST(Lists, Laws) {
  // A fixed seed, so that a failing round comes up again on the next run.
  std::mt19937_64 g(7);
  for (int round = 0; round < 50; ++round) {
    // Lengths run from 0 to 7, so empty lists, equal lengths and a surplus on either side all can
    // occur.
    std::vector<I> xs(g() % 8), ys(g() % 8);
    for (I& x : xs) x = static_cast<I>(g() % 100);
    for (I& y : ys) y = static_cast<I>(g() % 100);
    auto al = zm::align(LI::fromRange(xs), LI::fromRange(ys));
    // Picking out the first-side values in order must give back xs. herePtr is null for an element
    // that only the second list supplied, so the filter has to come before the dereference.
    auto here = al.filter([](const TI& t) { return t.herePtr() != nullptr; }).map([](const TI& t) { return *t.herePtr(); });
    auto there = al.filter([](const TI& t) { return t.therePtr() != nullptr; }).map([](const TI& t) { return *t.therePtr(); });
    EXPECT_EQ(here.toVector(), xs);
    EXPECT_EQ(there.toVector(), ys);
    // Zipping forgets whatever lies past the shorter list, so unzip can restore only the first k
    // elements of each, not the full inputs as align can.
    const std::size_t k = std::min(xs.size(), ys.size());
    auto [a, b] = zm::unzip(zm::zip(LI::fromRange(xs), LI::fromRange(ys)));
    EXPECT_EQ(a.toVector(), std::vector<I>(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(k)));
    EXPECT_EQ(b.toVector(), std::vector<I>(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(k)));
    // Maps: unalign undoes align.
    platform::Map<I, I> m, n;
    // Repeated numbers are harmless here: a key's value depends only on the key, so inserting it
    // again stores the same entry. The second map holds negated values, so for any key but 0 a
    // value taken from the wrong map would show.
    for (I x : xs) m.insert(x, x);
    for (I y : ys) n.insert(y, -y);
    auto [mm, nn] = zm::unalign(zm::align(m, n));
    EXPECT_EQ(mm, m);
    EXPECT_EQ(nn, n);
  }
}

// ---- Small containers ------------------------------------------------------------------------

TEST(Small, OptionalIdentityTaggedProxy) {
  using O = std::optional<I>;
  EXPECT_EQ(zm::align(O(1), O()), std::optional<TI>(ths(1)));
  EXPECT_EQ(zm::align(O(), O(2)), std::optional<TI>(tht(2)));
  EXPECT_EQ(zm::align(O(1), O(2)), std::optional<TI>(both(1, 2)));
  // Two absent values align to an absent value, not to some empty tag: These has no alternative
  // for neither side. Going back, unalign of an absent value gives two absent ones.
  EXPECT_EQ(zm::align(O(), O()), std::optional<TI>());
  EXPECT_EQ(zm::unalign(std::optional<TI>(tht(2))), (std::pair<O, O>{std::nullopt, 2}));
  EXPECT_EQ(zm::unalign(std::optional<TI>()), (std::pair<O, O>{}));
  const O none, three(3), one(1);
  EXPECT_FALSE(zm::zip(none, three).has_value());
  EXPECT_EQ(zm::zip(one, three).value(), (std::pair<I, I>{1, 3}));
  EXPECT_EQ(zm::unzip(std::optional<std::pair<I, I>>({1, 2})), (std::pair<O, O>{1, 2}));
  EXPECT_EQ((zm::nil<platform::OptionalBrand, I>()), O());
  EXPECT_EQ(zm::align(platform::Identity<I>{1}, platform::Identity<I>{2}).runIdentity, both(1, 2));
  EXPECT_EQ(zm::zip(platform::Identity<I>{1}, platform::Identity<I>{2}).runIdentity, (std::pair<I, I>{1, 2}));
  // Declared and never defined. It serves only as a type argument that both operands and the
  // result must share.
  struct Tag;
  using TG = data::tagged::Tagged<Tag, I>;
  data::tagged::Tagged<Tag, TI> t = zm::align(TG{1}, TG{2});
  EXPECT_EQ(t.unTagged, both(1, 2));
  // A Proxy holds no value, so there is nothing to pass to the combining function. It returns an
  // int like any other, but the count must stay at 0.
  int calls = 0;
  auto counted = [&calls](const auto&, const auto&) {
    ++calls;
    return 0;
  };
  (void)zm::zipWith(counted, platform::Proxy<I>{}, platform::Proxy<I>{});
  EXPECT_EQ(calls, 0);
}

// ---- Vectors and streams ---------------------------------------------------------------------

TEST(Vectors, AlignZipUnzip) {
  using V = platform::Vector<I>;
  struct Case {
    std::vector<I> l, r;
    std::vector<TI> want;
  };
  for (const Case& c : {Case{{1, 2, 3}, {10, 20}, {both(1, 10), both(2, 20), ths(3)}},
                        Case{{1}, {10, 20, 30}, {both(1, 10), tht(20), tht(30)}}, Case{{}, {}, {}}, Case{{}, {5}, {tht(5)}}}) {
    // The result is copied into a std::vector through its iterators so that it can be compared
    // with the table's expected values.
    auto r = zm::align(V(c.l), V(c.r));
    EXPECT_EQ(std::vector<TI>(r.begin(), r.end()), c.want);
  }
  auto ia = zm::ialignWith([](I i, const TI& t) { return std::pair{i, t}; }, V{1, 2}, V{5});
  EXPECT_EQ(ia.size(), 2U);
  EXPECT_EQ(ia[1], (std::pair<I, TI>{1, ths(2)}));
  EXPECT_EQ(zm::zip(V{1, 2, 3}, V{1, 2, 3, 4, 5}).size(), 3U);
  auto iz = zm::izipWith([](I i, I, I) { return i; }, V{7, 7, 7}, V{7, 7, 7});
  EXPECT_EQ(std::vector<I>(iz.begin(), iz.end()), (std::vector<I>{0, 1, 2}));
  auto [a, b] = zm::unzip(platform::Vector<std::pair<I, I>>{{1, 2}, {3, 4}});
  EXPECT_EQ(a, (V{1, 3}));
  EXPECT_EQ(b, (V{2, 4}));
}

// A one-shot input: yields its elements once and counts its steps; stepping it after it has
// reported Done fails the test.
struct OneShot {
  // Take one stream from each OneShot. The done flag is shared by every stream made from it and is
  // not reset, so a second stream would fail at its first step.
  std::vector<I> xs;
  // The counter and the flag are held by shared_ptr because the step function is copied into the
  // stream and may be copied again. Every copy then reports to the same counter, which the test
  // reads afterwards.
  std::shared_ptr<int> steps = std::make_shared<int>(0);
  std::shared_ptr<bool> done = std::make_shared<bool>(false);
  auto stream() const {
    auto step = [xs = xs, steps = steps, done = done](std::size_t i) -> st::Step<I, std::size_t> {
      // Counted before anything else, so the step that answers Done is included: n elements read
      // to the end cost n + 1 steps.
      ++*steps;
      EXPECT_FALSE(*done) << "stepped after Done";
      if (i < xs.size()) return st::Yield<I, std::size_t>{xs[i], i + 1};
      *done = true;
      return st::Done{};
    };
    return st::makeStream<I, std::size_t>(step, std::size_t{0});
  }
};

TEST(Streams, AlignNeverStepsAFinishedInput) {
  // The second input ends first. Its two steps are the element 10 and the Done; the remaining
  // three elements of the first must come out without asking it again. The first takes 4 + 1 = 5
  // steps.
  OneShot l{{1, 2, 3, 4}}, r{{10}};
  auto out = st::toStdVector(zm::alignStream(l.stream(), r.stream()));
  EXPECT_EQ(out, tv({both(1, 10), ths(2), ths(3), ths(4)}));
  EXPECT_EQ(*l.steps, 5);
  EXPECT_EQ(*r.steps, 2);
  // The same with the first input ending early: 1 + 1 = 2 steps for it and 3 + 1 = 4 for the
  // other.
  OneShot l2{{1}}, r2{{10, 20, 30}};
  EXPECT_EQ(st::toStdVector(zm::alignStream(l2.stream(), r2.stream())), tv({both(1, 10), tht(20), tht(30)}));
  EXPECT_EQ(*l2.steps, 2);
  EXPECT_EQ(*r2.steps, 4);
}

TEST(Streams, ZipAndBundles) {
  OneShot l{{1}}, r{{}};
  EXPECT_TRUE(st::toStdVector(zm::zipStream(l.stream(), r.stream())).empty());
  // The size is stated by the caller next to the stream, so it has to match the number of elements
  // given. Two exact sizes stay exact: aligning gives the larger, 3, and zipping the smaller, 1.
  auto a = st::bundle(st::fromVector(platform::Vector<I>{1, 2, 3}), st::Size::exact(3));
  auto b = st::bundle(st::fromVector(platform::Vector<I>{1}), st::Size::exact(1));
  EXPECT_EQ(zm::alignBundle(a, b).size, st::Size::exact(3));
  EXPECT_EQ(zm::zipBundle(a, b).size, st::Size::exact(1));
  EXPECT_EQ(zm::nilBundle<I>().size, st::Size::exact(0));
  EXPECT_EQ(st::toVector(zm::zipBundle(a, b)).size(), 1U);
  EXPECT_TRUE(st::toStdVector(zm::nilStream<I>()).empty());
}

// ---- Ordered maps ----------------------------------------------------------------------------

TEST(Maps, AlignZipUnalign) {
  // Only key 2 is in both maps. Aligning is therefore a union of three keys, with 1 tagged This
  // and 3 tagged That, and zipping an intersection holding key 2 alone.
  platform::Map<I, char> m{{1, 'a'}, {2, 'b'}}, n{{2, 'x'}, {3, 'y'}};
  using T = These<char, char>;
  auto r = zm::align(m, n);
  EXPECT_EQ(r.toAscList(), (std::vector<std::pair<I, T>>{{1, This<char>{'a'}}, {2, These_<char, char>{'b', 'x'}}, {3, That<char>{'y'}}}));
  EXPECT_EQ(zm::zip(m, n).toAscList(), (std::vector<std::pair<I, std::pair<char, char>>>{{2, {'b', 'x'}}}));
  // For maps the index handed to the function is the key, not the position, so the single result
  // is 2 and not 0.
  EXPECT_EQ(zm::izipWith([](I k, char, char) { return k; }, m, n).toAscList(), (std::vector<std::pair<I, I>>{{2, 2}}));
  EXPECT_TRUE(zm::align(platform::Map<I, char>{}, platform::Map<I, char>{}).empty());
}

// ---- Hash maps -------------------------------------------------------------------------------

// Keys equal when their numbers are; the label shows which side's key was stored. The hash
// is the number divided by 4, so keys collide in groups.
struct Key {
  I n;
  char side;
  // Equality leaves side out, and the hash below depends on n alone, so equal keys have equal
  // hashes as a hash map requires. The label can then reveal which of two equal keys was kept.
  bool operator==(const Key& o) const { return n == o.n; }
};
}  // namespace
template <> struct platform::HashableInstance<Key> {
  static std::int64_t hashWithSalt(std::int64_t salt, const Key& k) { return platform::hashWithSalt(salt, k.n / 4); }
};
namespace {

template <class V> using HM = hm::HashMap<Key, V>;

// insert returns a new map, so the result is assigned back at each step. All keys of one call
// carry the same side and value, so a repeated number changes nothing.
template <class V> HM<V> build(const std::vector<I>& ks, char side, V v) {
  HM<V> m;
  for (I k : ks) m = hm::insert(Key{k, side}, v, m);
  return m;
}

TEST(HashMaps, AlignMatchesTheReferenceWithCollisions) {
  std::mt19937_64 g(11);
  for (int round = 0; round < 200; ++round) {
    // Up to 39 keys are drawn from 64 numbers. Divided by 4 these have 16 hashes, with four
    // numbers to each, so shared keys and collisions both come up often over the rounds.
    std::vector<I> a(g() % 40), b(g() % 40);
    for (I& x : a) x = static_cast<I>(g() % 64);
    for (I& y : b) y = static_cast<I>(g() % 64);
    auto m = build<I>(a, 'l', 1);
    auto n = build<I>(b, 'r', 2);
    auto r = zm::align(m, n);
    // The structure is checked before the contents, and ASSERT ends the test here if it is broken,
    // since the lookups and sizes below mean little on a malformed trie.
    ASSERT_TRUE(std::holds_alternative<hm::debug::Valid>(hm::debug::valid(r)));
    std::map<I, std::pair<char, TI>> want;
    for (const auto& [k, v] : hm::toList(m)) want.insert_or_assign(k.n, std::pair{'l', ths(v)});
    // Second pass of the reference: a new number enters under the label 'r', while one already
    // present keeps its 'l' and only has its value changed to both. Running the two loops in the
    // other order would reverse the labels.
    for (const auto& [k, v] : hm::toList(n)) {
      auto it = want.find(k.n);
      if (it == want.end()) want.emplace(k.n, std::pair{'r', tht(v)});
      else it->second.second = both(1, v);
    }
    std::map<I, std::pair<char, TI>> got;
    for (const auto& [k, v] : hm::toList(r)) got.emplace(k.n, std::pair{k.side, v});
    EXPECT_EQ(got, want);  // a key of both maps is stored as the first map's
    // Splitting the result again must leave two well-formed maps of the original sizes. A key of
    // both maps is counted on each side.
    auto [mm, nn] = zm::unalign(r);
    EXPECT_TRUE(std::holds_alternative<hm::debug::Valid>(hm::debug::valid(mm)));
    EXPECT_TRUE(std::holds_alternative<hm::debug::Valid>(hm::debug::valid(nn)));
    EXPECT_EQ(hm::size(mm), hm::size(m));
    EXPECT_EQ(hm::size(nn), hm::size(n));
  }
}

TEST(HashMaps, CollisionAgainstLeafKeepsTheFirstKey) {
  // First map: a Collision of 0 and 1; second: the Leaf 1.
  auto m = build<I>({0, 1}, 'l', 1);
  auto n = build<I>({1}, 'r', 2);
  ASSERT_EQ(m.kind(), hm::Kind::Collision);
  auto r = zm::align(m, n);
  ASSERT_EQ(r.kind(), hm::Kind::Collision);
  auto ps = r.asCollision().pairs;
  ASSERT_EQ(ps.length(), 2);
  EXPECT_EQ(ps[0].key.n, 0);
  EXPECT_EQ(ps[1].key.n, 1);
  EXPECT_EQ(ps[1].key.side, 'l');
  EXPECT_EQ(ps[1].value, both(1, 2));
  // Leaf against Collision: the Collision's pairs, then the new key.
  auto r2 = zm::align(build<I>({2}, 'l', 1), build<I>({0, 1}, 'r', 2));
  ASSERT_EQ(r2.kind(), hm::Kind::Collision);
  EXPECT_EQ(r2.asCollision().pairs[2].key.n, 2);
  // ... and an equal key in the Collision is merged in place under the Leaf's key.
  auto r3 = zm::align(build<I>({1}, 'l', 1), build<I>({0, 1}, 'r', 2));
  ASSERT_EQ(r3.asCollision().pairs.length(), 2);
  EXPECT_EQ(r3.asCollision().pairs[1].key.side, 'l');
  EXPECT_EQ(r3.asCollision().pairs[1].value, both(1, 2));
}

TEST(HashMaps, EmptySidesZipAndIndexed) {
  using H = hm::HashMap<I, I>;
  H e;
  H m = hm::fromList(std::vector<std::pair<I, I>>{{1, 10}, {2, 20}});
  EXPECT_TRUE(zm::align(e, e).isEmpty());
  EXPECT_EQ(hm::size(zm::align(m, e)), 2);
  EXPECT_EQ(hm::lookup(I{2}, zm::align(e, m)), std::optional<TI>(tht(20)));
  H n = hm::fromList(std::vector<std::pair<I, I>>{{2, 5}, {3, 6}});
  EXPECT_EQ(hm::lookup(I{2}, zm::zip(m, n)), (std::optional<std::pair<I, I>>({20, 5})));
  // The key and the tag are packed into one number: key 3 is only in the second map, so it gives 3
  // * 100 + 1 = 301. The izipWith check below takes the shared key: 2 + 20 + 5 = 27.
  auto ia = zm::ialignWith([](I k, const TI& t) { return k * 100 + static_cast<I>(t.index()); }, m, n);
  EXPECT_EQ(hm::lookup(I{3}, ia), std::optional<I>(301));
  EXPECT_EQ(hm::lookup(I{2}, zm::izipWith([](I k, I a, I b) { return k + a + b; }, m, n)), std::optional<I>(27));
  // A full root from two halves.
  H lo, hi;
  // The keys 0 to 31 are split between two maps with none in common. Neither map is expected to be
  // full, but their union must be, so aligning has to choose the node kind from the merged
  // children rather than keep that of an input.
  for (I k = 0; k < 16; ++k) lo = hm::insert(k, k, lo);
  for (I k = 16; k < 32; ++k) hi = hm::insert(k, k, hi);
  EXPECT_EQ(zm::align(lo, hi).kind(), hm::Kind::Full);
  H big, big2;
  // The ranges overlap from 20,000 to 39,999. The union therefore has 40,000 + 40,000 - 20,000 =
  // 60,000 keys, with many shared and many unshared ones throughout a deep trie.
  for (I k = 0; k < 40'000; ++k) big = hm::insert(k, k, big);
  for (I k = 20'000; k < 60'000; ++k) big2 = hm::insert(k, k, big2);
  auto r = zm::align(big, big2);
  EXPECT_EQ(hm::size(r), 60'000);
  EXPECT_TRUE(std::holds_alternative<hm::debug::Valid>(hm::debug::valid(r)));
}

TEST(Sequences, AlignZipIndexed) {
  using S = platform::Seq<I>;
  auto r = zm::align(S{1, 2, 3}, S{10});
  ASSERT_EQ(r.size(), 3U);
  EXPECT_EQ(r.index(0), both(1, 10));
  EXPECT_EQ(r.index(2), ths(3));
  EXPECT_EQ(zm::align(S{}, S{10, 20}).index(1), tht(20));
  EXPECT_TRUE(zm::align(S{}, S{}).empty());
  EXPECT_EQ(zm::ialignWith([](I i, const TI& t) { return std::pair{i, t}; }, S{1, 2}, S{10}).index(1), (std::pair<I, TI>{1, ths(2)}));
  auto z = zm::izipWith([](I i, I a, I b) { return i + a + b; }, S{1, 2, 3}, S{10, 20});
  ASSERT_EQ(z.size(), 2U);
  EXPECT_EQ(z.index(1), 23);
  EXPECT_EQ(zm::zip(S{1, 2, 3, 4, 5}, S{1, 2}).size(), 2U);
  using NE = platform::NonEmpty<I>;
  // Two non-empty lists always have a head each, so the heads pair up in every case and only the
  // tails can differ in length. Here the second tail is empty, which leaves 2 tagged This.
  auto ne = zm::align(NE{1, {2}}, NE{10, {}});
  EXPECT_EQ(ne.head, both(1, 10));
  EXPECT_EQ(ne.tail, tv({ths(2)}));
  auto [a, b] = zm::unzip(zm::zip(NE{1, {2, 3}}, NE{4, {5}}));
  EXPECT_EQ(a.tail, (std::vector<I>{2}));
  EXPECT_EQ(b.head, 4);
}

// Zipping functions used to capture both by value, so zipping onto a zip of functions copied
// every function and combiner beneath it: n nested zips made O(n^2) copies.
TEST(Small, NestedZipsOfFunctionsShareWhatTheyCombine) {
  // A combiner that counts how often it is copied. Declaring the copy constructor means there is
  // no implicit move constructor, so a move is counted as a copy as well.
  struct Plus {
    // Points to a counter outside the object, so copies held deep inside nested closures all add
    // to the same total.
    std::size_t* copies;
    Plus(const Plus& o) : copies(o.copies) { ++*copies; }
    explicit Plus(std::size_t* c) : copies(c) {}
    I operator()(I a, I b) const { return a + b; }
    // The indexed form, called by izipWith with the argument of the function first.
    I operator()(I x, I a, I b) const { return x + a + b; }
  };
  const auto copiesFor = [](int n) {
    std::size_t copies = 0;
    const Plus h(&copies);
    std::function<I(I)> one = [](I) { return I{1}; };
    std::function<I(I)> zipped = one, izipped = one;
    for (int i = 0; i < n; ++i) {
      // Each turn wraps the previous result in one more zip, which is the case where copying
      // everything beneath would add up. The constant function adds 1 per level, so n turns give n
      // + 1.
      zipped = zm::zipWith(h, zipped, one);
      izipped = zm::izipWith(h, izipped, one);
    }
    EXPECT_EQ(zipped(5), n + 1);
    // The indexed combiner adds the argument again at every level, so the call passes 0 to keep
    // the answer at n + 1. Passing 5 would add 5 * n.
    EXPECT_EQ(izipped(0), n + 1);
    return copies;
  };
  // Twice the depth may cost about twice the copies, and the 8 is slack for fixed costs. If level
  // i copied i things, 200 levels would make 20,100 copies and 400 would make 80,200, well over 2
  // * 20,100 + 8, so quadratic growth fails whatever the cost per level.
  const std::size_t small = copiesFor(200), large = copiesFor(400);
  EXPECT_LE(large, 2 * small + 8);
}

TEST(Small, FunctionsAndZipLists) {
  std::function<I(I)> succ = [](I x) { return x + 1; }, dbl = [](I x) { return x * 2; };
  EXPECT_EQ(zm::zip(succ, dbl)(3), (std::pair<I, I>{4, 6}));
  // A function has a value at every argument, so aligning two of them never leaves one side out:
  // the result is both(4, 6) at 3, and would be both at any other argument.
  EXPECT_EQ(zm::align(succ, dbl)(3), both(4, 6));
  EXPECT_EQ((zm::repeat<platform::FunctionBrand<I>>(I{7}))(99), 7);
  EXPECT_EQ((zm::irepeat<platform::FunctionBrand<I>>([](I x) { return x * 3; }))(2), 6);
  // The index of a function is its argument. At 1 this is 1 + succ(1) + dbl(1) = 1 + 2 + 2 = 5.
  EXPECT_EQ(zm::izipWith([](I x, I a, I b) { return x + a + b; }, succ, dbl)(1), 5);
  using Z = platform::ZipList<I>;
  EXPECT_EQ(zm::align(Z{{1, 2}}, Z{{5}}).getZipList, tv({both(1, 5), ths(2)}));
  EXPECT_TRUE(zm::zip(Z{}, Z{{1}}).getZipList.empty());
  // The indices run over the longer list, so positions 1 and 2, which only the second list has,
  // still get their own numbers.
  EXPECT_EQ(zm::ialignWith([](I i, const TI&) { return i; }, Z{{1}}, Z{{1, 2, 3}}).getZipList, (std::vector<I>{0, 1, 2}));
}

TEST(Maps, SplitLookupAndLink) {
  platform::Map<I, char> m{{1, 'a'}, {2, 'b'}, {3, 'c'}};
  // Splits the map around key 2 into the smaller keys, the value at 2 and the larger keys. For an
  // absent key, as with 5 below, only the value is missing.
  auto sp = m.splitLookup(2);
  EXPECT_EQ(sp.below, (platform::Map<I, char>{{1, 'a'}}));
  EXPECT_EQ(sp.at, std::optional<char>('b'));
  EXPECT_EQ(sp.above, (platform::Map<I, char>{{3, 'c'}}));
  EXPECT_FALSE(m.splitLookup(5).at.has_value());
  using MC = platform::Map<I, char>;
  // link puts the pieces back together and relies on order: each key of the first map must be
  // below 2 and each key of the second above it, which a split at 2 gives.
  EXPECT_EQ(MC::link(2, 'b', sp.below, sp.above), m);
}

TEST(Zippy, SemigroupMonoidApplicativeShow) {
  using ZL = zm::Zippy<platform::LazyListBrand, std::vector<I>>;
  using V1 = std::vector<I>;
  ZL a{LazyList<V1>::fromRange({V1{1}, V1{2}})}, b{LazyList<V1>::fromRange({V1{3}, V1{4}, V1{5}})};
  // Adding two of these zips them and appends the elements pairwise, so the result has the shorter
  // length and {5} is dropped. Note the contrast with salign, which keeps the surplus.
  EXPECT_EQ((a + b).getZippy.toVector(), (std::vector<V1>{{1, 3}, {2, 4}}));
  // The neutral element has to be an empty vector at every position. An empty list would be wrong,
  // because zipping with it would leave nothing of a.
  EXPECT_EQ(((zm::zippyEmpty<platform::LazyListBrand, V1>()) + a).getZippy.toVector(), a.getZippy.toVector());
  EXPECT_EQ((zm::zippyConcat<platform::LazyListBrand, V1>({a})).getZippy.toVector(), a.getZippy.toVector());
  // One function repeated at every position, so the length of the result comes from xs alone.
  auto inc = zm::zippyPure<platform::LazyListBrand>(std::function<I(I)>([](I x) { return x + 1; }));
  zm::Zippy<platform::LazyListBrand, I> xs{li({1, 2, 3})};
  EXPECT_EQ(zm::zippyAp(inc, xs).getZippy.toVector(), (std::vector<I>{2, 3, 4}));
  EXPECT_EQ(zm::zippyLiftA2([](I x, I y) { return x * y; }, xs, zm::Zippy<platform::LazyListBrand, I>{li({5, 6})}).getZippy.toVector(),
            (std::vector<I>{5, 12}));
  zm::Zippy<platform::OptionalBrand, I> o{-1};
  std::string s;
  platform::showsPrec(11, o, s);
  // At precedence 11, that of a constructor argument, the whole record is put in parentheses; show
  // leaves them off. The -1 has its own in both cases, since a negative number after Just needs
  // them.
  EXPECT_EQ(s, "(Zippy {getZippy = Just (-1)})");
  EXPECT_EQ(platform::show(o), "Zippy {getZippy = Just (-1)}");
}

TEST(Zippy, ApplyAndApplicativeKeepTheCommonPositions) {
  using ZB = zm::ZippyBrand<platform::LazyListBrand>;
  using ZI = zm::Zippy<platform::LazyListBrand, I>;
  using ZC = zm::Zippy<platform::LazyListBrand, char>;
  using P = std::pair<I, char>;
  const ZI two{li({1, 2})}, three{li({1, 2, 3})};
  const ZC cs{LazyList<char>::fromRange({'a', 'b', 'c'})}, ds{LazyList<char>::fromRange({'a', 'b'})};
  auto chars = [](const ZC& z) { return z.getZippy.toVector(); };
  auto ints = [](const ZI& z) { return z.getZippy.toVector(); };
  // .> and *> keep the right values, <. and <* the left ones, on the shorter shape.
  EXPECT_EQ(chars(platform::apFRight(two, cs)), (std::vector<char>{'a', 'b'}));
  EXPECT_EQ(chars(platform::apFRight(three, ds)), (std::vector<char>{'a', 'b'}));
  EXPECT_EQ(ints(platform::apFLeft(three, ds)), (std::vector<I>{1, 2}));
  EXPECT_EQ(chars(platform::apRight(two, cs)), (std::vector<char>{'a', 'b'}));
  EXPECT_EQ(ints(platform::apLeft(three, ds)), (std::vector<I>{1, 2}));
  auto pairUp = [](I x, char c) { return P{x, c}; };
  EXPECT_EQ(platform::liftF2(pairUp, two, cs).getZippy.toVector(), (std::vector<P>{{1, 'a'}, {2, 'b'}}));
  EXPECT_EQ(platform::liftA2(pairUp, three, ds).getZippy.toVector(), (std::vector<P>{{1, 'a'}, {2, 'b'}}));
  // Each number of two becomes a function that keeps its own copy of x. Applied position by
  // position this gives 1 * 10 + 1 = 11 and 2 * 10 + 2 = 22, and the third argument has no
  // function.
  auto fs = platform::fmap([](I x) { return std::function<I(I)>([x](I y) { return x * 10 + y; }); }, two);
  EXPECT_EQ(ints(platform::apF(fs, three)), (std::vector<I>{11, 22}));
  EXPECT_EQ(ints(platform::ap(fs, three)), (std::vector<I>{11, 22}));
  // The repeated side never limits the length.
  const auto seven = platform::pure<ZB>(I{7});
  EXPECT_EQ(ints(platform::apRight(cs, seven)), (std::vector<I>{7, 7, 7}));
  EXPECT_EQ(chars(platform::apLeft(cs, seven)), chars(cs));
  EXPECT_EQ(chars(platform::apRight(seven, cs)), chars(cs));
  EXPECT_EQ(chars(platform::replaceAll('z', two)), (std::vector<char>{'z', 'z'}));
  // Another shape: the positions of optional values.
  using ZO = zm::Zippy<platform::OptionalBrand, I>;
  using ZOC = zm::Zippy<platform::OptionalBrand, char>;
  // An absent side makes the result absent even when it is not the side whose value is kept: the
  // last check discards the left value, yet its absence still decides.
  EXPECT_EQ(platform::apFRight(ZO{1}, ZOC{std::nullopt}).getZippy, std::nullopt);
  EXPECT_EQ(platform::apFLeft(ZO{1}, ZOC{'c'}).getZippy, std::optional<I>(1));
  EXPECT_EQ(platform::apRight(ZO{std::nullopt}, ZOC{'c'}).getZippy, std::nullopt);
}

// A container whose every comparison reports its name and gives a result of its own, so that a
// comparison derived from another one shows.
std::string probeLog;
template <class R> R noted(const char* op, R r) {
  probeLog += op;
  return r;
}
struct Probe {
  I v;
  friend bool operator==(Probe a, Probe b) { return noted("==", a.v == b.v); }
  friend bool operator!=(Probe a, Probe b) { return noted("!=", a.v != b.v); }
  friend bool operator<(Probe a, Probe b) { return noted("<", a.v < b.v); }
  friend bool operator<=(Probe a, Probe b) { return noted("<=", a.v <= b.v); }
  friend bool operator>(Probe a, Probe b) { return noted(">", a.v > b.v); }
  friend bool operator>=(Probe a, Probe b) { return noted(">=", a.v >= b.v); }
  // Answers EQ even for 1 and 2, which contradicts < on purpose. An operator derived from compare,
  // or compare derived from the operators, would give a different answer.
  friend platform::Ordering compare(Probe, Probe) { return noted("compare", platform::Ordering::EQ); }
  // The sum and, below, the difference are values that no choice between the operands could give:
  // for 1 and 2 they are 3 and -1, where an ordinary max and min would return 2 and 1.
  friend Probe max(Probe a, Probe b) { return noted("max", Probe{a.v + b.v}); }
  friend Probe min(Probe a, Probe b) { return noted("min", Probe{a.v - b.v}); }
};
struct ProbeBrand {
  // The element type is ignored, so a Zippy over this brand holds a plain Probe whatever it is
  // said to contain.
  template <class> using apply = Probe;
};

TEST(Zippy, EachComparisonIsTheContainersOwn) {
  using Z = zm::Zippy<ProbeBrand, I>;
  const Z x{{1}}, y{{2}};
  // Brings the three result types, bool, ordering and container, to text so that one table can
  // hold every case. The branches are chosen at compile time, so each only has to compile for its
  // own type.
  auto asText = [](auto r) {
    if constexpr (std::is_same_v<decltype(r), bool>) return std::string(r ? "true" : "false");
    else if constexpr (std::is_same_v<decltype(r), Z>) return std::to_string(r.getZippy.v);
    else return std::string(r == platform::Ordering::EQ ? "EQ" : "not EQ");
  };
  // Each comparison is kept as a closure and run in the loop after the log is cleared. Evaluated
  // while the table is built, they would all write to the log together. The first field is both
  // the label and the exact log expected.
  const std::vector<std::tuple<std::string, std::function<std::string()>, std::string>> cases = {
      {"==", [&] { return asText(x == y); }, "false"},
      {"!=", [&] { return asText(x != y); }, "true"},
      {"compare", [&] { return asText(compare(x, y)); }, "EQ"},
      {"<", [&] { return asText(x < y); }, "true"},
      {"<=", [&] { return asText(x <= y); }, "true"},
      {">", [&] { return asText(x > y); }, "false"},
      {">=", [&] { return asText(x >= y); }, "false"},
      {"max", [&] { return asText(max(x, y)); }, "3"},
      {"min", [&] { return asText(min(x, y)); }, "-1"},
  };
  for (const auto& [op, run, want] : cases) {
    probeLog.clear();
    EXPECT_EQ(run(), want) << op;
    // An exact match: the container's operator of that name was called, once, and no other. A !=
    // made by negating == would log "==" and fail here even with the right result.
    EXPECT_EQ(probeLog, op) << op;
  }
}

TEST(Zippy, OrderOfStandardContainers) {
  using ZL = zm::Zippy<platform::LazyListBrand, I>;
  // Lists compare element by element, and a list that is a prefix of the other comes first. In the
  // next check 3 against 2 decides at the second position, so the greater length of the right side
  // does not matter.
  EXPECT_EQ(compare(ZL{li({1, 2})}, ZL{li({1, 2, 0})}), platform::Ordering::LT);
  EXPECT_EQ(compare(ZL{li({1, 3})}, ZL{li({1, 2, 9})}), platform::Ordering::GT);
  EXPECT_TRUE(ZL{li({1, 2})} < ZL{li({1, 3})});
  EXPECT_TRUE(ZL{li({})} != ZL{li({0})});
  // Without a max or min of its own, a container takes y for max and x for min when x <= y;
  // a NaN is never <=, so max keeps x and min takes y (the standard library's min keeps x).
  using ZD = zm::Zippy<platform::OptionalBrand, double>;
  const ZD nan{std::numeric_limits<double>::quiet_NaN()}, one{1.0};
  EXPECT_TRUE(std::isnan(*max(nan, one).getZippy));
  EXPECT_EQ(min(nan, one).getZippy, std::optional(1.0));
  EXPECT_EQ(max(one, ZD{2.0}).getZippy, std::optional(2.0));
  // An absent value orders below any present one, so 1.0 <= absent is false and min takes y, the
  // absent value.
  EXPECT_EQ(min(one, ZD{std::nullopt}).getZippy, std::nullopt);
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
}

TEST(Crosswalk, TransposesAndMapsThrough) {
  using LL = LazyList<LI>;
  // Rows become columns. Rows of unequal length are allowed because they are aligned, not zipped:
  // the first column is {1, 3} and the second only has the 2 of the longer row.
  auto cols = zm::sequenceL<platform::LazyListBrand>(LL::fromRange({li({1, 2}), li({3})}));
  std::vector<std::vector<I>> got;
  // The columns are themselves lazy lists, so each is turned into a vector before the comparison.
  for (const LI& c : cols.toVector()) got.push_back(c.toVector());
  EXPECT_EQ(got, (std::vector<std::vector<I>>{{1, 3}, {2}}));
  EXPECT_TRUE(zm::sequenceL<platform::LazyListBrand>(LL()).empty());
  using O = std::optional<I>;
  // Absent entries are skipped rather than making the whole result absent, so {1, absent, 3} gives
  // {1, 3}. With no entries at all there is nothing to hold and the result is absent.
  auto present = zm::sequenceL<platform::OptionalBrand>(LazyList<O>::fromRange({O(1), O(), O(3)}));
  ASSERT_TRUE(present.has_value());
  EXPECT_EQ(present->toVector(), (std::vector<I>{1, 3}));
  EXPECT_FALSE(zm::sequenceL<platform::OptionalBrand>(LazyList<O>()).has_value());
  auto twice = [](I x) { return li({x, x}); };
  // Only the second side of a These is walked. This(1) has none, so the function is not applied
  // and the result is the empty list; with both(9, 2) the 2 becomes {2, 2} and the 9 is repeated
  // beside each.
  EXPECT_TRUE(zm::crosswalk<platform::LazyListBrand>(twice, TI(ths(1))).empty());
  EXPECT_EQ((zm::crosswalk<platform::LazyListBrand>(twice, TI(both(9, 2)))).toVector(), tv({both(9, 2), both(9, 2)}));
  // Here each side has its own function and the two lists are aligned: 1 meets 3, and the 2 left
  // over is tagged This.
  auto bi = zm::bicrosswalk<platform::LazyListBrand>([](I) { return li({1, 2}); }, [](I) { return li({3}); }, TI(both(0, 0)));
  EXPECT_EQ(bi.toVector(), tv({both(1, 3), ths(2)}));
  // The elements become {1, 1} and {2, 2}, and these are collected by position, giving the vector
  // {1, 2} twice.
  auto vs = zm::crosswalk<platform::LazyListBrand>(twice, platform::Vector<I>{1, 2});
  EXPECT_EQ(vs.toVector(), (std::vector<platform::Vector<I>>{{1, 2}, {1, 2}}));
}

TEST(Oops, FailsWithItsText) {
  try {
    zm::oops("x");
    // Reached only if oops returns normally, which counts as a failure. The handler looks for the
    // text within the message, so anything around it is allowed.
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Data.Align: internal error: x"), std::string::npos);
  }
}
}  // namespace
