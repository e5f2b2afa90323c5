#pragma once
// Keyed instances of rose trees (Tree), free monads (Free<F, A>) and cofree comonads
// (Cofree<F, A>), keyed by paths: a Seq holding one child key per level, the root's child
// first. Every operation reads and reports the same root-first paths, so the keys that
// mapWithKey, the folds and the traversals hand out are the keys that lookup, index and
// adjust accept. Tree walks are loops over explicit stacks, as are the folds, lookup and index
// of Free and Cofree; their maps, zips, adjust and traversals hand each level to
// F's own operation, one nested call per level.
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key/Class.hpp"
#include "Data/Key/Sequences.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Functor/Containers.hpp"
#include "Platform/Functor/Free.hpp"

namespace data::key {

using Path = platform::Seq<std::int64_t>;
template <> struct KeyOfInstance<platform::TreeBrand> { using type = Path; };
template <HasKey F> struct KeyOfInstance<platform::FreeBrand<F>> { using type = platform::Seq<KeyOf<F>>; };
template <HasKey F> struct KeyOfInstance<platform::CofreeBrand<F>> { using type = platform::Seq<KeyOf<F>>; };

namespace detail {
template <class K> platform::Seq<K> snocPath(platform::Seq<K> p, const K& c) {
  p.snoc(c);
  return p;
}
// h k1 x1 <> (h k2 x2 <> ... <> h kn xn) over listed entries (at least one), h called in order.
template <class H, class E> auto foldEntries1(const H& h, const std::vector<E>& es) {
  using M = std::decay_t<std::invoke_result_t<const H&, const typename E::first_type&, const typename E::second_type&>>;
  std::vector<M> ms;
  ms.reserve(es.size());
  for (const auto& [k, a] : es) ms.push_back(std::invoke(h, k, a));
  M acc = std::move(ms.back());
  for (std::size_t i = ms.size() - 1; i-- > 0;) acc = platform::sappend(std::move(ms[i]), std::move(acc));
  return acc;
}
}  // namespace detail

// ---- Rose trees -----------------------------------------------------------------------------
struct TreeInstance {
  template <class A> using T = platform::Tree<A>;
  // f(path, label) for every node in pre-order; the path is kept as the walk goes.
  template <class A, class Fn> static void walk(const T<A>& t, Fn&& f) {
    std::vector<std::int64_t> path;
    auto asPath = [&path] { return Path::fromList(path); };
    f(asPath(), t.rootLabel);
    std::vector<std::pair<const T<A>*, std::size_t>> work{{&t, 0}};
    while (!work.empty()) {
      auto& [n, next] = work.back();
      if (next < n->subForest.size()) {
        const T<A>* c = &n->subForest[next];
        path.push_back(static_cast<std::int64_t>(next++));
        f(asPath(), c->rootLabel);
        work.push_back({c, 0});
      } else {
        work.pop_back();
        if (!path.empty()) path.pop_back();
      }
    }
  }
  template <class H, class A> static auto results(H& h, const T<A>& t) {
    std::vector<detail::Res<H, Path, A>> out;
    walk(t, [&](const Path& p, const A& a) { out.push_back(std::invoke(h, p, a)); });
    return out;
  }
  template <class B, class A> static T<B> rebuild(const T<A>& t, const std::vector<B>& labels) {
    std::size_t i = 0;
    return platform::detail::treeOfShape<B>(t, [&] { return labels[i++]; });
  }
  template <class H, class A> static auto mapWithKey(H&& h, const T<A>& t) { return rebuild(t, results(h, t)); }
  // Both trees in step, each node with as many children as the smaller of the two.
  template <class C, class H, class A, class B> static T<C> zipGo(H&& h, const T<A>& x, const T<B>& y) {
    std::vector<T<C>> root;
    root.reserve(1);
    struct Step { const T<A>* a; const T<B>* b; std::vector<T<C>>* into; Path p; };
    std::vector<Step> work{{&x, &y, &root, Path()}};
    while (!work.empty()) {
      Step s = std::move(work.back());
      work.pop_back();
      s.into->push_back(T<C>(std::invoke(h, s.p, s.a->rootLabel, s.b->rootLabel)));
      T<C>& d = s.into->back();
      const std::size_t n = std::min(s.a->subForest.size(), s.b->subForest.size());
      d.subForest.reserve(n);
      for (std::size_t i = n; i-- > 0;) work.push_back({&s.a->subForest[i], &s.b->subForest[i], &d.subForest, detail::snocPath(s.p, static_cast<std::int64_t>(i))});
    }
    return std::move(root.front());
  }
  template <class H, class A, class B> static auto zipWith(H&& h, const T<A>& x, const T<B>& y) {
    using C = detail::Res<H, A, B>;
    return zipGo<C>([&h](const Path&, const A& a, const B& b) { return std::invoke(h, a, b); }, x, y);
  }
  template <class H, class A, class B> static auto zipWithKey(H&& h, const T<A>& x, const T<B>& y) {
    return zipGo<detail::Res<H, Path, A, B>>(h, x, y);
  }
  // The node at p, or null: a position that is negative or past the last child is absent.
  template <class A> static const T<A>* find(const Path& p, const T<A>& t) {
    const T<A>* n = &t;
    for (std::int64_t c : p) {
      if (c < 0 || static_cast<std::uint64_t>(c) >= n->subForest.size()) return nullptr;
      n = &n->subForest[static_cast<std::size_t>(c)];
    }
    return n;
  }
  template <class A> static std::optional<A> lookup(const Path& p, const T<A>& t) {
    if (const T<A>* n = find(p, t)) return n->rootLabel;
    return std::nullopt;
  }
  // A missing child raises the list instance's index failure.
  template <class A> static A index(const T<A>& t, const Path& p) {
    const T<A>* n = &t;
    for (std::int64_t c : p) {
      if (c < 0 || static_cast<std::uint64_t>(c) >= n->subForest.size()) detail::listIndexError(c, 1069, 11, 15);
      n = &n->subForest[static_cast<std::size_t>(c)];
    }
    return n->rootLabel;
  }
  template <class H, class A> static T<A> adjust(H&& h, const Path& p, const T<A>& t) {
    if (!find(p, t)) return t;
    T<A> out = t;
    T<A>* n = &out;
    for (std::int64_t c : p) n = &n->subForest[static_cast<std::size_t>(c)];
    n->rootLabel = std::invoke(h, static_cast<const A&>(n->rootLabel));
    return out;
  }
  template <class A> static auto toKeyedList(const T<A>& t) {
    std::vector<std::pair<Path, A>> out;
    walk(t, [&out](const Path& p, const A& a) { out.emplace_back(p, a); });
    return out;
  }
  template <class H, class A> static auto foldMapWithKey(H&& h, const T<A>& t) {
    auto ms = results(h, t);
    using M = typename decltype(ms)::value_type;
    M acc = platform::mempty<M>();
    for (auto it = ms.rbegin(); it != ms.rend(); ++it) acc = platform::mappend(std::move(*it), std::move(acc));
    return acc;
  }
  template <class H, class A> static auto foldMapWithKey1(H&& h, const T<A>& t) {
    auto ms = results(h, t);
    using M = typename decltype(ms)::value_type;
    M acc = std::move(ms.back());
    for (std::size_t i = ms.size() - 1; i-- > 0;) acc = platform::sappend(std::move(ms[i]), std::move(acc));
    return acc;
  }
  // Effects in pre-order, combined from the front; the results put back in the tree's shape.
  template <class H, class A> static auto traverseWithKey(H&& h, const T<A>& t) {
    using GB = detail::Res<H, Path, A>;
    using G = Brand1<GB>;
    using B = platform::ElementType<GB>;
    using Out = std::vector<B>;
    Apply<G, Out> acc = platform::pure<G>(Out{});
    walk(t, [&](const Path& p, const A& a) {
      if (platform::detail::shortCircuits(acc)) return;
      acc = platform::liftA2([](Out v, B b) { v.push_back(std::move(b)); return v; }, std::move(acc), std::invoke(h, p, a));
    });
    return platform::fmap([t](const Out& vs) { return rebuild(t, vs); }, acc);
  }
  template <class H, class A> static auto traverseWithKey1(H&& h, const T<A>& t) {
    using GB = detail::Res<H, Path, A>;
    using G = Brand1<GB>;
    using B = platform::ElementType<GB>;
    using Out = std::vector<B>;
    std::optional<Apply<G, Out>> acc;
    walk(t, [&](const Path& p, const A& a) {
      auto e = std::invoke(h, p, a);
      if (!acc) acc.emplace(platform::fmap([](B b) { return Out{std::move(b)}; }, std::move(e)));
      else acc.emplace(platform::liftF2([](Out v, B b) { v.push_back(std::move(b)); return v; }, std::move(*acc), std::move(e)));
    });
    return platform::fmap([t](const Out& vs) { return rebuild(t, vs); }, std::move(*acc));
  }
};
template <> struct KeyedInstance<platform::TreeBrand> : TreeInstance {};
template <> struct ZipInstance<platform::TreeBrand> : TreeInstance {};
template <> struct ZipWithKeyInstance<platform::TreeBrand> : TreeInstance {};
template <> struct LookupInstance<platform::TreeBrand> : TreeInstance {};
template <> struct IndexableInstance<platform::TreeBrand> : TreeInstance {};
template <> struct AdjustableInstance<platform::TreeBrand> : TreeInstance {};
template <> struct FoldableWithKeyInstance<platform::TreeBrand> : TreeInstance {};
template <> struct FoldableWithKey1Instance<platform::TreeBrand> : TreeInstance {};
template <> struct TraversableWithKeyInstance<platform::TreeBrand> : TreeInstance {};
template <> struct TraversableWithKey1Instance<platform::TreeBrand> : TreeInstance {};

// ---- Free monads ----------------------------------------------------------------------------
template <class F>
struct FreeInstance {
  using K = KeyOf<F>;
  using P = platform::Seq<K>;
  template <class A> using Fr = platform::Free<F, A>;

  template <class H, class A> static auto mapWithKey(const H& h, const Fr<A>& t) { return mapGo(h, P(), t); }
  template <class H, class A> static Fr<detail::Res<H, P, A>> mapGo(const H& h, const P& p, const Fr<A>& t) {
    using R = Fr<detail::Res<H, P, A>>;
    if (t.isPure()) return R::Pure(std::invoke(h, p, t.pureValue()));
    return R::Free_(data::key::mapWithKey([&](const K& c, const Fr<A>& s) { return mapGo(h, detail::snocPath(p, c), s); }, t.layer()));
  }
  // A Pure leaf holds the value at the empty path; an inner node holds none.
  template <class A> static std::optional<A> lookup(const P& p, const Fr<A>& t) {
    Fr<A> n = t;
    for (const K& c : p) {
      if (n.isPure()) return std::nullopt;
      auto s = data::key::lookup(c, n.layer());
      if (!s) return std::nullopt;
      n = *s;
    }
    if (!n.isPure()) return std::nullopt;
    return n.pureValue();
  }
  template <class H, class A> static Fr<A> adjust(const H& h, const P& p, const Fr<A>& t) { return adjustGo(h, p, p.begin(), t); }
  template <class H, class A, class It> static Fr<A> adjustGo(const H& h, const P& p, It it, const Fr<A>& t) {
    if (it == p.end()) return t.isPure() ? Fr<A>::Pure(std::invoke(h, t.pureValue())) : t;
    if (t.isPure()) return t;
    const K& c = *it;
    return Fr<A>::Free_(data::key::adjust([&](const Fr<A>& s) { return adjustGo(h, p, std::next(it), s); }, c, t.layer()));
  }
  // The Pure leaves in pre-order, from an explicit stack of (path, node).
  template <class A> static std::vector<std::pair<P, A>> toKeyedList(const Fr<A>& t) {
    std::vector<std::pair<P, A>> out;
    std::vector<std::pair<P, Fr<A>>> work{{P(), t}};
    while (!work.empty()) {
      auto [p, n] = std::move(work.back());
      work.pop_back();
      if (n.isPure()) {
        out.emplace_back(std::move(p), n.pureValue());
        continue;
      }
      auto kids = data::key::toKeyedList(n.layer());
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) work.emplace_back(detail::snocPath(p, it->first), std::move(it->second));
    }
    return out;
  }
  template <class H, class A> static auto foldMapWithKey1(const H& h, const Fr<A>& t) { return detail::foldEntries1(h, toKeyedList(t)); }
  template <class H, class A> static auto traverseWithKey(const H& h, const Fr<A>& t) { return travGo(h, P(), t); }
  template <class H, class A>
  static Apply<Brand1<detail::Res<H, P, A>>, Fr<platform::ElementType<detail::Res<H, P, A>>>> travGo(const H& h, const P& p, const Fr<A>& t) {
    using B = platform::ElementType<detail::Res<H, P, A>>;
    if (t.isPure()) return platform::fmap([](B b) { return Fr<B>::Pure(std::move(b)); }, std::invoke(h, p, t.pureValue()));
    return platform::fmap([](auto l) { return Fr<B>::Free_(std::move(l)); },
                          data::key::traverseWithKey([&](const K& c, const Fr<A>& s) { return travGo(h, detail::snocPath(p, c), s); }, t.layer()));
  }
  template <class H, class A> static auto traverseWithKey1(const H& h, const Fr<A>& t) { return trav1Go(h, P(), t); }
  template <class H, class A>
  static Apply<Brand1<detail::Res<H, P, A>>, Fr<platform::ElementType<detail::Res<H, P, A>>>> trav1Go(const H& h, const P& p, const Fr<A>& t) {
    using B = platform::ElementType<detail::Res<H, P, A>>;
    if (t.isPure()) return platform::fmap([](B b) { return Fr<B>::Pure(std::move(b)); }, std::invoke(h, p, t.pureValue()));
    return platform::fmap([](auto l) { return Fr<B>::Free_(std::move(l)); },
                          data::key::traverseWithKey1([&](const K& c, const Fr<A>& s) { return trav1Go(h, detail::snocPath(p, c), s); }, t.layer()));
  }
};
template <Keyed F> struct KeyedInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <Lookup F> struct LookupInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <Adjustable F> struct AdjustableInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <FoldableWithKey F> struct FoldableWithKeyInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <FoldableWithKey1 F> struct FoldableWithKey1Instance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <TraversableWithKey F> struct TraversableWithKeyInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <TraversableWithKey1 F> struct TraversableWithKey1Instance<platform::FreeBrand<F>> : FreeInstance<F> {};

// ---- Cofree comonads ------------------------------------------------------------------------
template <class F>
struct CofreeInstance {
  using K = KeyOf<F>;
  using P = platform::Seq<K>;
  template <class A> using Co = platform::Cofree<F, A>;

  template <class H, class A> static auto mapWithKey(const H& h, const Co<A>& t) { return mapGo(h, P(), t); }
  template <class H, class A> static Co<detail::Res<H, P, A>> mapGo(const H& h, const P& p, const Co<A>& t) {
    return {std::invoke(h, p, t.extract()),
            data::key::mapWithKey([&](const K& c, const Co<A>& s) { return mapGo(h, detail::snocPath(p, c), s); }, t.unwrap())};
  }
  template <class H, class A, class B> static Co<detail::Res<H, A, B>> zipWith(const H& h, const Co<A>& x, const Co<B>& y) {
    return {std::invoke(h, x.extract(), y.extract()),
            data::key::zipWith([&](const Co<A>& s1, const Co<B>& s2) { return zipWith(h, s1, s2); }, x.unwrap(), y.unwrap())};
  }
  template <class H, class A, class B> static auto zipWithKey(const H& h, const Co<A>& x, const Co<B>& y) { return zipKeyGo(h, P(), x, y); }
  template <class H, class A, class B> static Co<detail::Res<H, P, A, B>> zipKeyGo(const H& h, const P& p, const Co<A>& x, const Co<B>& y) {
    return {std::invoke(h, p, x.extract(), y.extract()),
            data::key::zipWithKey([&](const K& c, const Co<A>& s1, const Co<B>& s2) { return zipKeyGo(h, detail::snocPath(p, c), s1, s2); },
                                  x.unwrap(), y.unwrap())};
  }
  template <class A> static std::optional<A> lookup(const P& p, const Co<A>& t) {
    Co<A> n = t;
    for (const K& c : p) {
      auto s = data::key::lookup(c, n.unwrap());
      if (!s) return std::nullopt;
      n = *s;
    }
    return n.extract();
  }
  template <class A> static A index(const Co<A>& t, const P& p) {
    Co<A> n = t;
    for (const K& c : p) n = data::key::index(n.unwrap(), c);
    return n.extract();
  }
  template <class H, class A> static Co<A> adjust(const H& h, const P& p, const Co<A>& t) { return adjustGo(h, p, p.begin(), t); }
  template <class H, class A, class It> static Co<A> adjustGo(const H& h, const P& p, It it, const Co<A>& t) {
    if (it == p.end()) return {A(std::invoke(h, t.extract())), t.unwrap()};
    const K& c = *it;
    return {t.extract(), data::key::adjust([&](const Co<A>& s) { return adjustGo(h, p, std::next(it), s); }, c, t.unwrap())};
  }
  // Every node in pre-order (a node before its subtrees), from an explicit stack.
  template <class A> static std::vector<std::pair<P, A>> toKeyedList(const Co<A>& t) {
    std::vector<std::pair<P, A>> out;
    std::vector<std::pair<P, Co<A>>> work{{P(), t}};
    while (!work.empty()) {
      auto [p, n] = std::move(work.back());
      work.pop_back();
      out.emplace_back(p, n.extract());
      auto kids = data::key::toKeyedList(n.unwrap());
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) work.emplace_back(detail::snocPath(p, it->first), std::move(it->second));
    }
    return out;
  }
  template <class H, class A> static auto foldMapWithKey1(const H& h, const Co<A>& t) { return detail::foldEntries1(h, toKeyedList(t)); }
  template <class H, class A> static auto traverseWithKey(const H& h, const Co<A>& t) { return travGo(h, P(), t); }
  template <class H, class A>
  static Apply<Brand1<detail::Res<H, P, A>>, Co<platform::ElementType<detail::Res<H, P, A>>>> travGo(const H& h, const P& p, const Co<A>& t) {
    using B = platform::ElementType<detail::Res<H, P, A>>;
    auto here = std::invoke(h, p, t.extract());  // the node's effect before its subtrees'
    auto below = data::key::traverseWithKey([&](const K& c, const Co<A>& s) { return travGo(h, detail::snocPath(p, c), s); }, t.unwrap());
    return platform::liftA2([](B b, Apply<F, Co<B>> l) { return Co<B>(std::move(b), std::move(l)); }, std::move(here), std::move(below));
  }
  template <class H, class A> static auto traverseWithKey1(const H& h, const Co<A>& t) { return trav1Go(h, P(), t); }
  template <class H, class A>
  static Apply<Brand1<detail::Res<H, P, A>>, Co<platform::ElementType<detail::Res<H, P, A>>>> trav1Go(const H& h, const P& p, const Co<A>& t) {
    using B = platform::ElementType<detail::Res<H, P, A>>;
    auto here = std::invoke(h, p, t.extract());
    auto below = data::key::traverseWithKey1([&](const K& c, const Co<A>& s) { return trav1Go(h, detail::snocPath(p, c), s); }, t.unwrap());
    return platform::liftF2([](B b, Apply<F, Co<B>> l) { return Co<B>(std::move(b), std::move(l)); }, std::move(here), std::move(below));
  }
};
template <Keyed F> struct KeyedInstance<platform::CofreeBrand<F>> : CofreeInstance<F> {};
template <Zip F> struct ZipInstance<platform::CofreeBrand<F>> : CofreeInstance<F> {};
template <ZipWithKey F> struct ZipWithKeyInstance<platform::CofreeBrand<F>> : CofreeInstance<F> {};
template <Lookup F> struct LookupInstance<platform::CofreeBrand<F>> : CofreeInstance<F> {};
template <Indexable F> struct IndexableInstance<platform::CofreeBrand<F>> : CofreeInstance<F> {};
template <Adjustable F> struct AdjustableInstance<platform::CofreeBrand<F>> : CofreeInstance<F> {};
template <FoldableWithKey F> struct FoldableWithKeyInstance<platform::CofreeBrand<F>> : CofreeInstance<F> {};
template <FoldableWithKey1 F> struct FoldableWithKey1Instance<platform::CofreeBrand<F>> : CofreeInstance<F> {};
template <TraversableWithKey F> struct TraversableWithKeyInstance<platform::CofreeBrand<F>> : CofreeInstance<F> {};
template <TraversableWithKey1 F> struct TraversableWithKey1Instance<platform::CofreeBrand<F>> : CofreeInstance<F> {};

}  // namespace data::key
