#pragma once
// What the tests of the constructions share: the namespace names, the identity transformation,
// Counted (functions whose dimap is counted), and Kleisli arrows into vectors.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor.hpp"
#include "Data/Profunctor/Adjunction.hpp"
#include "Data/Profunctor/Monad.hpp"
#include "Support.hpp"

// Declared here so that a file may name them without including their headers.
namespace data::profunctor::closed {}
namespace data::profunctor::composition {}
namespace data::profunctor::strong {}
namespace data::profunctor::yoneda {}
namespace pf = data::profunctor;
namespace st = data::profunctor::strong;
namespace pm = data::profunctor::monad;
namespace pa = data::profunctor::adjunction;
namespace cl = data::profunctor::closed;
namespace yo = data::profunctor::yoneda;
namespace co = data::profunctor::composition;
using FA = platform::FunctionArrowBrand;
using S = std::string;

namespace test {
inline const auto identityNat = [](auto x) { return x; };
// Functions whose dimap is counted.
struct CountedBrand;
template <class A, class B>
struct Counted {
  std::function<B(A)> run;
  using Brand2 = CountedBrand;
};
struct CountedBrand {
  template <class A, class B>
  using apply = Counted<A, B>;
};
inline int dimapCalls = 0;
}  // namespace test
// Kleisli arrows into vectors, for the arrow and applicative tests.
namespace test::kleisli {
using KV = platform::KleisliBrand<platform::VectorBrand>;
using KVi = platform::Kleisli<platform::VectorBrand, int, int>;
inline const KVi both{[](int a) { return std::vector<int>{a, a + 1}; }};
inline const KVi tens{[](int a) { return std::vector<int>{a * 10}; }};
}  // namespace test::kleisli
using test::Counted;
using test::CountedBrand;
using test::dimapCalls;
using test::identityNat;

namespace data::profunctor::unsafe {
template <>
struct ProfunctorInstance<test::CountedBrand> {
  template <class A, class F, class G, class B, class C>
  static auto dimap(F f, G g, test::Counted<B, C> x) {
    ++test::dimapCalls;
    auto h = unsafe::dimap<A>(std::move(f), std::move(g), std::move(x.run));
    return test::Counted<A, platform::ProOut<decltype(h)>>{std::move(h)};
  }
};
}  // namespace data::profunctor::unsafe
namespace data::profunctor::strong {
template <>
struct StrongInstance<test::CountedBrand> {
  template <class C, class A, class B>
  static test::Counted<std::pair<A, C>, std::pair<B, C>> first_(test::Counted<A, B> x) {
    return {strong::first_<C>(std::move(x.run))};
  }
};
}  // namespace data::profunctor::strong
