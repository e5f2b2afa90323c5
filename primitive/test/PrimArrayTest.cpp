// Typed unboxed arrays: creation, copies, lists and generators, the instances, and the folds,
// maps, filters and traversals in their pure, effectful and applicative forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <ranges>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "Data/Primitive.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Failures.hpp"
#include "Platform/Either.hpp"
#include "Platform/Error.hpp"
#include "Platform/IsList.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/Show.hpp"

namespace pa = data::primitive::primarray;
namespace ba = data::primitive::bytearray;
using data::primitive::types::Ptr;
using platform::Ordering;

namespace {

using primitive_test::failureOf;

// Copies the elements into a vector, so a test can compare contents without relying on the array's
// own equality, which has rules of its own for shared storage and trailing bytes.
template <class T> std::vector<T> listOf(const pa::PrimArray<T>& a) { return pa::primArrayToList(a); }
using I32 = std::int32_t;
using Ints = data::primitive::PrimArray<I32>;
Ints primInts(std::vector<I32> v) { return pa::primArrayFromList(v); }

TEST(PrimArrayCreate, SizesResizeShrinkAndIdentity) {
  auto m = pa::newPrimArray<std::uint16_t>(5);
  EXPECT_EQ(pa::getSizeofMutablePrimArray(m), 5);
  // The typed size counts elements and the byte array's size counts bytes: 5 elements of 2 bytes
  // make 10.
  EXPECT_EQ(ba::getSizeofMutableByteArray(m.byteArray()), 10);
  // Arguments are offset, count and value, so elements 1 to 3 are set. The two ends are not
  // written and are expected to read as 0.
  pa::setPrimArray<std::uint16_t>(m, 1, 3, 7);
  EXPECT_EQ(listOf(pa::unsafeFreezePrimArray(m)), (std::vector<std::uint16_t>{0, 7, 7, 7, 0}));
  // Shrinking changes the array itself: both size queries on the same handle must now report 3.
  pa::shrinkMutablePrimArray(m, 3);
  EXPECT_EQ(pa::getSizeofMutablePrimArray(m), 3);
  EXPECT_EQ(pa::sizeofMutablePrimArray(m), 3);
  // Growing from 3 to 4 elements yields a different array. The old elements are carried over and
  // the added one reads as 0.
  auto grown = pa::resizeMutablePrimArray(m, 4);
  EXPECT_FALSE(pa::sameMutablePrimArray(grown, m));
  EXPECT_EQ(listOf(pa::unsafeFreezePrimArray(grown)), (std::vector<std::uint16_t>{0, 7, 7, 0}));
  // Resizing to a smaller length gives back the same array, so after a resize the caller must go
  // on with the returned handle, which may or may not be the old one.
  auto same = pa::resizeMutablePrimArray(grown, 2);
  EXPECT_TRUE(pa::sameMutablePrimArray(same, grown));
  EXPECT_TRUE(same == grown);
  EXPECT_EQ(pa::sizeofPrimArray(pa::emptyPrimArray<double>()), 0);
  // The empty array uses the same storage as the empty byte array, so identity of storage can
  // serve as proof that the shared empty value was returned.
  EXPECT_EQ(pa::emptyPrimArray<double>().byteArray().storage(), ba::emptyByteArray().storage());
  EXPECT_TRUE(pa::isPrimArrayPinned(pa::unsafeFreezePrimArray(pa::newPinnedPrimArray<I32>(2))));
  EXPECT_FALSE(pa::isMutablePrimArrayPinned(pa::newPrimArray<I32>(2)));
  auto aligned = pa::newAlignedPinnedPrimArray<platform::Complex<double>>(3);
  EXPECT_TRUE(pa::isMutablePrimArrayPinned(aligned));
  // The address is taken from a pinned array and must be a multiple of 8, the usual alignment of
  // the doubles inside the element.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pa::mutablePrimArrayContents(aligned)) % 8, 0u);
}

TEST(PrimArrayCopies, FreezeThawCloneAndMoves) {
  auto src = primInts({10, 11, 12, 13, 14, 15});
  // Arguments are source, offset and length, so this takes elements 2, 3 and 4.
  EXPECT_EQ(listOf(pa::clonePrimArray(src, 2, 3)), (std::vector<I32>{12, 13, 14}));
  auto t = pa::thawPrimArray(src, 1, 2);
  EXPECT_EQ(listOf(pa::freezePrimArray(t, 0, 2)), (std::vector<I32>{11, 12}));
  // Copies t[1] = 12 before the next line overwrites it with 99. Reading 12 from c afterwards
  // shows that the clone does not share storage with t.
  auto c = pa::cloneMutablePrimArray(t, 1, 1);
  pa::writePrimArray(t, 1, 99);
  EXPECT_EQ(pa::readPrimArray(c, 0), 12);
  // An offset equal to the size is valid as long as the length is 0.
  EXPECT_EQ(pa::sizeofPrimArray(pa::clonePrimArray(src, 6, 0)), 0);
  // Overlapping ranges of one array are moved.
  auto m = pa::thawPrimArray(src, 0, 6);
  // The destination comes before the source. Elements 0 to 3 move up by one, and copying them
  // front to back would smear the first 10 over all of them.
  pa::copyMutablePrimArray(m, 1, m, 0, 4);
  EXPECT_EQ(listOf(pa::unsafeFreezePrimArray(m)), (std::vector<I32>{10, 10, 11, 12, 13, 15}));
  // The opposite direction: elements 2 to 5 (11, 12, 13, 15) move down to the front, where a
  // back-to-front copy would overwrite sources before reading them. Elements 4 and 5 keep their
  // values.
  pa::copyMutablePrimArray(m, 0, m, 2, 4);
  EXPECT_EQ(listOf(pa::unsafeFreezePrimArray(m)), (std::vector<I32>{11, 12, 13, 15, 13, 15}));
  // Puts 10 and 11 into elements 4 and 5 of m, leaving 11, 12, 13, 15, 10, 11 for the pointer
  // copies below.
  pa::copyPrimArray(m, 4, src, 0, 2);
  EXPECT_EQ(pa::readPrimArray(m, 5), 11);
  std::array<I32, 3> raw{};
  pa::copyPrimArrayToPtr(Ptr<I32>{raw.data()}, src, 3, 3);
  EXPECT_EQ(raw, (std::array<I32, 3>{13, 14, 15}));
  // Replaces only raw[0], so raw becomes 11, 14, 15, and the next copy puts those three into
  // elements 3 to 5 of m.
  pa::copyMutablePrimArrayToPtr(Ptr<I32>{raw.data()}, m, 0, 1);
  EXPECT_EQ(raw[0], 11);
  pa::copyPtrToMutablePrimArray(m, 3, Ptr<I32>{raw.data()}, 3);
  EXPECT_EQ(listOf(pa::unsafeFreezePrimArray(m)), (std::vector<I32>{11, 12, 13, 11, 14, 15}));
  // The byte-array conversions share the storage.
  auto bytes = pa::primArrayToByteArray(src);
  EXPECT_EQ(bytes.storage(), src.byteArray().storage());
  // The six 4-byte elements are 24 bytes, which read as 2-byte elements make 12. The size follows
  // from the byte length and the element width.
  EXPECT_EQ(pa::byteArrayToPrimArray<std::uint16_t>(bytes).size(), 12);
  // No copy is made here, so a write through the thawed handle would also change src; the test
  // writes nothing through it.
  auto thawed = pa::unsafeThawPrimArray(src);
  EXPECT_EQ(thawed.byteArray().storage(), src.byteArray().storage());
}

TEST(PrimArrayLists, FromListToListAndGenerators) {
  EXPECT_EQ(listOf(pa::primArrayFromList<std::uint8_t>({1, 2, 3})), (std::vector<std::uint8_t>{1, 2, 3}));
  // The list's ints are converted to the element type one by one, and the given length must match
  // the list's length.
  EXPECT_EQ(listOf(pa::primArrayFromListN<double>(2, std::vector<int>{1, 2})), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(listOf(platform::fromList<Ints>({4, 5})), (std::vector<I32>{4, 5}));
  EXPECT_EQ(platform::islist::toList(primInts({6})), (std::vector<I32>{6}));
  // Counts the calls of the generator: with length 0 it must not be called even once.
  int calls = 0;
  auto g = pa::generatePrimArray(0, [&](std::int64_t i) {
    ++calls;
    return static_cast<I32>(i);
  });
  EXPECT_EQ(g.size(), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(listOf(pa::generatePrimArray(4, [](std::int64_t i) { return static_cast<I32>(i * i); })),
            (std::vector<I32>{0, 1, 4, 9}));
  EXPECT_EQ(listOf(pa::replicatePrimArray<double>(3, 2.5)), (std::vector<double>{2.5, 2.5, 2.5}));
  EXPECT_EQ(pa::replicatePrimArray<double>(0, 2.5).size(), 0);
  std::vector<std::int64_t> order;
  // The generator has a side effect, so the order of calls matters: indices must run upwards from
  // 0, once each.
  auto p = pa::generatePrimArrayP<std::int64_t>(3, [&](std::int64_t i) {
    order.push_back(i);
    return -i;
  });
  EXPECT_EQ(order, (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(listOf(p), (std::vector<std::int64_t>{0, -1, -2}));
  I32 counter = 0;
  // The action takes no index and is run anew for each element. Running it once and repeating the
  // result would give 5, 5, 5.
  EXPECT_EQ(listOf(pa::replicatePrimArrayP(3, [&] { return counter += 5; })), (std::vector<I32>{5, 10, 15}));
  std::vector<I32> seen;
  // The fold starts at the last element: 3 - 0 = 3, then 2 - 3 = -1, then 1 - (-1) = 2.
  // Subtraction makes a wrong order or grouping visible.
  auto r = pa::foldrPrimArray(
      [&](I32 x, I32 acc) {
        seen.push_back(x);
        return x - acc;
      },
      I32(0), primInts({1, 2, 3}));
  EXPECT_EQ(r, 1 - (2 - (3 - 0)));
  EXPECT_EQ(seen, (std::vector<I32>{3, 2, 1}));
}

TEST(PrimArrayInstances, EqualityAndOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto withNan = pa::primArrayFromList<double>({1.0, nan});
  // Same bits in a different storage, so comparing with it has to look at the elements, where NaN
  // is unequal to NaN.
  auto copy = pa::clonePrimArray(withNan, 0, 2);
  EXPECT_TRUE(withNan == withNan);  // one storage: equal without looking
  EXPECT_FALSE(withNan == copy);
  EXPECT_TRUE(withNan != copy);
  // Same elements, one trailing byte more: unequal, and the shorter one is smaller.
  auto six = pa::byteArrayToPrimArray<std::uint16_t>(ba::byteArrayFromList<std::uint8_t>({1, 0, 2, 0, 3, 0}));
  // Seven bytes still hold only three whole 2-byte elements, so listOf shows no difference between
  // the two arrays; only their byte lengths differ.
  auto seven = pa::byteArrayToPrimArray<std::uint16_t>(ba::byteArrayFromList<std::uint8_t>({1, 0, 2, 0, 3, 0, 9}));
  EXPECT_EQ(listOf(six), listOf(seven));
  EXPECT_FALSE(six == seven);
  struct Case {
    Ordering got, want;
  };
  // The first differing element decides before the length does: {1, 3} is greater than {1, 2, 9}.
  // Length counts only when one array is a prefix of the other, as with {1, 2} and {1, 2, 0}. The
  // case of -1 against 0 requires comparison as signed elements, since a bytewise one would put -1
  // last.
  const Case cases[] = {
      {pa::compare(six, seven), Ordering::LT},
      {pa::compare(primInts({1, 2}), primInts({1, 2, 0})), Ordering::LT},
      {pa::compare(primInts({1, 2}), primInts({1, 2})), Ordering::EQ},
      {pa::compare(primInts({1, 3}), primInts({1, 2, 9})), Ordering::GT},
      {pa::compare(primInts({-1}), primInts({0})), Ordering::LT},
      {pa::compare(withNan, withNan), Ordering::EQ},
      {pa::compare(withNan, copy), Ordering::GT},  // NaN against NaN is neither less nor equal
  };
  // The index is printed because an Ordering alone would not tell which row failed.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  EXPECT_TRUE(primInts({1}) <= primInts({1}));
  EXPECT_TRUE(primInts({1}) < primInts({1, 0}));
  EXPECT_FALSE(primInts({2}) < primInts({1, 5}));
  EXPECT_TRUE(primInts({2}) > primInts({1, 5}));
  EXPECT_TRUE(primInts({2}) >= primInts({2}));
  // True only because both sides are one storage; against a separate copy the NaN rule above would
  // give GT.
  EXPECT_TRUE(withNan <= withNan);
}

TEST(PrimArrayInstances, ShowConcatAndFailures) {
  auto w = pa::primArrayFromList<std::uint8_t>({1, 2, 3});
  std::string out;
  // Precedence 11 is the level at which a constructor application would be put in parentheses; the
  // list form must come out bare even there.
  platform::showsPrec(11, w, out);
  EXPECT_EQ(out, platform::show(std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(out, "[1,2,3]");
  EXPECT_EQ(platform::show(pa::primArrayFromList<I32>({-1})), "[-1]");  // no parentheses
  EXPECT_EQ(platform::show(pa::primArrayFromList<char32_t>({U'h', U'i'})), "\"hi\"");
  EXPECT_EQ(platform::show(pa::emptyPrimArray<I32>()), "[]");
  // The elements are themselves shown as lists, so an array nests inside a vector with no marker
  // of its own.
  EXPECT_EQ(platform::show(std::vector<Ints>{primInts({1}), primInts({})}), "[[1],[]]");
  auto x = primInts({1, 2});
  auto joined = platform::sappend(platform::mempty<Ints>(), x);
  EXPECT_EQ(joined, x);
  // Appending to the empty array gives equal contents in new storage instead of handing back x
  // itself.
  EXPECT_NE(joined.byteArray().storage(), x.byteArray().storage());
  EXPECT_EQ(listOf(platform::sappend(x, primInts({3}))), (std::vector<I32>{1, 2, 3}));
  EXPECT_EQ(listOf(platform::mconcat(std::vector<Ints>{x, x})), (std::vector<I32>{1, 2, 1, 2}));
  // The head x and the one-element tail are joined in order, so the 5 comes last.
  EXPECT_EQ(listOf(platform::sconcat(platform::NonEmpty<Ints>{x, {primInts({5})}})), (std::vector<I32>{1, 2, 5}));
  EXPECT_EQ(listOf(platform::stimes(2, x)), (std::vector<I32>{1, 2, 1, 2}));

  // Shared by the cases below. A shrink or resize that was wrongly accepted could change this
  // array's size for the cases after it.
  auto m = pa::newPrimArray<std::uint64_t>(4);
  // Meant to overflow careless arithmetic: huge / 4 elements of 8 bytes exceed a 64-bit signed
  // size, and adding an offset of 1 to huge wraps. Being a const integer with a constant
  // initializer, it can be used in lambdas that capture nothing.
  const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::function<void()> op;
    const char* text;
  };
  // A few rows go beyond a plain range error. Cloning from offset 5 fails even with length 0,
  // because the offset lies past the size of 4. The copies to and from null pointers must report
  // the range, so the check has to come before the pointer is used. For the list forms, too many
  // and too few elements give different texts.
  const Case cases[] = {
      {[] { pa::primArrayFromListN<std::uint8_t>(2, std::vector<int>{1, 2, 3}); },
       "Data.Primitive.PrimArray.fromListN: list length greater than specified size"},
      {[] { pa::primArrayFromListN<std::uint8_t>(3, std::vector<int>{1, 2}); },
       "Data.Primitive.PrimArray.fromListN: list length less than specified size"},
      {[] { (void)platform::IsListInstance<Ints>::fromListN(1, {1, 2}); },
       "Data.Primitive.PrimArray.fromListN: list length greater than specified size"},
      {[] { pa::newPrimArray<double>(-1); }, "Data.Primitive.PrimArray.newPrimArray: negative size"},
      {[] { pa::newPrimArray<double>(huge / 4); }, "Data.Primitive.PrimArray.newPrimArray: size too large"},
      {[] { pa::replicatePrimArray<I32>(-2, 0); }, "Data.Primitive.PrimArray.replicatePrimArray: negative size"},
      {[&] { pa::readPrimArray(m, 4); }, "Data.Primitive.PrimArray.readPrimArray: index out of bounds"},
      {[&] { pa::writePrimArray<std::uint64_t>(m, -1, 0); },
       "Data.Primitive.PrimArray.writePrimArray: index out of bounds"},
      {[&] { pa::indexPrimArray(x, 2); }, "Data.Primitive.PrimArray.indexPrimArray: index out of bounds"},
      {[&] { pa::setPrimArray<std::uint64_t>(m, 1, huge, 0); },
       "Data.Primitive.PrimArray.setPrimArray: index out of bounds"},
      {[&] { pa::clonePrimArray(x, 1, 2); }, "Data.Primitive.PrimArray.clonePrimArray: index out of bounds"},
      {[&] { pa::freezePrimArray(m, -1, 1); }, "Data.Primitive.PrimArray.freezePrimArray: index out of bounds"},
      {[&] { pa::thawPrimArray(x, 0, 3); }, "Data.Primitive.PrimArray.thawPrimArray: index out of bounds"},
      {[&] { pa::cloneMutablePrimArray(m, 5, 0); },
       "Data.Primitive.PrimArray.cloneMutablePrimArray: index out of bounds"},
      {[&] { pa::copyMutablePrimArray(m, 1, m, 0, 4); },
       "Data.Primitive.PrimArray.copyMutablePrimArray: index out of bounds"},
      {[&] { pa::copyPrimArray(pa::newPrimArray<I32>(1), 0, x, 0, 2); },
       "Data.Primitive.PrimArray.copyPrimArray: index out of bounds"},
      {[&] { pa::copyPrimArrayToPtr(Ptr<I32>{nullptr}, x, 2, 1); },
       "Data.Primitive.PrimArray.copyPrimArrayToPtr: index out of bounds"},
      {[&] { pa::copyMutablePrimArrayToPtr(Ptr<std::uint64_t>{nullptr}, m, 0, huge); },
       "Data.Primitive.PrimArray.copyMutablePrimArrayToPtr: index out of bounds"},
      {[&] { pa::copyPtrToMutablePrimArray(m, huge, Ptr<std::uint64_t>{nullptr}, 1); },
       "Data.Primitive.PrimArray.copyPtrToMutablePrimArray: index out of bounds"},
      {[&] { pa::shrinkMutablePrimArray(m, 5); }, "Data.Primitive.PrimArray.shrinkMutablePrimArray: size out of range"},
      {[&] { pa::resizeMutablePrimArray(m, -1); },
       "Data.Primitive.PrimArray.resizeMutablePrimArray: negative size"},
  };
  // A call that returned normally would yield "no failure" here and so show up as a mismatch.
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.op), c.text);
}

TEST(PrimArrayFolds, OrderAndStrictness) {
  auto a = primInts({1, 2, 3, 4});
  std::vector<I32> seen;
  // Goes from the last element to the first, and the accumulator records that order in its digits:
  // 4, 43, 432, 4321.
  auto r = pa::foldrPrimArray_(
      [&](I32 x, I32 acc) {
        seen.push_back(x);
        return acc * 10 + x;
      },
      I32(0), a);
  EXPECT_EQ(seen, (std::vector<I32>{4, 3, 2, 1}));
  EXPECT_EQ(r, 4321);
  seen.clear();
  // The mirror image, from the front: 1, 12, 123, 1234. The callback takes the accumulator first
  // here, while the right fold takes it second.
  auto l = pa::foldlPrimArray_(
      [&](I32 acc, I32 x) {
        seen.push_back(x);
        return acc * 10 + x;
      },
      I32(0), a);
  EXPECT_EQ(seen, (std::vector<I32>{1, 2, 3, 4}));
  EXPECT_EQ(l, 1234);
  // The accumulator may have a wider type than the elements: 0 - 1 - 2 - 3 - 4 = -10.
  EXPECT_EQ(pa::foldlPrimArray([](std::int64_t acc, I32 x) { return acc - x; }, std::int64_t(0), a), -10);
  // The caller's error is raised at the step that fails, even if later steps would not use it.
  seen.clear();
  EXPECT_EQ(failureOf([&] {
              pa::foldlPrimArray_(
                  [&](I32 acc, I32 x) {
                    seen.push_back(x);
                    // The error comes at the second element, so 3 and 4 must not be visited, which
                    // the check on seen confirms.
                    if (x == 2) platform::fatal("bad element");
                    return acc;
                  },
                  I32(0), a);
            }),
            "bad element");
  EXPECT_EQ(seen, (std::vector<I32>{1, 2}));
  // With no elements the callback is not applied and the initial 5 is returned, not the callback's
  // 7.
  EXPECT_EQ(pa::foldlPrimArray_([](I32, I32) { return 7; }, I32(5), pa::emptyPrimArray<I32>()), 5);
}

TEST(PrimArrayFolds, MonadicFoldAndDiscardingTraversals) {
  auto a = primInts({1, 2, 3});
  // Maybe: stops being Just at the first Nothing.
  auto safeSum = [](I32 acc, I32 x) -> std::optional<I32> {
    if (x < 0) return std::nullopt;
    return acc + x;
  };
  EXPECT_EQ(pa::foldlPrimArrayM_(safeSum, I32(0), a), std::optional<I32>(6));
  // The step for -1 gives no value, so the whole fold has none, although a valid element follows.
  EXPECT_EQ(pa::foldlPrimArrayM_(safeSum, I32(0), primInts({1, -1, 2})), std::nullopt);
  // On an empty array the initial accumulator comes back wrapped in the optional.
  EXPECT_EQ(pa::foldlPrimArrayM_(safeSum, I32(9), pa::emptyPrimArray<I32>()), std::optional<I32>(9));
  // Lists: every path.
  auto branch = [](I32 acc, I32 x) { return std::vector<I32>{acc + x, acc * x}; };
  // From 1, the element 2 gives 3 and 2. The element 3 then turns 3 into 6 and 9, and 2 into 5 and
  // 6; the results stay grouped by the earlier choice.
  EXPECT_EQ(pa::foldlPrimArrayM_(branch, I32(1), primInts({2, 3})), (std::vector<I32>{6, 9, 5, 6}));

  std::vector<I32> visited;
  auto visit = [&](I32 x) -> std::optional<platform::Unit> {
    visited.push_back(x);
    // Here the empty optional means failure and a unit value means go on; there is no other result
    // to collect.
    if (x == 2) return std::nullopt;
    return platform::unit;
  };
  EXPECT_EQ(pa::traversePrimArray_(visit, a), std::nullopt);
  EXPECT_EQ(visited, (std::vector<I32>{1, 2}));  // stops at the failure
  EXPECT_EQ(pa::traversePrimArray_(visit, pa::emptyPrimArray<I32>()), std::optional<platform::Unit>(platform::unit));
  std::vector<std::int64_t> idx;
  auto ok = pa::itraversePrimArray_(
      [&](std::int64_t i, I32 x) -> std::optional<platform::Unit> {
        // Packs index and element into one number, so 102 stands for element 2 at index 1 and a
        // mismatched pair would be visible.
        idx.push_back(i * 100 + x);
        return platform::unit;
      },
      a);
  EXPECT_TRUE(ok.has_value());
  EXPECT_EQ(idx, (std::vector<std::int64_t>{1, 102, 203}));
}

TEST(PrimArrayBuilders, MapsFiltersAndPForms) {
  auto a = primInts({1, 2, 3, 4, 5});
  // The result's element type comes from the function, so the bytes needed change from 4 to 8 per
  // element.
  EXPECT_EQ(listOf(pa::mapPrimArray([](I32 x) { return static_cast<double>(x) / 2; }, a)),
            (std::vector<double>{0.5, 1.0, 1.5, 2.0, 2.5}));
  EXPECT_EQ(listOf(pa::imapPrimArray([](std::int64_t i, I32 x) { return static_cast<I32>(i * 10 + x); }, a)),
            (std::vector<I32>{1, 12, 23, 34, 45}));
  auto none = pa::filterPrimArray([](I32) { return false; }, a);
  EXPECT_EQ(pa::sizeofPrimArray(none), 0);
  // Checks the byte length as well as the element count: no unused room for the five candidates
  // may remain in the result.
  EXPECT_EQ(ba::sizeofByteArray(none.byteArray()), 0);
  auto all = pa::filterPrimArray([](I32) { return true; }, a);
  EXPECT_EQ(all, a);
  EXPECT_EQ(listOf(pa::filterPrimArray([](I32 x) { return x % 2 == 1; }, a)), (std::vector<I32>{1, 3, 5}));
  // From Word8 to Double: 8 bytes per Just.
  auto w = pa::primArrayFromList<std::uint8_t>({1, 2, 3, 4});
  // Four input bytes, of which 2 and 4 are kept and become 3.0 and 6.0. The result is sized by the
  // output type and the number kept: 2 times 8 is 16 bytes.
  auto d = pa::mapMaybePrimArray(
      [](std::uint8_t x) { return x % 2 == 0 ? std::optional<double>(x * 1.5) : std::nullopt; }, w);
  EXPECT_EQ(ba::sizeofByteArray(d.byteArray()), 16);
  EXPECT_EQ(listOf(d), (std::vector<double>{3.0, 6.0}));

  // Shared by the four effectful forms below. The single comparison at the end checks that each
  // callback ran once per element, from front to back, and that a form had finished before the
  // next began.
  std::vector<std::string> log;
  auto t = pa::traversePrimArrayP(
      [&](I32 x) {
        log.push_back("f" + std::to_string(x));
        return static_cast<std::int64_t>(x) * 3;
      },
      primInts({1, 2}));
  EXPECT_EQ(listOf(t), (std::vector<std::int64_t>{3, 6}));
  auto it = pa::itraversePrimArrayP(
      [&](std::int64_t i, I32 x) {
        log.push_back("i" + std::to_string(i));
        return static_cast<I32>(i + x);
      },
      primInts({5, 5}));
  EXPECT_EQ(listOf(it), (std::vector<I32>{5, 6}));
  auto fp = pa::filterPrimArrayP(
      [&](I32 x) {
        log.push_back("p" + std::to_string(x));
        // The dropped element 1 is logged as well, since the predicate has to run in order to
        // reject it.
        return x > 1;
      },
      primInts({1, 2, 3}));
  EXPECT_EQ(listOf(fp), (std::vector<I32>{2, 3}));
  auto mp = pa::mapMaybePrimArrayP(
      [&](I32 x) -> std::optional<std::uint8_t> {
        log.push_back("m" + std::to_string(x));
        // An empty optional drops the element, and the later ones move up, so 3 lands at index 1.
        if (x == 2) return std::nullopt;
        return static_cast<std::uint8_t>(x);
      },
      primInts({1, 2, 3}));
  EXPECT_EQ(listOf(mp), (std::vector<std::uint8_t>{1, 3}));
  EXPECT_EQ(log, (std::vector<std::string>{"f1", "f2", "i0", "i1", "p1", "p2", "p3", "m1", "m2", "m3"}));
  EXPECT_EQ(pa::traversePrimArrayP([](I32 x) { return x; }, pa::emptyPrimArray<I32>()).size(), 0);
}

TEST(PrimArrayBuilders, ApplicativeForms) {
  auto a = primInts({1, 2, 3});
  // Lists: two results per element give 2^n independent arrays.
  auto all = pa::traversePrimArray([](I32 x) { return std::vector<I32>{x, -x}; }, a);
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(listOf(all[0]), (std::vector<I32>{1, 2, 3}));
  EXPECT_EQ(listOf(all[5]), (std::vector<I32>{-1, 2, -3}));
  EXPECT_EQ(listOf(all[7]), (std::vector<I32>{-1, -2, -3}));
  // These two results agree in their first two elements, yet they must not share storage.
  EXPECT_NE(all[0].byteArray().storage(), all[1].byteArray().storage());
  // Either: the first Left wins and stops the traversal.
  using E = platform::Either<std::string, I32>;
  std::vector<I32> visited;
  auto check = [&](I32 x) -> E {
    visited.push_back(x);
    return x == 2 ? E::left("two") : E::right(x * 10);
  };
  // The Left comes from element 2, so element 3 is not visited and the earlier Right of 10 is
  // discarded.
  auto failed = pa::traversePrimArray(check, a);
  ASSERT_TRUE(failed.isLeft());
  EXPECT_EQ(failed.fromLeft(), "two");
  EXPECT_EQ(visited, (std::vector<I32>{1, 2}));
  // The index is added to the element: 0 + 1, 1 + 2 and 2 + 3 give 1, 3 and 5.
  auto fine = pa::itraversePrimArray([](std::int64_t i, I32 x) { return std::optional<I32>(static_cast<I32>(i) + x); }, a);
  ASSERT_TRUE(fine.has_value());
  EXPECT_EQ(listOf(*fine), (std::vector<I32>{1, 3, 5}));

  // The predicate's bool is wrapped in the effect: false drops one element, while an empty
  // optional would fail the whole call.
  auto kept = pa::filterPrimArrayA([](I32 x) { return std::optional<bool>(x != 2); }, a);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(listOf(*kept), (std::vector<I32>{1, 3}));
  auto halves = pa::mapMaybePrimArrayA(
      [](I32 x) { return std::optional<std::optional<double>>(x % 2 ? std::nullopt : std::optional<double>(x / 2.0)); },
      a);
  ASSERT_TRUE(halves.has_value());
  EXPECT_EQ(listOf(*halves), (std::vector<double>{1.0}));
  auto gen = pa::generatePrimArrayA(3, [](std::int64_t i) { return std::optional<std::int64_t>(i * i); });
  ASSERT_TRUE(gen.has_value());
  EXPECT_EQ(listOf(*gen), (std::vector<std::int64_t>{0, 1, 4}));
  // Two independent picks from {7, 8} give {7, 7}, {7, 8}, {8, 7} and {8, 8} in that order, so
  // index 1 is {7, 8}.
  auto rep = pa::replicatePrimArrayA(2, std::vector<std::uint8_t>{7, 8});
  ASSERT_EQ(rep.size(), 4u);
  EXPECT_EQ(listOf(rep[1]), (std::vector<std::uint8_t>{7, 8}));

  // No elements: pure emptyPrimArray, and the function is never applied.
  int calls = 0;
  auto count = [&](I32 x) {
    ++calls;
    return std::optional<I32>(x);
  };
  auto e1 = pa::traversePrimArray(count, pa::emptyPrimArray<I32>());
  auto e2 = pa::filterPrimArrayA([&](I32) { ++calls; return std::optional<bool>(true); }, pa::emptyPrimArray<I32>());
  // This callback would return an empty outer optional, so e3 can hold a value only if the
  // callback was not applied.
  auto e3 = pa::mapMaybePrimArrayA([&](I32) { ++calls; return std::optional<std::optional<I32>>(); },
                                   pa::emptyPrimArray<I32>());
  auto e4 = pa::generatePrimArrayA(0, [&](std::int64_t) { ++calls; return std::optional<I32>(1); });
  auto e5 = pa::replicatePrimArrayA(0, std::vector<I32>{});
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(e1 && e2 && e3 && e4);
  // Shows that the result is the shared empty array and not a new one of length 0.
  EXPECT_EQ(e1->byteArray().storage(), ba::emptyByteArray().storage());
  EXPECT_EQ(e2->size() + e3->size() + e4->size(), 0);
  ASSERT_EQ(e5.size(), 1u);  // pure of the empty array, even over an empty action
  EXPECT_EQ(e5[0].size(), 0);
  // A negative length is an error of its own and is not treated like the empty case.
  EXPECT_EQ(failureOf([] { pa::generatePrimArrayA(-1, [](std::int64_t) { return std::optional<I32>(1); }); }),
            "Data.Primitive.PrimArray.generatePrimArrayA: negative size");
}

TEST(PrimArrayContents, AddressesAndRunning) {
  auto a = primInts({3, 4});
  EXPECT_EQ(pa::primArrayContents(a)[1], 4);
  // The callback gets the address of the first element, and its return value becomes the result of
  // the call: 3 + 4 = 7.
  auto r = pa::withPrimArrayContents(a, [](const I32* p) { return p[0] + p[1]; });
  EXPECT_EQ(r, 7);
  // The action builds and returns a mutable array, which comes out as a readable one. Only p[1] is
  // written, and element 0 is expected to be 0.
  auto built = pa::runPrimArray([] {
    auto m = pa::newPrimArray<I32>(2);
    pa::withMutablePrimArrayContents(m, [](I32* p) { p[1] = 9; });
    return m;
  });
  EXPECT_EQ(listOf(built), (std::vector<I32>{0, 9}));
}

TEST(PrimArrayViews, IterationSubscriptAndSpans) {
  // Checked when compiling: algorithms may jump to an index and take the size of a const array
  // without walking it.
  static_assert(std::ranges::random_access_range<const Ints>);
  static_assert(std::ranges::sized_range<const Ints>);
  const Ints a = primInts({5, -3, 8, 0});
  EXPECT_EQ(std::vector<I32>(a.begin(), a.end()), (std::vector<I32>{5, -3, 8, 0}));
  EXPECT_EQ(std::ranges::distance(a), 4);
  EXPECT_EQ(*std::ranges::min_element(a), -3);
  EXPECT_EQ(a.begin()[2], 8);
  EXPECT_EQ(*(a.end() - 1), 0);
  // Reverse iteration needs iterators that can step backwards from end(), which the range must
  // offer in full for this to compile and give the reversed list.
  EXPECT_EQ(std::vector<I32>(std::make_reverse_iterator(a.end()), std::make_reverse_iterator(a.begin())),
            (std::vector<I32>{0, 8, -3, 5}));
  for (std::int64_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], pa::indexPrimArray(a, i));
  std::span<const I32> s = a.span();
  EXPECT_EQ(std::vector<I32>(s.begin(), s.end()), listOf(a));
  // Comparing the addresses shows that the span looks straight at the array's own bytes. Both are
  // cast to void pointers so that only the address matters, not the pointer types.
  EXPECT_EQ(static_cast<const void*>(s.data()), static_cast<const void*>(a.bytes()));

  // Elements that are not stored as themselves iterate by value.
  using Sum = platform::Sum<double>;
  const auto sums = pa::primArrayFromList(std::vector<Sum>{Sum{1.5}, Sum{2.0}});
  double total = 0;
  // The loop variable is taken by value and not by reference, which fits elements that are rebuilt
  // from their stored form on reading.
  for (Sum x : sums) total += x.getSum;
  EXPECT_EQ(total, 3.5);
  EXPECT_EQ(sums[1].getSum, 2.0);

  auto m = pa::newPrimArray<I32>(3);
  // Assigning through the subscript must reach the array itself, as the frozen contents below
  // confirm.
  m[0] = 4;
  // The span of a mutable array can be written through: leaving out the first element keeps the 4
  // and fills elements 1 and 2.
  std::ranges::fill(m.span().subspan(1), 9);
  EXPECT_EQ(listOf(pa::unsafeFreezePrimArray(m)), (std::vector<I32>{4, 9, 9}));
  EXPECT_EQ(pa::readPrimArray(m, 2), 9);
  // The three arrays have 4, 2 and 3 elements, so 4 is past the end of each, and exactly one past
  // the last element for a. The largest index would wrap if it were scaled to bytes before the
  // check.
  for (std::int64_t i : {std::int64_t(-1), std::int64_t(4), std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(failureOf([&] { (void)a[i]; }), "Data.Primitive.PrimArray.operator[]: index out of bounds") << i;
    EXPECT_EQ(failureOf([&] { (void)sums[i]; }), "Data.Primitive.PrimArray.operator[]: index out of bounds") << i;
    EXPECT_EQ(failureOf([&] { (void)m[i]; }), "Data.Primitive.PrimArray.operator[]: index out of bounds") << i;
  }
}

}  // namespace
