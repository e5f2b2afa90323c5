#pragma once
// The split engine over lazy lists, included by Data/List/Split/Internals.hpp.
//
// Every stage maps a persistent lazy chunk list to another, one pending cell per chunk it
// emits, and reads its input only as far as its output is forced. Chunking scans the input
// once into a list of scan steps (an element that starts no match, or the match or end that
// closes the scan); a Text chunk is the elements of that list, so its elements are released as
// the scan passes them, and the next chunk reads the step that closed it. The predicates are
// called once per position whatever is forced, and more than once.
#include "Platform/Cxx20.hpp"

namespace data::list::split::internals::detail {

template <class T>
struct LazyEngine {
  using List = platform::LazyList<T>;
  using LChunk = Chunk<List>;
  using Chunks = platform::LazyList<LChunk>;
  using Match = std::pair<List, List>;
  using DelimPtr = std::shared_ptr<const Delimiter<T>>;

  // ---- Matching and chunking ----------------------------------------------------------------

  static std::optional<Match> match(const Delimiter<T>& d, List xs) {
    // The matched elements are a prefix of the input: read them with take once they match.
    const List start = xs;
    for (const auto& p : d.predicates()) {
      if (xs.empty() || !p(xs.head())) return std::nullopt;
      xs = xs.tail();
    }
    return Match{start.take(d.size()), std::move(xs)};
  }

  // One step of a scan: an element before the match, or the match (or its absence) closing it.
  struct ScanStep {
    std::optional<T> elem;
    std::optional<Match> match;
  };
  using Scan = platform::LazyList<ScanStep>;

  static Scan scan(DelimPtr d, List xs) {
    struct State {
      List xs;
      bool closed;  // the closing step is out
    };
    return Scan::unfold(State{std::move(xs), false}, [d](const State& st) -> std::optional<std::pair<ScanStep, State>> {
      if (st.closed) return std::nullopt;
      if (st.xs.empty()) return std::pair{ScanStep{std::nullopt, std::nullopt}, State{List(), true}};
      if (auto m = match(*d, st.xs)) return std::pair{ScanStep{std::nullopt, std::move(m)}, State{List(), true}};
      return std::pair{ScanStep{st.xs.head(), std::nullopt}, State{st.xs.tail(), false}};
    });
  }
  static bool isElem(const ScanStep& s) { return s.elem.has_value(); }
  static List elemsOf(Scan sc) {
    return List::unfold(std::move(sc), [](const Scan& s) -> std::optional<std::pair<T, Scan>> {
      const ScanStep& st = s.head();
      if (!st.elem) return std::nullopt;
      return std::pair{*st.elem, s.tail()};
    });
  }
  // The step that closes a scan.
  static const ScanStep& closing(const Scan& rest) { return rest.head(); }

  static auto breakDelim(DelimPtr d, List xs) {
    using Result = platform::Lazy<std::optional<Match>>;
    if (d->size() == 0) return std::pair{List(), Result(std::optional<Match>(Match{List(), std::move(xs)}))};
    Scan sc = scan(d, std::move(xs));
    Scan tail = sc.dropWhile(isElem);
    return std::pair{elemsOf(sc), Result::defer([tail] { return closing(tail).match; })};
  }

  static Chunks splitInternal(DelimPtr d, List xs) {
    return Chunks::fromStep([d, xs]() -> typename Chunks::Step {
      auto u = xs.uncons();
      if (!u) return std::monostate{};
      if (d->size() == 0) {
        // A delimiter without predicates: an empty match, then one element.
        List one = List::cons(u->first, List());
        return typename Chunks::Node{LChunk(Delim<List>{List()}),
                                     Chunks::cons(LChunk(Text<List>{std::move(one)}), splitInternal(d, u->second))};
      }
      if (auto m = match(*d, xs))
        return typename Chunks::Node{LChunk(Delim<List>{std::move(m->first)}), splitInternal(d, std::move(m->second))};
      // The first element starts no match: a Text of the elements up to the next match.
      Scan sc = Scan::cons(ScanStep{std::move(u->first), std::nullopt}, scan(d, std::move(u->second)));
      Scan tail = sc.dropWhile(isElem);
      return typename Chunks::Node{LChunk(Text<List>{elemsOf(std::move(sc))}), afterText(d, std::move(tail))};
    });
  }
  // The chunks after a Text, read from the step that closed its scan.
  static Chunks afterText(DelimPtr d, Scan tail) {
    return Chunks::fromStep([d, tail]() -> typename Chunks::Step {
      const ScanStep& s = closing(tail);
      if (!s.match) return std::monostate{};
      return typename Chunks::Node{LChunk(Delim<List>{s.match->first}), splitInternal(d, s.match->second)};
    });
  }

  // ---- Post-processing ----------------------------------------------------------------------

  // The elements of the run of Delim chunks at the start of cs, one after another.
  static List runElems(Chunks cs) {
    using State = std::pair<List, Chunks>;  // the rest of the current Delim, the chunks after it
    return List::unfold(State(List(), std::move(cs)), [](State st) -> std::optional<std::pair<T, State>> {
      for (;;) {
        if (auto u = st.first.uncons()) return std::pair{std::move(u->first), State(std::move(u->second), std::move(st.second))};
        auto c = st.second.uncons();
        if (!c || !isDelim(c->first)) return std::nullopt;
        st = State(fromElem(c->first), std::move(c->second));
      }
    });
  }

  static Chunks doCondense(CondensePolicy p, Chunks cs) {
    if (p != CondensePolicy::Condense) return cs;
    return condenseFrom(std::move(cs));
  }
  static Chunks condenseFrom(Chunks cs) {
    return Chunks::fromStep([cs]() -> typename Chunks::Step {
      auto u = cs.uncons();
      if (!u) return std::monostate{};
      if (isText(u->first)) return typename Chunks::Node{std::move(u->first), condenseFrom(std::move(u->second))};
      return typename Chunks::Node{LChunk(Delim<List>{runElems(cs)}),
                                   condenseFrom(cs.dropWhile([](const LChunk& c) { return isDelim(c); }))};
    });
  }

  static LChunk blank() { return LChunk(Text<List>{List()}); }

  static Chunks insertBlanks(CondensePolicy p, Chunks cs) {
    return Chunks::fromStep([p, cs]() -> typename Chunks::Step {
      auto u = cs.uncons();
      if (!u) return typename Chunks::Node{blank(), Chunks()};
      if (isDelim(u->first)) return typename Chunks::Node{blank(), insertBlanks_(p, cs)};
      return insertBlanks_(p, cs);
    });
  }
  static Chunks insertBlanks_(CondensePolicy p, Chunks cs) {
    return Chunks::fromStep([p, cs]() -> typename Chunks::Step {
      auto u = cs.uncons();
      if (!u) return std::monostate{};
      auto& [c, rest] = *u;
      if (isText(c)) return typename Chunks::Node{std::move(c), insertBlanks_(p, std::move(rest))};
      auto n = rest.uncons();
      if (!n) return typename Chunks::Node{std::move(c), Chunks::cons(blank(), Chunks())};
      if (isDelim(n->first) && p != CondensePolicy::DropBlankFields)
        return typename Chunks::Node{std::move(c), Chunks::cons(blank(), insertBlanks_(p, std::move(rest)))};
      return typename Chunks::Node{std::move(c), insertBlanks_(p, std::move(rest))};
    });
  }

  static Chunks doDrop(DelimPolicy p, Chunks cs) {
    if (p != DelimPolicy::Drop) return cs;
    return cs.filter([](const LChunk& c) { return isText(c); });
  }

  static Chunks doMerge(DelimPolicy p, Chunks cs) {
    if (p == DelimPolicy::KeepLeft) return mergeLeft(std::move(cs));
    if (p == DelimPolicy::KeepRight) return mergeRight(std::move(cs));
    return cs;
  }
  static Chunks mergeLeft(Chunks cs) {
    return Chunks::fromStep([cs]() -> typename Chunks::Step {
      auto u = cs.uncons();
      if (!u) return std::monostate{};
      auto& [c, rest] = *u;
      if (isDelim(c)) {
        if (auto n = rest.uncons(); n && isText(n->first))
          return typename Chunks::Node{LChunk(Text<List>{fromElem(c).append(fromElem(n->first))}),
                                       mergeLeft(std::move(n->second))};
      }
      return typename Chunks::Node{std::move(c), mergeLeft(std::move(rest))};
    });
  }
  static Chunks mergeRight(Chunks cs) {
    return Chunks::fromStep([cs]() -> typename Chunks::Step {
      auto u = cs.uncons();
      if (!u) return std::monostate{};
      auto& [c, rest] = *u;
      if (isDelim(c)) return typename Chunks::Node{std::move(c), mergeRight(std::move(rest))};
      // The Text goes out at once; the Delim after it, if any, is read when its elements are.
      List after = List::defer([rest] {
        auto n = rest.uncons();
        return n && isDelim(n->first) ? fromElem(n->first) : List();
      });
      Chunks next = Chunks::defer([rest] {
        auto n = rest.uncons();
        return n && isDelim(n->first) ? mergeRight(n->second) : mergeRight(rest);
      });
      return typename Chunks::Node{LChunk(Text<List>{fromElem(c).append(std::move(after))}), std::move(next)};
    });
  }

  static Chunks dropInitial(EndPolicy p, Chunks cs) {
    if (p != EndPolicy::DropBlank) return cs;
    return Chunks::fromStep([cs]() -> typename Chunks::Step {
      auto u = cs.uncons();
      if (!u) return std::monostate{};
      if (isText(u->first) && fromElem(u->first).empty()) return std::move(u->second);
      return cs;
    });
  }
  static Chunks dropFinal(EndPolicy p, Chunks cs) {
    if (p != EndPolicy::DropBlank) return cs;
    return dropFinalFrom(std::move(cs));
  }
  static Chunks dropFinalFrom(Chunks cs) {
    return Chunks::fromStep([cs]() -> typename Chunks::Step {
      auto u = cs.uncons();
      if (!u) return std::monostate{};
      auto& [c, rest] = *u;
      if (isText(c) && fromElem(c).empty() && rest.empty()) return std::monostate{};
      return typename Chunks::Node{std::move(c), dropFinalFrom(std::move(rest))};
    });
  }

  template <class S>
  static Chunks postProcess(const Splitter<S>& s, Chunks cs) {
    cs = doCondense(s.condensePolicy, std::move(cs));
    cs = insertBlanks(s.condensePolicy, std::move(cs));
    cs = doDrop(s.delimPolicy, std::move(cs));
    cs = doMerge(s.delimPolicy, std::move(cs));
    cs = dropInitial(s.initBlankPolicy, std::move(cs));
    return dropFinal(s.finalBlankPolicy, std::move(cs));
  }

  static platform::LazyList<List> split(const Splitter<T>& s, List xs) {
    auto d = std::make_shared<const Delimiter<T>>(s.delimiter);
    return postProcess(s, splitInternal(std::move(d), std::move(xs))).map([](const LChunk& c) { return fromElem(c); });
  }

  // ---- Counts -------------------------------------------------------------------------------

  static platform::LazyList<List> chunksOf(std::int64_t n, List xs) {
    const std::size_t k = n > 0 ? static_cast<std::size_t>(n) : 0;
    return platform::LazyList<List>::fromStep([k, xs]() -> typename platform::LazyList<List>::Step {
      if (xs.empty()) return std::monostate{};
      return typename platform::LazyList<List>::Node{xs.take(k), chunksOf(static_cast<std::int64_t>(k), xs.drop(k))};
    });
  }

  template <bool Blanks, class I>
  static platform::LazyList<List> splitPlaces(platform::LazyList<I> ls, List xs) {
    return platform::LazyList<List>::fromStep([ls, xs]() -> typename platform::LazyList<List>::Step {
      auto l = ls.uncons();
      if (!l) return std::monostate{};
      if (!Blanks && xs.empty()) return std::monostate{};
      const std::size_t k = countOf<I>(l->first);
      return typename platform::LazyList<List>::Node{xs.take(k), splitPlaces<Blanks>(l->second, xs.drop(k))};
    });
  }

  template <class F>
  static auto chop(F f, List xs) {
    using V = std::remove_cvref_t<decltype(std::get<0>(platform::invoke(f, xs)))>;
    return chopFrom<V>(std::make_shared<const F>(std::move(f)), std::move(xs));
  }
  template <class V, class F>
  static platform::LazyList<V> chopFrom(std::shared_ptr<const F> f, List xs) {
    return platform::LazyList<V>::fromStep([f, xs]() -> typename platform::LazyList<V>::Step {
      if (xs.empty()) return std::monostate{};
      auto step = platform::invoke(*f, xs);
      return typename platform::LazyList<V>::Node{std::get<0>(std::move(step)),
                                                  chopFrom<V>(f, List(std::get<1>(std::move(step))))};
    });
  }

  static platform::LazyList<List> divvy(std::int64_t n, std::int64_t m, List xs) {
    if (n < 0) return {};
    const auto k = static_cast<std::size_t>(n);
    const auto step = static_cast<std::size_t>(m);
    return chop([k, step](const List& ys) { return std::pair{ys.take(k), ys.drop(step)}; }, std::move(xs))
        .filter([k](const List& w) { return k == 0 || !w.drop(k - 1).empty(); });
  }
};

template <class T>
std::optional<std::pair<platform::LazyList<T>, platform::LazyList<T>>> lazyMatch(const Delimiter<T>& d,
                                                                                 platform::LazyList<T> xs) {
  return LazyEngine<T>::match(d, std::move(xs));
}

}  // namespace data::list::split::internals::detail
