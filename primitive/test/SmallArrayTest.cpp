/*
 * Checks small boxed arrays from their basic operations up to their class instances, text forms
 * and reflection. Two themes run through the tests. One is storage: whether a result is a copy, a
 * view on the same elements, or the shared empty array, which is told apart by a null identity.
 * The other is evaluation: elements may be lazy, and the tests pin down which calls force them and
 * in what order, using elements that fail when forced. Failures are compared by their full text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "Bottom.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Failures.hpp"
#include "Platform/Lazy.hpp"

namespace ps = data::primitive::smallarray;
using platform::Lazy;
using platform::Ordering;
using ps::SmallArray;
using ps::SmallMutableArray;

namespace {

using primitive_test::failureOf;

SmallArray<std::int64_t> smallInts(std::initializer_list<std::int64_t> xs) { return ps::smallArrayFromList(xs); }
std::vector<std::int64_t> elems(const SmallArray<std::int64_t>& a) { return std::vector<std::int64_t>(a.begin(), a.end()); }
// Only the shared empty array has a null identity; an empty array with its own allocation does
// not, so this tells the two apart where size cannot.
template <class T> bool isShared(const SmallArray<T>& a) { return a.rep().identity() == nullptr; }
using primitive_test::bottom;

}  // namespace

TEST(SmallArray, CoreOperations) {
  SmallMutableArray<std::int64_t> m = ps::newSmallArray<std::int64_t>(4, 1);
  ps::writeSmallArray(m, 3, 9);
  EXPECT_EQ(ps::readSmallArray(m, 3), 9);
  EXPECT_EQ(ps::sizeofSmallMutableArray(m), 4);

  // The arguments are offset and length, so this copies slots 2 and 3. The copy keeps {1, 9} after
  // the later write to m.
  SmallArray<std::int64_t> frozen = ps::freezeSmallArray(m, 2, 2);
  // No copy is made: view and m use the same storage, so writes through m show up in view from
  // here on.
  SmallArray<std::int64_t> view = ps::unsafeFreezeSmallArray(m);
  ps::writeSmallArray(m, 2, 5);
  EXPECT_EQ(elems(frozen), (std::vector<std::int64_t>{1, 9}));
  EXPECT_EQ(elems(view), (std::vector<std::int64_t>{1, 1, 5, 9}));
  EXPECT_EQ(ps::indexSmallArray(view, 3), 9);
  EXPECT_EQ(elems(ps::cloneSmallArray(view, 1, 2)), (std::vector<std::int64_t>{1, 5}));
  auto thawed = ps::thawSmallArray(view, 0, 2);
  ps::writeSmallArray(thawed, 0, 0);
  EXPECT_EQ(ps::indexSmallArray(view, 0), 1);
  // cm is a copy of {1, 5, 9}; the next call overwrites its first two slots and leaves the 9.
  auto cm = ps::cloneSmallMutableArray(m, 1, 3);
  ps::copySmallArray(cm, 0, smallInts({7, 8}), 0, 2);
  EXPECT_EQ(elems(ps::unsafeFreezeSmallArray(cm)), (std::vector<std::int64_t>{7, 8, 9}));
  // Source and destination overlap in the same array. {1, 1, 5} moves up one slot as a block;
  // copying forwards one element at a time would give {1, 1, 1, 1} instead.
  ps::copySmallMutableArray(m, 1, m, 0, 3);
  EXPECT_EQ(elems(view), (std::vector<std::int64_t>{1, 1, 1, 5}));

  // Shrinking is in place and seen by every handle; growing copies into a new array.
  ps::shrinkSmallMutableArray(m, 3);
  EXPECT_EQ(ps::getSizeofSmallMutableArray(m), 3);
  EXPECT_EQ(ps::sizeofSmallArray(view), 3);
  auto same = ps::resizeSmallMutableArray(m, 3, std::int64_t{0});
  EXPECT_TRUE(same == m);
  auto smaller = ps::resizeSmallMutableArray(m, 1, std::int64_t{0});
  EXPECT_TRUE(smaller == m);
  EXPECT_EQ(ps::sizeofSmallMutableArray(m), 1);
  // m has one element left by now, so the new array keeps that 1 and fills the two added slots
  // with 6.
  auto bigger = ps::resizeSmallMutableArray(m, 3, std::int64_t{6});
  EXPECT_FALSE(bigger == m);
  EXPECT_EQ(elems(ps::unsafeFreezeSmallArray(bigger)), (std::vector<std::int64_t>{1, 6, 6}));
  EXPECT_EQ(ps::sizeofSmallMutableArray(m), 1);

  EXPECT_TRUE(isShared(ps::emptySmallArray<int>()));
  EXPECT_EQ(ps::emptySmallArrayU<int>().identity(), nullptr);
  // Mutable arrays of size 0 are still separate allocations, so two of them are not equal.
  EXPECT_FALSE(ps::newSmallArray<int>(0, 0) == ps::newSmallArray<int>(0, 0));
  auto eq = ps::newSmallArray<int>(2, 0);
  EXPECT_FALSE(eq == ps::newSmallArray<int>(2, 0));  // identity, not contents
  // Fill values and elements are stored as they are.
  auto lazyFill = ps::newSmallArray(2, bottom("fill"));
  // Reading hands back the stored lazy value without running it; the same holds for the index
  // variants below, and only force() raises "fill".
  EXPECT_FALSE(ps::readSmallArray(lazyFill, 1).isEvaluated());
  auto la = ps::unsafeFreezeSmallArray(lazyFill);
  EXPECT_FALSE(std::get<0>(ps::indexSmallArrayUU(la, 0)).isEvaluated());
  EXPECT_FALSE(ps::indexSmallArrayM<platform::OptionalBrand>(la, 0)->isEvaluated());
  EXPECT_EQ(failureOf([&] { ps::indexSmallArray(la, 0).force(); }), "fill");
}

TEST(SmallArray, ChecksAndTheirTexts) {
  auto a = smallInts({1, 2});
  auto m = ps::newSmallArray<std::int64_t>(2, 0);
  const std::string p = "Data.Primitive.SmallArray.";
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string text;
  };
  // Both arrays have size 2, and since every call here fails before changing anything, the cases
  // can share them. Ranges are checked by their end, so offset 1 with length 2 fails, and an
  // offset of 3 fails even with length 0. The endless case ends only because the length check
  // stops at the first element too many.
  const Case cases[] = {
      {"new", [] { ps::newSmallArray<int>(-3, 0); }, p + "newSmallArray: negative size"},
      {"read", [&] { ps::readSmallArray(m, 2); }, p + "readSmallArray: index out of bounds"},
      {"write", [&] { ps::writeSmallArray(m, -1, 0); }, p + "writeSmallArray: index out of bounds"},
      {"index", [&] { ps::indexSmallArray(a, 2); }, p + "indexSmallArray: index out of bounds"},
      {"clone", [&] { ps::cloneSmallArray(a, 1, 2); }, p + "cloneSmallArray: index out of bounds"},
      {"freeze", [&] { ps::freezeSmallArray(m, 0, 3); }, p + "freezeSmallArray: index out of bounds"},
      {"thaw", [&] { ps::thawSmallArray(a, 3, 0); }, p + "thawSmallArray: index out of bounds"},
      {"copy", [&] { ps::copySmallArray(m, 1, a, 0, 2); }, p + "copySmallArray: index out of bounds"},
      {"copyMutable", [&] { ps::copySmallMutableArray(m, 0, m, 0, 3); }, p + "copySmallMutableArray: index out of bounds"},
      {"shrink up", [&] { ps::shrinkSmallMutableArray(m, 3); }, p + "shrinkSmallMutableArray: size larger than the current size"},
      {"shrink -1", [&] { ps::shrinkSmallMutableArray(m, -1); }, p + "shrinkSmallMutableArray: negative size"},
      {"resize -1", [&] { ps::resizeSmallMutableArray(m, -1, std::int64_t{0}); }, p + "resizeSmallMutableArray: negative size"},
      {"fromListN <", [] { ps::smallArrayFromListN(3, {1, 2}); }, p + "smallArrayFromListN: list length less than specified size"},
      {"fromListN >", [] { ps::smallArrayFromListN(3, {1, 2, 3, 4}); }, p + "smallArrayFromListN: list length greater than specified size"},
      {"endless", [] { ps::smallArrayFromListN(3, std::views::iota(0)); }, p + "smallArrayFromListN: list length greater than specified size"},
      {"foldr1", [] { platform::foldr1([](int x, int) { return x; }, ps::emptySmallArray<int>()); }, p + "foldr1: Empty SmallArray"},
      {"foldl1", [] { platform::foldl1([](int x, int) { return x; }, ps::emptySmallArray<int>()); }, p + "foldl1: Empty SmallArray"},
      {"maximum", [] { platform::maximum(ps::emptySmallArray<int>()); }, p + "maximum: Empty SmallArray"},
      {"minimum", [] { platform::minimum(ps::emptySmallArray<int>()); }, p + "minimum: Empty SmallArray"},
      {"some", [&] { ps::some(a); }, p + "some: infinite arrays are not well defined"},
      {"many", [&] { ps::many(a); }, p + "many: infinite arrays are not well defined"},
      {"stimes", [&] { platform::stimes(-1, a); }, p + "stimes: negative multiplier"},
      {"mfix",
       [] {
         // mfix passes in a lazy element of the array that is still being built. Forcing it to
         // choose the array's size needs the result before it exists, which is reported as a
         // failure.
         platform::mfix<std::int64_t>([](const Lazy<std::int64_t>& v) {
           return ps::smallArrayFromListN(v.force(), std::vector<Lazy<std::int64_t>>{});
         });
       },
       "mfix for Data.Primitive.SmallArray applied to strict function."},
  };
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.run), c.text) << c.what;
}

TEST(SmallArray, Builders) {
  // Size 0 returns the shared empty array without the check for surplus elements, so even an
  // endless range is accepted here, while size 3 rejects one.
  EXPECT_TRUE(isShared(ps::smallArrayFromListN(0, std::views::iota(0))));
  EXPECT_TRUE(isShared(ps::smallArrayFromList(std::vector<int>{})));
  EXPECT_EQ(elems(ps::smallArrayFromList(std::vector<std::int64_t>{3, 4})), (std::vector<std::int64_t>{3, 4}));
  bool ran = false;
  // With size 0 the callback is skipped, so code that relies on its side effects will not run for
  // empty arrays.
  EXPECT_TRUE(isShared(ps::createSmallArray<int>(0, 0, [&](const SmallMutableArray<int>&) { ran = true; })));
  EXPECT_FALSE(ran);
  // The second argument fills all slots first; the callback overwrites slot 0, and slot 1 keeps
  // the 3.
  auto c = ps::createSmallArray<std::int64_t>(2, 3, [](const SmallMutableArray<std::int64_t>& m) { ps::writeSmallArray(m, 0, 1); });
  EXPECT_EQ(elems(c), (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(elems(ps::runSmallArray([] { return ps::newSmallArray<std::int64_t>(1, 8); })), (std::vector<std::int64_t>{8}));

  // unsafeSmallArrayFromListN' 3 a [b, c] evaluates b and c, not a; with no further elements
  // every slot holds the first.
  auto first = bottom("a");
  // Deferred, so that isEvaluated() below shows whether the builder forced it.
  auto b = Lazy<std::int64_t>::defer([] { return std::int64_t{2}; });
  auto u = ps::unsafeSmallArrayFromListN_(3, first, std::vector<Lazy<std::int64_t>>{b, b});
  EXPECT_FALSE(ps::indexSmallArray(u, 0).isEvaluated());
  EXPECT_TRUE(ps::indexSmallArray(u, 2).isEvaluated());
  EXPECT_EQ(elems(ps::unsafeSmallArrayFromListN_<std::int64_t>(3, 5, {})), (std::vector<std::int64_t>{5, 5, 5}));
  EXPECT_TRUE(isShared(ps::unsafeSmallArrayFromListN_<std::int64_t>(0, 5, {})));

  std::vector<std::int64_t> order;
  EXPECT_EQ(failureOf([&] {
              // Each result is forced before the function is called on the next element. The
              // failure of element 2 therefore comes out before 3 is visited, which leaves {1, 2}
              // in order.
              ps::mapSmallArray_(
                  [&](std::int64_t x) {
                    order.push_back(x);
                    return Lazy<std::int64_t>::defer([x]() -> std::int64_t {
                      if (x == 2) platform::fatal("f 2");
                      return x;
                    });
                  },
                  smallInts({1, 2, 3}));
            }),
            "f 2");
  EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2}));
  EXPECT_TRUE(isShared(ps::mapSmallArray_([](int x) { return x; }, ps::emptySmallArray<int>())));
  auto tp = ps::traverseSmallArrayP([](int x) { return x; }, ps::emptySmallArray<int>());
  EXPECT_TRUE(tp.empty());
  EXPECT_FALSE(isShared(tp));  // a fresh allocation, also when empty
}

TEST(SmallArray, ComparisonTextAndReading) {
  // Order is lexicographic, and a proper prefix comes before the longer array. The first
  // difference decides regardless of length, so {2} is greater than {1, 5}.
  EXPECT_TRUE(smallInts({1, 2}) < smallInts({1, 2, 0}));
  EXPECT_TRUE(smallInts({}) < smallInts({0}));
  EXPECT_EQ(compare(smallInts({2}), smallInts({1, 5})), Ordering::GT);
  EXPECT_TRUE(smallInts({}) == smallInts({}));
  EXPECT_FALSE(smallInts({1}) == smallInts({1, 1}));
  std::vector<std::int64_t> seen;
  EXPECT_FALSE(ps::smallArrayLiftEq([&](std::int64_t x, std::int64_t y) { seen.push_back(x); return x == y; }, smallInts({0, 2}), smallInts({1, 2})));
  // Elements are compared from the last to the first: 2 matches 2, then 0 against 1 ends the
  // comparison.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{2, 0}));

  std::string s;
  platform::showsPrec(11, smallInts({1, 2}), s);
  // Precedence 11 would put parentheses around a constructor application, but the bracketed list
  // form needs none.
  EXPECT_EQ(s, "[1,2]");
  EXPECT_EQ(platform::show(ps::emptySmallArray<std::int64_t>()), "[]");
  EXPECT_EQ(platform::show(ps::smallArrayFromList({U'a', U'b'})), "\"ab\"");

  struct Case {
    std::string input;
    int prec;
    bool parses;
  };
  // The bare list parses at precedence 11, but the prefixed forms count as applications: they
  // parse up to 10 and need parentheses above that. In the last input the 2 belongs to the same
  // lexeme as the prefix, so no tag is found.
  const Case cases[] = {
      {"[1,2]", 11, true},          {"fromList [1,2]", 0, true},     {"(fromList [1,2])", 11, true},
      {"fromList [1,2]", 11, false}, {"fromListN 2 [1,2]", 10, true}, {"fromListN2 [1,2]", 0, false},
  };
  for (const auto& c : cases) {
    auto rs = platform::readPrecToS(platform::readPrec<SmallArray<std::int64_t>>(), c.prec, c.input);
    bool ok = false;
    // A parse counts only if it uses up the whole input and yields the right elements.
    for (auto& [a, rest] : rs) ok = ok || (rest.empty() && a == smallInts({1, 2}));
    EXPECT_EQ(ok, c.parses) << c.input;
  }
  // A wrong length is not a parse error: the text is well formed, and the failure comes from
  // building the array.
  EXPECT_EQ(failureOf([] { platform::read<SmallArray<std::int64_t>>("fromListN 3 [1,2]"); }),
            "Data.Primitive.SmallArray.smallArrayFromListN: list length less than specified size");
  auto lifted = platform::liftReadPrec<ps::SmallArrayBrand>(platform::readPrec<std::int64_t>(), platform::readListPrec<std::int64_t>());
  EXPECT_EQ(platform::readEitherWith(lifted, "fromList [4]").fromRight(), smallInts({4}));
}

TEST(SmallArray, ClassInstances) {
  auto x = smallInts({1, 2});
  auto y = smallInts({10, 20, 30});
  auto e = ps::emptySmallArray<std::int64_t>();
  // The first array varies slowest: 1 is combined with 10, 20 and 30 before 2 is.
  EXPECT_EQ(elems(platform::liftA2([](std::int64_t a, std::int64_t b) { return a + b; }, x, y)),
            (std::vector<std::int64_t>{11, 21, 31, 12, 22, 32}));
  EXPECT_TRUE(isShared(platform::apRight(x, e)));
  EXPECT_EQ(elems(platform::apLeft(x, y)), (std::vector<std::int64_t>{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(elems(platform::alt(x, y)), (std::vector<std::int64_t>{1, 2, 10, 20, 30}));
  EXPECT_TRUE(isShared(platform::bind(x, [](std::int64_t) { return ps::emptySmallArray<std::int64_t>(); })));
  // Elements 1 and 3 both fail and the one reported is 3, so the function reaches the last element
  // before the first.
  EXPECT_EQ(failureOf([&] {
              platform::bind(smallInts({1, 2, 3}), [](std::int64_t v) -> SmallArray<std::int64_t> {
                if (v != 2) platform::fatal("bind " + std::to_string(v));
                return smallInts({});
              });
            }),
            "bind 3");
  EXPECT_TRUE(isShared(platform::fail<ps::SmallArrayBrand, int>("no")));
  // On an empty array, many has exactly one result, the empty repetition, while some needs at
  // least one match and has none.
  EXPECT_EQ(ps::many(e).size(), 1u);
  EXPECT_TRUE(isShared(ps::some(e)));
  // The longer array is cut to the length of the shorter one.
  EXPECT_EQ(platform::mzip(smallInts({1, 2, 3}), smallInts({4, 5, 6, 7, 8})).size(), 3u);
  auto [a0, b0] = platform::munzip(ps::emptySmallArray<std::pair<int, int>>());
  // Unlike most operations here, munzip allocates both results even when they are empty.
  EXPECT_FALSE(isShared(a0) || isShared(b0));
  EXPECT_EQ(elems(platform::stimes(3, x)), (std::vector<std::int64_t>{1, 2, 1, 2, 1, 2}));
  EXPECT_TRUE(isShared(platform::stimes(0, x)));
  EXPECT_TRUE(isShared(platform::stimes(4, e)));
  EXPECT_TRUE(isShared(platform::mconcat(std::vector<SmallArray<std::int64_t>>{e, e})));
  EXPECT_TRUE(isShared(platform::sconcat(platform::NonEmpty<SmallArray<std::int64_t>>{e, {e}})));
  EXPECT_TRUE(isShared(platform::fmap([](std::int64_t v) { return v; }, e)));
  EXPECT_TRUE(isShared(platform::replaceAll(1, e)));

  // Grouping from the right gives 10 - (20 - (30 - 0)) = 20; from the left, the next line gives
  // ((0 - 10) - 20) - 30 = -60.
  EXPECT_EQ(platform::foldr([](std::int64_t v, std::int64_t acc) { return v - acc; }, std::int64_t{0}, y), 20);
  EXPECT_EQ(platform::foldl([](std::int64_t acc, std::int64_t v) { return acc - v; }, std::int64_t{0}, y), -60);
  EXPECT_EQ(platform::sum(e), 0);
  EXPECT_EQ(platform::product(e), 1);
  EXPECT_TRUE(platform::elem(std::int64_t{20}, y));

  auto tr = platform::traverse([](std::int64_t v) { return std::vector<std::int64_t>{v, v + 1}; }, x);
  // Each of the two elements offers two choices, so there are 2 * 2 = 4 resulting arrays.
  EXPECT_EQ(tr.size(), 4u);
  auto te = platform::traverse([](std::int64_t v) { return std::optional<std::int64_t>(v); }, e);
  ASSERT_TRUE(te.has_value());
  EXPECT_TRUE(isShared(*te));

  platform::rnf(e);
  // The first element is already a value, so the failure shows that rnf goes on to force the
  // elements and not just the array.
  EXPECT_EQ(failureOf([] { platform::rnf(ps::smallArrayFromList({Lazy<std::int64_t>(1), bottom("rnf")})); }), "rnf");
  EXPECT_EQ(elems(platform::fromList<SmallArray<std::int64_t>>({1, 2})), (std::vector<std::int64_t>{1, 2}));

  using L = Lazy<std::int64_t>;
  // This works because the function never forces its argument, so the array's shape is known
  // before its elements are needed.
  auto fixed = platform::mfix<std::int64_t>([](const L&) { return ps::smallArrayFromList({L(4), L(5)}); });
  EXPECT_EQ(ps::indexSmallArray(fixed, 1).force(), 5);
}

TEST(SmallArray, Reflection) {
  using I = platform::DataInstance<SmallArray<std::int64_t>>;
  auto a = smallInts({1, 2, 3});
  EXPECT_EQ(platform::showConstr(platform::toConstr(ps::emptySmallArray<std::int64_t>())), "fromList");
  EXPECT_EQ(platform::dataTypeName(platform::dataTypeOf(a)), "Data.Primitive.SmallArray.SmallArray");
  EXPECT_EQ(platform::dataTypeConstrs(platform::dataTypeOf(a)).size(), 1u);
  // Reflection sees one child, the whole element list, so the query runs once and returns the
  // length 3.
  EXPECT_EQ(I::gmapQ([](const std::vector<std::int64_t>& xs) { return xs.size(); }, a), (std::vector<std::size_t>{3}));
  // The array is rebuilt from the transformed list, so its size may change, here from 3 to 2; an
  // empty list gives the shared empty array.
  EXPECT_EQ(elems(I::gmapT([](std::vector<std::int64_t> xs) { xs.erase(xs.begin()); return xs; }, a)), (std::vector<std::int64_t>{2, 3}));
  EXPECT_TRUE(isShared(I::gmapT([](const std::vector<std::int64_t>&) { return std::vector<std::int64_t>{}; }, a)));
  // A foreign type with two constructors supplies a second constructor, which gunfold must reject
  // because the array type has only one.
  auto other = platform::DataType::algebraic("Other", {platform::ConstrSpec{"A"}, platform::ConstrSpec{"B"}});
  EXPECT_EQ(failureOf([&] {
              I::gunfold([](auto con) { return con(std::vector<std::int64_t>{}); }, [](auto con) { return con; }, platform::indexConstr(other, 2));
            }),
            "Data.Primitive.SmallArray.gunfold: SmallArray");

  using MI = platform::DataInstance<SmallMutableArray<std::int64_t>>;
  auto m = ps::newSmallArray<std::int64_t>(1, 0);
  EXPECT_EQ(failureOf([&] { platform::toConstr(m); }), "Data.Primitive.SmallArray.toConstr: SmallMutableArray");
  // Mutable arrays cannot be rebuilt by reflection even when given the valid array constructor;
  // only their type name is available.
  EXPECT_EQ(failureOf([&] { MI::gunfold([](auto x) { return x; }, [](auto x) { return x; }, ps::fromListConstr()); }),
            "Data.Primitive.SmallArray.gunfold: SmallMutableArray");
  EXPECT_EQ(platform::dataTypeName(platform::dataTypeOf(m)), "Data.Primitive.SmallArray.SmallMutableArray");
  EXPECT_EQ(platform::showTypeRep<SmallArray<std::int64_t>>(), "SmallArray Int");
}
