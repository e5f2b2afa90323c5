/*
 * Builds hash-trie nodes by hand, sound and broken, and checks what dbg::valid reports for them,
 * along with the text forms of those reports and the helper functions for lists and arrays. The
 * small builders at the top feed the node factories, and invalid() unwraps a failed check so that
 * a test can compare its error and path. A path holds the hash bits that lead to a node, five per
 * level, lowest bits first. The later tests need no trie and pin down edge cases of multiset
 * comparison, deletion and array operations.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Array.hpp"
#include "Data/HashMap/Internal/Debug.hpp"
#include "Data/HashMap/Internal/List.hpp"
#include "Keys.hpp"

namespace hm = data::hashmap::internal;
namespace dbg = data::hashmap::internal::debug;
namespace lst = data::hashmap::internal::list;
using hamtory_test::Key;
using NodeMap = hm::HashMap<Key, int>;
using NodeLeaf = hm::Leaf<Key, int>;
using platform::Ordering;

namespace {

// Stores h both as the leaf's hash and inside the key, so the two agree. A test that needs them to
// differ calls NodeMap::Leaf directly.
NodeMap leaf(std::int64_t id, std::uint64_t h) { return NodeMap::Leaf(h, Key{id, h}, 0); }
hm::Array<NodeMap> arr(std::vector<NodeMap> xs) { return hm::Array<NodeMap>(platform::SmallArray<NodeMap>::fromRange(xs)); }
hm::Array<NodeLeaf> pairs(std::vector<NodeLeaf> xs) { return hm::Array<NodeLeaf>(platform::SmallArray<NodeLeaf>::fromRange(xs)); }
// Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
// When the map is unexpectedly valid, the failure is recorded and a default Invalid comes back, so
// the caller's comparisons still run instead of std::get throwing.
dbg::Invalid<Key> invalid(const NodeMap& m) {
  auto v = dbg::valid(m);
  EXPECT_TRUE(std::holds_alternative<dbg::Invalid<Key>>(v));
  return std::holds_alternative<dbg::Invalid<Key>>(v) ? std::get<dbg::Invalid<Key>>(v) : dbg::Invalid<Key>{};
}

TEST(Valid, AcceptsWellFormedMaps) {
  // Empty is accepted as the whole map; the same node below a root is INV1, as the next test
  // shows.
  EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(NodeMap())));
  // A root Leaf: only the key's hash is checked.
  EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(leaf(1, 0xABCDEF))));
  // A one-child BitmapIndexed whose child is itself a BitmapIndexed node.
  NodeMap inner = NodeMap::BitmapIndexed(0b11, arr({leaf(1, 1), leaf(2, (1ULL << 5) | 1)}));
  // Bitmap 0b10 puts inner at index 1, so both hashes below must have 1 in their low five bits.
  // Hashes 1 and 33 do, and their next five bits, 0 and 1, match inner's bitmap 0b11.
  EXPECT_TRUE(std::holds_alternative<dbg::Valid>(dbg::valid(NodeMap::BitmapIndexed(0b10, arr({inner})))));
}

// Each node breaks a chosen rule, and where it breaks two, the expected error fixes which check
// comes first. The hm::unchecked factories are used where the bitmap has stray bits or disagrees
// with the array, and where a Full node is too short.
TEST(Valid, ReportsEachBrokenInvariant) {
  // INV3 before INV4 for 32 children in a BitmapIndexed node.
  std::vector<NodeMap> kids;
  // Leaf i has hash i and sits at index i, so all placements are right and only the child count is
  // wrong.
  for (std::uint64_t i = 0; i < 32; ++i) kids.push_back(leaf(static_cast<std::int64_t>(i), i));
  auto r3 = invalid(NodeMap::BitmapIndexed(0xFFFFFFFF, arr(kids)));
  EXPECT_EQ(r3.error, (dbg::Error<Key>(dbg::INV3_bad_BitmapIndexed_size{32})));
  // The fault is in the root node itself, so no hash bits have been consumed.
  EXPECT_EQ(r3.path, (dbg::SubHashPath{0, 0}));

  // This bitmap also has two bits set for one child, yet the stray bit 40 is reported, not the
  // size mismatch.
  auto r2 = invalid(NodeMap::BitmapIndexed(hm::unchecked, (1ULL << 40) | 1, arr({leaf(1, 0)})));
  EXPECT_EQ(r2.error, (dbg::Error<Key>(dbg::INV2_Bitmap_unexpected_1_bits{(1ULL << 40) | 1})));

  auto r4 = invalid(NodeMap::BitmapIndexed(hm::unchecked, 0b111, arr({leaf(1, 0), leaf(2, 1)})));
  EXPECT_EQ(r4.error, (dbg::Error<Key>(dbg::INV4_bitmap_array_size_mismatch{0b111, 2})));

  // A lone Leaf child is rejected, while the lone BitmapIndexed child in the previous test is
  // accepted.
  auto r5 = invalid(NodeMap::BitmapIndexed(0b1, arr({leaf(1, 0)})));
  EXPECT_EQ(r5.error, (dbg::Error<Key>(dbg::INV5_BitmapIndexed_invalid_single_subtree{})));

  auto r1 = invalid(NodeMap::BitmapIndexed(0b11, arr({NodeMap(), leaf(2, 1)})));
  EXPECT_EQ(r1.error, (dbg::Error<Key>(dbg::INV1_internal_Empty{})));
  // The path is that of the Empty child, not its parent: index 0 after one level of five bits.
  EXPECT_EQ(r1.path, (dbg::SubHashPath{0, 5}));

  // Misplaced and wrongly hashed: only the placement is reported.
  NodeMap bad = NodeMap::Leaf(5, Key{1, 9}, 0);
  // The stored hash 5 belongs at index 5, but the leaf sits at index 0.
  auto r6 = invalid(NodeMap::BitmapIndexed(0b11, arr({bad, leaf(2, 1)})));
  EXPECT_EQ(r6.error, (dbg::Error<Key>(dbg::INV6_misplaced_hash{5})));
  // At the root there is no path to contradict, so the mismatch between stored hash 9 and key hash
  // 8 is what gets reported.
  auto r7 = invalid(NodeMap::Leaf(9, Key{1, 8}, 0));
  EXPECT_EQ(r7.error, (dbg::Error<Key>(dbg::INV7_key_hash_mismatch<Key>{Key{1, 8}, 9})));

  auto r8 = invalid(NodeMap::Full(hm::unchecked, arr({leaf(1, 0)})));
  EXPECT_EQ(r8.error, (dbg::Error<Key>(dbg::INV8_bad_Full_size{1})));

  auto r9 = invalid(NodeMap::Collision(4, pairs({NodeLeaf{Key{1, 4}, 0}})));
  EXPECT_EQ(r9.error, (dbg::Error<Key>(dbg::INV9_Collision_size{1})));
  // The equal keys are first and last, with different values, so the check must look beyond
  // neighbours and compare keys alone.
  auto r10 = invalid(NodeMap::Collision(4, pairs({NodeLeaf{Key{1, 4}, 0}, NodeLeaf{Key{2, 4}, 0}, NodeLeaf{Key{1, 4}, 1}})));
  EXPECT_EQ(r10.error, (dbg::Error<Key>(dbg::INV10_Collision_duplicate_key<Key>{Key{1, 4}, 4})));
}

TEST(Valid, PathsOfNestedNodes) {
  // Root child at bit 3, its child at bit 2: path (3 + 32 * 2, 10).
  const std::uint64_t h = 3 | (2 << 5) | (1ULL << 10);
  // h is 1091, so the stored h + 1 is 1092, whose low five bits are 4 although the leaf hangs
  // under root index 3. The expected path follows the leaf's position, giving 67; the low ten bits
  // of the stored hash would give 68.
  NodeMap deep = NodeMap::BitmapIndexed(0b0110, arr({leaf(1, 3 | (1 << 5)), NodeMap::Leaf(h + 1, Key{2, h}, 0)}));
  auto r = invalid(NodeMap::BitmapIndexed(0b1001, arr({leaf(9, 0), deep})));
  EXPECT_EQ(r.path, (dbg::SubHashPath{3 + 32 * 2, 10}));
}

// Valid is the identity on either side, so combining it with a failure keeps that failure's error
// and path.
TEST(Valid, MonoidIsLeftBiased) {
  dbg::Validity<Key> bad = dbg::Invalid<Key>{dbg::INV1_internal_Empty{}, {}};
  dbg::Validity<Key> good = dbg::Valid{};
  EXPECT_EQ(dbg::mappend(bad, good), bad);
  EXPECT_EQ(dbg::mappend(good, bad), bad);
  EXPECT_EQ(dbg::mconcat<Key>({good, good}), good);
}

// The text forms of the checker's results: constructor applications, fields at precedence 11,
// records with their field names.
TEST(Valid, TextForms) {
  using V = dbg::Validity<std::int64_t>;
  using E = dbg::Error<std::int64_t>;
  const dbg::SubHashPath root{0, 0}, deep{67, 10};
  EXPECT_EQ(platform::show(V(dbg::Valid{})), "Valid");
  EXPECT_EQ(platform::show(root), "SubHashPath {partialHash = 0, lengthInBits = 0}");
  std::string nested;
  platform::showsPrec(11, deep, nested);
  EXPECT_EQ(nested, "(SubHashPath {partialHash = 67, lengthInBits = 10})");
  // Holds one sample for each kind of error. Negative fields need parentheses, and the largest
  // 64-bit hash must print as unsigned.
  const std::vector<std::pair<E, std::string>> errors = {
      {dbg::INV1_internal_Empty{}, "INV1_internal_Empty"},
      {dbg::INV2_Bitmap_unexpected_1_bits{0x100000000ULL}, "INV2_Bitmap_unexpected_1_bits 4294967296"},
      {dbg::INV3_bad_BitmapIndexed_size{32}, "INV3_bad_BitmapIndexed_size 32"},
      {dbg::INV4_bitmap_array_size_mismatch{6, 1}, "INV4_bitmap_array_size_mismatch 6 1"},
      {dbg::INV5_BitmapIndexed_invalid_single_subtree{}, "INV5_BitmapIndexed_invalid_single_subtree"},
      {dbg::INV6_misplaced_hash{18446744073709551615ULL}, "INV6_misplaced_hash 18446744073709551615"},
      {dbg::INV7_key_hash_mismatch<std::int64_t>{-4, 7}, "INV7_key_hash_mismatch (-4) 7"},
      {dbg::INV8_bad_Full_size{31}, "INV8_bad_Full_size 31"},
      {dbg::INV9_Collision_size{-1}, "INV9_Collision_size (-1)"},
      {dbg::INV10_Collision_duplicate_key<std::int64_t>{5, 9}, "INV10_Collision_duplicate_key 5 9"},
  };
  for (const auto& [e, text] : errors) {
    EXPECT_EQ(platform::show(e), text);
    // An error without fields has no space in its text and stays unparenthesised as an argument;
    // one with fields is wrapped.
    const bool bare = text.find(' ') == std::string::npos;
    const std::string arg = bare ? text : "(" + text + ")";
    EXPECT_EQ(platform::show(V(dbg::Invalid<std::int64_t>{e, deep})),
              "Invalid " + arg + " (SubHashPath {partialHash = 67, lengthInBits = 10})");
    std::string inner;
    platform::showsPrec(11, V(dbg::Invalid<std::int64_t>{e, root}), inner);
    EXPECT_EQ(inner, "(Invalid " + arg + " (SubHashPath {partialHash = 0, lengthInBits = 0}))");
  }
  // Text keys show as string literals; a list uses the list form.
  using SV = dbg::Validity<std::string>;
  // List elements are shown without outer parentheses, unlike the same Invalid at precedence 11.
  EXPECT_EQ(platform::show(std::vector<SV>{dbg::Valid{}, dbg::Invalid<std::string>{dbg::INV7_key_hash_mismatch<std::string>{"a", 1}, root}}),
            "[Valid,Invalid (INV7_key_hash_mismatch \"a\" 1) (SubHashPath {partialHash = 0, lengthInBits = 0})]");
  // What valid reports for a broken map reads back as its text.
  hm::HashMap<std::int64_t, int> bad = hm::HashMap<std::int64_t, int>::Leaf(3, std::int64_t{5}, 0);
  // INV7 prints the key first and then the stored hash, here key 5 in a leaf stored under 3.
  EXPECT_EQ(platform::show(dbg::valid(bad)), "Invalid (INV7_key_hash_mismatch 5 3) (SubHashPath {partialHash = 0, lengthInBits = 0})");
}

TEST(MultisetLists, UnorderedCompare) {
  auto c = [](int a, int b) { return a < b ? Ordering::LT : a > b ? Ordering::GT : Ordering::EQ; };
  struct Case {
    std::vector<int> as, bs;
    Ordering want;
  };
  // The last case is settled by the smallest elements: 1 is below 2, so the result is LT even
  // though 3 is above 2.
  for (const Case& t : std::vector<Case>{{{}, {}, Ordering::EQ},
                                         {{}, {1}, Ordering::LT},
                                         {{1}, {}, Ordering::GT},
                                         {{2, 1}, {1, 2}, Ordering::EQ},
                                         {{1, 3}, {2, 2}, Ordering::LT}})
    EXPECT_EQ(lst::unorderedCompare(c, t.as, t.bs), t.want);
}

TEST(MultisetLists, DeleteByAndIsPermutationBy) {
  auto eq = [](int a, int b) { return a == b; };
  EXPECT_EQ(lst::deleteBy(eq, 1, std::vector<int>{}), std::nullopt);
  // Only the first match goes: the 2 at index 1 is removed and the later one stays. No match gives
  // nullopt rather than an unchanged list.
  EXPECT_EQ(lst::deleteBy(eq, 2, std::vector<int>{1, 2, 3, 2}), (std::vector<int>{1, 3, 2}));
  EXPECT_TRUE(lst::isPermutationBy(eq, std::vector<int>{1, 2, 2}, std::vector<int>{2, 1, 2}));
  // Both lists hold the same distinct values, so only counting the repeats tells them apart.
  EXPECT_FALSE(lst::isPermutationBy(eq, std::vector<int>{1, 2, 2}, std::vector<int>{1, 1, 2}));
  EXPECT_FALSE(lst::isPermutationBy(eq, std::vector<int>{1, 2}, std::vector<int>{1, 2, 3}));
  // Relations between two types: f is always applied as f(x, y).
  auto rel = [](int x, const std::string& y) { return std::to_string(x) == y; };
  EXPECT_TRUE(lst::isPermutationBy(rel, std::vector<int>{1, 2, 3}, std::vector<std::string>{"3", "1", "2"}));
}

TEST(Arrays, EdgeCases) {
  namespace ar = hm::array;
  hm::Array<int> e;
  EXPECT_TRUE(ar::toList(e).empty());
  // With no elements the predicate is never consulted, so even one that is constantly false gives
  // true.
  EXPECT_TRUE(ar::all([](int) { return false; }, e));
  EXPECT_EQ(ar::foldl_([](int a, int b) { return a + b; }, 7, e), 7);
  EXPECT_TRUE(ar::sameArray1([](int, int) { return false; }, e, e));
  hm::Array<int> a = ar::pair(1, 2);
  // Inserting at an index equal to the length is allowed and appends.
  EXPECT_EQ(ar::toList(ar::insert(a, 2, 3)), ar::toList(ar::snoc(a, 3)));
  EXPECT_EQ(ar::toList(ar::insert(a, 0, 0)), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ar::delete_(ar::singleton(5), 0).length(), 0);
  int calls = 0;
  // Lengths 2 and 1 differ, which must settle the answer before the callback runs; hence the zero
  // count below.
  EXPECT_FALSE(ar::sameArray1([&](int, int) { ++calls; return true; }, a, ar::singleton(1)));
  EXPECT_EQ(calls, 0);
  // The fold starts at the right: 0 * 10 + 2 is 2, then 2 * 10 + 1 is 21. Going from the left
  // would give 12.
  EXPECT_EQ(ar::foldr_([](int x, int acc) { return acc * 10 + x; }, 0, a), 21);
  // A slot of a fresh array that was never written.
  auto m = ar::new_<int>(2);
  // If the read returns normally, FAIL records it and leaves the test, so the update check below
  // would not run.
  try {
    (void)ar::read(m, 0);
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.HashMap.Internal.Array: Undefined element");
    EXPECT_EQ(e.callStack().entries().at(0).line, 432);
  }
  // In-place update is seen through every holder.
  hm::Array<int> b = ar::pair(1, 2);
  ar::unsafeUpdateM(b, 1, 9);
  EXPECT_EQ(b[1], 9);
}

}  // namespace
