// Tambara and Pastro: the cofree and free strong constructions.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Profunctor/Tambara.hpp"
#include "ConstructionSupport.hpp"

static_assert(pf::Strong<st::TambaraBrand<FA>> && pf::Choice<st::TambaraBrand<FA>> && platform::ArrowChoice<st::TambaraBrand<FA>> &&
              platform::ArrowLoop<st::TambaraBrand<FA>>);
static_assert(pf::Strong<st::PastroBrand<FA, int, int>>);
static_assert(platform::Functor<pf::unsafe::OutputFunctorBrand<st::TambaraBrand<FA>, int>>);

TEST(Tambara, ConversionsAndInstances) {
  auto t = st::tambara(identityNat, inc);
  // The held value carries the component through unexamined.
  EXPECT_EQ(st::runTambaraAt<S>(t)({1, "kept"}), (std::pair<int, S>{2, "kept"}));
  for (int a : {-3, 0, 7}) EXPECT_EQ(st::untambara([](auto x) { return st::tambara(identityNat, x); }, inc)(a), inc(a));
  EXPECT_EQ(pm::proextract(t)(4), 5);
  // produplicate and first_ carry two components, each its own.
  auto d = st::runTambaraAt<S>(st::runTambaraAt<int>(pm::produplicate(t)));
  EXPECT_EQ(d({{1, 5}, "c"}), (std::pair<std::pair<int, int>, S>{{2, 5}, "c"}));
  auto f = st::runTambaraAt<S>(pf::strong::first_<int>(t));
  EXPECT_EQ(f({{1, 5}, "c"}), (std::pair<std::pair<int, int>, S>{{2, 5}, "c"}));
  // dimap maps the first component only; left_ passes a Right through with its component.
  auto m = st::runTambaraAt<S>(pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, t));
  EXPECT_EQ(m({"abc", "k"}), (std::pair<S, S>{"4", "k"}));
  auto l = st::runTambaraAt<S>(pf::choice::left_<S>(t));
  using E = platform::Either<int, S>;
  EXPECT_EQ(l({E::left(1), "k"}), (std::pair<E, S>{E::left(2), "k"}));
  EXPECT_EQ(l({E::right("r"), "k"}), (std::pair<E, S>{E::right("r"), "k"}));
  // Category and Arrow: composition, arr, and first regrouping the carried component.
  auto c = platform::CategoryInstance<st::TambaraBrand<FA>>::compose(st::tambara(identityNat, twice), t);
  EXPECT_EQ(pm::proextract(c)(3), 8);
  auto arrow = platform::ArrowInstance<st::TambaraBrand<FA>>::arr<int>(twice);
  EXPECT_EQ(pm::proextract(arrow)(5), 10);
  using EI = platform::Either<int, int>;
  auto al = st::runTambaraAt<S>(platform::ArrowChoiceInstance<st::TambaraBrand<FA>>::left<int>(t));
  EXPECT_EQ(al({EI::left(1), "k"}), (std::pair<EI, S>{EI::left(2), "k"}));
  EXPECT_EQ(al({EI::right(1), "k"}), (std::pair<EI, S>{EI::right(1), "k"}));
  // loop feeds the second output back without forcing it.
  using L = platform::Lazy<int>;
  std::function<std::pair<int, L>(std::pair<int, L>)> fb = [](std::pair<int, L> p) { return std::pair<int, L>(p.first + 1, L(p.first * 2)); };
  auto looped = platform::ArrowLoopInstance<st::TambaraBrand<FA>>::loop(st::tambara(identityNat, fb));
  EXPECT_EQ(st::runTambaraAt<S>(looped)({3, "k"}), (std::pair<int, S>{4, "k"}));
  auto af = st::runTambaraAt<S>(platform::ArrowInstance<st::TambaraBrand<FA>>::first<int>(t));
  EXPECT_EQ(af({{1, 9}, "c"}), (std::pair<std::pair<int, int>, S>{{2, 9}, "c"}));
}

TEST(Pastro, ConversionsAndInstances) {
  const auto asFunction = [](auto p) { return st::pastro(identityNat, std::move(p)); };
  auto p = pm::proreturn<st::PastroT>(inc);
  EXPECT_EQ(asFunction(p)(1), 2);
  EXPECT_EQ(st::unpastro(asFunction, twice)(21), 42);
  // dimap composes around the split; first_ carries its component past l and r.
  auto q = pf::unsafe::dimap([](S s) { return int(s.size()); }, [](int n) { return std::to_string(n); }, p);
  EXPECT_EQ(asFunction(q)("abc"), "4");
  auto f = asFunction(pf::strong::first_<S>(q));
  EXPECT_EQ(f({"ab", "k"}), (std::pair<S, S>{"3", "k"}));
  auto g = asFunction(pf::strong::second_<S>(q));
  EXPECT_EQ(g({"k", "ab"}), (std::pair<S, S>{"k", "3"}));
  // projoin agrees with running the inner Pastro first: l (m (n c, g), f).
  using H = st::Hidden;
  st::Pastro<FA, int, int, int, int> innerP{[](std::pair<int, H> v) { return v.first * 100 + std::any_cast<int>(v.second); }, inc,
                                             [](int b) { return std::pair<int, H>(b + 1, H(b)); }};
  st::Pastro<st::PastroBrand<FA, int, int>, int, int, int, int> outer{[](std::pair<int, H> v) { return v.first - std::any_cast<int>(v.second); }, innerP,
                                                                       [](int a) { return std::pair<int, H>(a * 2, H(a)); }};
  auto joined = asFunction(pm::projoin(outer));
  auto viaInner = asFunction(st::Pastro<FA, int, int, int, int>{outer.l, asFunction(innerP), outer.r});
  for (int a : {0, 1, 5}) EXPECT_EQ(joined(a), viaInner(a));
  EXPECT_EQ(joined(5), (10 + 1 + 1) * 100 + 10 - 5);
  // The adjoint pair: counit of unit is the value itself.
  auto u = pa::unit<st::PastroT, st::TambaraT>(inc);
  st::Pastro<st::TambaraBrand<FA>, int, int, int, int> overT{[](std::pair<int, H> v) { return v.first; }, st::tambara(identityNat, twice),
                                                             [](int a) { return std::pair<int, H>(a, H()); }};
  auto counit = pa::counit<st::PastroT, st::TambaraT>(overT);
  EXPECT_EQ(counit(4), 8);
  EXPECT_EQ(asFunction(pm::proextract(u))(6), 7);
}
