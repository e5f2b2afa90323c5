// The functor of each construction's output, and Traversing and Mapping of Coyoneda and
// Procompose.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Closure.hpp"
#include "Data/Profunctor/Composition.hpp"
#include "Data/Profunctor/Cotambara.hpp"
#include "Data/Profunctor/Tambara.hpp"
#include "Data/Profunctor/TambaraSum.hpp"
#include "Data/Profunctor/Yoneda.hpp"
#include "ConstructionSupport.hpp"

// Small integer functions are wrapped in a construction, mapped or lifted to containers, then
// lowered to a plain callable by proextract, pastro or procomposed and run on sample values. The
// assertions demand the four instances at compile time, so losing one stops the build before a
// test runs.
static_assert(pf::Traversing<yo::CoyonedaBrand<FA>> && pf::Mapping<yo::CoyonedaBrand<FA>> && pf::Traversing<co::ProcomposeBrand<FA, FA>> &&
              pf::Mapping<co::ProcomposeBrand<FA, FA>>);

TEST(Constructions, FunctorIsRmap) {
  const auto half = [](int n) { return n / 2; };
  // Odd inputs expose the order: half after twice returns 3, while half before it would give 2,
  // since 3 / 2 truncates to 1.
  EXPECT_EQ(pm::proextract(platform::fmap(half, st::tambara(identityNat, twice)))(3), 3);
  EXPECT_EQ(st::pastro(identityNat, platform::fmap(half, pm::proreturn<st::PastroT>(twice)))(5), 5);
  EXPECT_EQ(pm::proextract(platform::fmap(half, cl::close(identityNat, twice)))(7), 7);
  EXPECT_EQ(pm::proextract(platform::fmap(half, data::profunctor::choice::tambaraSum(identityNat, twice)))(9), 9);
  EXPECT_EQ(pm::proextract(platform::fmap(half, data::profunctor::cotambara::cotambara(identityNat, twice)))(11), 11);
  // The right-hand function runs first: 2 becomes 3, then 6, then 3; the reverse order would end
  // at 2.
  EXPECT_EQ(co::procomposed(platform::fmap(half, co::procompose(twice, inc)))(2), 3);
}

TEST(Constructions, TraversingAndMapping) {
  using V = std::vector<int>;
  // The rmap precedes the lifting, so it must reach each element: (1 + 1) * 2 is 4.
  auto c = pf::traversing::traversePrime<platform::VectorBrand>(pf::unsafe::rmap([](int n) { return n * 2; }, yo::returnCoyoneda(inc)));
  EXPECT_EQ(pm::proextract(c)(V{1, 2}), (V{4, 6}));
  // The whole's type is spelled out because the generic lambda leaves k open.
  auto w = pf::traversing::wander<std::optional<int>>([](auto&& k, const std::optional<int>& s) { return platform::traverse(k, s); }, yo::returnCoyoneda(inc));
  EXPECT_EQ(pm::proextract(w)(std::optional<int>(4)), std::optional<int>(5));
  auto m = pf::mapping::map_<platform::OptionalBrand>(co::procompose(twice, inc));
  EXPECT_EQ(co::procomposed(m)(std::optional<int>(2)), std::optional<int>(6));
  auto t = pf::traversing::traversePrime<platform::VectorBrand>(co::procompose(twice, inc));
  EXPECT_EQ(co::procomposed(t)(V{0, 1}), (V{2, 4}));
}
