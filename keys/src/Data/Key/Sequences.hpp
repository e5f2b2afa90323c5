/*
 * Gives lists, zip lists, non-empty lists and sequences the operations that see each element's
 * position. ListOps holds the loops over plain vectors, and the other three build on it to
 * different degrees. Zip lists unwrap, call it and wrap again; non-empty lists treat the head
 * apart and pass an offset of 1 for the tail; sequences mostly use their own index operations and
 * copy to a vector for the monoid fold and the traversal. The same functions are then inherited by
 * the specialisation of each class.
 */
#pragma once
// Keyed instances of the positional containers: lists (std::vector), non-empty lists, zip
// lists and sequences, keyed by position (Int, counted from 0). Every walk is a loop.
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key/Class.hpp"
#include "Data/Key/Failures.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Containers.hpp"
#include "Platform/Functor/ZipList.hpp"
#include "Platform/NonEmpty.hpp"

namespace data::key {

// Keys are signed, so a negative one can reach the lookups and updates below and has to be handled
// there.
template <> struct KeyOfInstance<platform::VectorBrand> { using type = std::int64_t; };
template <> struct KeyOfInstance<platform::NonEmptyBrand> { using type = std::int64_t; };
template <> struct KeyOfInstance<platform::ZipListBrand> { using type = std::int64_t; };
template <> struct KeyOfInstance<platform::SeqBrand> { using type = std::int64_t; };

namespace detail {

// The list operations, over element vectors; `off` is added to every key handed out.
struct ListOps {
  template <class H, class A>
  static auto mapWithKey(H&& h, const std::vector<A>& xs, std::int64_t off = 0) {
    // With off 1, three elements get the keys 1, 2 and 3, while the vector is still read from
    // position 0.
    std::vector<Res<H, std::int64_t, A>> out;
    out.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) out.push_back(platform::invoke(h, off + static_cast<std::int64_t>(i), xs[i]));
    return out;
  }
  template <class H, class A, class B>
  static auto zipWith(H&& h, const std::vector<A>& xs, const std::vector<B>& ys) {
    std::vector<Res<H, A, B>> out;
    // The shorter input sets the length. Elements past it are dropped and h is not called for
    // them; if either input is empty, so is the result.
    const std::size_t n = std::min(xs.size(), ys.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(platform::invoke(h, xs[i], ys[i]));
    return out;
  }
  template <class A, class B>
  static auto zip(const std::vector<A>& xs, const std::vector<B>& ys) {
    // Copies both elements into a pair of values, so the result does not refer back to the inputs.
    return zipWith([](const A& a, const B& b) { return std::pair<A, B>{a, b}; }, xs, ys);
  }
  template <class G, class A>
  static auto zap(const std::vector<G>& fs, const std::vector<A>& xs) {
    return zipWith([](const G& g, const A& a) { return platform::invoke(g, a); }, fs, xs);
  }
  template <class H, class A, class B>
  static auto zipWithKey(H&& h, const std::vector<A>& xs, const std::vector<B>& ys, std::int64_t off = 0) {
    std::vector<Res<H, std::int64_t, A, B>> out;
    // Stops at the shorter input as zipWith does. For lengths 3 and 2 with off 1, h sees the keys
    // 1 and 2.
    const std::size_t n = std::min(xs.size(), ys.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(platform::invoke(h, off + static_cast<std::int64_t>(i), xs[i], ys[i]));
    return out;
  }
  template <class G, class A>
  static auto zapWithKey(const std::vector<G>& fs, const std::vector<A>& xs) {
    // Each function is called with its own key and the element at the same position.
    return zipWithKey([](std::int64_t k, const G& g, const A& a) { return platform::invoke(g, k, a); }, fs, xs);
  }
  // A negative position is absent, as one at or past the end.
  template <class A>
  static std::optional<A> lookup(std::int64_t k, const std::vector<A>& xs) {
    // The sign is tested before the cast, so the unsigned comparison only decides for values the
    // cast leaves unchanged.
    if (k < 0 || static_cast<std::uint64_t>(k) >= xs.size()) return std::nullopt;
    return xs[static_cast<std::size_t>(k)];
  }
  // Takes the position to read and the number to report separately, because a caller may have
  // shifted its key before coming here. The last three arguments are only passed on to the error.
  // The read after the check relies on listIndexError not returning.
  template <class A>
  static A indexAt(const std::vector<A>& xs, std::int64_t k, std::int64_t shown, int line, int c0, int c1) {
    if (k < 0 || static_cast<std::uint64_t>(k) >= xs.size()) listIndexError(shown, line, c0, c1);
    return xs[static_cast<std::size_t>(k)];
  }
  template <class A>
  static A index(const std::vector<A>& xs, std::int64_t k) { return indexAt(xs, k, k, 1069, 11, 15); }
  template <class H, class A>
  static std::vector<A> adjust(H&& h, std::int64_t k, const std::vector<A>& xs) {
    std::vector<A> out = xs;
    // A position outside the list gives back an unchanged copy, and h is not called. The old value
    // is read from xs, not from the copy.
    if (k >= 0 && static_cast<std::uint64_t>(k) < xs.size()) out[static_cast<std::size_t>(k)] = platform::invoke(h, xs[static_cast<std::size_t>(k)]);
    return out;
  }
  template <class A>
  static std::vector<std::pair<std::int64_t, A>> toKeyedList(const std::vector<A>& xs, std::int64_t off = 0) {
    std::vector<std::pair<std::int64_t, A>> out;
    out.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) out.emplace_back(off + static_cast<std::int64_t>(i), xs[i]);
    return out;
  }
  // h k1 x1 <> (h k2 x2 <> (... <> mempty)): h called in key order, combined from the last.
  template <class H, class A>
  static auto foldMapWithKey(H&& h, const std::vector<A>& xs, std::int64_t off = 0) {
    // All calls of h finish before the first combination. For results a, b, c the loop forms c <>
    // mempty, then b <> that, then a <> that. Each result is moved out just once, and an empty
    // list gives mempty.
    auto ms = mapWithKey(h, xs, off);
    using M = typename decltype(ms)::value_type;
    M acc = platform::mempty<M>();
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) acc = platform::mappend(std::move(*it), std::move(acc));
    return acc;
  }
  template <class H, class Z, class A>
  static Z foldrWithKey(H&& h, Z z, const std::vector<A>& xs, std::int64_t off = 0) {
    // The accumulator is the last argument of h, and the last element is combined first. For two
    // elements x and y this is h(0, x, h(1, y, z)). The test before the decrement keeps the
    // unsigned i from wrapping below zero.
    for (std::size_t i = xs.size(); i-- > 0;) z = platform::invoke(h, off + static_cast<std::int64_t>(i), xs[i], std::move(z));
    return z;
  }
  template <class H, class Z, class A>
  static Z foldlWithKey(H&& h, Z z, const std::vector<A>& xs, std::int64_t off = 0) {
    // The accumulator comes first in h's arguments and is moved through each step, so a large one
    // need not be copied. For x and y this is h(h(z, 0, x), 1, y).
    for (std::size_t i = 0; i < xs.size(); ++i) z = platform::invoke(h, std::move(z), off + static_cast<std::int64_t>(i), xs[i]);
    return z;
  }
  // Effects in key order; the combination is built from the front (a loop), which is the
  // right-nested list traversal for every lawful applicative.
  template <class H, class A>
  static auto traverseWithKey(H&& h, const std::vector<A>& xs, std::int64_t off = 0) {
    using GB = Res<H, std::int64_t, A>;
    using G = Brand1<GB>;
    using B = platform::ElementType<GB>;
    platform::detail::EffectList<G, B> acc(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      // Tested before h is called, so once the accumulator reports that it has stopped, h is not
      // run on the remaining elements.
      if (acc.stopped()) break;
      acc.push(platform::invoke(h, off + static_cast<std::int64_t>(i), xs[i]));
    }
    // The accumulator is given up here: finish is called on an rvalue and acc must not be used
    // afterwards.
    return std::move(acc).finish();
  }
};
}  // namespace detail

// ---- Lists ----------------------------------------------------------------------------------
struct ListInstance : detail::ListOps {};
// The specialisations inherit the functions with off left at 0, so a caller that gives no offset
// counts from the first element.
template <> struct KeyedInstance<platform::VectorBrand> : ListInstance {};
template <> struct ZipInstance<platform::VectorBrand> : ListInstance {};
template <> struct ZipWithKeyInstance<platform::VectorBrand> : ListInstance {};
template <> struct LookupInstance<platform::VectorBrand> : ListInstance {};
template <> struct IndexableInstance<platform::VectorBrand> : ListInstance {};
template <> struct AdjustableInstance<platform::VectorBrand> : ListInstance {};
template <> struct FoldableWithKeyInstance<platform::VectorBrand> : ListInstance {};
template <> struct TraversableWithKeyInstance<platform::VectorBrand> : ListInstance {};

// ---- Zip lists: the list operations through the wrapper -------------------------------------
struct ZipListInstance {
  using L = detail::ListOps;
  template <class A> using Z = platform::ZipList<A>;
  // Takes the element type from the vector itself, so an operation that changes the type, such as
  // a map, needs no type argument here.
  template <class V> static auto wrap(V v) { return Z<typename V::value_type>{std::move(v)}; }
  template <class H, class A> static auto mapWithKey(H&& h, const Z<A>& x) { return wrap(L::mapWithKey(h, x.getZipList)); }
  template <class H, class A, class B> static auto zipWith(H&& h, const Z<A>& x, const Z<B>& y) {
    return wrap(L::zipWith(h, x.getZipList, y.getZipList));
  }
  template <class H, class A, class B> static auto zipWithKey(H&& h, const Z<A>& x, const Z<B>& y) {
    return wrap(L::zipWithKey(h, x.getZipList, y.getZipList));
  }
  // Yields a bare optional element, so there is nothing to wrap; the same holds for the index,
  // listing and folds.
  template <class A> static auto lookup(std::int64_t k, const Z<A>& x) { return L::lookup(k, x.getZipList); }
  template <class A> static A index(const Z<A>& x, std::int64_t k) { return L::index(x.getZipList, k); }
  template <class H, class A> static auto adjust(H&& h, std::int64_t k, const Z<A>& x) { return wrap(L::adjust(h, k, x.getZipList)); }
  template <class A> static auto toKeyedList(const Z<A>& x) { return L::toKeyedList(x.getZipList); }
  template <class H, class A> static auto foldMapWithKey(H&& h, const Z<A>& x) { return L::foldMapWithKey(h, x.getZipList); }
  // The accumulator type is called B because Z already names the container in this struct.
  template <class H, class B, class A> static B foldrWithKey(H&& h, B z, const Z<A>& x) { return L::foldrWithKey(h, std::move(z), x.getZipList); }
  template <class H, class B, class A> static B foldlWithKey(H&& h, B z, const Z<A>& x) { return L::foldlWithKey(h, std::move(z), x.getZipList); }
  template <class H, class A> static auto traverseWithKey(H&& h, const Z<A>& x) {
    // The vector of results sits inside the effect, so it can only be wrapped through fmap.
    return platform::fmap([](auto v) { return wrap(std::move(v)); }, L::traverseWithKey(h, x.getZipList));
  }
};
template <> struct KeyedInstance<platform::ZipListBrand> : ZipListInstance {};
template <> struct ZipInstance<platform::ZipListBrand> : ZipListInstance {};
template <> struct ZipWithKeyInstance<platform::ZipListBrand> : ZipListInstance {};
template <> struct LookupInstance<platform::ZipListBrand> : ZipListInstance {};
template <> struct IndexableInstance<platform::ZipListBrand> : ZipListInstance {};
template <> struct AdjustableInstance<platform::ZipListBrand> : ZipListInstance {};
template <> struct FoldableWithKeyInstance<platform::ZipListBrand> : ZipListInstance {};
template <> struct TraversableWithKeyInstance<platform::ZipListBrand> : ZipListInstance {};

// ---- Non-empty lists: the head has key 0, the tail is the list shifted by one ---------------
struct NonEmptyInstance {
  using L = detail::ListOps;
  template <class A> using N = platform::NonEmpty<A>;
  template <class H, class A> static auto mapWithKey(H&& h, const N<A>& x) {
    using B = detail::Res<H, std::int64_t, A>;
    // Members of a braced list are evaluated left to right, so h runs on the head before the tail.
    // With parentheses that order would not be guaranteed.
    return N<B>{platform::invoke(h, std::int64_t{0}, x.head), L::mapWithKey(h, x.tail, 1)};
  }
  template <class H, class A, class B> static auto zipWith(H&& h, const N<A>& x, const N<B>& y) {
    using C = detail::Res<H, A, B>;
    // Both heads exist, so the result always has at least one element. Only the tails are cut to
    // the shorter one.
    return N<C>{platform::invoke(h, x.head, y.head), L::zipWith(h, x.tail, y.tail)};
  }
  template <class H, class A, class B> static auto zipWithKey(H&& h, const N<A>& x, const N<B>& y) {
    using C = detail::Res<H, std::int64_t, A, B>;
    // Tails of lengths 2 and 3 give the keys 0, 1 and 2 in all: 0 for the heads and 1 and 2 from
    // the offset.
    return N<C>{platform::invoke(h, std::int64_t{0}, x.head, y.head), L::zipWithKey(h, x.tail, y.tail, 1)};
  }
  // Key 0 is the head; a negative key is absent.
  template <class A> static std::optional<A> lookup(std::int64_t k, const N<A>& x) {
    if (k == 0) return x.head;
    if (k < 0) return std::nullopt;
    // Key 3 is position 2 of the tail. Negative keys have already left, so the subtraction cannot
    // overflow.
    return L::lookup(k - 1, x.tail);
  }
  template <class A> static A index(const N<A>& x, std::int64_t k) {
    if (k == 0) return x.head;
    // A negative key is reported as it was given.
    if (k < 0) detail::listIndexError(k, 1123, 24, 26);
    // A key past the end is reported as its position in the tail: with three elements in all, key
    // 3 is looked up, and shown, as 2.
    return L::indexAt(x.tail, k - 1, k - 1, 1123, 24, 26);
  }
  template <class H, class A> static N<A> adjust(H&& h, std::int64_t k, const N<A>& x) {
    // Only one part is rebuilt by h: the head for key 0, otherwise the tail. A key past the end
    // passes through the list adjust and leaves the values as they were.
    if (k == 0) return N<A>{A(platform::invoke(h, x.head)), x.tail};
    if (k < 0) return x;
    return N<A>{x.head, L::adjust(h, k - 1, x.tail)};
  }
  template <class A> static auto toKeyedList(const N<A>& x) {
    std::vector<std::pair<std::int64_t, A>> out;
    out.reserve(x.size());
    out.emplace_back(0, x.head);
    for (std::size_t i = 0; i < x.tail.size(); ++i) out.emplace_back(static_cast<std::int64_t>(i) + 1, x.tail[i]);
    return out;
  }
  template <class H, class A> static auto foldMapWithKey(H&& h, const N<A>& x) {
    // The head's result is stored first so that h sees key 0 before the tail's keys; as two
    // arguments of one call, the order would be unspecified.
    auto first = platform::invoke(h, std::int64_t{0}, x.head);
    return platform::mappend(std::move(first), L::foldMapWithKey(h, x.tail, 1));
  }
  template <class H, class B, class A> static B foldrWithKey(H&& h, B z, const N<A>& x) {
    // The tail's fold is an argument of the head's call, so h meets key 0 last. For a head x and
    // tail y this is h(0, x, h(1, y, z)).
    return platform::invoke(h, std::int64_t{0}, x.head, L::foldrWithKey(h, std::move(z), x.tail, 1));
  }
  template <class H, class B, class A> static B foldlWithKey(H&& h, B z, const N<A>& x) {
    // The head is folded into z first, and that result is the starting value for the tail.
    return L::foldlWithKey(h, platform::invoke(h, std::move(z), std::int64_t{0}, x.head), x.tail, 1);
  }
  // h 0 x <> (h 1 y <> (... <> h n z)): nested to the right, computed from the last.
  template <class H, class A> static auto foldMapWithKey1(H&& h, const N<A>& x) {
    auto ms = L::mapWithKey(h, x.tail, 1);
    auto first = platform::invoke(h, std::int64_t{0}, x.head);
    using M = decltype(first);
    // With no tail there is nothing to combine. No identity element is used anywhere here, so M
    // needs only sappend.
    if (ms.empty()) return first;
    M acc = std::move(ms.back());
    // The last result is already in acc, so the loop starts one before it: for three tail results
    // i is 1, then 0. If the tail has one element the body never runs.
    for (std::size_t i = ms.size() - 1; i-- > 0;) acc = platform::sappend(std::move(ms[i]), std::move(acc));
    return M(platform::sappend(std::move(first), std::move(acc)));
  }
  template <class H, class A> static auto traverseWithKey(H&& h, const N<A>& x) {
    using GB = detail::Res<H, std::int64_t, A>;
    using B = platform::ElementType<GB>;
    auto head = platform::invoke(h, std::int64_t{0}, x.head);  // the head's effect first
    auto tail = L::traverseWithKey(h, x.tail, 1);
    // Joins the two effects, head first, and rebuilds the non-empty list from their values.
    return platform::liftA2([](B b, std::vector<B> bs) { return N<B>{std::move(b), std::move(bs)}; }, std::move(head), std::move(tail));
  }
  // Effects in key order, combined with the Apply from the front.
  template <class H, class A> static auto traverseWithKey1(H&& h, const N<A>& x) {
    using GB = detail::Res<H, std::int64_t, A>;
    using G = Brand1<GB>;
    using B = platform::ElementType<GB>;
    // Seeded with the head's effect, so the accumulation never starts from an empty list and needs
    // no pure value. There is no early stop here: h is called on every element.
    platform::detail::EffectList1<G, B> acc(platform::invoke(h, std::int64_t{0}, x.head));
    for (std::size_t i = 0; i < x.tail.size(); ++i) acc.push(platform::invoke(h, static_cast<std::int64_t>(i) + 1, x.tail[i]));
    // The head guarantees at least one result, which fromList needs to split off a head again. The
    // outer conversion fixes the declared result type, whatever type fmap returns.
    return Apply<G, N<B>>(platform::fmap([](std::vector<B> v) { return N<B>::fromList(std::move(v)); }, std::move(acc).finish()));
  }
};
template <> struct KeyedInstance<platform::NonEmptyBrand> : NonEmptyInstance {};
template <> struct ZipInstance<platform::NonEmptyBrand> : NonEmptyInstance {};
template <> struct ZipWithKeyInstance<platform::NonEmptyBrand> : NonEmptyInstance {};
template <> struct LookupInstance<platform::NonEmptyBrand> : NonEmptyInstance {};
template <> struct IndexableInstance<platform::NonEmptyBrand> : NonEmptyInstance {};
template <> struct AdjustableInstance<platform::NonEmptyBrand> : NonEmptyInstance {};
template <> struct FoldableWithKeyInstance<platform::NonEmptyBrand> : NonEmptyInstance {};
template <> struct FoldableWithKey1Instance<platform::NonEmptyBrand> : NonEmptyInstance {};
template <> struct TraversableWithKeyInstance<platform::NonEmptyBrand> : NonEmptyInstance {};
template <> struct TraversableWithKey1Instance<platform::NonEmptyBrand> : NonEmptyInstance {};

// ---- Sequences: the sequence's own index operations -----------------------------------------
struct SeqInstance {
  template <class A> using S = platform::Seq<A>;
  // Indices come from the sequence itself, which calls h with its own numbering.
  template <class H, class A> static auto mapWithKey(H&& h, const S<A>& x) { return x.mapWithIndex(h); }
  template <class H, class A, class B> static auto zipWith(H&& h, const S<A>& x, const S<B>& y) { return x.zipWith(h, y); }
  template <class G, class A> static auto zap(const S<G>& fs, const S<A>& xs) {
    return fs.zipWith([](const G& g, const A& a) { return platform::invoke(g, a); }, xs);
  }
  template <class H, class A, class B> static auto zipWithKey(H&& h, const S<A>& x, const S<B>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    S<detail::Res<H, std::int64_t, A, B>> out;
    // The loop relies on snoc extending out in place, as its result is not used. Both reads stay
    // in range because n is the smaller size.
    for (std::size_t i = 0; i < n; ++i) out.snoc(platform::invoke(h, static_cast<std::int64_t>(i), x.index(i), y.index(i)));
    return out;
  }
  // The signed key is passed on untouched here and in the next two functions, so negative and too
  // large keys are left to the sequence's own handling.
  template <class A> static std::optional<A> lookup(std::int64_t k, const S<A>& x) { return x.lookup(k); }
  template <class A> static A index(const S<A>& x, std::int64_t k) { return x.at(k); }
  template <class H, class A> static S<A> adjust(H&& h, std::int64_t k, const S<A>& x) { return x.adjust_(h, k); }
  template <class A> static auto toKeyedList(const S<A>& x) {
    std::vector<std::pair<std::int64_t, A>> out;
    out.reserve(x.size());
    std::int64_t i = 0;
    for (const A& a : x) out.emplace_back(i++, a);
    return out;
  }
  template <class H, class A> static auto foldMapWithKey(H&& h, const S<A>& x) {
    // Copies the elements into a vector, as the list fold works only on vectors. Keys still start
    // at 0.
    return detail::ListOps::foldMapWithKey(h, std::vector<A>(x.begin(), x.end()));
  }
  template <class H, class B, class A> static B foldrWithKey(H&& h, B z, const S<A>& x) { return x.foldrWithIndex(h, std::move(z)); }
  template <class H, class B, class A> static B foldlWithKey(H&& h, B z, const S<A>& x) { return x.foldlWithIndex(h, std::move(z)); }
  template <class H, class A> static auto traverseWithKey(H&& h, const S<A>& x) {
    using B = platform::ElementType<detail::Res<H, std::int64_t, A>>;
    // The results come back as a vector inside the effect, and fmap turns it into a sequence
    // there. The lambda captures nothing, so it may run after this call has returned.
    return platform::fmap([](const std::vector<B>& v) { return S<B>::fromList(v); },
                          detail::ListOps::traverseWithKey(h, std::vector<A>(x.begin(), x.end())));
  }
};
template <> struct KeyedInstance<platform::SeqBrand> : SeqInstance {};
template <> struct ZipInstance<platform::SeqBrand> : SeqInstance {};
template <> struct ZipWithKeyInstance<platform::SeqBrand> : SeqInstance {};
template <> struct LookupInstance<platform::SeqBrand> : SeqInstance {};
template <> struct IndexableInstance<platform::SeqBrand> : SeqInstance {};
template <> struct AdjustableInstance<platform::SeqBrand> : SeqInstance {};
template <> struct FoldableWithKeyInstance<platform::SeqBrand> : SeqInstance {};
template <> struct TraversableWithKeyInstance<platform::SeqBrand> : SeqInstance {};

}  // namespace data::key
