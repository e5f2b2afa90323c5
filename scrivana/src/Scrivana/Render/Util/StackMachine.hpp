#pragma once
// Scrivana.Render.Util.StackMachine: a small computation that threads a stack of styles and
// accumulates output (StackMachine, with pushStyle, unsafePopStyle, unsafePeekStyle,
// writeOutput and execStackMachine), and two renderers of a laid-out stream that call back
// into the caller for every text and every annotation start and end.
//
// The style stack is a std::deque whose front is the top: pushing puts a style in front,
// popping removes the front. Outputs are the renderers' output monoids
// (output::OutputMonoid: the platform's monoids, platform::Text and platform::TextBuilder).
#include <cstdint>
#include <deque>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Core.hpp"
#include "Platform/Functional.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Text.hpp"
#include "Scrivana/Internal/Layout.hpp"
#include "Scrivana/Render/Util/Panic.hpp"
#include "Scrivana/Render/Util/StackMachineOutput.hpp"

namespace scrivana::render::util::stackmachine {

using internal::SimpleDocStream;
using internal::SimpleDocStreamKind;

// A stack of styles, top first.
template <class S>
using StyleStack = std::deque<S>;

// StackMachine<W, S, X>: a function from the style stack to (result value, output, new stack).
template <class W, class S, class X>
class StackMachine {
 public:
  using Output = W;
  using Style = S;
  using Value = X;
  using Result = std::tuple<X, W, StyleStack<S>>;
  using Function = std::function<Result(StyleStack<S>)>;

  explicit StackMachine(Function f) : f_(std::move(f)) {}

  // Runs the machine on a stack.
  Result operator()(StyleStack<S> s) const { return f_(std::move(s)); }
  const Function& function() const noexcept { return f_; }

  // x, no output, the stack unchanged.
  static StackMachine pure(X x)
    requires output::OutputMonoid<W>
  {
    return StackMachine([x = std::move(x)](StyleStack<S> s) { return Result(x, output::empty<W>(), std::move(s)); });
  }

 private:
  Function f_;
};

template <class F, class W, class S, class X, class Y = std::decay_t<std::invoke_result_t<const F&, X>>>
StackMachine<W, S, Y> fmap(F f, StackMachine<W, S, X> m) {
  return StackMachine<W, S, Y>([f = std::move(f), m = std::move(m)](StyleStack<S> s) {
    auto [x, w, s1] = m(std::move(s));
    return std::tuple<Y, W, StyleStack<S>>(platform::invoke(f, std::move(x)), std::move(w), std::move(s1));
  });
}
// `<$`.
template <class Y, class W, class S, class X>
StackMachine<W, S, Y> replaceAll(Y v, StackMachine<W, S, X> m) {
  return fmap([v = std::move(v)](const X&) { return v; }, std::move(m));
}
// The left step on the incoming stack, then the right one on the stack it leaves; the outputs
// appended in that order; the result value g(x1, x2).
template <class G, class W, class S, class X1, class X2,
          class Y = std::decay_t<std::invoke_result_t<const G&, X1, X2>>>
  requires output::OutputMonoid<W>
StackMachine<W, S, Y> liftA2(G g, StackMachine<W, S, X1> m1, StackMachine<W, S, X2> m2) {
  return StackMachine<W, S, Y>([g = std::move(g), m1 = std::move(m1), m2 = std::move(m2)](StyleStack<S> s) {
    auto [x1, w1, s1] = m1(std::move(s));
    auto [x2, w2, s2] = m2(std::move(s1));
    return std::tuple<Y, W, StyleStack<S>>(platform::invoke(g, std::move(x1), std::move(x2)),
                                           output::append<W>(std::move(w1), w2), std::move(s2));
  });
}
// `<*>`.
template <class W, class S, class F, class X>
  requires output::OutputMonoid<W>
auto ap(StackMachine<W, S, F> mf, StackMachine<W, S, X> mx) {
  return liftA2([](F f, X x) { return platform::invoke(f, std::move(x)); }, std::move(mf), std::move(mx));
}
// `*>`.
template <class W, class S, class X1, class X2>
  requires output::OutputMonoid<W>
StackMachine<W, S, X2> apRight(StackMachine<W, S, X1> m1, StackMachine<W, S, X2> m2) {
  return liftA2([](X1, X2 y) { return y; }, std::move(m1), std::move(m2));
}
// `<*`.
template <class W, class S, class X1, class X2>
  requires output::OutputMonoid<W>
StackMachine<W, S, X1> apLeft(StackMachine<W, S, X1> m1, StackMachine<W, S, X2> m2) {
  return liftA2([](X1 x, X2) { return x; }, std::move(m1), std::move(m2));
}
// `>>=`: k is called with the left step's result, and the machine it gives runs next.
template <class W, class S, class X, class K, class M = std::decay_t<std::invoke_result_t<const K&, X>>>
  requires output::OutputMonoid<W>
M bind(StackMachine<W, S, X> m, K k) {
  using Y = typename M::Value;
  return M([m = std::move(m), k = std::move(k)](StyleStack<S> s) {
    auto [x, w1, s1] = m(std::move(s));
    auto [y, w2, s2] = platform::invoke(k, std::move(x))(std::move(s1));
    return std::tuple<Y, W, StyleStack<S>>(std::move(y), output::append<W>(std::move(w1), w2), std::move(s2));
  });
}
// `>>`.
template <class W, class S, class X1, class X2>
  requires output::OutputMonoid<W>
StackMachine<W, S, X2> then(StackMachine<W, S, X1> m1, StackMachine<W, S, X2> m2) {
  return apRight(std::move(m1), std::move(m2));
}

// Puts a style on top of the stack.
template <class W, class S>
  requires output::OutputMonoid<W>
StackMachine<W, S, platform::Unit> pushStyle(S style) {
  return StackMachine<W, S, platform::Unit>([style = std::move(style)](StyleStack<S> s) {
    s.push_front(style);
    return std::tuple<platform::Unit, W, StyleStack<S>>(platform::Unit{}, output::empty<W>(), std::move(s));
  });
}
// Removes the top style and yields it; panicPoppedEmpty on an empty stack.
template <class W, class S>
  requires output::OutputMonoid<W>
StackMachine<W, S, S> unsafePopStyle() {
  return StackMachine<W, S, S>([](StyleStack<S> s) {
    if (s.empty()) panic::panicPoppedEmpty();
    S top = std::move(s.front());
    s.pop_front();
    return std::tuple<S, W, StyleStack<S>>(std::move(top), output::empty<W>(), std::move(s));
  });
}
// Yields the top style, leaving the stack as it is; panicPeekedEmpty on an empty stack.
template <class W, class S>
  requires output::OutputMonoid<W>
StackMachine<W, S, S> unsafePeekStyle() {
  return StackMachine<W, S, S>([](StyleStack<S> s) {
    if (s.empty()) panic::panicPeekedEmpty();
    S top = s.front();
    return std::tuple<S, W, StyleStack<S>>(std::move(top), output::empty<W>(), std::move(s));
  });
}
// Appends w to the output.
template <class S, class W>
StackMachine<W, S, platform::Unit> writeOutput(W w) {
  return StackMachine<W, S, platform::Unit>([w = std::move(w)](StyleStack<S> s) {
    return std::tuple<platform::Unit, W, StyleStack<S>>(platform::Unit{}, w, std::move(s));
  });
}
// Runs the machine on `initial`: (output, final stack).
template <class W, class S, class X>
std::pair<W, StyleStack<S>> execStackMachine(StyleStack<S> initial, const StackMachine<W, S, X>& m) {
  auto [x, w, s] = m(std::move(initial));
  (void)x;
  return {std::move(w), std::move(s)};
}

// ---- Stream renderers -------------------------------------------------------------------------

namespace mdetail {
inline const platform::Text& newlineText() {
  static const platform::Text t = platform::Text::singleton(U'\n');
  return t;
}

template <class W>
struct IsLazyList : std::false_type {};
template <class X>
struct IsLazyList<platform::LazyList<X>> : std::true_type {};

// The callbacks of a lazily produced rendering, shared by its steps.
template <class X, class A>
struct LazyRender {
  std::function<platform::LazyList<X>(const platform::Text&)> text;
  std::function<platform::LazyList<X>(const A&)> start, end;
  platform::LazyList<X> newline;
};

// The output from `s` on, with the open annotations `open` (a persistent stack, top first):
// each element's pieces, then the rest, computed when the consumer reaches it.
template <class X, class A>
platform::LazyList<X> renderFrom(std::shared_ptr<const LazyRender<X, A>> r, internal::sdetail::Raw s,
                                 platform::LazyList<A> open) {
  using L = platform::LazyList<X>;
  if (s.empty()) {
    if (!open.empty()) panic::panicInputNotFullyConsumed();
    return L();
  }
  const internal::sdetail::Elem& e = s.head();
  L piece;
  platform::LazyList<A> next = open;
  switch (e.kind) {
    case SimpleDocStreamKind::SFail:
      panic::panicUncaughtFail();
    case SimpleDocStreamKind::SEmpty:
      break;
    case SimpleDocStreamKind::SChar:
      piece = r->text(platform::Text::singleton(e.c));
      break;
    case SimpleDocStreamKind::SText:
      piece = r->text(e.t);
      break;
    case SimpleDocStreamKind::SLine:
      piece = r->newline.append(r->text(internal::textSpaces(e.n)));
      break;
    case SimpleDocStreamKind::SAnnPush: {
      const A& a = internal::sdetail::annotationOf<A>(e.ann);
      piece = r->start(a);
      next = platform::LazyList<A>::cons(a, open);
      break;
    }
    case SimpleDocStreamKind::SAnnPop:
      if (open.empty()) panic::panicUnpairedPop();
      piece = r->end(open.head());
      next = open.tail();
      break;
  }
  return piece.append(L::defer([r, rest = s.tail(), next = std::move(next)] { return renderFrom<X, A>(r, rest, next); }));
}
}  // namespace mdetail

// The stream rendered through callbacks: text (Text -> W) for every character, text and line
// break (a line break is text("\n") and then text of its indentation's spaces: two calls),
// start (annotation -> W) at each annotation start and end (annotation -> W) at each end, with
// the annotation that ends. The pieces are appended in stream order. Fatal errors:
// panicUncaughtFail at SFail, panicUnpairedPop at an end with no open annotation,
// panicInputNotFullyConsumed at the end of the stream with annotations open.
template <class T, class St, class En, class A, class W = std::decay_t<std::invoke_result_t<T&, const platform::Text&>>>
  requires output::OutputMonoid<W>
W renderSimplyDecorated(T&& text, St&& start, En&& end, const SimpleDocStream<A>& stream) {
  if constexpr (mdetail::IsLazyList<W>::value) {
    // A lazy list is produced as it is consumed: the pieces before a fatal error are there.
    using X = typename W::value_type;
    auto r = std::make_shared<mdetail::LazyRender<X, A>>();
    r->text = [text](const platform::Text& t) { return W(platform::invoke(text, t)); };
    r->start = [start](const A& a) { return W(platform::invoke(start, a)); };
    r->end = [end](const A& a) { return W(platform::invoke(end, a)); };
    r->newline = r->text(mdetail::newlineText());
    std::shared_ptr<const mdetail::LazyRender<X, A>> shared = std::move(r);
    return W::defer([shared, s = internal::sdetail::StreamAccess::raw(stream)] {
      return mdetail::renderFrom<X, A>(shared, s, platform::LazyList<A>());
    });
  }
  const W newline(platform::invoke(text, mdetail::newlineText()));
  std::vector<A> open;  // the open annotations, innermost last
  W out = output::empty<W>();
  internal::sdetail::Raw s = internal::sdetail::StreamAccess::raw(stream);
  for (;;) {
    if (s.empty()) {
      if (!open.empty()) panic::panicInputNotFullyConsumed();
      return out;
    }
    const internal::sdetail::Elem& e = s.head();
    switch (e.kind) {
      case SimpleDocStreamKind::SFail:
        panic::panicUncaughtFail();
      case SimpleDocStreamKind::SEmpty:
        break;
      case SimpleDocStreamKind::SChar:
        out = output::append<W>(std::move(out), W(platform::invoke(text, platform::Text::singleton(e.c))));
        break;
      case SimpleDocStreamKind::SText:
        out = output::append<W>(std::move(out), W(platform::invoke(text, e.t)));
        break;
      case SimpleDocStreamKind::SLine:
        out = output::append<W>(std::move(out), newline);
        out = output::append<W>(std::move(out), W(platform::invoke(text, internal::textSpaces(e.n))));
        break;
      case SimpleDocStreamKind::SAnnPush: {
        const A& a = internal::sdetail::annotationOf<A>(e.ann);
        out = output::append<W>(std::move(out), W(platform::invoke(start, a)));
        open.push_back(a);
        break;
      }
      case SimpleDocStreamKind::SAnnPop:
        if (open.empty()) panic::panicUnpairedPop();
        out = output::append<W>(std::move(out), W(platform::invoke(end, open.back())));
        open.pop_back();
        break;
    }
    s = s.tail();
  }
}

// The applicative form: each callback gives an action yielding W; the pieces' actions are
// combined in stream order (each piece's effects before the rest's, results appended), and
// the end of the stream is the pure empty output. Same walk and fatal errors as above.
namespace mdetail {
template <class T, class St, class En, class A, class FW>
FW renderA(T& text, St& start, En& end, const FW& newline, const SimpleDocStream<A>& stream) {
  std::vector<A> open;
  FW out = output::emptyA<FW>();
  internal::sdetail::Raw s = internal::sdetail::StreamAccess::raw(stream);
  for (;;) {
    if (s.empty()) {
      if (!open.empty()) panic::panicInputNotFullyConsumed();
      return out;
    }
    const internal::sdetail::Elem& e = s.head();
    switch (e.kind) {
      case SimpleDocStreamKind::SFail:
        panic::panicUncaughtFail();
      case SimpleDocStreamKind::SEmpty:
        break;
      case SimpleDocStreamKind::SChar:
        out = output::appendA<FW>(out, FW(platform::invoke(text, platform::Text::singleton(e.c))));
        break;
      case SimpleDocStreamKind::SText:
        out = output::appendA<FW>(out, FW(platform::invoke(text, e.t)));
        break;
      case SimpleDocStreamKind::SLine: {
        FW spaces(platform::invoke(text, internal::textSpaces(e.n)));
        out = output::appendA<FW>(out, output::appendA<FW>(newline, spaces));
        break;
      }
      case SimpleDocStreamKind::SAnnPush: {
        const A& a = internal::sdetail::annotationOf<A>(e.ann);
        out = output::appendA<FW>(out, FW(platform::invoke(start, a)));
        open.push_back(a);
        break;
      }
      case SimpleDocStreamKind::SAnnPop:
        if (open.empty()) panic::panicUnpairedPop();
        out = output::appendA<FW>(out, FW(platform::invoke(end, open.back())));
        open.pop_back();
        break;
    }
    s = s.tail();
  }
}
}  // namespace mdetail

template <class T, class St, class En, class A, class FW = std::decay_t<std::invoke_result_t<T&, const platform::Text&>>>
  requires platform::HasBrand1<FW> && output::OutputMonoid<output::ActionResult<FW>>
FW renderSimplyDecoratedA(T&& text, St&& start, En&& end, const SimpleDocStream<A>& stream) {
  const FW newline(platform::invoke(text, mdetail::newlineText()));
  return mdetail::renderA(text, start, end, newline, stream);
}

// Given the three callbacks, the renderer as a function of the stream (the newline action is
// made here, once, and shared by every rendering).
template <class T, class St, class En, class FW = std::decay_t<std::invoke_result_t<T&, const platform::Text&>>>
  requires platform::HasBrand1<FW> && output::OutputMonoid<output::ActionResult<FW>>
auto renderSimplyDecoratedA(T text, St start, En end) {
  FW newline(platform::invoke(text, mdetail::newlineText()));
  return [text = std::move(text), start = std::move(start), end = std::move(end),
          newline = std::move(newline)]<class A>(const SimpleDocStream<A>& stream) {
    return mdetail::renderA(text, start, end, newline, stream);
  };
}

}  // namespace scrivana::render::util::stackmachine
