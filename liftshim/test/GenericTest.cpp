// Generic equality, order, show and read over user types declared with the Generic1 macros.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Control/Monad/Trans/Instances.hpp"
#include "Data/Functor/Classes/Generic.hpp"
#include "Platform/Error.hpp"
#include "Platform/LazyList.hpp"

namespace lt {
using Int = std::int64_t;
namespace pg = platform::generic;

// A record: a parameter field, a list of them, a constant field.
template <class A> struct Pair;
struct PairBrand { template <class A> using apply = Pair<A>; };
template <class A> struct Pair {
  using Brand1 = PairBrand;
  A x;
  std::vector<A> ys;
  Int n;
};

// Constructors of a sum: nullary, prefix with a composed field, infix operators, an
// alphanumeric infix constructor, an operator constructor declared prefix.
template <class A> struct Leaf {};
template <class A> struct Node { A v; std::optional<std::vector<A>> kids; };
template <class A> struct Plus { A l; A r; };
template <class A> struct Cons { A h; A t; };
template <class A> struct Star { A a; Int b; };
template <class A> using Shape = std::variant<Leaf<A>, Node<A>, Plus<A>, Cons<A>, Star<A>>;
struct ShapeBrand { template <class A> using apply = Shape<A>; };

// Unboxed fields, then the parameter.
template <class A> struct Raw;
struct RawBrand { template <class A> using apply = Raw<A>; };
template <class A> struct Raw {
  using Brand1 = RawBrand;
  pg::UInt i;
  pg::UWord w;
  pg::UFloat f;
  pg::UDouble d;
  pg::UChar c;
  A a;
};
// A double alone, for the order of NaN.
template <class A> struct Dbl;
struct DblBrand { template <class A> using apply = Dbl<A>; };
template <class A> struct Dbl {
  using Brand1 = DblBrand;
  pg::UDouble d;
  A a;
};

// A tuple constructor and a constructor whose name ends in "#".
template <class A> struct Tup;
struct TupBrand { template <class A> using apply = Tup<A>; };
template <class A> struct Tup {
  using Brand1 = TupBrand;
  A a;
  Int b;
};
template <class A> struct Hash;
struct HashBrand { template <class A> using apply = Hash<A>; };
template <class A> struct Hash {
  using Brand1 = HashBrand;
  A a;
};

// A type that contains itself: a rose tree, through the list of its children.
template <class A> struct Rose;
struct RoseBrand { template <class A> using apply = Rose<A>; };
template <class A> struct Rose {
  using Brand1 = RoseBrand;
  A label;
  std::vector<Rose<A>> children;
};
// Fields through a container whose elements are handled one nested walk each.
template <class A> struct Lazy;
struct LazyBrand { template <class A> using apply = Lazy<A>; };
template <class A> struct Lazy { using Brand1 = LazyBrand; platform::LazyList<std::vector<A>> xs; };
// The README's example.
template <class A> struct Duo;
struct DuoBrand { template <class A> using apply = Duo<A>; };
template <class A> struct Duo { using Brand1 = DuoBrand; A x; std::vector<A> ys; };
}  // namespace lt

template <class A>
struct platform::Brand1Of<lt::Shape<A>> { using type = lt::ShapeBrand; };

PLATFORM_GENERIC1_RECORD(lt::Pair, lt::PairBrand, "Lt", x, ys, n)
PLATFORM_GENERIC1_CON(lt::Leaf, "Leaf", ::platform::generic::prefix, false)
PLATFORM_GENERIC1_CON(lt::Node, "Node", ::platform::generic::prefix, false, v, kids)
PLATFORM_GENERIC1_CON(lt::Plus, ":+:", ::platform::generic::infixl(6), false, l, r)
PLATFORM_GENERIC1_CON(lt::Cons, "Cons", ::platform::generic::infixr(5), false, h, t)
PLATFORM_GENERIC1_CON(lt::Star, ":*", ::platform::generic::prefix, false, a, b)
PLATFORM_GENERIC1_VARIANT(lt::ShapeBrand, "Lt", "Shape")
PLATFORM_GENERIC1_PREFIX(lt::Raw, lt::RawBrand, "Lt", i, w, f, d, c, a)
PLATFORM_GENERIC1_PREFIX(lt::Dbl, lt::DblBrand, "Lt", d, a)
PLATFORM_GENERIC1_CON(lt::Tup, "(,)", ::platform::generic::prefix, false, a, b)
PLATFORM_GENERIC1_STRUCT(lt::TupBrand, "Lt", "Tup")
PLATFORM_GENERIC1_CON(lt::Hash, "Hash#", ::platform::generic::prefix, false, a)
PLATFORM_GENERIC1_STRUCT(lt::HashBrand, "Lt", "Hash")
PLATFORM_GENERIC1_PREFIX(lt::Rose, lt::RoseBrand, "Lt", label, children)
PLATFORM_GENERIC1_PREFIX(lt::Lazy, lt::LazyBrand, "Lt", xs)
PLATFORM_GENERIC1_RECORD(lt::Duo, lt::DuoBrand, "Lt", x, ys)

// The rose tree's lifted instances are the generic ones (its own field needs them).
namespace gen = data::functor::classes::generic;
template <> struct platform::Eq1Instance<lt::RoseBrand> : gen::GenericEq1Instance<lt::RoseBrand> {};
template <> struct platform::Ord1Instance<lt::RoseBrand> : gen::GenericOrd1Instance<lt::RoseBrand> {};
template <> struct platform::Show1Instance<lt::RoseBrand> : gen::GenericShow1Instance<lt::RoseBrand> {};
template <> struct platform::Read1Instance<lt::RoseBrand> {
  template <class A>
  static ReadPrec<lt::Rose<A>> liftReadPrec(ReadPrec<A> rp, ReadPrec<std::vector<A>> rl) {
    return gen::internal::liftReadPrecGeneric<lt::RoseBrand, A>(std::move(rp), std::move(rl));
  }
};

namespace {
using namespace lt;
using gen::FunctorClassesDefault;
using platform::Ordering;
namespace in = gen::internal;

template <class T> concept HasLess = requires(const T& a) { a < a; };
template <class T> std::string showAt(int d, const T& x) {
  std::string out;
  gen::showsPrecDefault(d, x, out);
  return out;
}
template <class T> std::string showOpt(gen::Options o, int d, const T& x) {
  std::string out;
  gen::showsPrecOptions(o, d, x, out);
  return out;
}
// The values of the whole text (white space allowed after it).
template <class T> std::vector<T> readAll(int d, std::string_view s) {
  std::vector<T> out;
  for (auto& [x, rest] : gen::readsPrecDefault<T>(d, s))
    if (rest.find_first_not_of(" ") == std::string_view::npos) out.push_back(x);
  return out;
}
template <class T> void expectRoundTrip(const T& x, std::string_view text) {
  EXPECT_EQ(showAt(0, x), text);
  auto back = readAll<T>(0, text);
  ASSERT_EQ(back.size(), 1u) << text;
  EXPECT_TRUE(gen::eqDefault(back[0], x)) << text;
}

using S = Shape<Int>;
S leaf() { return S(Leaf<Int>{}); }
S node(Int v, std::optional<std::vector<Int>> k) { return S(Node<Int>{v, std::move(k)}); }
S plus(Int l, Int r) { return S(Plus<Int>{l, r}); }

TEST(GenericShow, DerivedTextForms) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"record", showAt(0, Pair<Int>{1, {2, 3}, -4})},
      {"record at 11", showAt(11, Pair<Int>{1, {}, 0})},
      {"nullary at 11", showAt(11, leaf())},
      {"prefix, composed field", showAt(0, node(-5, std::vector<Int>{1}))},
      {"prefix at 11", showAt(11, node(5, std::nullopt))},
      {"infix", showAt(0, plus(1, -2))},
      {"infix at 6", showAt(6, plus(1, 2))},
      {"infix at 7", showAt(7, plus(1, 2))},
      {"alphanumeric infix", showAt(0, S(Cons<Int>{1, 2}))},
      {"operator declared prefix", showAt(0, S(Star<Int>{1, 2}))},
      {"tuple at 11", showAt(11, Tup<Int>{1, -2})},
      {"name ending in #", showAt(11, Hash<Int>{3})},
      {"unboxed", showAt(0, Raw<Int>{{-3}, {3}, {1.5f}, {1.5}, {'\''}, 7})},
      {"unboxed, no marks", showOpt(gen::Options{false}, 11, Raw<Int>{{-3}, {3}, {-1.5f}, {1.5}, {'x'}, 7})},
      {"unboxed, latest", showOpt(gen::latestTarnOptions, 0, Raw<Int>{{3}, {3}, {1.5f}, {1.5}, {'x'}, 7})},
      {"nested type constructor", showAt(0, Rose<Int>{1, {Rose<Int>{2, {}}}})},
  };
  const char* expected[] = {
      "Pair {x = 1, ys = [2,3], n = -4}",
      "(Pair {x = 1, ys = [], n = 0})",
      "Leaf",
      "Node (-5) (Just [1])",
      "(Node 5 Nothing)",
      "1 :+: (-2)",
      "1 :+: 2",
      "(1 :+: 2)",
      "1 `Cons` 2",
      "(:*) 1 2",
      "(1,-2)",
      "(Hash# 3)",
      "Raw -3# 3## 1.5# 1.5## '\\''# 7",
      "(Raw (-3) 3 (-1.5) 1.5 'x' 7)",
      "Raw 3# 3## 1.5# 1.5## 'x'# 7",
      "Rose 1 [Rose 2 []]",
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].shown, expected[i]) << cases[i].text;
}

TEST(GenericShow, LiftedShowUsesTheCallersShowers) {
  std::string out;
  auto sp = [](int, const std::string& s, std::string& o) { o.append("<" + s + ">"); };
  auto sl = [](const auto&, std::string& o) { o.append("LIST"); };
  gen::liftShowsPrecDefault(sp, sl, 0, Pair<std::string>{"a", {"b"}, 1}, out);
  EXPECT_EQ(out, "Pair {x = <a>, ys = LIST, n = 1}");
  // The wrapper shows the value itself; its Show1 passes the showers through.
  FunctorClassesDefault<ShapeBrand, Int> w{plus(1, 2)};
  EXPECT_EQ(platform::show(w), "1 :+: 2");
  out.clear();
  platform::liftShowsPrec([](int, Int v, std::string& o) { o.append(std::to_string(v * 10)); },
                          [](const auto&, std::string& o) { o.append("L"); }, 7, w, out);
  EXPECT_EQ(out, "(10 :+: 20)");
}

TEST(GenericShow, ReadmeExample) {
  std::string out;
  gen::liftShowsPrecDefault([](int, int v, std::string& o) { o += "#" + std::to_string(v); },
                            [](const auto& vs, std::string& o) { o += std::to_string(vs.size()) + " items"; }, 11,
                            Duo<int>{1, {2, 3}}, out);
  EXPECT_EQ(out, "(Duo {x = #1, ys = 2 items})");
  EXPECT_EQ(platform::show(FunctorClassesDefault<DuoBrand, int>{{1, {2}}}), "Duo {x = 1, ys = [2]}");
}

TEST(GenericShow, SymbolicFieldNames) {
  // A record whose field is named by an operator (a representation written by hand).
  using R = pg::D1<pg::DataMeta<"R", "Lt">, pg::C1<pg::ConMeta<"R", pg::prefix, true>, pg::S1<pg::SelMeta<"+++">, pg::Par1<Int>>>>;
  std::string out;
  in::gshowsPrec(gen::defaultOptions, 0, R{{{{-1}}}}, out);
  EXPECT_EQ(out, "R {(+++) = -1}");
  auto back = platform::readPrecToS(in::greadPrec<R>(), 0, "R {(+++) = -1}");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].first.unM1.unM1.unM1.unPar1, -1);
  EXPECT_TRUE(in::isSymVar("+++"));
  EXPECT_TRUE(in::isSymVar("\\x"));
  EXPECT_TRUE(in::isSymVar("\u2200x"));  // a mathematical symbol
  EXPECT_FALSE(in::isSymVar("\u00e9t\u00e9"));  // a non-ASCII letter
  EXPECT_FALSE(in::isSymVar(":+"));
  EXPECT_FALSE(in::isSymVar(""));
}

TEST(GenericRead, RoundTripsOfTheDerivedForms) {
  expectRoundTrip(Pair<Int>{1, {2, 3}, -4}, "Pair {x = 1, ys = [2,3], n = -4}");
  expectRoundTrip(node(-5, std::vector<Int>{1}), "Node (-5) (Just [1])");
  expectRoundTrip(plus(1, -2), "1 :+: (-2)");
  expectRoundTrip(S(Cons<Int>{1, 2}), "1 `Cons` 2");
  expectRoundTrip(S(Star<Int>{1, 2}), "(:*) 1 2");
  expectRoundTrip(leaf(), "Leaf");
  expectRoundTrip(Tup<Int>{1, -2}, "(1,-2)");
  expectRoundTrip(Rose<Int>{1, {Rose<Int>{2, {}}, Rose<Int>{3, {}}}}, "Rose 1 [Rose 2 [],Rose 3 []]");
}

TEST(GenericRead, Precedence) {
  // A prefix constructor with fields reads at 10 or less; at 11 only in parentheses.
  EXPECT_EQ(readAll<S>(11, "Node 5 Nothing").size(), 0u);
  EXPECT_EQ(readAll<S>(11, "(Node 5 Nothing)").size(), 1u);
  EXPECT_EQ(readAll<S>(0, "(((Node 5 Nothing)))").size(), 1u);
  // A record reads at 11, so as a bare field of a prefix constructor.
  EXPECT_EQ(readAll<Pair<Int>>(11, "Pair {x = 1, ys = [], n = 0}").size(), 1u);
  EXPECT_EQ(readAll<Pair<Int>>(0, "Pair {ys = [], x = 1, n = 0}").size(), 0u);  // declaration order
  // Nullary constructors read anywhere; tuples need parentheses at 11.
  EXPECT_EQ(readAll<S>(11, "((Leaf))").size(), 1u);
  EXPECT_EQ(readAll<Tup<Int>>(11, "(1,2)").size(), 0u);
  EXPECT_EQ(readAll<Tup<Int>>(11, "((1,2))").size(), 1u);
  // "#" names read with or without space before the mark.
  EXPECT_EQ(readAll<Hash<Int>>(0, "Hash# 3").size(), 1u);
  EXPECT_EQ(readAll<Hash<Int>>(0, "Hash # 3").size(), 1u);
  // Both operands of an infix constructor read one level up: a chain of three is never read
  // whole; the longest parse stops after two operands.
  using RS = Shape<FunctorClassesDefault<ShapeBrand, Int>>;
  auto parses = gen::readsPrecDefault<RS>(0, "Leaf :+: Leaf :+: Leaf");
  ASSERT_FALSE(parses.empty());
  for (auto& [v, rest] : parses) EXPECT_FALSE(rest.empty());
  EXPECT_TRUE(std::any_of(parses.begin(), parses.end(), [](auto& p) { return p.second == " :+: Leaf"; }));
  EXPECT_TRUE(gen::readsPrecDefault<S>(0, "Nope").empty());
}

TEST(GenericRead, LiftedReadersAndOptions) {
  // Element readers as ReadS functions: text to every parse with its rest.
  auto rp = [](int d, std::string_view s) { return platform::readsPrec<Int>(d, s); };
  auto rl = [](std::string_view s) { return platform::readsPrec<std::vector<Int>>(0, s); };
  auto a = gen::liftReadsPrecDefault<PairBrand>(rp, rl, 0, "Pair {x = 1, ys = [2], n = 3} tail");
  auto b = gen::liftReadsPrecOptions<PairBrand>(gen::Options{false}, rp, rl, 0, "Pair {x = 1, ys = [2], n = 3} tail");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].second, " tail");
  EXPECT_EQ(a[0].first.ys, std::vector<Int>{2});
  // Constant fields use their own reader whatever the element readers are.
  auto never = [](int, std::string_view) { return std::vector<std::pair<Int, std::string_view>>{}; };
  EXPECT_EQ(gen::liftReadsPrecDefault<PairBrand>(never, rl, 0, "Pair {x = 1, ys = [], n = 3}").size(), 0u);
  // The wrapper's Read and Read1.
  auto w = platform::readMaybe<FunctorClassesDefault<ShapeBrand, Int>>("(1 :+: 2)");
  ASSERT_TRUE(w.has_value());
  EXPECT_TRUE(*w == (FunctorClassesDefault<ShapeBrand, Int>{plus(1, 2)}));
}

TEST(GenericRead, DeepNestingIsBoundedAndLinear) {
  // Many parentheses around a value: each level is read once.
  std::string deep(5000, '(');
  deep += "Leaf";
  deep += std::string(5000, ')');
  EXPECT_EQ(readAll<S>(0, deep).size(), 1u);
  // Deeper than the platform's nesting limit: no parse, no crash.
  std::string tooDeep(20000, '(');
  tooDeep += "Leaf";
  tooDeep += std::string(20000, ')');
  EXPECT_TRUE(readAll<S>(0, tooDeep).empty());
  // A deeply nested recursive value gives no parse instead of exhausting the stack.
  std::string rose;
  for (int i = 0; i < 100000; ++i) rose += "Rose 1 [";
  EXPECT_TRUE(readAll<Rose<Int>>(0, rose).empty());
}

TEST(GenericEqOrd, ConstructorsThenFieldsLeftToRight) {
  const S ordered[] = {leaf(), node(1, std::nullopt), node(1, std::vector<Int>{}), node(2, std::nullopt), plus(0, 0),
                       S(Cons<Int>{0, 0}), S(Star<Int>{0, 0})};
  for (std::size_t i = 0; i < std::size(ordered); ++i) {
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      const Ordering want = i < j ? Ordering::LT : (i == j ? Ordering::EQ : Ordering::GT);
      EXPECT_EQ(gen::compareDefault(ordered[i], ordered[j]), want) << i << " " << j;
      EXPECT_EQ(gen::eqDefault(ordered[i], ordered[j]), i == j);
    }
  }
  // Unboxed words and addresses order as unsigned, integers as signed.
  auto raw = [](Int i, std::uint64_t w) { return Raw<Int>{{i}, {w}, {0}, {0}, {'a'}, 0}; };
  EXPECT_EQ(gen::compareDefault(raw(0, std::numeric_limits<std::uint64_t>::max()), raw(0, 0)), Ordering::GT);
  EXPECT_EQ(gen::compareDefault(raw(-1, 0), raw(0, 0)), Ordering::LT);
  EXPECT_EQ(in::compareUAddr({reinterpret_cast<const void*>(~std::uintptr_t{0})}, {nullptr}), Ordering::GT);
}

TEST(GenericEqOrd, UnboxedNaNAndSignedZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using W = FunctorClassesDefault<DblBrand, Int>;
  const W n{Dbl<Int>{{nan}, 0}};
  const W z{Dbl<Int>{{0.0}, 0}};
  const W mz{Dbl<Int>{{-0.0}, 0}};
  EXPECT_FALSE(n == n);
  EXPECT_EQ(compare(n, n), Ordering::GT);
  EXPECT_EQ(compare(n, z), Ordering::GT);
  EXPECT_EQ(compare(z, n), Ordering::GT);
  EXPECT_TRUE(z == mz);
  EXPECT_EQ(compare(z, mz), Ordering::EQ);
  // Not a strict weak order: the wrapper of such a type has compare but no <.
  static_assert(!HasLess<W>);
  static_assert(HasLess<FunctorClassesDefault<PairBrand, Int>>);
  // max keeps the second of equal values, min the first.
  EXPECT_EQ(&max(z, mz), &mz);
  EXPECT_EQ(&min(z, mz), &z);
}

TEST(GenericEqOrd, LiftedAcrossElementTypes) {
  auto eq = [](Int a, const std::string& b) { return std::to_string(a) == b; };
  auto cmp = [](Int a, const std::string& b) { return platform::detail::compareValues(std::to_string(a), b); };
  EXPECT_TRUE(gen::liftEqDefault(eq, node(1, std::vector<Int>{2}), Shape<std::string>(Node<std::string>{"1", std::vector<std::string>{"2"}})));
  EXPECT_FALSE(gen::liftEqOptions(gen::Options{false}, eq, Pair<Int>{1, {2}, 0}, Pair<std::string>{"1", {"3"}, 0}));
  EXPECT_EQ(gen::liftCompareDefault(cmp, Rose<Int>{1, {Rose<Int>{2, {}}}}, Rose<std::string>{"1", {Rose<std::string>{"3", {}}}}),
            Ordering::LT);
  // A constant field compares by its own order, whatever the element comparison says.
  auto always = [](Int, Int) { return Ordering::EQ; };
  EXPECT_EQ(gen::liftCompareOptions(gen::defaultOptions, always, Pair<Int>{1, {}, 1}, Pair<Int>{2, {}, 0}), Ordering::GT);
  EXPECT_TRUE(platform::liftEq([](Int a, Int b) { return a % 2 == b % 2; }, FunctorClassesDefault<ShapeBrand, Int>{plus(1, 2)},
                               FunctorClassesDefault<ShapeBrand, Int>{plus(3, 4)}));
}

TEST(GenericEqOrd, ElementsOfAContainerDecideBeforeItsShape) {
  // The first differing child decides, even where a later part of the container differs too.
  using R = Rose<Int>;
  struct Case {
    R a;
    R b;
    Ordering want;
  };
  const Case cases[] = {
      {R{1, {R{5, {}}}}, R{1, {R{2, {}}, R{0, {}}}}, Ordering::GT},         // child 5 > 2 before the lengths
      {R{1, {R{2, {}}}}, R{1, {R{2, {}}, R{0, {}}}}, Ordering::LT},         // equal children, shorter list
      {R{1, {R{2, {R{9, {}}}}}}, R{1, {R{2, {}}, R{0, {}}}}, Ordering::GT}, // a grandchild first
      {R{1, {R{2, {}}, R{3, {}}}}, R{1, {R{2, {}}, R{3, {}}}}, Ordering::EQ},
      {R{0, {R{2, {}}}}, R{1, {}}, Ordering::LT},                             // the label before the children
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gen::compareDefault(c.a, c.b), c.want) << showAt(0, c.a);
    EXPECT_EQ(gen::compareDefault(c.b, c.a), platform::flip(c.want)) << showAt(0, c.a);
    EXPECT_EQ(gen::eqDefault(c.a, c.b), c.want == Ordering::EQ) << showAt(0, c.a);
  }
  // Through a container walked element by element.
  using L = Lazy<Int>;
  const L x{platform::LazyList<std::vector<Int>>::fromRange({{1}, {2, 3}})};
  const L y{platform::LazyList<std::vector<Int>>::fromRange({{1}, {2, 4}})};
  EXPECT_EQ(showAt(11, x), "(Lazy [[1],[2,3]])");
  EXPECT_TRUE(gen::eqDefault(x, x));
  EXPECT_FALSE(gen::eqDefault(x, y));
  EXPECT_EQ(gen::compareDefault(x, y), Ordering::LT);
}

// A chain of n levels, Rose 0 [Rose 1 [... [Rose last []] ...]].
Rose<Int> chain(Int n, Int last) {
  Rose<Int> r{last, {}};
  for (Int i = n - 1; i-- > 0;) {
    Rose<Int> up{i, {}};
    up.children.push_back(std::move(r));
    r = std::move(up);
  }
  return r;
}
// Takes a chain apart level by level (its destructor would recurse once per level).
void dismantle(Rose<Int>& r) {
  std::vector<Rose<Int>> kids = std::move(r.children);
  while (!kids.empty()) {
    std::vector<Rose<Int>> next = std::move(kids.back().children);
    kids = std::move(next);
  }
}

TEST(GenericDepth, AMillionLevels) {
  constexpr Int n = 1'000'000;
  Rose<Int> a = chain(n, n - 1);
  // Decided at the deepest level only.
  EXPECT_FALSE(gen::liftEqDefault([](Int x, Int y) { return x == y && x != n - 1; }, a, a));
  EXPECT_EQ(gen::liftCompareDefault([](Int x, Int) { return x == n - 1 ? Ordering::LT : Ordering::EQ; }, a, a), Ordering::LT);
  // "Rose 0 [Rose 1 [... [Rose 999999 []] ...]]"
  std::string out;
  gen::showsPrecDefault(0, a, out);
  std::size_t at = 0;
  bool levels = true;
  for (Int i = 0; i < n && levels; ++i) {
    char level[32] = "Rose ";
    char* end = std::to_chars(level + 5, level + sizeof level, i).ptr;
    *end++ = ' ';
    *end++ = '[';
    const std::size_t size = static_cast<std::size_t>(end - level);
    levels = out.compare(at, size, level, size) == 0;
    at += size;
  }
  EXPECT_TRUE(levels);
  EXPECT_EQ(out.size(), at + static_cast<std::size_t>(n));
  EXPECT_EQ(out.find_first_not_of(']', at), std::string::npos);
  dismantle(a);
}

TEST(GenericShow, EmptyTypeFails) {
  std::string out;
  EXPECT_THROW(in::v1ShowsPrec(0, *reinterpret_cast<const platform::generic::V1*>(&out), out), platform::FatalError);
  using E = platform::generic::D1<platform::generic::DataMeta<"E", "Lt">, platform::generic::V1>;
  using U = platform::generic::D1<platform::generic::DataMeta<"E", "Lt">, platform::generic::U1>;
  EXPECT_FALSE(in::isNullaryDataType<U>());
  EXPECT_TRUE(in::isNullaryDataType<E>());
  // The empty type reads from no input, in parentheses or not.
  EXPECT_TRUE(platform::readPrecToS(in::greadPrec<E>(), 0, "()").empty());
}

}  // namespace
