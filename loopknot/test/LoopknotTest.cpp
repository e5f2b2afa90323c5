// Fixed points: folds, unfolds, conversions, equality, order, text forms, hashing, scale.
#include <gtest/gtest.h>

#include <FamilyTest/SmallStack.hpp>

#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "Data/Loopknot.hpp"
#include "Platform/Lazy.hpp"

// Allocations on this thread are counted while `counting` is set.
namespace {
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
}  // namespace
void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace lk = data::loopknot;
using L = platform::OptionalBrand;  // nothing, or one child: the naturals
using V = platform::VectorBrand;    // any number of children: rose trees without labels
using N = lk::Fix<L>;
using R = lk::Fix<V>;

namespace {
std::optional<int> down(int k) { return k == 0 ? std::optional<int>() : std::optional<int>(k - 1); }
int count(std::optional<int> r) { return r ? *r + 1 : 0; }
N nat(int k) { return lk::unfoldFix<L>(down, k); }
// A tree of the given depth, each node with `width` children.
R tree(int depth, int width) {
  return lk::unfoldFix<V>([width](int d) { return d == 0 ? std::vector<int>() : std::vector<int>(static_cast<std::size_t>(width), d - 1); },
                          depth);
}
// The allocations f makes on this thread.
template <class Fn>
std::size_t allocationsOf(Fn f) {
  allocations = 0;
  counting = true;
  f();
  counting = false;
  return allocations;
}
}  // namespace

TEST(Loopknot, FoldsAndUnfolds) {
  EXPECT_EQ(lk::foldFix(count, N(std::optional<N>(N(std::nullopt)))), 1);
  const N three = nat(3);
  int layers = 0;
  for (const N* p = &three;; p = &*p->unFix()) {
    ++layers;
    if (!p->unFix()) break;
  }
  EXPECT_EQ(layers, 4);
  EXPECT_EQ(lk::cata(count, three), 3);
  int coalgCalls = 0;
  EXPECT_EQ(lk::refold<L>(count, [&](int k) { ++coalgCalls; return down(k); }, 3), 3);
  EXPECT_EQ(coalgCalls, 4);
  EXPECT_EQ(lk::hylo<L>(count, down, 5), 5);
  // Children are handed to the algebra in fmap's order.
  const R t = lk::ana<V>([](int d) { return d <= 0 ? std::vector<int>() : std::vector<int>{d - 1, d - 2}; }, 4);
  EXPECT_EQ(lk::foldFix([](std::vector<int> rs) {
              int n = 1;
              for (int r : rs) n += r;
              return n;
            }, t),
            15);
  const auto labels = lk::foldFix([](std::vector<std::string> rs) {
    std::string s = "(";
    for (const auto& r : rs) s += r;
    return s + ")";
  }, tree(2, 2));
  EXPECT_EQ(labels, "((()())(()()))");
}

TEST(Loopknot, HoistingMuAndNu) {
  // A layer transformation: a list of children kept as at most one child.
  const auto firstOnly = [](auto layer) {
    using X = typename decltype(layer)::value_type;
    return layer.empty() ? std::optional<X>() : std::optional<X>(layer.front());
  };
  const R t = tree(3, 2);
  const N h1 = lk::hoistFix<L>(firstOnly, t);
  const N h2 = lk::hoistFix_<L>(firstOnly, t);
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(h1, nat(3));

  const auto mu = lk::unfoldMu<L>(down, 4);
  EXPECT_EQ(lk::foldMu(count, mu), lk::refold<L>(count, down, 4));
  const auto nu = lk::unfoldNu<L>(down, 4);
  EXPECT_EQ(lk::foldNu(count, nu), 4);
  EXPECT_EQ(lk::toFix(mu), nat(4));
  EXPECT_EQ(lk::toFix(nu), nat(4));
  // Built differently, equal exactly when their Fix values are.
  const auto wrapped = lk::wrapMu<L>(std::optional<lk::Mu<L>>(lk::unfoldMu<L>(down, 3)));
  EXPECT_EQ(wrapped, mu);
  EXPECT_NE(lk::wrapMu<L>(std::optional<lk::Mu<L>>()), mu);
  EXPECT_EQ(lk::foldMu(count, lk::unwrapMu(mu).value()), 3);
  const auto wrappedNu = lk::wrapNu<L>(std::optional<lk::Nu<L>>(lk::unfoldNu<L>(down, 3)));
  EXPECT_EQ(wrappedNu, nu);
  EXPECT_EQ(lk::foldNu(count, lk::unwrapNu(nu).value()), 3);
  EXPECT_EQ(lk::toFix(lk::hoistMu<V>([](auto o) { return o ? std::vector{*o} : decltype(std::vector{*o}){}; }, mu)),
            lk::hoistFix<V>([](auto o) { return o ? std::vector{*o} : decltype(std::vector{*o}){}; }, nat(4)));
  // A Nu may be unbounded: unwrap as far as you like.
  auto forever = lk::unfoldNu<L>([](int k) { return std::optional<int>(k + 1); }, 0);
  for (int i = 0; i < 1000; ++i) forever = lk::unwrapNu(forever).value();
  const auto shifted = lk::hoistNu<V>([](auto o) { return o ? std::vector{*o} : decltype(std::vector{*o}){}; }, forever);
  EXPECT_EQ(lk::unwrapNu(shifted).size(), 1u);
}

TEST(Loopknot, EqualityOrderTextAndHash) {
  EXPECT_EQ(nat(3), nat(3));
  EXPECT_NE(nat(3), nat(2));
  EXPECT_EQ(lk::compare(nat(2), nat(3)), platform::Ordering::LT);
  EXPECT_EQ(lk::compare(nat(3), nat(3)), platform::Ordering::EQ);
  EXPECT_TRUE(nat(1) < nat(2));
  EXPECT_TRUE(nat(2) >= nat(2));
  // Lexicographic over the children in order, then the number of children.
  const auto node = [](std::vector<R> cs) { return R(std::move(cs)); };
  const R a = node({tree(1, 1), tree(0, 0)});
  const R b = node({tree(1, 2)});
  EXPECT_EQ(lk::compare(a, b), platform::Ordering::LT);  // first children: [[]] < [[],[]]
  EXPECT_EQ(lk::compare(node({tree(1, 1)}), node({tree(1, 1), tree(0, 0)})), platform::Ordering::LT);
  EXPECT_EQ(lk::compare(node({tree(1, 2)}), node({tree(1, 1), tree(0, 0)})), platform::Ordering::GT);

  EXPECT_EQ(platform::show(N(std::optional<N>(N(std::nullopt)))), "Fix (Just (Fix Nothing))");
  std::string at11;
  platform::showsPrec(11, N(std::nullopt), at11);
  EXPECT_EQ(at11, "(Fix Nothing)");
  EXPECT_EQ(platform::show(tree(1, 2)), "Fix [Fix [],Fix []]");
  EXPECT_EQ(platform::show(lk::unfoldMu<L>(down, 0)), "unfoldMu unFix (Fix Nothing)");
  EXPECT_EQ(platform::show(lk::unfoldNu<L>(down, 0)), "unfoldNu unFix (Fix Nothing)");
  EXPECT_EQ(platform::show(std::vector<N>{nat(0), nat(0)}), "[Fix Nothing,Fix Nothing]");

  EXPECT_EQ(platform::readMaybe<N>("Fix Nothing"), std::optional<N>(nat(0)));
  EXPECT_EQ(platform::readMaybe<N>("((Fix Nothing))"), std::optional<N>(nat(0)));
  EXPECT_EQ(platform::readMaybe<N>("Fix (Just (Fix Nothing))"), std::optional<N>(nat(1)));
  EXPECT_TRUE(platform::readsPrec<N>(11, "Fix Nothing").empty());
  EXPECT_FALSE(platform::readsPrec<N>(11, "((Fix Nothing))").empty());
  EXPECT_FALSE(platform::readMaybe<lk::Mu<L>>("unfoldMu unFix Fix Nothing"));
  const auto mu = platform::readMaybe<lk::Mu<L>>("unfoldMu unFix (Fix Nothing)");
  ASSERT_TRUE(mu);
  EXPECT_EQ(platform::show(*mu), "unfoldMu unFix (Fix Nothing)");
  const auto nu = platform::readMaybe<lk::Nu<L>>("unfoldNu unFix (Fix (Just (Fix Nothing)))");
  ASSERT_TRUE(nu);
  EXPECT_EQ(lk::foldNu(count, *nu), 1);
  EXPECT_EQ(platform::readMaybe<R>("Fix [Fix [],Fix []]"), std::optional<R>(tree(1, 2)));

  // The hash is the functor's lifted hash with Fix's own for the children.
  EXPECT_EQ(lk::hash(nat(2)), lk::hashWithSalt(platform::defaultSalt, nat(2)));
  const auto h = [](std::int64_t s, const N& c) { return lk::hashWithSalt(s, c); };
  EXPECT_EQ(lk::hashWithSalt(7, nat(2)), platform::liftHashWithSalt(h, 7, nat(2).unFix()));
  const auto hr = [](std::int64_t s, const R& c) { return lk::hashWithSalt(s, c); };
  EXPECT_EQ(lk::hashWithSalt(3, tree(2, 3)), platform::liftHashWithSalt(hr, 3, tree(2, 3).unFix()));
  EXPECT_NE(lk::hash(nat(2)), lk::hash(nat(3)));
  EXPECT_EQ(platform::hash(nat(4)), lk::hash(nat(4)));
}

TEST(Loopknot, MonadicFoldLogsChildrenBeforeTheirParent) {
  // A logging context: the log and the value.
  using Logged = std::pair<std::string, int>;
  const auto step = [](std::optional<int> r) {
    const int v = r ? *r + 1 : 0;
    return Logged("layer " + std::to_string(v) + ";", v);
  };
  EXPECT_EQ(lk::foldFixM(step, nat(2)), (Logged("layer 0;layer 1;layer 2;", 2)));
  // Children in traversal order, each subtree whole, then the parent.
  const auto label = [](std::vector<std::string> cs) {
    std::string s = "(";
    for (const auto& c : cs) s += c;
    s += ")";
    return std::pair<std::string, std::string>(s + ";", s);
  };
  EXPECT_EQ(lk::cataM(label, tree(2, 2)).first, "();();(()());();();(()());((()())(()()));");
  // A failing step stops the fold.
  const auto failAt1 = [](std::optional<int> r) { return r && *r == 0 ? std::optional<int>() : std::optional<int>(r ? *r + 1 : 0); };
  EXPECT_FALSE(lk::foldFixM(failAt1, nat(3)));
  EXPECT_EQ(lk::foldFixM(failAt1, nat(0)), std::optional<int>(0));
}

TEST(Loopknot, MonadicUnfoldAndRefoldLogParentsFirst) {
  using Log = std::pair<std::string, int>;
  // The list-cell functor over a seed: k > 0 holds k - 1.
  const auto psi = [](int k) {
    return std::pair<std::string, std::optional<int>>("psi " + std::to_string(k) + ";", down(k));
  };
  const auto phi = [](std::optional<int> r) {
    const int v = r ? *r + 1 : 0;
    return Log("phi " + std::to_string(v) + ";", v);
  };
  EXPECT_EQ(lk::refoldM<L>(phi, psi, 2), (Log("psi 2;psi 1;psi 0;phi 0;phi 1;phi 2;", 2)));
  EXPECT_EQ(lk::hyloM<L>(phi, psi, 0), (Log("psi 0;phi 0;", 0)));
  const auto built = lk::unfoldFixM<L>(psi, 2);
  EXPECT_EQ(built.first, "psi 2;psi 1;psi 0;");
  EXPECT_EQ(built.second, nat(2));
  EXPECT_EQ(lk::anaM<L>(psi, 0).second, nat(0));
  // Several children: each child's whole unfolding, in traversal order, before the next.
  const auto branch = [](std::string s) {
    return std::pair<std::string, std::vector<std::string>>(
        s + ";", s.size() < 3 ? std::vector<std::string>{s + "a", s + "b"} : std::vector<std::string>{});
  };
  const auto tree2 = lk::unfoldFixM<V>(branch, std::string("r"));
  EXPECT_EQ(tree2.first, "r;ra;raa;rab;rb;rba;rbb;");
  EXPECT_EQ(tree2.second, tree(2, 2));
  const auto label = [](std::vector<std::string> cs) {
    std::string s = "(";
    for (const auto& c : cs) s += c;
    s += ")";
    return std::pair<std::string, std::string>(s + ";", s);
  };
  EXPECT_EQ(lk::refoldM<V>(label, branch, std::string("r")).first,
            "r;ra;raa;();rab;();(()());rb;rba;();rbb;();(()());((()())(()()));");
  // A failing step ends the unfold; every seed's psi before it still ran once.
  std::vector<int> seen;
  const auto upTo1 = [&seen](int k) {
    seen.push_back(k);
    return k == 1 ? std::optional<std::optional<int>>() : std::optional<std::optional<int>>(down(k));
  };
  EXPECT_FALSE(lk::unfoldFixM<L>(upTo1, 3));
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
  // A child that fails ends its layer: its later siblings are not unfolded.
  std::vector<std::string> visited;
  const auto failAtRa = [&visited](std::string s) -> std::optional<std::vector<std::string>> {
    visited.push_back(s);
    if (s == "ra") return std::nullopt;
    return s.size() < 2 ? std::vector<std::string>{s + "a", s + "b"} : std::vector<std::string>{};
  };
  EXPECT_FALSE(lk::unfoldFixM<V>(failAtRa, std::string("r")));
  EXPECT_EQ(visited, (std::vector<std::string>{"r", "ra"}));
  // The list monad: every combination of the choices, in order.
  const auto choose = [](int k) {
    return k == 0 ? std::vector<std::optional<int>>{std::nullopt}
                  : std::vector<std::optional<int>>{std::nullopt, std::optional<int>(k - 1)};
  };
  const auto all = lk::refoldM<L>([](std::optional<int> r) { return std::vector<int>{r ? *r + 1 : 0}; }, choose, 2);
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2}));
}

TEST(Loopknot, GenericAndReflection) {
  const N one = nat(1);
  const auto rep = platform::Generic<N>::from(one);
  EXPECT_TRUE(platform::Generic<N>::to(rep) == one);
  EXPECT_EQ(rep.unM1.unM1.unM1.unK1, std::optional<N>(nat(0)));
  static_assert(decltype(rep)::meta::name == "Fix" && decltype(rep.unM1)::meta::name == "Fix");
  EXPECT_EQ(platform::dataTypeOf(one).name(), "Data.Loopknot.Fix");
  EXPECT_EQ(platform::showConstr(lk::toConstr(one)), "Fix");
  EXPECT_EQ(lk::toConstr(one).index(), 1);
  // gfoldl hands the constructor and the layer to k; gunfold rebuilds from a layer.
  const N again = lk::gfoldl([](auto c, const auto& layer) { return c(layer); }, [](auto c) { return c; }, one);
  EXPECT_EQ(again, one);
  const N made = lk::gunfold<L>([](auto c) { return c(std::optional<N>()); }, [](auto c) { return c; }, lk::fixConstr());
  EXPECT_EQ(made, nat(0));
}

namespace {
// A layer with a lazy label and any number of children.
using Lz = platform::Lazy<int>;
struct LabelledBrand;
template <class A>
struct Labelled {
  Lz label;
  std::vector<A> kids;
  using Brand1 = LabelledBrand;
};
struct LabelledBrand {
  template <class A>
  using apply = Labelled<A>;
};
}  // namespace
template <>
struct platform::FunctorInstance<LabelledBrand> {
  template <class Fn, class A>
  static auto fmap(Fn&& f, const Labelled<A>& x) {
    return Labelled<detail::ResultOf<Fn, A>>{x.label, platform::fmap(f, x.kids)};
  }
};
template <>
struct platform::NFData1Instance<LabelledBrand> {
  template <class R, class A>
  static void liftRnf(R& r, const Labelled<A>& x) {
    platform::rnf(x.label);
    for (const A& k : x.kids) r(k);
  }
};

TEST(Loopknot, DeepEvaluationForcesEveryLayerInOrder) {
  using T = lk::Fix<LabelledBrand>;
  std::vector<int> order;
  const auto node = [&order](int k, std::vector<T> kids) {
    return T(Labelled<T>{Lz::defer([&order, k] {
                           order.push_back(k);
                           return k;
                         }),
                         std::move(kids)});
  };
  const T t = node(1, {node(2, {node(3, {})}), node(4, {})});
  EXPECT_TRUE(order.empty());
  platform::rnf(t);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  platform::rnf(t);
  EXPECT_EQ(order.size(), 4u);
  platform::rnf(tree(3, 2));  // nothing lazy: a walk that forces nothing
}

TEST(Loopknot, AMillionLevels) {
  const int n = 1'000'000;
  const N deep = nat(n);
  EXPECT_EQ(lk::foldFix(count, deep), n);
  const N other = nat(n);
  EXPECT_EQ(deep, other);
  EXPECT_EQ(lk::compare(deep, other), platform::Ordering::EQ);
  EXPECT_EQ(lk::compare(nat(n - 1), deep), platform::Ordering::LT);
  EXPECT_EQ(lk::hash(deep), lk::hash(other));
  const std::string text = platform::show(deep);
  // "Fix (Just (" n times, "Fix Nothing", "))" n times.
  const std::size_t levels = n;
  EXPECT_EQ(text.size(), levels * 11 + 11 + levels * 2);
  EXPECT_EQ(text.substr(0, 22), "Fix (Just (Fix (Just (");
  EXPECT_EQ(lk::foldNu(count, lk::unfoldNu<L>(down, n)), n);
  EXPECT_EQ(lk::foldMu(count, lk::hoistMu<L>([](auto o) { return o; }, lk::unfoldMu<L>(down, n))), n);
  EXPECT_EQ(lk::foldFixM([](std::optional<int> r) { return std::optional<int>(r ? *r + 1 : 0); }, deep), std::optional<int>(n));

  platform::rnf(deep);
}

TEST(Loopknot, AMillionLevelsWithEffects) {
  const int n = 1'000'000;
  const auto some = [](int k) { return std::optional<std::optional<int>>(down(k)); };
  EXPECT_EQ(lk::refoldM<L>([](std::optional<int> r) { return std::optional<int>(r ? *r + 1 : 0); }, some, n), std::optional<int>(n));
  EXPECT_EQ(lk::unfoldFixM<L>(some, n), std::optional<N>(nat(n)));
}

// Dropping a structure used to list each layer's children into a vector (and through fmap,
// which builds a layer of results): a destructor that could throw bad_alloc, and so end the
// process when memory ran short. Now it allocates nothing, at any depth or width, and layers
// still shared elsewhere survive.
TEST(Loopknot, DroppingAllocatesNothing) {
  struct Case {
    const char* name;
    R value;
  };
  const R shared = tree(3, 3);
  std::vector<Case> cases;
  cases.push_back({"a leaf", tree(0, 0)});
  cases.push_back({"wide and deep", tree(6, 6)});
  cases.push_back({"a wide layer", R(std::vector<R>(100'000, tree(0, 0)))});
  cases.push_back({"sharing a subtree", R(std::vector<R>{shared, tree(4, 2), shared})});
  for (Case& c : cases) {
    EXPECT_EQ(allocationsOf([&c] { R gone = std::move(c.value); }), 0u) << c.name;
  }
  EXPECT_EQ(lk::foldFix([](std::vector<int> r) { int s = 1; for (int x : r) s += x; return s; }, shared), 40);
}

TEST(Loopknot, AMillionLevelsDropOnASmallStack) {
  family_test::onSmallStack([] {
    N deep = nat(1'000'000);
    R spine = lk::unfoldFix<V>([](int d) { return d == 0 ? std::vector<int>() : std::vector<int>{0, d - 1}; }, 1'000'000);
    EXPECT_EQ(allocationsOf([&] {
      N goneDeep = std::move(deep);
      R goneSpine = std::move(spine);
    }), 0u);
  });
}

// A chain of a million hoistings, each to the other functor, and a million nested wrapNu: the
// hoistings used to unwrap a call deeper per hoisting, and both to drop a call deeper per level.
TEST(Loopknot, AMillionHoistingsAndWrappingsOnASmallStack) {
  family_test::onSmallStack([] {
    const auto toVector = [](auto o) {
      using C = typename decltype(o)::value_type;
      return o ? std::vector<C>{*o} : std::vector<C>();
    };
    const auto toOptional = [](auto v) {
      using C = typename decltype(v)::value_type;
      return v.empty() ? std::optional<C>() : std::optional<C>(v.front());
    };
    lk::Nu<L> hoisted = lk::unfoldNu<L>(down, 2);
    for (int i = 0; i < 500'000; ++i) hoisted = lk::hoistNu<L>(toOptional, lk::hoistNu<V>(toVector, hoisted));
    EXPECT_EQ(lk::foldNu(count, hoisted), 2);
    EXPECT_EQ(lk::toFix(hoisted), nat(2));
    hoisted = lk::unfoldNu<L>(down, 0);

    lk::Nu<L> wrapped = lk::wrapNu<L>(std::optional<lk::Nu<L>>());
    for (int i = 0; i < 1'000'000; ++i) wrapped = lk::wrapNu<L>(std::optional<lk::Nu<L>>(wrapped));
    EXPECT_EQ(lk::foldNu(count, wrapped), 1'000'000);
  });
}
