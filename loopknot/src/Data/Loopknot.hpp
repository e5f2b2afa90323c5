#pragma once
// Data.Loopknot: recursive data as the fixed point of a functor, with its folds and unfolds.
//
// A functor is a brand of the platform's class encoding (platform::OptionalBrand,
// platform::VectorBrand, or one of the caller's) whose values are one layer of structure with
// positions for children. Three representations of its fixed point:
//   - Fix<F>: the explicit structure, an immutable layer behind a shared handle whose positions
//     hold further Fix<F> values;
//   - Mu<F>: the least fixed point, folded with foldMu (held as its equivalent Fix);
//   - Nu<F>: the greatest fixed point, a step and a seed, unwrapped one layer at a time (so it
//     may be unbounded).
// Folds (foldFix/cata, foldNu, foldMu), unfolds (unfoldFix/ana), refold/hylo and hoisting use
// an explicit stack: they visit a layer's children through the functor's fmap and never
// recurse per level, and so do equality, order, text forms, hashing and destruction. A
// million-level Fix is folded, compared, printed, hashed and dropped in constant stack.
//
//   using L = platform::OptionalBrand;        // a layer: nothing, or one child
//   auto three = data::loopknot::unfoldFix<L>([](int k) { return k == 0 ? std::optional<int>() : std::optional<int>(k - 1); }, 3);
//   int n = data::loopknot::foldFix([](std::optional<int> r) { return r ? *r + 1 : 0; }, three);  // 3
//   platform::show(three);   // "Fix (Just (Fix (Just (Fix (Just (Fix Nothing))))))"
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Boxed.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Data.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Functor.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Hashable.hpp"
#include "Platform/Lifted.hpp"
#include "Platform/Monad.hpp"
#include "Platform/NFData.hpp"
#include "Platform/Traversable.hpp"
#include "Platform/Read.hpp"
#include "Platform/SharedNode.hpp"
#include "Platform/Show.hpp"

namespace data::loopknot {

template <class F>
class Fix;

namespace detail {
// Pointers to a layer's children, in the order fmap visits them.
template <class F, class X>
std::vector<const X*> children(const platform::Apply<F, X>& layer) {
  std::vector<const X*> out;
  platform::fmap([&out](const X& c) {
    out.push_back(&c);
    return platform::Unit{};
  }, layer);
  return out;
}

// refold with an explicit stack: coalg(const S&) gives a layer of seeds, alg a layer of
// results. Each frame keeps its layer of seeds until every child has its result; the layer of
// results is then rebuilt with fmap, handing the results out in the order fmap visits them.
template <class F, class A, class S, class Alg, class Coalg>
A refold(Alg& alg, Coalg& coalg, const S& seed) {
  struct Frame {
    platform::Apply<F, S> layer;
    std::vector<const S*> kids;
    std::vector<A> results;
  };
  std::deque<Frame> st;  // a deque: the seeds a frame's kids point at stay in place
  const auto push = [&](const S& s) {
    st.push_back(Frame{platform::invoke(coalg, s), {}, {}});
    Frame& f = st.back();
    f.kids = children<F, S>(f.layer);
    f.results.reserve(f.kids.size());
  };
  push(seed);
  for (;;) {
    Frame& top = st.back();
    if (top.results.size() < top.kids.size()) {
      push(*top.kids[top.results.size()]);
      continue;
    }
    std::size_t i = 0;
    A r = platform::invoke(alg, platform::fmap([&top, &i](const S&) -> A { return std::move(top.results[i++]); }, top.layer));
    st.pop_back();
    if (st.empty()) return r;
    st.back().results.push_back(std::move(r));
  }
}

// The parameter type of a callable with one fixed parameter.
template <class G>
struct ParamOf : ParamOf<decltype(&G::operator())> {};
template <class R, class P>
struct ParamOf<R (*)(P)> {
  using type = std::remove_cvref_t<P>;
};
template <class C, class R, class P>
struct ParamOf<R (C::*)(P) const> {
  using type = std::remove_cvref_t<P>;
};
template <class C, class R, class P>
struct ParamOf<R (C::*)(P)> {
  using type = std::remove_cvref_t<P>;
};
// The result type of an algebra: A given, or what alg returns for its parameter type.
template <class A, class Alg>
using AlgResult = std::conditional_t<std::is_void_v<A>,
                                     std::decay_t<std::invoke_result_t<Alg&, typename ParamOf<std::decay_t<Alg>>::type>>, A>;
}  // namespace detail

// ---- Fix ------------------------------------------------------------------------------------

namespace detail {
// The storage of a layer, freed through platform::dropNode: dropping a structure of any depth
// or width takes constant stack and allocates nothing.
template <class Layer>
struct FixNode final : platform::SharedNode {
  explicit FixNode(Layer l) : SharedNode(&destroy), layer(std::move(l)) {}
  static void destroy(platform::SharedNode* n) noexcept { delete static_cast<FixNode*>(n); }
  const Layer layer;
};
}  // namespace detail

// One layer of F whose positions hold further Fix<F> values. Copies share the layer.
template <class F>
class Fix {
 public:
  using Layer = platform::Apply<F, Fix>;

  explicit Fix(Layer layer) : node_(new detail::FixNode<Layer>(std::move(layer))) {}
  Fix(const Fix& o) noexcept : node_(o.node_) { platform::retainNode(node_); }
  Fix(Fix&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
  Fix& operator=(const Fix& o) noexcept {
    Fix(o).swap(*this);
    return *this;
  }
  Fix& operator=(Fix&& o) noexcept {
    Fix(std::move(o)).swap(*this);
    return *this;
  }
  ~Fix() { platform::dropNode(node_); }
  void swap(Fix& o) noexcept { std::swap(node_, o.node_); }

  const Layer& unFix() const noexcept { return node_->layer; }
  // Whether two values share one layer.
  bool sameLayer(const Fix& o) const noexcept { return node_ == o.node_; }

 private:
  const detail::FixNode<Layer>* node_;
};

template <class F>
Fix<F> wrapFix(platform::Apply<F, Fix<F>> layer) {
  return Fix<F>(std::move(layer));
}
template <class F>
const platform::Apply<F, Fix<F>>& unFix(const Fix<F>& x) {
  return x.unFix();
}
template <class F>
const platform::Apply<F, Fix<F>>& unwrapFix(const Fix<F>& x) {
  return x.unFix();
}

// alg applied bottom-up: alg(fmap(foldFix(alg), layer)). The result type is A, or alg's for
// its parameter type.
template <class A = void, class Alg, class F>
auto foldFix(Alg alg, const Fix<F>& x) {
  using R = detail::AlgResult<A, Alg>;
  auto coalg = [](const Fix<F>* p) { return platform::fmap([](const Fix<F>& c) { return &c; }, p->unFix()); };
  const Fix<F>* root = &x;
  return detail::refold<F, R, const Fix<F>*>(alg, coalg, root);
}
template <class A = void, class Alg, class F>
auto cata(Alg alg, const Fix<F>& x) {
  return foldFix<A>(std::move(alg), x);
}

// The structure coalg describes from the seed: Fix(fmap(unfoldFix(coalg), coalg(s))). Built
// completely (the layers are C++ values): an unbounded structure is a Nu.
template <class F, class Coalg, class S>
Fix<F> unfoldFix(Coalg coalg, const S& seed) {
  auto alg = [](platform::Apply<F, Fix<F>> layer) { return Fix<F>(std::move(layer)); };
  return detail::refold<F, Fix<F>, S>(alg, coalg, seed);
}
template <class F, class Coalg, class S>
Fix<F> ana(Coalg coalg, const S& seed) {
  return unfoldFix<F>(std::move(coalg), seed);
}

// alg after coalg without building the structure between them.
template <class F, class A = void, class Alg, class Coalg, class S>
auto refold(Alg alg, Coalg coalg, const S& seed) {
  using R = detail::AlgResult<A, Alg>;
  return detail::refold<F, R, S>(alg, coalg, seed);
}
template <class F, class A = void, class Alg, class Coalg, class S>
auto hylo(Alg alg, Coalg coalg, const S& seed) {
  return refold<F, A>(std::move(alg), std::move(coalg), seed);
}

// A layer transformation n from F to G: hoistFix converts the children, then transforms the
// layer; hoistFix_ transforms the layer, then converts the children.
template <class G, class N, class F>
Fix<G> hoistFix(N n, const Fix<F>& x) {
  return foldFix<Fix<G>>([&n](platform::Apply<F, Fix<G>> layer) { return Fix<G>(platform::invoke(n, std::move(layer))); }, x);
}
template <class G, class N, class F>
Fix<G> hoistFix_(N n, const Fix<F>& x) {
  // The transformed layer holds the children's handles: unfold over them.
  auto step = [&n](const Fix<F>& p) { return platform::invoke(n, p.unFix()); };
  return unfoldFix<G>(step, x);
}

// The monadic fold: every child's whole subtree folded first, in the layer's traversal order,
// then f on the layer of results: go(x) = mapM(go, layer) >>= f. The children's actions are
// computed on the explicit stack and combined per layer with sequenceA, so the effects come
// in that order without recursing per level. MA is the type of f's result (f's, if not given).
template <class MA = void, class Fn, class F>
auto foldFixM(Fn f, const Fix<F>& x) {
  using R = detail::AlgResult<MA, Fn>;
  return foldFix<R>([&f](platform::Apply<F, R> layer) { return platform::bind(platform::sequenceA(layer), f); }, x);
}
template <class MA = void, class Fn, class F>
auto cataM(Fn f, const Fix<F>& x) {
  return foldFixM<MA>(std::move(f), x);
}

namespace detail {
// refoldM with an explicit stack. A seed's frame holds psi's action and the layers it yields,
// found by binding the action once with a function that records them (a monad of the family
// calls it at once, for each result in order). Every child seed of those layers is then
// refolded on the stack, in traversal order, to its whole action. The seed's action is the
// action bound a second time with the function that, for its i-th call, sequences the actions
// of the i-th layer's children (mapM) and binds phi; a child whose action is a failure that
// absorbs the rest (nullopt, Left, an empty list) ends its layer, as mapM does. A monad that calls the function later
// than bind returns (a lazy one) gets the recursive definition for what it calls late.
template <class T, class R, class S, class Phi, class Psi>
R refoldM(std::shared_ptr<const Phi> phi, std::shared_ptr<const Psi> psi, const S& seed) {
  using MA = std::decay_t<std::invoke_result_t<const Psi&, const S&>>;
  using M = platform::Brand1<MA>;
  using LayerS = platform::Apply<T, S>;
  struct Done {
    std::vector<LayerS> layers;
    std::vector<std::vector<R>> results;  // per layer, the children's actions in order
    std::size_t calls = 0;                 // calls of the second bind's function so far
  };
  struct Frame {
    MA act;
    std::shared_ptr<Done> done = std::make_shared<Done>();
    std::vector<std::vector<const S*>> kids;
    std::size_t layer = 0;
  };
  std::deque<Frame> st;  // a deque: the seeds the kids point at stay in place
  const auto push = [&](const S& s) {
    st.push_back(Frame{platform::invoke(*psi, s), std::make_shared<Done>(), {}, 0});
    Frame& f = st.back();
    std::vector<LayerS>& layers = f.done->layers;
    (void)platform::bind(f.act, [&layers](const LayerS& l) {
      layers.push_back(l);
      return platform::pure<M>(platform::Unit{});
    });
    for (const LayerS& l : layers) f.kids.push_back(children<T, S>(l));
    f.done->results.resize(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) f.done->results[i].reserve(f.kids[i].size());
  };
  push(seed);
  for (;;) {
    Frame& top = st.back();
    auto& results = top.done->results;
    while (top.layer < top.kids.size() && results[top.layer].size() == top.kids[top.layer].size()) ++top.layer;
    if (top.layer < top.kids.size()) {
      push(*top.kids[top.layer][results[top.layer].size()]);
      continue;
    }
    R r = platform::bind(top.act, [done = top.done, phi, psi](const LayerS& l) -> R {
      const std::size_t i = done->calls++;
      if (i < done->layers.size()) {
        std::size_t j = 0;
        auto acts = platform::fmap([&](const S&) { return done->results[i][j++]; }, done->layers[i]);
        return platform::bind(platform::sequenceA(acts), *phi);
      }
      return platform::bind(platform::traverse([&](const S& c) { return refoldM<T, R>(phi, psi, c); }, l), *phi);
    });
    st.pop_back();
    if (st.empty()) return r;
    Frame& parent = st.back();
    std::vector<R>& siblings = parent.done->results[parent.layer];
    siblings.push_back(std::move(r));
    // A failure that absorbs every later effect ends its layer: the siblings after it are not
    // refolded (mapM stops there), and their places hold the failure.
    if (platform::detail::shortCircuits(siblings.back()))
      while (siblings.size() < parent.kids[parent.layer].size()) siblings.push_back(siblings.back());
  }
}
}  // namespace detail

// The monadic refold: go(s) = psi(s) >>= mapM(go) >>= phi. For each seed: psi's effect, then
// every child's whole refold in traversal order, then phi's effect. MB is phi's result type
// (phi's for its parameter type, if not given). No structure is built between them, and the
// stack does not grow with the depth.
template <class T, class MB = void, class Phi, class Psi, class S>
auto refoldM(Phi phi, Psi psi, const S& seed) {
  using R = detail::AlgResult<MB, Phi>;
  return detail::refoldM<T, R>(std::make_shared<const Phi>(std::move(phi)), std::make_shared<const Psi>(std::move(psi)), seed);
}
template <class T, class MB = void, class Phi, class Psi, class S>
auto hyloM(Phi phi, Psi psi, const S& seed) {
  return refoldM<T, MB>(std::move(phi), std::move(psi), seed);
}

// The monadic unfold: go(s) = f(s) >>= mapM(go) >>= return . Fix. The effects come parent
// first: f on a seed, then each child seed's whole unfolding in traversal order.
template <class T, class Fn, class S>
auto unfoldFixM(Fn f, const S& seed) {
  using M = platform::Brand1<std::decay_t<std::invoke_result_t<Fn&, const S&>>>;
  auto phi = [](const platform::Apply<T, Fix<T>>& layer) { return platform::pure<M>(Fix<T>(layer)); };
  return refoldM<T>(std::move(phi), std::move(f), seed);
}
template <class T, class Fn, class S>
auto anaM(Fn f, const S& seed) {
  return unfoldFixM<T>(std::move(f), seed);
}

// ---- Mu and Nu ------------------------------------------------------------------------------

// The least fixed point, held as its equivalent Fix.
template <class F>
struct Mu {
  Fix<F> unMu;
};
template <class A = void, class Alg, class F>
auto foldMu(Alg alg, const Mu<F>& m) {
  return foldFix<A>(std::move(alg), m.unMu);
}
template <class F, class Coalg, class S>
Mu<F> unfoldMu(Coalg coalg, const S& seed) {
  return Mu<F>{unfoldFix<F>(std::move(coalg), seed)};
}
template <class F>
Mu<F> wrapMu(const platform::Apply<F, Mu<F>>& layer) {
  return Mu<F>{Fix<F>(platform::fmap([](const Mu<F>& m) { return m.unMu; }, layer))};
}
template <class F>
platform::Apply<F, Mu<F>> unwrapMu(const Mu<F>& m) {
  return platform::fmap([](const Fix<F>& c) { return Mu<F>{c}; }, m.unMu.unFix());
}
template <class G, class N, class F>
Mu<G> hoistMu(N n, const Mu<F>& m) {
  return Mu<G>{hoistFix<G>(std::move(n), m.unMu)};
}

template <class F>
class Nu;

namespace detail {
// What a Nu unwraps: a function giving its layer, counted through dropNode, so that a Nu whose
// layer holds Nu values nested to any depth (wrapNu of wrapNu ...) is dropped in constant stack.
struct NuSource : platform::SharedNode {
  NuSource() noexcept : SharedNode(&destroy) {}
  virtual ~NuSource() = default;
  static void destroy(platform::SharedNode* n) noexcept { delete static_cast<NuSource*>(n); }
  // The layer, boxed (a hoisting does not know the type of the Nu it starts from).
  virtual platform::Boxed unwrapBoxed() const = 0;
};
template <class F>
struct NuSourceOf final : NuSource {
  using Layer = platform::Apply<F, Nu<F>>;
  explicit NuSourceOf(std::function<Layer()> f) : unwrap(std::move(f)) {}
  platform::Boxed unwrapBoxed() const override { return platform::boxed<Layer>(unwrap()); }
  std::function<Layer()> unwrap;
};
// One hoisting of a chain: a layer transformation applied to the layers of the one before it
// (or of the source, for the first). Hoisting a hoisted Nu adds one link and shares the rest,
// so a chain of hoistings, each to a functor of its own, is built in linear time, unwrapped
// in a loop over its links and dropped one link after another.
struct NuHoist : platform::SharedNode {
  explicit NuHoist(platform::NodeRef<NuHoist> p) noexcept : SharedNode(&destroy), prev(std::move(p)) {}
  virtual ~NuHoist() = default;
  static void destroy(platform::SharedNode* n) noexcept { delete static_cast<NuHoist*>(n); }
  // The layer (boxed) of the hoisting before this one, made a layer of this one's functor
  // whose children are hoisted by this link over the same source.
  virtual platform::Boxed step(platform::Boxed layer) const = 0;
  platform::NodeRef<NuHoist> prev;  // null for the first hoisting over the source
};
template <class H, class G, class N>
struct NuHoistOf;
}  // namespace detail

// The greatest fixed point: a step and a seed, unwrapped one layer at a time.
template <class F>
class Nu {
 public:
  using Layer = platform::Apply<F, Nu>;
  // The Nu of step and seed: unwrapping gives step(seed) with each child seed c as the Nu of
  // step and c.
  template <class Step, class S>
  Nu(Step step, S seed)
      : source_(new detail::NuSourceOf<F>([step = std::make_shared<const Step>(std::move(step)), seed = std::move(seed)] {
          return platform::fmap([step](const S& c) { return Nu(*step, c); }, platform::invoke(*step, seed));
        })) {}
  // A Nu that unwraps to the given layer.
  static Nu ofLayer(Layer layer) {
    return Nu(platform::NodeRef<detail::NuSource>(new detail::NuSourceOf<F>([layer = std::move(layer)] { return layer; })), {});
  }
  Layer unwrap() const {
    if (!hoist_) return static_cast<const detail::NuSourceOf<F>*>(source_.get())->unwrap();
    // The source's layer, then each hoisting from the first.
    std::vector<const detail::NuHoist*> links;
    for (const detail::NuHoist* l = hoist_.get(); l != nullptr; l = l->prev.get()) links.push_back(l);
    platform::Boxed layer = source_->unwrapBoxed();
    for (std::size_t k = links.size(); k-- > 0;) layer = links[k]->step(std::move(layer));
    return platform::unbox<Layer>(layer);
  }

 private:
  Nu(platform::NodeRef<detail::NuSource> source, platform::NodeRef<detail::NuHoist> hoist) noexcept
      : source_(std::move(source)), hoist_(std::move(hoist)) {}
  template <class G, class N, class H>
  friend Nu<G> hoistNu(N n, const Nu<H>& x);
  template <class H, class G, class N>
  friend struct detail::NuHoistOf;
  template <class>
  friend class Nu;
  platform::NodeRef<detail::NuSource> source_;  // a NuSourceOf<F> when not hoisted
  platform::NodeRef<detail::NuHoist> hoist_;    // the last hoisting, or null
};

namespace detail {
// Hoists Nu<H> to Nu<G> by *n.
template <class H, class G, class N>
struct NuHoistOf final : NuHoist {
  NuHoistOf(std::shared_ptr<const N> t, platform::NodeRef<NuHoist> p) noexcept : NuHoist(std::move(p)), n(std::move(t)) {}
  // c hoisted by this link: over the same source and links it shares this link itself.
  Nu<G> over(const Nu<H>& c) const {
    if (c.hoist_.get() == prev.get()) return Nu<G>(c.source_, platform::NodeRef<NuHoist>::share(this));
    return Nu<G>(c.source_, platform::NodeRef<NuHoist>(new NuHoistOf(n, c.hoist_)));
  }
  platform::Boxed step(platform::Boxed layer) const override {
    auto shifted = platform::invoke(*n, platform::unbox<platform::Apply<H, Nu<H>>>(layer));
    return platform::boxed<platform::Apply<G, Nu<G>>>(platform::fmap([this](const Nu<H>& c) { return over(c); }, std::move(shifted)));
  }
  std::shared_ptr<const N> n;
};
}  // namespace detail

template <class F, class Step, class S>
Nu<F> unfoldNu(Step step, S seed) {
  return Nu<F>(std::move(step), std::move(seed));
}
template <class F>
platform::Apply<F, Nu<F>> unwrapNu(const Nu<F>& x) {
  return x.unwrap();
}
template <class F>
Nu<F> wrapNu(platform::Apply<F, Nu<F>> layer) {
  return Nu<F>::ofLayer(std::move(layer));
}
// alg applied to the layers the Nu unwraps to; ends only where the structure does.
template <class A = void, class Alg, class F>
auto foldNu(Alg alg, const Nu<F>& x) {
  using R = detail::AlgResult<A, Alg>;
  auto coalg = [](const Nu<F>& n) { return n.unwrap(); };
  return detail::refold<F, R, Nu<F>>(alg, coalg, x);
}
template <class G, class N, class F>
Nu<G> hoistNu(N n, const Nu<F>& x) {
  return Nu<G>(x.source_, platform::NodeRef<detail::NuHoist>(new detail::NuHoistOf<F, G, N>(std::make_shared<const N>(std::move(n)), x.hoist_)));
}

// The equivalent Fix of a Mu or a Nu.
template <class F>
Fix<F> toFix(const Mu<F>& m) {
  return m.unMu;
}
template <class F>
Fix<F> toFix(const Nu<F>& x) {
  return foldNu<Fix<F>>([](platform::Apply<F, Fix<F>> l) { return Fix<F>(std::move(l)); }, x);
}

// ---- Equality and order ---------------------------------------------------------------------

template <class F>
  requires platform::Eq1<F>
bool operator==(const Fix<F>& a, const Fix<F>& b) {
  // Each layer compares its children by adding them to the work list.
  std::vector<std::pair<const Fix<F>*, const Fix<F>*>> work{{&a, &b}};
  while (!work.empty()) {
    const auto [x, y] = work.back();
    work.pop_back();
    if (x->sameLayer(*y)) continue;
    const auto defer = [&work](const Fix<F>& c, const Fix<F>& d) {
      work.emplace_back(&c, &d);
      return true;
    };
    if (!platform::liftEq(defer, x->unFix(), y->unFix())) return false;
  }
  return true;
}

// The order of the layers' liftCompare, children compared in the order it asks for them: a
// layer's own answer counts only once the children it compared before deciding are equal.
template <class F>
  requires platform::Ord1<F>
platform::Ordering compare(const Fix<F>& a, const Fix<F>& b) {
  struct Frame {
    std::vector<std::pair<const Fix<F>*, const Fix<F>*>> kids;
    std::size_t next = 0;
    platform::Ordering own = platform::Ordering::EQ;
  };
  const auto expand = [](const Fix<F>& x, const Fix<F>& y) {
    Frame f;
    const auto defer = [&f](const Fix<F>& c, const Fix<F>& d) {
      f.kids.emplace_back(&c, &d);
      return platform::Ordering::EQ;
    };
    f.own = platform::liftCompare(defer, x.unFix(), y.unFix());
    return f;
  };
  std::vector<Frame> st;
  st.push_back(expand(a, b));
  while (!st.empty()) {
    Frame& t = st.back();
    if (t.next < t.kids.size()) {
      const auto [x, y] = t.kids[t.next++];
      if (!x->sameLayer(*y)) st.push_back(expand(*x, *y));
      continue;
    }
    const platform::Ordering r = t.own;
    st.pop_back();
    if (r != platform::Ordering::EQ) return r;
  }
  return platform::Ordering::EQ;
}
#define LOOPKNOT_ORDER(T)                                                                          \
  template <class F>                                                                               \
    requires platform::Ord1<F>                                                                     \
  bool operator<(const T<F>& a, const T<F>& b) { return compare(b, a) == platform::Ordering::GT; }  \
  template <class F>                                                                               \
    requires platform::Ord1<F>                                                                     \
  bool operator<=(const T<F>& a, const T<F>& b) { return compare(a, b) != platform::Ordering::GT; } \
  template <class F>                                                                               \
    requires platform::Ord1<F>                                                                     \
  bool operator>(const T<F>& a, const T<F>& b) { return compare(a, b) == platform::Ordering::GT; }  \
  template <class F>                                                                               \
    requires platform::Ord1<F>                                                                     \
  bool operator>=(const T<F>& a, const T<F>& b) { return b <= a; }
LOOPKNOT_ORDER(Fix)
LOOPKNOT_ORDER(Mu)
LOOPKNOT_ORDER(Nu)
#undef LOOPKNOT_ORDER

template <class F>
  requires platform::Eq1<F>
bool operator==(const Mu<F>& a, const Mu<F>& b) {
  return a.unMu == b.unMu;
}
template <class F>
  requires platform::Ord1<F>
platform::Ordering compare(const Mu<F>& a, const Mu<F>& b) {
  return compare(a.unMu, b.unMu);
}
template <class F>
  requires platform::Eq1<F>
bool operator==(const Nu<F>& a, const Nu<F>& b) {
  return toFix(a) == toFix(b);
}
template <class F>
  requires platform::Ord1<F>
platform::Ordering compare(const Nu<F>& a, const Nu<F>& b) {
  return compare(toFix(a), toFix(b));
}

// ---- Text forms -------------------------------------------------------------------------------

namespace detail {
// "Fix " and the layer at 11, children printed by the same loop: a layer is printed with
// holes where its children go, then the holes are filled in order.
template <class F>
void showsFix(int d, const Fix<F>& x, std::string& out) {
  struct Hole {
    std::size_t pos;
    int prec;
    const Fix<F>* child;
  };
  struct Frame {
    std::string text;
    std::vector<Hole> holes;
    std::size_t next = 0, copied = 0;
  };
  const auto expand = [](int p, const Fix<F>& y) {
    Frame f;
    if (p > platform::appPrec) f.text.push_back('(');
    f.text.append("Fix ");
    auto sp = [&f](int q, const Fix<F>& c, std::string& o) { f.holes.push_back({o.size(), q, &c}); };
    auto sl = [&f](const auto& cs, std::string& o) {
      o.push_back('[');
      bool first = true;
      for (const Fix<F>& c : cs) {
        if (!first) o.push_back(',');
        first = false;
        f.holes.push_back({o.size(), 0, &c});
      }
      o.push_back(']');
    };
    platform::liftShowsPrec(sp, sl, platform::appPrec1, y.unFix(), f.text);
    if (p > platform::appPrec) f.text.push_back(')');
    return f;
  };
  std::vector<Frame> st;
  st.push_back(expand(d, x));
  while (!st.empty()) {
    Frame& t = st.back();
    if (t.next < t.holes.size()) {
      const Hole h = t.holes[t.next++];
      out.append(t.text, t.copied, h.pos - t.copied);
      t.copied = h.pos;
      st.push_back(expand(h.prec, *h.child));
      continue;
    }
    out.append(t.text, t.copied, std::string::npos);
    st.pop_back();
  }
}
}  // namespace detail

template <class F>
  requires platform::Show1<F>
std::ostream& operator<<(std::ostream& os, const Fix<F>& x) {
  std::string out;
  detail::showsFix(0, x, out);
  return os << out;
}

// ---- Hashing ----------------------------------------------------------------------------------

// liftHashWithSalt threads the salt through the children, so a layer is hashed by replaying
// its liftHashWithSalt: each replay answers the children already hashed and stops asking at
// the first that is not, which is then hashed on the work stack. A layer of k children is
// replayed k + 1 times.
template <class F>
  requires platform::Hashable1<F>
std::int64_t hashWithSalt(std::int64_t salt, const Fix<F>& x) {
  struct Frame {
    const Fix<F>* node;
    std::int64_t salt;
    std::vector<std::int64_t> answers;  // the children's hashes, in the order asked
  };
  std::vector<Frame> st{{&x, salt, {}}};
  for (;;) {
    Frame& t = st.back();
    std::size_t asked = 0;
    std::optional<std::pair<const Fix<F>*, std::int64_t>> missing;
    const auto h = [&](std::int64_t s, const Fix<F>& c) -> std::int64_t {
      const std::size_t i = asked++;
      if (i < t.answers.size()) return t.answers[i];
      if (!missing) missing.emplace(&c, s);
      return 0;
    };
    const std::int64_t r = platform::liftHashWithSalt(h, t.salt, t.node->unFix());
    if (missing) {
      st.push_back(Frame{missing->first, missing->second, {}});
      continue;
    }
    st.pop_back();
    if (st.empty()) return r;
    st.back().answers.push_back(r);
  }
}
template <class F>
  requires platform::Hashable1<F>
std::int64_t hash(const Fix<F>& x) {
  return hashWithSalt(platform::defaultSalt, x);
}

// ---- Deep evaluation ---------------------------------------------------------------------------

// The functor's liftRnf layer by layer, depth first and left to right, on a work stack.
template <class F>
  requires platform::NFData1<F>
void rnf(const Fix<F>& x) {
  std::vector<const Fix<F>*> work{&x};
  std::vector<const Fix<F>*> kids;
  while (!work.empty()) {
    const Fix<F>* cur = work.back();
    work.pop_back();
    kids.clear();
    const auto defer = [&kids](const Fix<F>& c) { kids.push_back(&c); };
    platform::liftRnf(defer, cur->unFix());
    work.insert(work.end(), kids.rbegin(), kids.rend());
  }
}

// ---- Run-time reflection -------------------------------------------------------------------

// The data type "Data.Loopknot.Fix" with its one prefix constructor "Fix".
const platform::DataType& fixDataType();
const platform::Constr& fixConstr();

template <class F>
const platform::Constr& toConstr(const Fix<F>&) {
  return fixConstr();
}
template <class F>
const platform::DataType& dataTypeOf(const Fix<F>&) {
  return fixDataType();
}
// k(z(constructor), layer): the one field folded in.
template <class K, class Z, class F>
auto gfoldl(K&& k, Z&& z, const Fix<F>& x) {
  return platform::invoke(k, platform::invoke(z, [](platform::Apply<F, Fix<F>> l) { return Fix<F>(std::move(l)); }), x.unFix());
}
// k(z(constructor)): the type has one constructor, whatever the description names.
template <class F, class K, class Z>
auto gunfold(K&& k, Z&& z, const platform::Constr&) {
  return platform::invoke(k, platform::invoke(z, [](platform::Apply<F, Fix<F>> l) { return Fix<F>(std::move(l)); }));
}

}  // namespace data::loopknot

namespace platform {
template <class F>
struct DataInstance<data::loopknot::Fix<F>> {
  static const DataType& dataTypeOf(const data::loopknot::Fix<F>&) { return data::loopknot::fixDataType(); }
  static const Constr& toConstr(const data::loopknot::Fix<F>&) { return data::loopknot::fixConstr(); }
};
// One prefix constructor Fix with one field, the layer (whose children are shared handles).
template <class F>
struct Generic<data::loopknot::Fix<F>> {
  using X = data::loopknot::Fix<F>;
  using Rep = generic::D1<generic::DataMeta<"Fix", "Data.Loopknot", "loopknot">,
                          generic::C1<generic::ConMeta<"Fix">, generic::S1<generic::SelMeta<>, generic::K1<Apply<F, X>>>>>;
  static Rep from(const X& x) { return Rep{{{{x.unFix()}}}}; }
  static X to(Rep r) { return X(std::move(r.unM1.unM1.unM1.unK1)); }
};
template <class F>
  requires Show1<F>
struct ShowInstance<data::loopknot::Fix<F>> {
  static void showsPrec(int d, const data::loopknot::Fix<F>& x, std::string& out) {
    data::loopknot::detail::showsFix(d, x, out);
  }
};
template <class F>
  requires Show1<F>
struct ShowInstance<data::loopknot::Mu<F>> {
  static void showsPrec(int d, const data::loopknot::Mu<F>& x, std::string& out) {
    showParen(d > appPrec, [&] {
      out.append("unfoldMu unFix ");
      data::loopknot::detail::showsFix(appPrec1, x.unMu, out);
    }, out);
  }
};
template <class F>
  requires Show1<F>
struct ShowInstance<data::loopknot::Nu<F>> {
  static void showsPrec(int d, const data::loopknot::Nu<F>& x, std::string& out) {
    showParen(d > appPrec, [&] {
      out.append("unfoldNu unFix ");
      data::loopknot::detail::showsFix(appPrec1, data::loopknot::toFix(x), out);
    }, out);
  }
};
template <class F>
  requires Read1<F>
struct ReadInstance<data::loopknot::Fix<F>> {
  using X = data::loopknot::Fix<F>;
  static ReadPrec<X> readPrec() {
    return parens(readUnaryWith(Read1Instance<F>::liftReadPrec(platform::readPrec<X>(), readListDefault<X>()), "Fix",
                                [](Apply<F, X>&& l) { return X(std::move(l)); }));
  }
};
template <class F>
  requires Read1<F>
struct ReadInstance<data::loopknot::Mu<F>> {
  using X = data::loopknot::Fix<F>;
  static ReadPrec<data::loopknot::Mu<F>> readPrec() {
    return parens(prec(appPrec, platform::detail::textP("unfoldMu")
                                    .then(platform::detail::textP("unFix"))
                                    .then(step(platform::readPrec<X>()))
                                    .fmap([](X&& x) { return data::loopknot::Mu<F>{std::move(x)}; })));
  }
};
template <class F>
  requires Read1<F>
struct ReadInstance<data::loopknot::Nu<F>> {
  using X = data::loopknot::Fix<F>;
  static ReadPrec<data::loopknot::Nu<F>> readPrec() {
    return parens(prec(appPrec, platform::detail::textP("unfoldNu")
                                    .then(platform::detail::textP("unFix"))
                                    .then(step(platform::readPrec<X>()))
                                    .fmap([](X&& x) {
                                      return data::loopknot::unfoldNu<F>([](const X& y) { return y.unFix(); }, std::move(x));
                                    })));
  }
};
template <class F>
  requires Hashable1<F>
struct HashableInstance<data::loopknot::Fix<F>> {
  static std::int64_t hashWithSalt(std::int64_t s, const data::loopknot::Fix<F>& x) {
    return data::loopknot::hashWithSalt(s, x);
  }
};
template <class F>
  requires NFData1<F>
struct NFDataInstance<data::loopknot::Fix<F>> {
  static void rnf(const data::loopknot::Fix<F>& x) { data::loopknot::rnf(x); }
};
}  // namespace platform
