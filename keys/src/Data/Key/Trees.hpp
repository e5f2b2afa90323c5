#pragma once
// Keyed instances of rose trees (Tree), free monads (Free<F, A>) and cofree comonads
// (Cofree<F, A>), keyed by paths: a KeyPath holding one child key per level, the root's child
// first. Every operation reads and reports the same root-first paths, so the keys that
// mapWithKey, the folds and the traversals hand out are the keys that lookup, index and
// adjust accept. Every walk is a loop over an explicit stack, and the paths it hands out share
// their prefixes, so structures of any depth are walked in time linear in their size.
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Key/Class.hpp"
#include "Data/Key/Path.hpp"
#include "Data/Key/Sequences.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor/Containers.hpp"
#include "Platform/Functor/Free.hpp"

namespace data::key {

using Path = KeyPath<std::int64_t>;
template <> struct KeyOfInstance<platform::TreeBrand> { using type = Path; };
template <HasKey F> struct KeyOfInstance<platform::FreeBrand<F>> { using type = KeyPath<KeyOf<F>>; };
template <HasKey F> struct KeyOfInstance<platform::CofreeBrand<F>> { using type = KeyPath<KeyOf<F>>; };

namespace detail {
// h k1 x1 <> (h k2 x2 <> ... <> h kn xn) over listed entries (at least one), h called in order.
template <class H, class E> auto foldEntries1(const H& h, const std::vector<E>& es) {
  using M = std::decay_t<std::invoke_result_t<const H&, const typename E::first_type&, const typename E::second_type&>>;
  std::vector<M> ms;
  ms.reserve(es.size());
  for (const auto& [k, a] : es) ms.push_back(platform::invoke(h, k, a));
  M acc = std::move(ms.back());
  for (std::size_t i = ms.size() - 1; i-- > 0;) acc = platform::sappend(std::move(ms[i]), std::move(acc));
  return acc;
}
}  // namespace detail

// ---- Rose trees -----------------------------------------------------------------------------
struct TreeInstance {
  template <class A> using T = platform::Tree<A>;
  // f(path, label) for every node in pre-order; each child's path extends its parent's.
  template <class A, class Fn> static void walk(const T<A>& t, Fn&& f) {
    f(Path(), t.rootLabel);
    struct Step { const T<A>* n; std::size_t next; Path p; };
    std::vector<Step> work{{&t, 0, Path()}};
    while (!work.empty()) {
      Step& s = work.back();
      if (s.next < s.n->subForest.size()) {
        const T<A>* c = &s.n->subForest[s.next];
        Path cp = s.p.snoc(static_cast<std::int64_t>(s.next++));
        f(cp, c->rootLabel);
        work.push_back({c, 0, std::move(cp)});
      } else {
        work.pop_back();
      }
    }
  }
  template <class H, class A> static auto results(H& h, const T<A>& t) {
    std::vector<detail::Res<H, Path, A>> out;
    walk(t, [&](const Path& p, const A& a) { out.push_back(platform::invoke(h, p, a)); });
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
      s.into->push_back(T<C>(platform::invoke(h, s.p, s.a->rootLabel, s.b->rootLabel)));
      T<C>& d = s.into->back();
      const std::size_t n = std::min(s.a->subForest.size(), s.b->subForest.size());
      d.subForest.reserve(n);
      for (std::size_t i = n; i-- > 0;) work.push_back({&s.a->subForest[i], &s.b->subForest[i], &d.subForest, s.p.snoc(static_cast<std::int64_t>(i))});
    }
    return std::move(root.front());
  }
  template <class H, class A, class B> static auto zipWith(H&& h, const T<A>& x, const T<B>& y) {
    using C = detail::Res<H, A, B>;
    return zipGo<C>([&h](const Path&, const A& a, const B& b) { return platform::invoke(h, a, b); }, x, y);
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
    n->rootLabel = platform::invoke(h, static_cast<const A&>(n->rootLabel));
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
    platform::detail::EffectList<G, B> acc;
    walk(t, [&](const Path& p, const A& a) {
      if (acc.stopped()) return;
      acc.push(platform::invoke(h, p, a));
    });
    return platform::fmap([t](const Out& vs) { return rebuild(t, vs); }, std::move(acc).finish());
  }
  template <class H, class A> static auto traverseWithKey1(H&& h, const T<A>& t) {
    using GB = detail::Res<H, Path, A>;
    using G = Brand1<GB>;
    using B = platform::ElementType<GB>;
    using Out = std::vector<B>;
    std::optional<platform::detail::EffectList1<G, B>> acc;
    walk(t, [&](const Path& p, const A& a) {
      auto e = platform::invoke(h, p, a);
      if (!acc) acc.emplace(std::move(e));
      else acc->push(std::move(e));
    });
    return platform::fmap([t](const Out& vs) { return rebuild(t, vs); }, std::move(*acc).finish());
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

// ---- Walks of Free and Cofree ---------------------------------------------------------------
namespace detail {
template <class N> bool sameNode(const N& a, const N& b) {
  if constexpr (requires { a.identity(); }) return a.identity() == b.identity();
  else return sameNode(a.first, b.first) && sameNode(a.second, b.second);
}
// One walk over a Free or Cofree structure (or two side by side, N a pair of nodes): the nodes
// in pre-order, each with its path P and the value `visit` computed for it (in pre-order),
// found with an explicit stack. Every node is then rebuilt from the results of its children,
// the last node first, so that no step nests in another: the finished subtrees wait on a stack,
// the first child of the node being rebuilt on top. A layer's rebuilding operation hands its
// children back to `take`; a child that is not the one the walk listed at that place (an
// operation that defers its function, or visits its children in another order) is computed
// afresh by the caller.
inline constexpr auto neverHalts = [](const auto&) { return false; };
inline constexpr auto absorbs = [](const auto& v) { return platform::detail::shortCircuits(v); };

template <class N, class P, class V, class R, class H>
struct Walk {
  struct Entry {
    N node;
    P path;
    std::optional<V> own;
    std::size_t count = 0;
    std::size_t taken = 0;
    bool skipped = false;  // after the node where the walk halted: not visited, nothing listed
  };
  struct Done {
    std::optional<R> result;
    N node;
    P path;
  };
  explicit Walk(const H& fn) : h(fn) {}
  H h;
  std::vector<Entry> at;
  std::vector<Done> done;
  std::optional<std::size_t> haltedAt;  // the node whose value halted the walk

  // visit(node, path) -> optional<V>; list(node, path, push) calls push(childPath, child) for
  // each child in the layer's order. Once halts(value) is true for a node's value (a failure
  // that absorbs every later effect), the walk visits nothing more: that node's children are
  // not listed, and the nodes still waiting are entered as skipped.
  template <class Visit, class List, class Halts = std::decay_t<decltype(neverHalts)>>
  void run(N root, P path, Visit&& visit, List&& list, const Halts& halts = neverHalts) {
    std::vector<std::pair<P, N>> todo;
    todo.emplace_back(std::move(path), std::move(root));
    std::vector<std::pair<P, N>> found;
    while (!todo.empty()) {
      auto [p, n] = std::move(todo.back());
      todo.pop_back();
      if (haltedAt) {
        at.push_back(Entry{std::move(n), std::move(p), std::nullopt, 0, 0, true});
        continue;
      }
      auto own = visit(n, p);
      at.push_back(Entry{std::move(n), std::move(p), std::move(own)});
      Entry& e = at.back();
      if (e.own && halts(*e.own)) {
        haltedAt = at.size() - 1;
        continue;
      }
      found.clear();
      list(e.node, e.path, [&found](P cp, N c) { found.emplace_back(std::move(cp), std::move(c)); });
      e.count = found.size();
      for (auto it = found.rbegin(); it != found.rend(); ++it) todo.push_back(std::move(*it));
    }
  }
  // The result of node i's next child, when n is that child (and k its key); else nothing.
  template <class... K>
  std::optional<R> take(std::size_t i, const N& n, const K&... k) {
    if (i + 1 != at.size()) return std::nullopt;  // not while node i is rebuilt
    Entry& e = at[i];
    const std::size_t j = e.taken++;
    if (j >= e.count) return std::nullopt;
    Done& d = done[done.size() - 1 - j];
    if (!d.result || !sameNode(d.node, n)) return std::nullopt;
    if constexpr (sizeof...(K) == 1 && (std::equality_comparable<K> && ...)) {
      if (!((d.path.back() == k) && ...)) return std::nullopt;
    }
    std::optional<R> r = std::move(d.result);
    d.result.reset();
    return r;
  }
  // build(i) for every node, children before parents; the root's result. Nothing of the walk
  // is kept afterwards but h, for the children a deferring operation computes later.
  template <class Build>
  R finish(Build&& build) {
    while (!at.empty()) {
      const std::size_t i = at.size() - 1;
      R r = build(i);
      Entry& e = at[i];
      done.erase(done.end() - static_cast<std::ptrdiff_t>(e.count), done.end());
      done.push_back(Done{std::move(r), std::move(e.node), std::move(e.path)});
      at.pop_back();
    }
    R root = std::move(*done.back().result);
    done.clear();
    return root;
  }
};
template <class N, class P, class V, class R, class H>
auto makeWalk(const H& h) {
  return std::make_shared<Walk<N, P, V, R, std::decay_t<H>>>(h);
}
}  // namespace detail

// ---- Free monads ----------------------------------------------------------------------------
// Every walk is one pass over the nodes: mapWithKey and the traversals list each layer's
// children with F's own operations, then rebuild each layer from its children's results with
// F's mapWithKey or traverseWithKey; adjust goes down the path once and rebuilds the layers on
// it. Paths share their prefixes, so a walk costs a constant per node beyond F's operations.
template <class F>
struct FreeInstance {
  using K = KeyOf<F>;
  using P = KeyPath<K>;
  template <class A> using Fr = platform::Free<F, A>;

  template <class H, class A> static auto mapWithKey(const H& h, const Fr<A>& t) { return mapFrom(h, P(), t); }
  template <class H, class A> static Fr<detail::Res<H, P, A>> mapFrom(const H& h, P path, const Fr<A>& t) {
    using B = detail::Res<H, P, A>;
    using R = Fr<B>;
    auto w = detail::makeWalk<Fr<A>, P, B, R>(h);
    w->run(t, std::move(path), [&h](const Fr<A>& n, const P& p) {
      return n.isPure() ? std::optional<B>(platform::invoke(h, p, n.pureValue())) : std::nullopt;
    }, [](const Fr<A>& n, const P& p, auto push) {
      if (!n.isPure()) (void)data::key::mapWithKey([&](const K& k, const Fr<A>& c) { push(p.snoc(k), c); return platform::Unit{}; }, n.layer());
    });
    return w->finish([&w](std::size_t i) {
      auto& e = w->at[i];
      if (e.node.isPure()) return R::Pure(std::move(*w->at[i].own));
      return R::Free_(data::key::mapWithKey([w, i, p = e.path](const K& k, const Fr<A>& c) -> R {
        if (auto r = w->take(i, c, k)) return std::move(*r);
        return mapFrom(w->h, p.snoc(k), c);
      }, e.node.layer()));
    });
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
  // Down the path with F's adjust (its function only noting the child), then the layers on
  // the path rebuilt from the bottom. Where the path and a node's kind do not match, the input
  // itself.
  template <class H, class A> static Fr<A> adjust(const H& h, const P& p, const Fr<A>& t) {
    const std::vector<K> keys = p.toList();
    std::vector<Fr<A>> down{t};
    std::optional<Fr<A>> bottom;
    for (std::size_t i = 0; i < keys.size() && !bottom; ++i) {
      const Fr<A>& n = down.back();
      if (n.isPure()) return t;
      std::optional<Fr<A>> child;
      (void)data::key::adjust([&child](const Fr<A>& c) { if (!child) child = c; return c; }, keys[i], n.layer());
      if (child) {
        down.push_back(std::move(*child));
        continue;
      }
      // Absent here, or an F that applies its function later: the rest as F's own adjust.
      const P rest = P::fromList(std::vector<K>(keys.begin() + static_cast<std::ptrdiff_t>(i) + 1, keys.end()));
      bottom = Fr<A>::Free_(data::key::adjust([h, rest](const Fr<A>& c) { return adjust(h, rest, c); }, keys[i], n.layer()));
    }
    if (!bottom) {
      if (!down.back().isPure()) return t;
      bottom = Fr<A>::Pure(platform::invoke(h, down.back().pureValue()));
    }
    for (std::size_t i = down.size() - 1; i-- > 0;)
      bottom = Fr<A>::Free_(data::key::adjust([c = std::move(*bottom)](const Fr<A>&) { return c; }, keys[i], down[i].layer()));
    return std::move(*bottom);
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
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) work.emplace_back(p.snoc(it->first), std::move(it->second));
    }
    return out;
  }
  template <class H, class A> static auto foldMapWithKey1(const H& h, const Fr<A>& t) { return detail::foldEntries1(h, toKeyedList(t)); }
  // A Pure leaf's h [] a as it is; an inner node F's foldMapWithKey over its subterms' folds.
  template <class H, class A> static auto foldMapWithKey(const H& h, const Fr<A>& t) { return foldMapFrom(h, P(), t); }
  template <class H, class A> static detail::Res<H, P, A> foldMapFrom(const H& h, P path, const Fr<A>& t) {
    using M = detail::Res<H, P, A>;
    auto w = detail::makeWalk<Fr<A>, P, M, M>(h);
    w->run(t, std::move(path), [&h](const Fr<A>& n, const P& p) {
      return n.isPure() ? std::optional<M>(platform::invoke(h, p, n.pureValue())) : std::nullopt;
    }, [](const Fr<A>& n, const P& p, auto push) {
      if (!n.isPure())
        for (auto& [k, c] : data::key::toKeyedList(n.layer())) push(p.snoc(k), std::move(c));
    });
    return w->finish([&w](std::size_t i) -> M {
      auto& e = w->at[i];
      if (e.node.isPure()) return std::move(*w->at[i].own);
      return M(data::key::foldMapWithKey([w, i, p = e.path](const K& k, const Fr<A>& c) -> M {
        if (auto r = w->take(i, c, k)) return std::move(*r);
        return foldMapFrom(w->h, p.snoc(k), c);
      }, e.node.layer()));
    });
  }

  // Effects in pre-order: h is called on the leaves in that order, and each layer's effects
  // are combined by F's traversal over its children's results.
  template <bool NonEmpty, class H, class A>
  static Apply<Brand1<detail::Res<H, P, A>>, Fr<platform::ElementType<detail::Res<H, P, A>>>> travFrom(const H& h, P path, const Fr<A>& t) {
    using GB = detail::Res<H, P, A>;
    using B = platform::ElementType<GB>;
    using R = Apply<Brand1<GB>, Fr<B>>;
    auto w = detail::makeWalk<Fr<A>, P, GB, R>(h);
    w->run(t, std::move(path), [&h](const Fr<A>& n, const P& p) {
      return n.isPure() ? std::optional<GB>(platform::invoke(h, p, n.pureValue())) : std::nullopt;
    }, [](const Fr<A>& n, const P& p, auto push) {
      if (!n.isPure())
        for (auto& [k, c] : data::key::toKeyedList(n.layer())) push(p.snoc(k), std::move(c));
    }, detail::absorbs);
    // A leaf's failure absorbs every later effect: the subterms after it take its place, and
    // F's traversal asks for none of them.
    std::optional<R> failed;
    if (w->haltedAt) failed = platform::fmap([](B b) { return Fr<B>::Pure(std::move(b)); }, std::move(*w->at[*w->haltedAt].own));
    return w->finish([&w, &failed](std::size_t i) -> R {
      auto& e = w->at[i];
      if (e.skipped || i == w->haltedAt) return *failed;
      if (e.node.isPure()) return platform::fmap([](B b) { return Fr<B>::Pure(std::move(b)); }, std::move(*w->at[i].own));
      auto child = [w, i, p = e.path](const K& k, const Fr<A>& c) -> R {
        if (auto r = w->take(i, c, k)) return std::move(*r);
        return travFrom<NonEmpty>(w->h, p.snoc(k), c);
      };
      auto wrap = [](auto l) { return Fr<B>::Free_(std::move(l)); };
      if constexpr (NonEmpty) return platform::fmap(wrap, data::key::traverseWithKey1(child, e.node.layer()));
      else return platform::fmap(wrap, data::key::traverseWithKey(child, e.node.layer()));
    });
  }
  template <class H, class A> static auto traverseWithKey(const H& h, const Fr<A>& t) { return travFrom<false>(h, P(), t); }
  template <class H, class A> static auto traverseWithKey1(const H& h, const Fr<A>& t) { return travFrom<true>(h, P(), t); }
};
template <Keyed F> struct KeyedInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <Lookup F> struct LookupInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <Adjustable F> struct AdjustableInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <FoldableWithKey F> struct FoldableWithKeyInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <FoldableWithKey1 F> struct FoldableWithKey1Instance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <TraversableWithKey F> struct TraversableWithKeyInstance<platform::FreeBrand<F>> : FreeInstance<F> {};
template <TraversableWithKey1 F> struct TraversableWithKey1Instance<platform::FreeBrand<F>> : FreeInstance<F> {};

// ---- Cofree comonads ------------------------------------------------------------------------
// Walks as for Free; every node holds a value, handed to h before the node's subtrees.
template <class F>
struct CofreeInstance {
  using K = KeyOf<F>;
  using P = KeyPath<K>;
  template <class A> using Co = platform::Cofree<F, A>;
  template <class A, class B> using Two = std::pair<Co<A>, Co<B>>;

  template <class H, class A> static auto mapWithKey(const H& h, const Co<A>& t) { return mapFrom(h, P(), t); }
  template <class H, class A> static Co<detail::Res<H, P, A>> mapFrom(const H& h, P path, const Co<A>& t) {
    using B = detail::Res<H, P, A>;
    using R = Co<B>;
    auto w = detail::makeWalk<Co<A>, P, B, R>(h);
    w->run(t, std::move(path), [&h](const Co<A>& n, const P& p) { return std::optional<B>(platform::invoke(h, p, n.extract())); },
           [](const Co<A>& n, const P& p, auto push) {
             (void)data::key::mapWithKey([&](const K& k, const Co<A>& c) { push(p.snoc(k), c); return platform::Unit{}; }, n.unwrap());
           });
    return w->finish([&w](std::size_t i) {
      auto& e = w->at[i];
      return R(std::move(*e.own), data::key::mapWithKey([w, i, p = e.path](const K& k, const Co<A>& c) -> R {
        if (auto r = w->take(i, c, k)) return std::move(*r);
        return mapFrom(w->h, p.snoc(k), c);
      }, e.node.unwrap()));
    });
  }
  template <class H, class A, class B> static Co<detail::Res<H, A, B>> zipWith(const H& h, const Co<A>& x, const Co<B>& y) {
    using C = detail::Res<H, A, B>;
    using R = Co<C>;
    auto w = detail::makeWalk<Two<A, B>, platform::Unit, C, R>(h);
    w->run(Two<A, B>{x, y}, platform::Unit{}, [&h](const Two<A, B>& n, platform::Unit) { return std::optional<C>(platform::invoke(h, n.first.extract(), n.second.extract())); },
           [](const Two<A, B>& n, platform::Unit, auto push) {
             (void)data::key::zipWith([&](const Co<A>& a, const Co<B>& b) { push(platform::Unit{}, Two<A, B>{a, b}); return platform::Unit{}; },
                                      n.first.unwrap(), n.second.unwrap());
           });
    return w->finish([&w](std::size_t i) {
      const auto& n = w->at[i].node;
      return R(std::move(*w->at[i].own), data::key::zipWith([w, i](const Co<A>& a, const Co<B>& b) -> R {
        if (auto r = w->take(i, Two<A, B>{a, b})) return std::move(*r);
        return zipWith(w->h, a, b);
      }, n.first.unwrap(), n.second.unwrap()));
    });
  }
  template <class H, class A, class B> static auto zipWithKey(const H& h, const Co<A>& x, const Co<B>& y) { return zipKeyFrom(h, P(), x, y); }
  template <class H, class A, class B> static Co<detail::Res<H, P, A, B>> zipKeyFrom(const H& h, P path, const Co<A>& x, const Co<B>& y) {
    using C = detail::Res<H, P, A, B>;
    using R = Co<C>;
    auto w = detail::makeWalk<Two<A, B>, P, C, R>(h);
    w->run(Two<A, B>{x, y}, std::move(path), [&h](const Two<A, B>& n, const P& p) { return std::optional<C>(platform::invoke(h, p, n.first.extract(), n.second.extract())); },
           [](const Two<A, B>& n, const P& p, auto push) {
             (void)data::key::zipWithKey([&](const K& k, const Co<A>& a, const Co<B>& b) { push(p.snoc(k), Two<A, B>{a, b}); return platform::Unit{}; },
                                         n.first.unwrap(), n.second.unwrap());
           });
    return w->finish([&w](std::size_t i) {
      const auto& n = w->at[i].node;
      return R(std::move(*w->at[i].own), data::key::zipWithKey([w, i, p = w->at[i].path](const K& k, const Co<A>& a, const Co<B>& b) -> R {
        if (auto r = w->take(i, Two<A, B>{a, b}, k)) return std::move(*r);
        return zipKeyFrom(w->h, p.snoc(k), a, b);
      }, n.first.unwrap(), n.second.unwrap()));
    });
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
  // Down the path with F's adjust (its function only noting the child), then the layers on
  // the path rebuilt from the bottom.
  template <class H, class A> static Co<A> adjust(const H& h, const P& p, const Co<A>& t) {
    const std::vector<K> keys = p.toList();
    std::vector<Co<A>> down{t};
    std::optional<Co<A>> bottom;
    for (std::size_t i = 0; i < keys.size() && !bottom; ++i) {
      const Co<A>& n = down.back();
      std::optional<Co<A>> child;
      (void)data::key::adjust([&child](const Co<A>& c) { if (!child) child = c; return c; }, keys[i], n.unwrap());
      if (child) {
        down.push_back(std::move(*child));
        continue;
      }
      // Absent here, or an F that applies its function later: the rest as F's own adjust.
      const P rest = P::fromList(std::vector<K>(keys.begin() + static_cast<std::ptrdiff_t>(i) + 1, keys.end()));
      bottom = Co<A>(n.extract(), data::key::adjust([h, rest](const Co<A>& c) { return adjust(h, rest, c); }, keys[i], n.unwrap()));
    }
    if (!bottom) bottom = Co<A>(A(platform::invoke(h, down.back().extract())), down.back().unwrap());
    for (std::size_t i = down.size() - 1; i-- > 0;)
      bottom = Co<A>(down[i].extract(), data::key::adjust([c = std::move(*bottom)](const Co<A>&) { return c; }, keys[i], down[i].unwrap()));
    return std::move(*bottom);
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
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) work.emplace_back(p.snoc(it->first), std::move(it->second));
    }
    return out;
  }
  template <class H, class A> static auto foldMapWithKey1(const H& h, const Co<A>& t) { return detail::foldEntries1(h, toKeyedList(t)); }

  // Effects in pre-order: h is called on the nodes in that order, and each node's effect runs
  // before the effects F's traversal combines from its subtrees' results.
  template <bool NonEmpty, class H, class A>
  static Apply<Brand1<detail::Res<H, P, A>>, Co<platform::ElementType<detail::Res<H, P, A>>>> travFrom(const H& h, P path, const Co<A>& t) {
    using GB = detail::Res<H, P, A>;
    using B = platform::ElementType<GB>;
    using R = Apply<Brand1<GB>, Co<B>>;
    auto w = detail::makeWalk<Co<A>, P, GB, R>(h);
    w->run(t, std::move(path), [&h](const Co<A>& n, const P& p) { return std::optional<GB>(platform::invoke(h, p, n.extract())); },
           [](const Co<A>& n, const P& p, auto push) {
             for (auto& [k, c] : data::key::toKeyedList(n.unwrap())) push(p.snoc(k), std::move(c));
           }, detail::absorbs);
    // A node's failure absorbs its subtrees' effects and every later one: `:<` over it never
    // asks for the subtrees, and the nodes after it take its place. A failure holds no value,
    // so the function that would build the node is never called.
    std::optional<R> failed;
    if (w->haltedAt)
      failed = platform::fmap([](const B&) -> Co<B> { throw std::logic_error("traverseWithKey: a failure holding a value"); },
                              std::move(*w->at[*w->haltedAt].own));
    return w->finish([&w, &failed](std::size_t i) -> R {
      if (w->at[i].skipped || i == w->haltedAt) return *failed;
      auto child = [w, i, p = w->at[i].path](const K& k, const Co<A>& c) -> R {
        if (auto r = w->take(i, c, k)) return std::move(*r);
        return travFrom<NonEmpty>(w->h, p.snoc(k), c);
      };
      auto node = [](B b, Apply<F, Co<B>> l) { return Co<B>(std::move(b), std::move(l)); };
      const auto& layer = w->at[i].node.unwrap();
      if constexpr (NonEmpty) return platform::liftF2(node, std::move(*w->at[i].own), data::key::traverseWithKey1(child, layer));
      else return platform::liftA2(node, std::move(*w->at[i].own), data::key::traverseWithKey(child, layer));
    });
  }
  template <class H, class A> static auto traverseWithKey(const H& h, const Co<A>& t) { return travFrom<false>(h, P(), t); }
  template <class H, class A> static auto traverseWithKey1(const H& h, const Co<A>& t) { return travFrom<true>(h, P(), t); }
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
