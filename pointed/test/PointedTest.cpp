// point and copoint of every type, and the one-entry hash map as a root Leaf.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Data/Copointed.hpp"
#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Lazy.hpp"
#include "Data/Pointed.hpp"

namespace {

namespace dp = data::pointed;
using data::copointed::copoint;
using platform::Lazy;
using S = std::string;
using V = std::vector<int>;

// An expression with a comma in its template arguments or braces gets its own parentheses, because
// the preprocessor would otherwise split it into two macro arguments.
TEST(Point, ContainersAndWrappers) {
  EXPECT_EQ(dp::point<platform::VectorBrand>(7), V{7});
  EXPECT_EQ(dp::point<platform::NonEmptyBrand>(7), (platform::NonEmpty<int>{7, {}}));
  EXPECT_EQ(dp::point<platform::LazyNonEmptyBrand>(7).toVector(), V{7});
  EXPECT_EQ(dp::point<platform::OptionalBrand>(7), std::optional<int>(7));
  EXPECT_EQ(dp::point<platform::OptionalFirstBrand>(7).getFirst, std::optional<int>(7));
  EXPECT_EQ(dp::point<platform::OptionalLastBrand>(7).getLast, std::optional<int>(7));
  EXPECT_EQ((dp::point<platform::EitherLBrand<S>>(7)), (platform::Either<S, int>::right(7)));
  EXPECT_EQ(dp::point<platform::IdentityBrand>(7).runIdentity, 7);
  EXPECT_EQ(dp::point<data::tagged::TaggedBrand<char>>(7).unTagged, 7);
  // Sum, Max and Dual have no specialization of their own in Pointed.hpp. The one constrained by
  // NewtypeBrand serves them, so a change there shows up in these lines together.
  EXPECT_EQ(dp::point<platform::SumBrand>(7).getSum, 7);
  EXPECT_EQ(dp::point<platform::MaxBrand>(7).getMax, 7);
  EXPECT_EQ(dp::point<platform::DualBrand>(7).getDual, 7);
  EXPECT_EQ(dp::point<platform::FunctionBrand<S>>(7)("ignored"), 7);
  EXPECT_EQ(dp::pointEndo(7).appEndo(1), 7);
  using W = platform::NonEmptyBrand;
  // The argument is a NonEmpty with head 1 and tail {2}. The result is the captured 7, not the 1
  // that reading the structure would give.
  EXPECT_EQ((dp::point<control::comonad::CokleisliRBrand<W, int>>(7).runCokleisli({1, {2}})), 7);
  // The caller supplies only the second half; the first comes from platform::def<S>().
  EXPECT_EQ(dp::point<platform::PairFirstBrand<S>>(7), (std::pair<S, int>{"", 7}));
  // The label is platform::def<int>(), which is 0; the string passed to point goes into the other
  // field.
  EXPECT_EQ((dp::point<platform::ArgBrand<int>>(S("v")).label), 0);
  EXPECT_EQ(dp::point<platform::TreeBrand>(7), platform::makeNode(7));
  EXPECT_EQ(dp::point<platform::SeqBrand>(7).size(), 1u);
  EXPECT_EQ(dp::point<platform::SetBrand>(7), platform::Set<int>{7});
  auto m = dp::point<platform::MapBrand<S>>(7);
  EXPECT_EQ(m.size(), 1u);
  // The entry sits under platform::def<S>(), since point receives a value but no key.
  EXPECT_EQ(m.lookup(""), std::optional<int>(7));
  EXPECT_EQ(dp::point<platform::IdentityTBrand<platform::VectorBrand>>(7).runIdentityT, V{7});
  using C = platform::ComposeBrand<platform::OptionalBrand, platform::VectorBrand>;
  // The inner brand is applied first: point for the vector gives {7}, then point for the optional
  // wraps that whole vector.
  EXPECT_EQ(dp::point<C>(7).getCompose, std::optional<V>(V{7}));
  using P = platform::functor::ProductBrand<platform::VectorBrand, platform::OptionalBrand>;
  // The product's point takes its argument by const reference because it uses it twice, once for
  // each half; forwarding it would let the first half move it away from the second.
  auto p = dp::point<P>(7);
  EXPECT_EQ(p.first, V{7});
  EXPECT_EQ(p.second, std::optional<int>(7));
  // This goes through the monad's pure, not through the vector's own PointedInstance.
  EXPECT_EQ(dp::point<platform::WrappedMonadBrand<platform::VectorBrand>>(7).unwrapMonad, V{7});
  EXPECT_EQ(dp::point<platform::BackwardsBrand<platform::VectorBrand>>(7).forwards, V{7});
  EXPECT_EQ(dp::point<platform::ReverseBrand<platform::OptionalBrand>>(7).getReverse, std::optional<int>(7));
  // ReaderT: one inner value, shared by every environment.
  auto r = dp::point<platform::ReaderTBrand<S, platform::VectorBrand>>(7);
  EXPECT_EQ(r("a"), V{7});
  EXPECT_EQ(r.runReaderT("b").size(), 1u);
}

// The one-argument generic representation blocks, composed as a representation would be.
TEST(Point, GenericRepresentationBlocks) {
  namespace g = platform::generic;
  EXPECT_EQ(dp::point<g::Par1Brand>(7).unPar1, 7);
  // The argument throws if it is forced, so the comparison passes only while point leaves it
  // alone. U1 carries no value type, which is why a plain g::U1{} is the expected result.
  EXPECT_EQ(dp::point<g::U1Brand>(Lazy<int>::defer([]() -> int { throw std::runtime_error("bottom"); })), g::U1{});
  EXPECT_EQ(dp::point<g::Rec1Brand<platform::VectorBrand>>(7).unRec1, V{7});
  using Meta = g::SelMeta<"">;
  auto m1 = dp::point<g::M1Brand<g::S1, Meta, g::Par1Brand>>(7);
  EXPECT_EQ(m1.unM1.unPar1, 7);
  auto both = dp::point<g::ProductBrand1<g::Par1Brand, g::Rec1Brand<platform::OptionalBrand>>>(7);
  EXPECT_EQ(both.first.unPar1, 7);
  EXPECT_EQ(both.second.unRec1, std::optional<int>(7));
  // Comp1: the outer functor's point of what the inner block carries.
  auto nested = dp::point<g::Comp1Brand<platform::VectorBrand, g::Rec1Brand<platform::OptionalBrand>>>(7);
  // Traced: the inner point gives a Rec1 around optional(7), carry takes the optional out of that
  // block, and the vector's point makes {optional(7)}. Without carry the vector would hold Rec1
  // blocks.
  EXPECT_EQ(nested.unComp1, std::vector<std::optional<int>>{7});
  // Round trips through copoint.
  EXPECT_EQ(copoint(m1), 7);
  // Both layers are undone on the way back: the Identity gives up its NonEmpty, whose head is 8.
  auto deep = dp::point<g::Comp1Brand<platform::IdentityBrand, g::Rec1Brand<platform::NonEmptyBrand>>>(8);
  EXPECT_EQ(copoint(deep), 8);
  using Sum1 = g::Sum<g::Par1<int>, g::Rec1<platform::NonEmptyBrand, int>>;
  EXPECT_EQ(copoint(Sum1::left({3})), 3);
  EXPECT_EQ(copoint(Sum1::right({platform::NonEmpty<int>{4, {5}}})), 4);
}

TEST(Point, UnitsDoNotEvaluateTheValue) {
  // Building the Lazy does not run the lambda. It is passed to point as an lvalue below, so it is
  // never moved from and one object serves all the expectations.
  Lazy<int> bottom = Lazy<int>::defer([]() -> int { throw std::runtime_error("bottom"); });
  (void)dp::point<platform::ProxyBrand>(bottom);
  // Only the key is hashed to build the Leaf; the value is stored as it came.
  EXPECT_FALSE(dp::point<data::hashmap::internal::HashMapBrand<S>>(bottom).leaf().value.isEvaluated());
  EXPECT_EQ((dp::point<platform::ConstBrand<S>>(bottom).getConst), "");
  // A vector, unlike Proxy or Const, keeps the value, yet its size is known without forcing the
  // element.
  auto one = dp::point<platform::VectorBrand>(bottom);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FALSE(bottom.isEvaluated());
  // This comes last because force runs the lambda; the check that bottom is unevaluated has to be
  // made before it.
  EXPECT_THROW(one[0].force(), std::runtime_error);
}

TEST(Point, HashMapIsOneRootLeaf) {
  namespace hm = data::hashmap::internal;
  // The two maps differ only in their value, so the same key, hash and shape are expected for
  // both.
  for (auto m : {dp::point<hm::HashMapBrand<S>>(5), dp::point<hm::HashMapBrand<S>>(6)}) {
    EXPECT_EQ(m.kind(), hm::Kind::Leaf);
    // The cast repeats the one in point: a Leaf holds the full hash as hm::Hash, and comparing it
    // with the uncast result could mix signed and unsigned words.
    EXPECT_EQ(m.hash(), static_cast<hm::Hash>(platform::hash(S())));
    EXPECT_TRUE(std::holds_alternative<hm::debug::Valid>(hm::debug::valid(m)));
    EXPECT_EQ(m.size(), 1);
    EXPECT_TRUE(data::hashmap::lazy::lookup(S(), m).has_value());
    EXPECT_FALSE(data::hashmap::lazy::lookup(S("other"), m).has_value());
    // Every operation accepts it: insert beside it, delete it.
    auto bigger = data::hashmap::lazy::insert(S("k"), 1, m);
    EXPECT_EQ(bigger.size(), 2);
    EXPECT_TRUE(std::holds_alternative<hm::debug::Valid>(hm::debug::valid(bigger)));
    // Deleting from m, not from bigger, also shows that insert left m as it was: had it added "k"
    // in place, one entry would remain here.
    EXPECT_EQ(data::hashmap::lazy::delete_(S(), m).size(), 0);
  }
  // A second key type, with the key and value types swapped in kind: the default std::int64_t key
  // is 0 and the value is a string.
  auto ints = dp::point<hm::HashMapBrand<std::int64_t>>(S("zero"));
  EXPECT_EQ(data::hashmap::lazy::lookup(std::int64_t{0}, ints), std::optional<S>("zero"));
  EXPECT_TRUE(std::holds_alternative<hm::debug::Valid>(hm::debug::valid(ints)));
}

TEST(Copoint, EveryInstance) {
  EXPECT_EQ(copoint(std::pair{1, 2}), 2);
  // Tuples give their last component, whatever the number of components before it.
  EXPECT_EQ(copoint(std::tuple{1, 2, 3}), 3);
  EXPECT_EQ(copoint(std::tuple{1, 2, 3, 4}), 4);
  std::function<std::size_t(S)> len = [](S s) { return s.size(); };
  // The result is the size of an empty string, so copoint has to supply that argument to len
  // itself.
  EXPECT_EQ(copoint(len), 0u);
  EXPECT_EQ(copoint(platform::Identity<int>{4}), 4);
  EXPECT_EQ((copoint(data::tagged::Tagged<char, int>{4})), 4);
  EXPECT_EQ(copoint(platform::Min<int>{4}), 4);
  EXPECT_EQ(copoint(platform::NonEmpty<int>{4, {5}}), 4);
  EXPECT_EQ((copoint(platform::Arg<int, int>{1, 2})), 2);
  // The root's label is read; the child labelled 5 plays no part.
  EXPECT_EQ(copoint(platform::makeNode(4, {platform::makeNode(5)})), 4);
  EXPECT_EQ((copoint(platform::IdentityT<platform::NonEmptyBrand, int>{{4, {}}})), 4);
  EXPECT_EQ((copoint(platform::Compose<platform::IdentityBrand, platform::NonEmptyBrand, int>{{{4, {5}}}})), 4);
  EXPECT_EQ((copoint(platform::WrappedMonad<platform::IdentityBrand, int>{{4}})), 4);
  EXPECT_EQ((copoint(platform::Backwards<platform::NonEmptyBrand, int>{{4, {5}}})), 4);
  EXPECT_EQ((copoint(platform::Reverse<platform::NonEmptyBrand, int>{{4, {5}}})), 4);
  // The functor sum reads the side present with that side's instance.
  using Sum = platform::functor::Sum<platform::PairFirstBrand<S>, platform::NonEmptyBrand, int>;
  EXPECT_EQ(copoint(Sum::InL({"e", 6})), 6);
  EXPECT_EQ(copoint(Sum::InR({7, {8}})), 7);
  namespace te = control::comonad::trans::env;
  namespace ts = control::comonad::trans::store;
  namespace tt = control::comonad::trans::traced;
  // The environment is never read: a Lazy that fails is not forced.
  Lazy<int> bottom = Lazy<int>::defer([]() -> int { throw std::runtime_error("bottom"); });
  EXPECT_EQ((copoint(te::EnvT<Lazy<int>, platform::IdentityBrand, int>{bottom, {9}})), 9);
  // The stored function is applied to the stored position: 5 * 3 = 15.
  EXPECT_EQ(copoint(ts::store([](int p) { return p * 3; }, 5)), 15);
  // The function receives an empty vector, so the result is 0 + 1.
  EXPECT_EQ(copoint(tt::traced<V>([](V m) { return m.size() + 1; })), 1u);
}

}  // namespace
