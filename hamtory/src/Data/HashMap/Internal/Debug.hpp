/*
 * Walks a trie from its root and yields Valid, or one Invalid with an error and a path. The walk
 * alternates between two functions: node tests a single node and passes a branch's children to
 * subtrees, which calls node on each with the path extended by five bits. A branch's own bitmap
 * and size are tested before its children, and the first Invalid travels up unchanged, so later
 * siblings are not visited. The remaining code turns paths, errors and results into text, with
 * overloads chosen by the error held.
 */
#pragma once
// The validity checker: reports the first broken trie invariant, in depth-first index order,
// with the path of the offending node.
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Platform/Show.hpp"

namespace data::hashmap::internal::debug {

// The 5-bit child indices taken from the root (first level lowest) and their number of bits.
struct SubHashPath {
  // Later levels are packed above earlier ones: child 3 of the root, then child 2 below it, give 3
  // | (2 << 5) = 67 with lengthInBits 10.
  std::uint64_t partialHash = 0;
  std::int64_t lengthInBits = 0;
  bool operator==(const SubHashPath&) const = default;
};

// The broken invariant (constructors in order).
struct INV1_internal_Empty {
  bool operator==(const INV1_internal_Empty&) const = default;
};
// The bitmap has a bit set outside fullBitmap.
struct INV2_Bitmap_unexpected_1_bits {
  Bitmap bitmap;
  bool operator==(const INV2_Bitmap_unexpected_1_bits&) const = default;
};
// A BitmapIndexed node has no children or more than 31; a node with all 32 is a Full.
struct INV3_bad_BitmapIndexed_size {
  std::int64_t length;
  bool operator==(const INV3_bad_BitmapIndexed_size&) const = default;
};
// The number of set bits differs from the number of children.
struct INV4_bitmap_array_size_mismatch {
  Bitmap bitmap;
  std::int64_t length;
  bool operator==(const INV4_bitmap_array_size_mismatch&) const = default;
};
// The only child is a Leaf or Collision, which should stand in its parent's place. The path
// reported is the parent's.
struct INV5_BitmapIndexed_invalid_single_subtree {
  bool operator==(const INV5_BitmapIndexed_invalid_single_subtree&) const = default;
};
// The low bits of the node's stored hash differ from the path that leads to it.
struct INV6_misplaced_hash {
  Hash hash;
  bool operator==(const INV6_misplaced_hash&) const = default;
};
template <class K>
struct INV7_key_hash_mismatch {
  K key;
  // The hash stored in the node, not the one computed afresh from the key.
  Hash hash;
  bool operator==(const INV7_key_hash_mismatch&) const = default;
};
struct INV8_bad_Full_size {
  std::int64_t length;
  bool operator==(const INV8_bad_Full_size&) const = default;
};
// A Collision holds fewer than two pairs.
struct INV9_Collision_size {
  std::int64_t length;
  bool operator==(const INV9_Collision_size&) const = default;
};
template <class K>
struct INV10_Collision_duplicate_key {
  K key;
  // The hash of the whole Collision, shared by its pairs.
  Hash hash;
  bool operator==(const INV10_Collision_duplicate_key&) const = default;
};

template <class K>
using Error = std::variant<INV1_internal_Empty, INV2_Bitmap_unexpected_1_bits, INV3_bad_BitmapIndexed_size,
                           INV4_bitmap_array_size_mismatch, INV5_BitmapIndexed_invalid_single_subtree, INV6_misplaced_hash,
                           INV7_key_hash_mismatch<K>, INV8_bad_Full_size, INV9_Collision_size,
                           INV10_Collision_duplicate_key<K>>;

template <class K>
struct Invalid {
  Error<K> error;
  SubHashPath path;
  bool operator==(const Invalid&) const = default;
};
struct Valid {
  bool operator==(const Valid&) const = default;
};
template <class K>
using Validity = std::variant<Invalid<K>, Valid>;

// The monoid: the left operand when it is Invalid, else the right one.
template <class K>
Validity<K> mappend(const Validity<K>& a, const Validity<K>& b) {
  // Valid is the neutral element: with a Valid on either side the other operand is the result.
  return std::holds_alternative<Invalid<K>>(a) ? a : b;
}
template <class K>
Validity<K> mconcat(const std::vector<Validity<K>>& xs) {
  // Same result as folding mappend from the left, but it stops at the first Invalid; an empty
  // vector gives Valid.
  for (const auto& x : xs)
    if (std::holds_alternative<Invalid<K>>(x)) return x;
  return Valid{};
}

// ---- Text forms ----
// "SubHashPath {partialHash = 3, lengthInBits = 5}", in parentheses at precedence 11 and above.
void showsPrecSubHashPath(int d, const SubHashPath& p, std::string& out);
// A constructor and its fields at precedence 11 ("INV4_bitmap_array_size_mismatch 3 1"), in
// parentheses at precedence 11 and above when it has fields; the key-free constructors.
void showsPrecError(int d, const INV1_internal_Empty&, std::string& out);
void showsPrecError(int d, const INV2_Bitmap_unexpected_1_bits& e, std::string& out);
void showsPrecError(int d, const INV3_bad_BitmapIndexed_size& e, std::string& out);
void showsPrecError(int d, const INV4_bitmap_array_size_mismatch& e, std::string& out);
void showsPrecError(int d, const INV5_BitmapIndexed_invalid_single_subtree&, std::string& out);
void showsPrecError(int d, const INV6_misplaced_hash& e, std::string& out);
void showsPrecError(int d, const INV8_bad_Full_size& e, std::string& out);
void showsPrecError(int d, const INV9_Collision_size& e, std::string& out);
// The constructors with a key: the name, the key and the hash.
template <class K>
void showsPrecKeyError(int d, const char* name, const K& key, Hash h, std::string& out) {
  // There are two fields in every case, so d alone decides on the parentheses.
  if (d > 10) out.push_back('(');
  out.append(name);
  out.push_back(' ');
  platform::showsPrec(11, key, out);
  out.push_back(' ');
  platform::showsPrec(11, h, out);
  if (d > 10) out.push_back(')');
}
template <class K>
void showsPrecError(int d, const INV7_key_hash_mismatch<K>& e, std::string& out) {
  showsPrecKeyError(d, "INV7_key_hash_mismatch", e.key, e.hash, out);
}
template <class K>
void showsPrecError(int d, const INV10_Collision_duplicate_key<K>& e, std::string& out) {
  showsPrecKeyError(d, "INV10_Collision_duplicate_key", e.key, e.hash, out);
}

namespace detail {

template <class K, class V>
struct Checker {
  using Map = HashMap<K, V>;
  using R = Validity<K>;
  static R bad(Error<K> e, SubHashPath p) { return Invalid<K>{std::move(e), p}; }

  static bool agrees(Hash h, SubHashPath p) {
    // A shift by 64 or more would be undefined, so the mask is all ones from there on. At length
    // 10 it is 1023, and hash 1091 agrees with partialHash 67, as 1091 & 1023 = 67. At the root it
    // is 0, so every hash agrees.
    const std::uint64_t m = p.lengthInBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << p.lengthInBits) - 1;
    return (h & m) == p.partialHash;
  }

  static R node(const Map& t, SubHashPath p) {
    switch (t.kind()) {
      case Kind::Empty: return bad(INV1_internal_Empty{}, p);
      case Kind::Leaf: {
        const Hash h = t.asLeaf().hash;
        // Position is tested before the key, so a leaf that breaks both rules is reported as
        // misplaced.
        if (!agrees(h, p)) return bad(INV6_misplaced_hash{h}, p);
        if (internal::hash(t.asLeaf().pair.key) != h) return bad(INV7_key_hash_mismatch<K>{t.asLeaf().pair.key, h}, p);
        return Valid{};
      }
      case Kind::Collision: {
        const auto c = t.collisionBlock();
        const Hash ch = c.hash();
        if (!agrees(ch, p)) return bad(INV6_misplaced_hash{ch}, p);
        if (c.count() < 2) return bad(INV9_Collision_size{static_cast<std::int64_t>(c.count())}, p);
        // The pairs store no hash of their own here, so each key must hash to the node's one.
        for (const auto& pr : c)
          if (internal::hash(pr.key) != ch) return bad(INV7_key_hash_mismatch<K>{pr.key, ch}, p);
        // Distinct keys: each key found at its own position (through the key index of a large
        // node, so a valid node is checked in linear time); where one is not, the first pair
        // whose key stands twice is the one reported.
        bool distinct = true;
        // With keys a, b, a, find can give only one of the positions 0 and 2 for a, so distinct
        // turns false.
        for (std::int64_t i = 0, n = c.count(); i < n && distinct; ++i) distinct = c.find(c[i].key) == i;
        if (distinct) return Valid{};
        // Quadratic, but reached only after a failed lookup above. Each key counts itself, so n is
        // 1 for a key that stands once.
        for (const auto& pr : c) {
          std::int64_t n = 0;
          for (const auto& other : c)
            if (other.key == pr.key) ++n;
          if (n != 1) return bad(INV10_Collision_duplicate_key<K>{pr.key, ch}, p);
        }
        return Valid{};
      }
      case Kind::BitmapIndexed: {
        const internal::detail::Descent guard;
        const Bitmap bitmap = t.branchBitmap();
        const auto children = t.branchView();
        const std::int64_t n = children.length();
        // The order decides which error is seen: an empty bitmap with no children passes the
        // popcount test (0 = 0) but is caught by the size test before it. All three must hold
        // before subtrees pairs set bits with children.
        if ((bitmap & ~fullBitmap) != 0) return bad(INV2_Bitmap_unexpected_1_bits{bitmap}, p);
        if (n < 1 || n > 31) return bad(INV3_bad_BitmapIndexed_size{n}, p);
        if (std::popcount(bitmap) != n) return bad(INV4_bitmap_array_size_mismatch{bitmap, n}, p);
        return subtrees(bitmap, children, p);
      }
      case Kind::Full: {
        const internal::detail::Descent guard;
        const auto children = t.branchView();
        if (children.length() != 32) return bad(INV8_bad_Full_size{children.length()}, p);
        // The node's own bitmap is not consulted: 32 children take the indices 0 to 31.
        return subtrees(fullBitmap, children, p);
      }
    }
    return Valid{};
  }

  static R subtrees(Bitmap b, const array::ArrayView<Map>& ary, SubHashPath p) {
    // Only a BitmapIndexed can have length 1 here, as a Full was checked for 32. A single child
    // that is itself a branch is valid: hashes sharing an index at this level form such chains.
    if (ary.length() == 1 && isLeafOrCollision(ary[0])) return bad(INV5_BitmapIndexed_invalid_single_subtree{}, p);
    std::int64_t i = 0;
    // Clearing the lowest set bit keeps rest in step with i: for bitmap 0b10100, child 0 has index
    // 2 and child 1 has index 4.
    for (Bitmap rest = b; rest != 0 && i < ary.length(); rest &= rest - 1, ++i) {
      const auto c = static_cast<std::uint64_t>(std::countr_zero(rest));
      // From path {3, 5}, index 2 gives {67, 10}. The & 63 keeps the shift count below the word's
      // width, however deep the chain goes.
      const SubHashPath q{p.partialHash | (c << (p.lengthInBits & 63)), p.lengthInBits + 5};
      R r = node(ary[i], q);
      if (std::holds_alternative<Invalid<K>>(r)) return r;
    }
    return Valid{};
  }
};

}  // namespace detail

// The map's first broken invariant, or Valid. Values are never looked at.
template <class K, class V>
Validity<K> valid(const HashMap<K, V>& m) {
  // Empty is valid only as the whole map. It must be settled here, because node reports any Empty
  // it meets as INV1_internal_Empty.
  if (m.isEmpty()) return Valid{};
  return detail::Checker<K, V>::node(m, SubHashPath{0, 0});
}

}  // namespace data::hashmap::internal::debug

template <>
struct platform::ShowInstance<data::hashmap::internal::debug::SubHashPath> {
  static void showsPrec(int d, const data::hashmap::internal::debug::SubHashPath& p, std::string& out) {
    data::hashmap::internal::debug::showsPrecSubHashPath(d, p, out);
  }
};
template <class K>
  requires platform::Show<K>
struct platform::ShowInstance<data::hashmap::internal::debug::Error<K>> {
  static void showsPrec(int d, const data::hashmap::internal::debug::Error<K>& e, std::string& out) {
    // The overload is picked at compile time for each alternative, so a new error type in the
    // variant needs its own showsPrecError.
    std::visit([&](const auto& c) { data::hashmap::internal::debug::showsPrecError(d, c, out); }, e);
  }
};
// "Valid", or "Invalid " with the error and the path at precedence 11.
template <class K>
  requires platform::Show<K>
struct platform::ShowInstance<data::hashmap::internal::debug::Validity<K>> {
  static void showsPrec(int d, const data::hashmap::internal::debug::Validity<K>& v, std::string& out) {
    const auto* bad = std::get_if<data::hashmap::internal::debug::Invalid<K>>(&v);
    if (bad == nullptr) {
      out.append("Valid");
      return;
    }
    if (d > 10) out.push_back('(');
    out.append("Invalid ");
    // Only an error with fields gains parentheses: "Invalid INV1_internal_Empty (SubHashPath
    // {partialHash = 3, lengthInBits = 5})".
    platform::showsPrec(11, bad->error, out);
    out.push_back(' ');
    platform::showsPrec(11, bad->path, out);
    if (d > 10) out.push_back(')');
  }
};

namespace data::hashmap::internal::debug {
// The text forms on a stream.
std::ostream& operator<<(std::ostream& os, const SubHashPath& p);
// Validity is an alias of std::variant, yet argument-dependent lookup finds this operator, because
// the variant's template arguments belong to this namespace. Moved to another namespace, it would
// no longer be found that way.
template <class K>
  requires platform::Show<K>
std::ostream& operator<<(std::ostream& os, const Validity<K>& v) {
  return os << platform::show(v);
}
}  // namespace data::hashmap::internal::debug
