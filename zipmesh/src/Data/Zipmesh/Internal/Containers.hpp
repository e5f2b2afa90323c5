/*
 * Aligns, zips and splits the larger containers, each with the walk that suits its layout. Streams
 * are state machines that take one input step at a time, and vectors reuse the align machine
 * before collecting its output. Ordered maps are merged by two cursors, and hash maps by a descent
 * through both tries that tags values on the way. Sequences and non-empty lists share one loop
 * over positions. For ordered maps, sequences and non-empty lists a helper passes the key or
 * position to f, and the plain instances wrap f to drop it, so both forms visit the same
 * positions.
 */
#pragma once
// The instances over the larger containers: streams and bundles, boxed vectors, ordered maps
// and hash maps. Included by Data/Zipmesh/Internal.hpp.
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Ops.hpp"
#include "Data/HashMap/Internal/Strict.hpp"
#include "Data/Zipmesh/Internal.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Functor/Stream.hpp"
#include "Platform/Vector.hpp"

namespace data::zipmesh {

// ---- Streams ---------------------------------------------------------------------------------

namespace stream = platform::stream;

// The state of the align machine: both seeds, an element taken from the left and not yet
// emitted, and whether each input has reported Done. An input that has reported Done is never
// stepped again, so one-shot inputs are safe.
template <class A, class SL, class SR>
struct AlignState {
  SL left;
  SR right;
  // A pending element implies that leftDone is false: it is set only by a left step that yielded,
  // and the left is not stepped again until it has been emitted. The literal false values in the
  // step function rest on this.
  std::optional<A> pending;
  bool leftDone = false;
  bool rightDone = false;
};

// f(These) at every position of either stream, in order: These for the common prefix, then
// This or That for the longer stream's rest.
template <class Fn, class A, class SL, class FL, class B, class SR, class FR>
auto alignStreamWith(const Fn& f, const stream::Stream<A, SL, FL>& l, const stream::Stream<B, SR, FR>& r) {
  using T = These<A, B>;
  using C = std::decay_t<std::invoke_result_t<const Fn&, T>>;
  using S = AlignState<A, SL, SR>;
  using Out = stream::Step<C, S>;
  // A call steps at most one input and returns a fresh state, leaving s as it was. For [1,2] and
  // [a] the results are Skip (1 pending), Yield These 1 a, Skip (2 pending), Yield This 2 as the
  // right reports Done, Skip as the left reports Done, then Done.
  auto step = [f, stepL = l.step, stepR = r.step](const S& s) -> Out {
    // The left goes first and is only stored, because whether it becomes This or These depends on
    // what the right does next.
    if (!s.pending && !s.leftDone) {
      auto x = stepL(s.left);
      // Alternative 0 of a step carries a value and the next seed, alternative 1 only a seed, and
      // what remains is Done.
      if (auto* y = std::get_if<0>(&x)) return stream::Skip<S>{S{std::move(y->seed), s.right, std::move(y->value), false, s.rightDone}};
      if (auto* k = std::get_if<1>(&x)) return stream::Skip<S>{S{std::move(k->seed), s.right, std::nullopt, false, s.rightDone}};
      // The old left seed only fills the field. leftDone keeps it from being stepped again.
      return stream::Skip<S>{S{s.left, s.right, std::nullopt, true, s.rightDone}};
    }
    // This test must precede the right step, or a finished right input would be stepped again.
    // With nothing pending here the left is finished as well, since the block above returns in
    // every other case.
    if (s.rightDone) {
      if (s.pending) return stream::Yield<C, S>{platform::invoke(f, T(This<A>{*s.pending})), S{s.left, s.right, std::nullopt, false, true}};
      return stream::Done{};
    }
    auto y = stepR(s.right);
    if (auto* v = std::get_if<0>(&y)) {
      // No pending element at this point means that the left has ended, so the right's value
      // stands alone as That.
      C c = s.pending ? platform::invoke(f, T(These_<A, B>{*s.pending, v->value})) : platform::invoke(f, T(That<B>{v->value}));
      return stream::Yield<C, S>{std::move(c), S{s.left, std::move(v->seed), std::nullopt, s.leftDone, false}};
    }
    // A Skip from the right says nothing about its length, so the pending left element is carried
    // over and keeps waiting for its partner.
    if (auto* k = std::get_if<1>(&y)) return stream::Skip<S>{S{s.left, std::move(k->seed), s.pending, s.leftDone, false}};
    // The right ends while a left element waits. That element must still come out, and rightDone
    // is recorded in the same state so that later calls take the short branch above.
    if (s.pending) return stream::Yield<C, S>{platform::invoke(f, T(This<A>{*s.pending})), S{s.left, s.right, std::nullopt, false, true}};
    return stream::Done{};
  };
  return stream::makeStream<C, S>(std::move(step), S{l.seed, r.seed, std::nullopt, false, false});
}
template <class A, class SL, class FL, class B, class SR, class FR>
auto alignStream(const stream::Stream<A, SL, FL>& l, const stream::Stream<B, SR, FR>& r) {
  return alignStreamWith(detail::TheseId<A, B>{}, l, r);
}

// The pairs at the positions both streams have; the left element is taken first, and is
// dropped when the right stream then ends.
template <class Fn, class A, class SL, class FL, class B, class SR, class FR>
auto zipStreamWith(const Fn& f, const stream::Stream<A, SL, FL>& l, const stream::Stream<B, SR, FR>& r) {
  using C = std::decay_t<std::invoke_result_t<const Fn&, const A&, const B&>>;
  // No Done flags are needed as in AlignState, because the first input to end also ends the zip,
  // and no state follows that.
  struct S {
    SL left;
    SR right;
    std::optional<A> pending;
  };
  using Out = stream::Step<C, S>;
  auto step = [f, stepL = l.step, stepR = r.step](const S& s) -> Out {
    // For [1,2] and [a] the results are Skip (1 pending), Yield of f(1,a), Skip (2 pending), then
    // Done as the right has ended.
    if (!s.pending) {
      auto x = stepL(s.left);
      if (auto* y = std::get_if<0>(&x)) return stream::Skip<S>{S{std::move(y->seed), s.right, std::move(y->value)}};
      if (auto* k = std::get_if<1>(&x)) return stream::Skip<S>{S{std::move(k->seed), s.right, std::nullopt}};
      // Ends without touching the right, so no right element is taken and lost when the left is
      // the shorter one.
      return stream::Done{};
    }
    auto y = stepR(s.right);
    if (auto* v = std::get_if<0>(&y)) return stream::Yield<C, S>{platform::invoke(f, *s.pending, v->value), S{s.left, std::move(v->seed), std::nullopt}};
    // pending has to be passed on here. Without it the next call would take another left element
    // and pair the right's next value one position too late.
    if (auto* k = std::get_if<1>(&y)) return stream::Skip<S>{S{s.left, std::move(k->seed), s.pending}};
    return stream::Done{};
  };
  return stream::makeStream<C, S>(std::move(step), S{l.seed, r.seed, std::nullopt});
}
template <class A, class SL, class FL, class B, class SR, class FR>
auto zipStream(const stream::Stream<A, SL, FL>& l, const stream::Stream<B, SR, FR>& r) {
  return zipStreamWith(detail::MkPair<A, B>{}, l, r);
}

// Bundles: the stream machines, with the hint `larger` (align) or `smaller` (zip).
template <class Fn, class S1, class S2>
auto alignBundleWith(const Fn& f, const stream::Bundle<S1>& a, const stream::Bundle<S2>& b) {
  // The elements and the size hint are combined apart. Inputs of 3 and 5 elements align to 5
  // positions but zip to 3, hence the different hint in zipBundleWith.
  return stream::bundle(alignStreamWith(f, a.elems, b.elems), stream::larger(a.size, b.size));
}
template <class S1, class S2>
auto alignBundle(const stream::Bundle<S1>& a, const stream::Bundle<S2>& b) {
  return stream::bundle(alignStream(a.elems, b.elems), stream::larger(a.size, b.size));
}
template <class Fn, class S1, class S2>
auto zipBundleWith(const Fn& f, const stream::Bundle<S1>& a, const stream::Bundle<S2>& b) {
  return stream::bundle(zipStreamWith(f, a.elems, b.elems), stream::smaller(a.size, b.size));
}
template <class S1, class S2>
auto zipBundle(const stream::Bundle<S1>& a, const stream::Bundle<S2>& b) {
  return stream::bundle(zipStream(a.elems, b.elems), stream::smaller(a.size, b.size));
}
template <class A> auto nilStream() { return stream::empty<A>(); }
// The length is known here, so the hint can be exact.
template <class A> auto nilBundle() { return stream::bundle(stream::empty<A>(), stream::Size::exact(0)); }

// ---- Boxed vectors: the position from 0 ------------------------------------------------------

using platform::BoxedVectorBrand;
using platform::Vector;

// f(These) at every position of either vector: one pass, the result allocated once.
template <class Fn, class A, class B>
auto alignVectorWith(const Fn& f, const Vector<A>& a, const Vector<B>& b) {
  auto s = alignStreamWith(f, stream::fromVector(a), stream::fromVector(b));
  // One element comes out for each position, so with two exact sizes the larger one is the length
  // of the result: 3 and 5 give 5. Skip steps add nothing to it.
  return stream::toVector(s, stream::larger(stream::Size::exact(a.size()), stream::Size::exact(b.size())));
}

template <> struct ZipmeshInstance<BoxedVectorBrand> {
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& f, const Vector<A>& a, const Vector<B>& b) { return alignVectorWith(f, a, b); }
};
template <> struct AlignInstance<BoxedVectorBrand> {
  template <class A> static Vector<A> nil() { return {}; }
};
namespace detail {
template <class Fn, class A, class B>
auto zipVectorsWith(const Fn& f, const Vector<A>& a, const Vector<B>& b) {
  using C = std::decay_t<std::invoke_result_t<const Fn&, std::size_t, const A&, const B&>>;
  // Sizes 3 and 5 give k = 3. If either vector is empty, k is 0 and f is not called at all. The
  // loop bound also keeps both subscripts in range.
  const std::size_t k = std::min(a.size(), b.size());
  std::vector<C> out;
  out.reserve(k);
  for (std::size_t i = 0; i < k; ++i) out.push_back(platform::invoke(f, i, a[i], b[i]));
  return Vector<C>(std::move(out));
}
}  // namespace detail
template <> struct ZipInstance<BoxedVectorBrand> {
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const Vector<A>& a, const Vector<B>& b) {
    // The helper passes the position first, and this wrapper drops it. Holding f by reference is
    // enough, as the loop is over before zipWith returns.
    return detail::zipVectorsWith([&f](std::size_t, const A& x, const B& y) { return platform::invoke(f, x, y); }, a, b);
  }
};
template <> struct UnzipInstance<BoxedVectorBrand> {
  template <class A, class B>
  static auto unzip(const Vector<std::pair<A, B>>& v) {
    std::vector<A> xs;
    std::vector<B> ys;
    // Each pair adds one element to each side, so both results have the length and order of v, and
    // one reservation of that size is enough for each.
    xs.reserve(v.size());
    ys.reserve(v.size());
    for (const auto& p : v) {
      xs.push_back(p.first);
      ys.push_back(p.second);
    }
    return std::pair{Vector<A>(std::move(xs)), Vector<B>(std::move(ys))};
  }
};
template <> struct ZipmeshWithIndexInstance<BoxedVectorBrand> {
  using Index = std::int64_t;
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& f, const Vector<A>& a, const Vector<B>& b) {
    // The align machine yields values without positions. So the These values are collected first,
    // and a second pass adds the position, which equals the place in the collected vector.
    auto t = alignVectorWith(detail::TheseId<A, B>{}, a, b);
    using C = std::decay_t<std::invoke_result_t<const Fn&, std::int64_t, const These<A, B>&>>;
    std::vector<C> out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) out.push_back(platform::invoke(f, static_cast<std::int64_t>(i), t[i]));
    return Vector<C>(std::move(out));
  }
};
template <> struct ZipWithIndexInstance<BoxedVectorBrand> {
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& f, const Vector<A>& a, const Vector<B>& b) {
    return detail::zipVectorsWith([&f](std::size_t i, const A& x, const B& y) { return platform::invoke(f, static_cast<std::int64_t>(i), x, y); }, a, b);
  }
};

// ---- Ordered maps: the key -------------------------------------------------------------------

using platform::Map;
using platform::MapBrand;

namespace detail {
// One ascending walk of both maps (no recursion); a key of both keeps the first map's key.
template <class Fn, class K, class A, class B>
auto alignMapsWithKey(const Fn& f, const Map<K, A>& m, const Map<K, B>& n) {
  using T = These<A, B>;
  using C = std::decay_t<std::invoke_result_t<const Fn&, const K&, T>>;
  Map<K, C> out;
  auto i = m.begin(), j = n.begin();
  while (i != m.end() || j != n.end()) {
    // The end tests come first so that neither iterator is read at its end. Keys {1,3} and {2,3}
    // give 1 as This, 2 as That and 3 as These, in ascending order.
    if (j == n.end() || (i != m.end() && i->first < j->first)) {
      out.insert(i->first, platform::invoke(f, i->first, T(This<A>{i->second})));
      ++i;
    } else if (i == m.end() || j->first < i->first) {
      out.insert(j->first, platform::invoke(f, j->first, T(That<B>{j->second})));
      ++j;
    } else {
      // Neither key is less than the other, which is what equal means here: only operator< is used
      // on keys.
      out.insert(i->first, platform::invoke(f, i->first, T(These_<A, B>{i->second, j->second})));
      // Both cursors must move on. If one stayed behind, the same key would come up again as a
      // This or a That.
      ++i;
      ++j;
    }
  }
  return out;
}
template <class Fn, class K, class A, class B>
auto zipMapsWithKey(const Fn& f, const Map<K, A>& m, const Map<K, B>& n) {
  using C = std::decay_t<std::invoke_result_t<const Fn&, const K&, const A&, const B&>>;
  Map<K, C> out;
  auto i = m.begin(), j = n.begin();
  // Once either map is used up no common key can follow, so the rest of the other is not walked.
  while (i != m.end() && j != n.end()) {
    // Keys ascend in both maps, so the smaller one cannot turn up later in the other map and is
    // passed over. For {1,3} and {2,3}, 1 and 2 are skipped and f is called for 3 alone.
    if (i->first < j->first) ++i;
    else if (j->first < i->first) ++j;
    else {
      out.insert(i->first, platform::invoke(f, i->first, i->second, j->second));
      ++i;
      ++j;
    }
  }
  return out;
}
}  // namespace detail

template <class K> struct ZipmeshInstance<MapBrand<K>> {
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& f, const Map<K, A>& m, const Map<K, B>& n) {
    return detail::alignMapsWithKey([&f](const K&, const These<A, B>& t) { return platform::invoke(f, t); }, m, n);
  }
};
template <class K> struct AlignInstance<MapBrand<K>> {
  template <class A> static Map<K, A> nil() { return {}; }
};
template <class K> struct UnalignInstance<MapBrand<K>> {
  template <class A, class B>
  static std::pair<Map<K, A>, Map<K, B>> unalign(const Map<K, These<A, B>>& t) {
    std::pair<Map<K, A>, Map<K, B>> out;
    for (const auto& [k, v] : t) {
      // The two tests are independent, not an either-or, because a These fills both maps. {1: This
      // a, 2: These b c} becomes {1: a, 2: b} and {2: c}.
      if (const A* x = v.herePtr()) out.first.insert(k, *x);
      if (const B* y = v.therePtr()) out.second.insert(k, *y);
    }
    return out;
  }
};
template <class K> struct ZipInstance<MapBrand<K>> {
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const Map<K, A>& m, const Map<K, B>& n) {
    return detail::zipMapsWithKey([&f](const K&, const A& x, const B& y) { return platform::invoke(f, x, y); }, m, n);
  }
};
template <class K> struct UnzipInstance<MapBrand<K>> {
  template <class A, class B>
  static std::pair<Map<K, A>, Map<K, B>> unzip(const Map<K, std::pair<A, B>>& t) {
    std::pair<Map<K, A>, Map<K, B>> out;
    for (const auto& [k, p] : t) {
      // Every pair has both halves, so the two results have the same keys as t, unlike those of
      // unalign.
      out.first.insert(k, p.first);
      out.second.insert(k, p.second);
    }
    return out;
  }
};
template <class K> struct ZipmeshWithIndexInstance<MapBrand<K>> {
  using Index = K;
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& f, const Map<K, A>& m, const Map<K, B>& n) { return detail::alignMapsWithKey(f, m, n); }
};
template <class K> struct ZipWithIndexInstance<MapBrand<K>> {
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& f, const Map<K, A>& m, const Map<K, B>& n) { return detail::zipMapsWithKey(f, m, n); }
};

// ---- Hash maps: the key ----------------------------------------------------------------------

namespace hm = data::hashmap::internal;

// The union of two tries with the values tagged This (first map) and That (second map) on
// the way; a key of both maps carries These and is stored as the first map's key in every
// case. Recursion is by trie level only.
template <class K, class A, class B>
struct AlignHashMaps {
  using T = These<A, B>;
  using M1 = hm::HashMap<K, A>;
  using M2 = hm::HashMap<K, B>;
  using R = hm::HashMap<K, T>;
  using O = hm::Ops<K, T>;
  using P = hm::Leaf<K, T>;

  // left and right tag a whole subtree for which the other map has no counterpart. Only values
  // change, so the keys stay at the positions their hashes give them.
  static R left(const M1& t) { return hm::map([](const A& x) { return T(This<A>{x}); }, t); }
  static R right(const M2& t) { return hm::map([](const B& y) { return T(That<B>{y}); }, t); }
  static T both(const A& x, const B& y) { return T(These_<A, B>{x, y}); }

  // The first map's pairs in order, each matched one merged; then the second map's unmatched.
  static hm::Array<P> mergePairs(const hm::ArrayView<hm::Leaf<K, A>>& p1, const hm::ArrayView<hm::Leaf<K, B>>& p2) {
    // Marks the pairs of p2 that already have a partner, so that none is matched twice or written
    // again by the last loop.
    std::vector<char> used(static_cast<std::size_t>(p2.length()), 0);
    std::int64_t extra = p2.length();
    // Holds for each pair of p1 the index of its partner in p2, or -1. Matching is a pass of its
    // own because the array must be created with its final length.
    std::vector<std::int64_t> match(static_cast<std::size_t>(p1.length()), -1);
    for (std::int64_t i = 0; i < p1.length(); ++i)
      for (std::int64_t j = 0; j < p2.length(); ++j)
        if (!used[static_cast<std::size_t>(j)] && p2[j].key == p1[i].key) {
          used[static_cast<std::size_t>(j)] = 1;
          match[static_cast<std::size_t>(i)] = j;
          --extra;
          break;
        }
    // Every pair of p1 gives one entry and every unmatched pair of p2 another. Keys x, y against
    // y, z give match = {-1, 0} and extra = 1, so 3 entries: x as This, y as These, z as That. The
    // two loops below construct exactly that many before the freeze.
    auto out = hm::array::new_<P>(p1.length() + extra);
    for (std::int64_t i = 0; i < p1.length(); ++i) {
      const std::int64_t j = match[static_cast<std::size_t>(i)];
      out.construct(P{p1[i].key, j < 0 ? T(This<A>{p1[i].value}) : both(p1[i].value, p2[j].value)});
    }
    for (std::int64_t j = 0; j < p2.length(); ++j)
      if (!used[static_cast<std::size_t>(j)]) out.construct(P{p2[j].key, T(That<B>{p2[j].value})});
    return hm::array::unsafeFreeze(std::move(out));
  }
  // A first-map Leaf against a second-map Collision: the Collision's pairs in order, the one
  // with an equal key merged and stored under the Leaf's key, or the Leaf's pair appended.
  static hm::Array<P> leafIntoPairs(const hm::Leaf<K, A>& p1, const hm::ArrayView<hm::Leaf<K, B>>& p2) {
    // Stays -1 when the Leaf's key is not in the Collision. The search stops at the first equal
    // key.
    std::int64_t at = -1;
    for (std::int64_t j = 0; j < p2.length() && at < 0; ++j)
      if (p1.key == p2[j].key) at = j;
    // Room for one more pair only when there is no match. Against keys k1, k2 a Leaf with k2 gives
    // 2 pairs, the second of them These, and a Leaf with k3 gives 3 pairs with k3 last.
    auto out = hm::array::new_<P>(p2.length() + (at < 0 ? 1 : 0));
    for (std::int64_t j = 0; j < p2.length(); ++j)
      out.construct(j == at ? P{p1.key, both(p1.value, p2[j].value)} : P{p2[j].key, T(That<B>{p2[j].value})});
    if (at < 0) out.construct(P{p1.key, T(This<A>{p1.value})});
    return hm::array::unsafeFreeze(std::move(out));
  }
  template <class M>
  static auto pairsOf(const M& t) -> decltype(t.asCollision().pairs) {
    // Presents a Leaf as a run of one pair, so that mergePairs needs no case for it. The view
    // points into the node, so t must outlive it.
    if (t.kind() == hm::Kind::Leaf) return {&t.asLeaf().pair, 1};
    return t.asCollision().pairs;
  }
  // True for the kinds whose keys all share one hash, so the node can be compared or placed by
  // that hash alone.
  static bool single(hm::Kind k) { return k == hm::Kind::Leaf || k == hm::Kind::Collision; }
  static hm::Bitmap bitmapOf(hm::Kind k, hm::Bitmap b) { return k == hm::Kind::Full ? hm::fullBitmap : b; }
  // Call this only on a branch: anything that is not Full is read as a bitmap node.
  template <class M> static hm::Bitmap bits(const M& t) {
    return t.kind() == hm::Kind::Full ? hm::fullBitmap : t.asBitmap().bitmap;
  }

  // Both nodes must belong to the same level, whose shift is s. The cases are: an empty side, two
  // single-hash nodes, two branches, and one of each. First-map nodes stay the first argument
  // throughout the recursion, as the tags This and That depend on it.
  static R go(hm::Shift s, const M1& t1, const M2& t2) {
    // The empty cases come first because the code below asks a node for its hash or its children.
    if (t2.isEmpty()) return left(t1);
    if (t1.isEmpty()) return right(t2);
    const hm::Kind k1 = t1.kind(), k2 = t2.kind();
    if (single(k1) && single(k2)) {
      const hm::Hash h1 = t1.hash(), h2 = t2.hash();
      // Different hashes rule out a common key, so both nodes are only tagged, then joined from
      // this level on.
      if (h1 != h2) return hm::UnionOps<K, T>::join(s, h1, h2, left(t1), right(t2));
      if (k1 == hm::Kind::Leaf && k2 == hm::Kind::Leaf) {
        const auto& p1 = t1.asLeaf().pair;
        const auto& p2 = t2.asLeaf().pair;
        // One key on both sides makes a single Leaf. A Collision with the same key twice would
        // break lookups and counts.
        if (p1.key == p2.key) return O::leaf(h1, P{p1.key, both(p1.value, p2.value)});
        // Equal hashes with different keys cannot be told apart by any deeper level, so both pairs
        // go into one Collision, the first map's pair in front.
        return O::collision(h1, P{p1.key, T(This<A>{p1.value})}, P{p2.key, T(That<B>{p2.value})});
      }
      if (k1 == hm::Kind::Leaf) return O::collisionNode(h1, leafIntoPairs(t1.asLeaf().pair, t2.asCollision().pairs));
      // Only a first-map Collision gets here, against either single-hash kind. The result has at
      // least as many pairs as that Collision, since nothing is removed.
      return O::collisionNode(h1, mergePairs(pairsOf(t1), pairsOf(t2)));
    }
    if (!single(k1) && !single(k2)) {
      const hm::Bitmap b1 = bits(t1), b2 = bits(t2);
      hm::Bitmap b = b1 | b2;
      // One child for each position used on either side. A position used on both sides counts
      // once, as its two children become one.
      auto out = hm::array::new_<R>(std::popcount(b));
      const auto c1 = t1.childArray();
      const auto c2 = t2.childArray();
      // Child arrays are dense and ordered by bit, so each side has its own counter, which moves
      // only when that side has the current bit.
      std::int64_t i1 = 0, i2 = 0;
      while (b != 0) {
        // Isolates the lowest set bit. For b1 = 0101 and b2 = 0110 the union is 0111: bit 0001
        // takes c1[0] as This values, bit 0010 takes c2[0] as That values, and bit 0100 merges
        // c1[1] with c2[1].
        const hm::Bitmap bit = b & (~b + 1);
        if ((b1 & b2 & bit) != 0) out.construct(go(hm::nextShift(s), c1[i1++], c2[i2++]));
        else if ((b1 & bit) != 0) out.construct(left(c1[i1++]));
        else out.construct(right(c2[i2++]));
        // Clears the bit just handled, so the loop runs once for each child of the result.
        b &= b - 1;
      }
      // The loop has used b up, so the union is formed again from b1 and b2.
      return O::bitmapIndexedOrFull(b1 | b2, hm::array::unsafeFreeze(std::move(out)));
    }
    if (!single(k1)) {  // a branch and a Leaf or Collision of the second map
      // All keys of t2 share one hash, so t2 as a whole belongs to a single position of the
      // branch. If a child is already there, the merge goes on one level down.
      return branchAndSingle(s, bits(t1), t1.childArray(), t2.hash(), [&](const M1& c) { return go(hm::nextShift(s), c, t2); },
                             [](const M1& c) { return left(c); }, right(t2));
    }
    // The mirror case. merge still calls go with t1 first and the branch's child second; the other
    // way round, This and That would be exchanged and the wrong map's key kept.
    return branchAndSingle(s, bits(t2), t2.childArray(), t1.hash(), [&](const M2& c) { return go(hm::nextShift(s), t1, c); },
                           [](const M2& c) { return right(c); }, left(t1));
  }

  // The branch's children, tagged, with the single-hash node (hash h) merged into or inserted
  // at its position.
  template <class Children, class Merge, class Tag>
  static R branchAndSingle(hm::Shift s, hm::Bitmap b, const Children& cs, hm::Hash h, const Merge& merge, const Tag& tag, R single) {
    // m is the single bit that hash h selects at this level, and at is the place among the dense
    // children that belongs to it.
    const hm::Bitmap m = hm::mask(h, s);
    const std::int64_t at = hm::sparseIndex(b, m);
    const bool present = (b & m) != 0;
    // With b = 1011 and m = 0100, two lower bits are set, so at = 2 and the position is free: the
    // result has 4 children, with the new one between cs[1] and cs[2]. With m = 0010 the position
    // is taken, so the length stays 3 and cs[1] is merged.
    auto out = hm::array::new_<R>(cs.length() + (present ? 0 : 1));
    for (std::int64_t i = 0; i < cs.length(); ++i) {
      // Inserted before cs[at] is written, which keeps the children in bit order.
      if (i == at && !present) out.construct(single);
      out.construct(i == at && present ? merge(cs[i]) : tag(cs[i]));
    }
    // When m lies above every bit of b, at equals the number of children and the loop ends without
    // reaching it. The node then goes last.
    if (!present && at == cs.length()) out.construct(single);
    return O::bitmapIndexedOrFull(b | m, hm::array::unsafeFreeze(std::move(out)));
  }
};

template <class K> struct ZipmeshInstance<hm::HashMapBrand<K>> {
  template <class A, class B>
  static hm::HashMap<K, These<A, B>> align(const hm::HashMap<K, A>& m, const hm::HashMap<K, B>& n) {
    // The descent starts at the roots, hence shift 0.
    return AlignHashMaps<K, A, B>::go(0, m, n);
  }
  // The values are f's results; an f returning platform::Lazy leaves each one suspended.
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& f, const hm::HashMap<K, A>& m, const hm::HashMap<K, B>& n) {
    // f is mapped over the finished union, so it sees one These for each key and cannot change
    // which keys there are.
    return hm::map(f, align(m, n));
  }
};
template <class K> struct AlignInstance<hm::HashMapBrand<K>> {
  template <class A> static hm::HashMap<K, A> nil() { return {}; }
};
template <class K> struct UnalignInstance<hm::HashMapBrand<K>> {
  template <class A, class B>
  static auto unalign(const hm::HashMap<K, These<A, B>>& t) {
    // Each half is filtered in its own pass over t. A key with a These passes both filters, one
    // with a This or a That only one of them.
    return std::pair{hm::mapMaybe([](const These<A, B>& v) { return v.herePtr() ? std::optional<A>(*v.herePtr()) : std::nullopt; }, t),
                     hm::mapMaybe([](const These<A, B>& v) { return v.therePtr() ? std::optional<B>(*v.therePtr()) : std::nullopt; }, t)};
  }
};
template <class K> struct ZipInstance<hm::HashMapBrand<K>> {
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const hm::HashMap<K, A>& m, const hm::HashMap<K, B>& n) { return hm::strict::intersectionWith(f, m, n); }
};
template <class K> struct UnzipInstance<hm::HashMapBrand<K>> {
  template <class A, class B>
  static auto unzip(const hm::HashMap<K, std::pair<A, B>>& t) {
    // Nothing is filtered out, so both results keep all the keys of t.
    return std::pair{hm::map([](const std::pair<A, B>& p) { return p.first; }, t), hm::map([](const std::pair<A, B>& p) { return p.second; }, t)};
  }
};
template <class K> struct ZipmeshWithIndexInstance<hm::HashMapBrand<K>> {
  using Index = K;
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& f, const hm::HashMap<K, A>& m, const hm::HashMap<K, B>& n) {
    // For a key found in both maps, f receives the first map's copy of the key, as that is the one
    // the union stores.
    return hm::mapWithKey(f, ZipmeshInstance<hm::HashMapBrand<K>>::align(m, n));
  }
};
template <class K> struct ZipWithIndexInstance<hm::HashMapBrand<K>> {
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& f, const hm::HashMap<K, A>& m, const hm::HashMap<K, B>& n) { return hm::strict::intersectionWithKey(f, m, n); }
};

// ---- Sequences and non-empty lists: the position from 0 --------------------------------------

namespace detail {
// f at every position of either side, in one walk: the common prefix, then the longer side's
// surplus. gx(i), gy(i) read position i of each side.
template <class Fn, class GetX, class GetY, class Emit>
void alignPositions(const Fn& f, std::size_t nx, std::size_t ny, const GetX& gx, const GetY& gy, const Emit& emit) {
  using A = std::decay_t<decltype(gx(0))>;
  using B = std::decay_t<decltype(gy(0))>;
  using T = These<A, B>;
  // gx and gy are called only below their own side's size. The decltype uses above are not
  // evaluated, so an empty side is never read.
  const std::size_t n = std::max(nx, ny);
  for (std::size_t i = 0; i < n; ++i) {
    // Sizes 3 and 1 give These at position 0 and This at 1 and 2. emit receives the results in
    // rising order, so a caller can simply append.
    if (i < nx && i < ny) emit(platform::invoke(f, i, T(These_<A, B>{gx(i), gy(i)})));
    else if (i < nx) emit(platform::invoke(f, i, T(This<A>{gx(i)})));
    else emit(platform::invoke(f, i, T(That<B>{gy(i)})));
  }
}
template <class Fn, class A, class B>
auto ialignSeqs(const Fn& f, const platform::Seq<A>& xs, const platform::Seq<B>& ys) {
  using C = std::decay_t<std::invoke_result_t<const Fn&, std::int64_t, These<A, B>>>;
  platform::Seq<C> out;
  // The shared loop counts in std::size_t, while f is promised the signed index type of the
  // instance, so the wrapper converts on the way.
  alignPositions([&f](std::size_t i, These<A, B> t) { return platform::invoke(f, static_cast<std::int64_t>(i), std::move(t)); },
                              xs.size(), ys.size(), [&xs](std::size_t i) { return xs.index(i); },
                              [&ys](std::size_t i) { return ys.index(i); }, [&out](C c) { out.snoc(std::move(c)); });
  return out;
}
template <class Fn, class A, class B>
auto izipSeqs(const Fn& f, const platform::Seq<A>& xs, const platform::Seq<B>& ys) {
  using C = std::decay_t<std::invoke_result_t<const Fn&, std::int64_t, const A&, const B&>>;
  platform::Seq<C> out;
  // The surplus of the longer side is never read, and an empty side gives an empty result without
  // a call of f.
  const std::size_t k = std::min(xs.size(), ys.size());
  for (std::size_t i = 0; i < k; ++i) out.snoc(platform::invoke(f, static_cast<std::int64_t>(i), xs.index(i), ys.index(i)));
  return out;
}
}  // namespace detail

using platform::SeqBrand;
template <> struct ZipmeshInstance<SeqBrand> {
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& f, const platform::Seq<A>& xs, const platform::Seq<B>& ys) {
    return detail::ialignSeqs([&f](std::int64_t, const These<A, B>& t) { return platform::invoke(f, t); }, xs, ys);
  }
};
template <> struct AlignInstance<SeqBrand> {
  template <class A> static platform::Seq<A> nil() { return {}; }
};
template <> struct ZipInstance<SeqBrand> {
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const platform::Seq<A>& xs, const platform::Seq<B>& ys) {
    return detail::izipSeqs([&f](std::int64_t, const A& a, const B& b) { return platform::invoke(f, a, b); }, xs, ys);
  }
};
template <> struct UnzipInstance<SeqBrand> {
  template <class A, class B>
  static auto unzip(const platform::Seq<std::pair<A, B>>& t) {
    std::pair<platform::Seq<A>, platform::Seq<B>> out;
    for (std::size_t i = 0; i < t.size(); ++i) {
      // Both sides grow in step, so position i of each result comes from pair i of t.
      out.first.snoc(t.index(i).first);
      out.second.snoc(t.index(i).second);
    }
    return out;
  }
};
template <> struct ZipmeshWithIndexInstance<SeqBrand> {
  using Index = std::int64_t;
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& f, const platform::Seq<A>& xs, const platform::Seq<B>& ys) { return detail::ialignSeqs(f, xs, ys); }
};
template <> struct ZipWithIndexInstance<SeqBrand> {
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& f, const platform::Seq<A>& xs, const platform::Seq<B>& ys) { return detail::izipSeqs(f, xs, ys); }
};

using platform::NonEmpty;
using platform::NonEmptyBrand;
namespace detail {
template <class Fn, class A, class B>
auto ialignNonEmpty(const Fn& f, const NonEmpty<A>& xs, const NonEmpty<B>& ys) {
  using C = std::decay_t<std::invoke_result_t<const Fn&, std::int64_t, These<A, B>>>;
  // The results are collected in a plain vector first, because the shared loop only appends and
  // makes no difference between the head and the tail.
  std::vector<C> out;
  alignPositions([&f](std::size_t i, These<A, B> t) { return platform::invoke(f, static_cast<std::int64_t>(i), std::move(t)); },
                              xs.size(), ys.size(), [&xs](std::size_t i) { return xs[i]; }, [&ys](std::size_t i) { return ys[i]; },
                              [&out](C c) { out.push_back(std::move(c)); });
  // front() needs at least one element. Both inputs have a head, so the larger size is at least 1
  // and position 0 is always emitted.
  C h = std::move(out.front());
  // The tail starts at the second element, past the one already moved into h. With inputs of sizes
  // 1 and 1 the range is empty, and so is the tail.
  return NonEmpty<C>{std::move(h), std::vector<C>(std::make_move_iterator(out.begin() + 1), std::make_move_iterator(out.end()))};
}
template <class Fn, class A, class B>
auto izipNonEmpty(const Fn& f, const NonEmpty<A>& xs, const NonEmpty<B>& ys) {
  using C = std::decay_t<std::invoke_result_t<const Fn&, std::int64_t, const A&, const B&>>;
  // Position 0 exists on both sides whatever their sizes, so f is called on the two heads without
  // a test. This is what keeps the result non-empty.
  NonEmpty<C> out{platform::invoke(f, std::int64_t{0}, xs.head, ys.head), {}};
  const std::size_t k = std::min(xs.size(), ys.size());
  // Starts at 1 because the heads are done. Sizes 3 and 2 give k = 2, so one call fills the tail
  // and the result has 2 elements.
  for (std::size_t i = 1; i < k; ++i) out.tail.push_back(platform::invoke(f, static_cast<std::int64_t>(i), xs[i], ys[i]));
  return out;
}
}  // namespace detail
template <> struct ZipmeshInstance<NonEmptyBrand> {
  template <class Fn, class A, class B>
  static auto alignWith(const Fn& f, const NonEmpty<A>& xs, const NonEmpty<B>& ys) {
    return detail::ialignNonEmpty([&f](std::int64_t, const These<A, B>& t) { return platform::invoke(f, t); }, xs, ys);
  }
};
template <> struct ZipInstance<NonEmptyBrand> {
  template <class Fn, class A, class B>
  static auto zipWith(const Fn& f, const NonEmpty<A>& xs, const NonEmpty<B>& ys) {
    return detail::izipNonEmpty([&f](std::int64_t, const A& a, const B& b) { return platform::invoke(f, a, b); }, xs, ys);
  }
};
template <> struct UnzipInstance<NonEmptyBrand> {
  template <class A, class B>
  static auto unzip(const NonEmpty<std::pair<A, B>>& t) {
    // The head pair supplies both heads, so neither result is ever without one. The loop then
    // walks only the tail, or the first pair would appear twice.
    std::pair<NonEmpty<A>, NonEmpty<B>> out{{t.head.first, {}}, {t.head.second, {}}};
    for (const auto& p : t.tail) {
      out.first.tail.push_back(p.first);
      out.second.tail.push_back(p.second);
    }
    return out;
  }
};
template <> struct ZipmeshWithIndexInstance<NonEmptyBrand> {
  using Index = std::int64_t;
  template <class Fn, class A, class B>
  static auto ialignWith(const Fn& f, const NonEmpty<A>& xs, const NonEmpty<B>& ys) { return detail::ialignNonEmpty(f, xs, ys); }
};
template <> struct ZipWithIndexInstance<NonEmptyBrand> {
  template <class Fn, class A, class B>
  static auto izipWith(const Fn& f, const NonEmpty<A>& xs, const NonEmpty<B>& ys) { return detail::izipNonEmpty(f, xs, ys); }
};

}  // namespace data::zipmesh
