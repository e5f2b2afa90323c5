#pragma once
// The split engine over finite inputs, included by Data/List/Split/Internals.hpp.
//
// A finite input is read in place as a sequence of positions (array indices, or byte offsets
// of UTF-8 text read as code points). The Finder locates delimiter matches, scanning bytes
// with memchr for delimiters built from elements; the Chunker turns matches into raw chunks
// of positions; the post-processing stages are pull-based transducers with one chunk of
// lookahead, so the whole pipeline runs in one pass with no intermediate list. Splitters that
// drop their delimiters take a shorter road: their pieces are the gaps between matches.
// The same stages, over owning element lists, serve the exported post-processing steps.
#include "Platform/Cxx20.hpp"

namespace data::list::split::internals::detail {

template <class P>
struct Raw {
  bool delim = false;
  P elems{};
};

// Finds delimiter matches in a sequence. Requires a delimiter with at least one predicate.
template <class Seq>
class Finder {
 public:
  using T = typename Seq::value_type;

  Finder(const Delimiter<T>& d, Seq s) : d_(d), s_(s) {
    const auto elems = d.elements();
    if constexpr (std::same_as<Seq, Utf8Seq>) {
      if (d.form() == DelimiterForm::Sublist) {
        for (char32_t c : elems) platform::appendUtf8(needle_, c);
        bytes_ = true;
      } else if (d.form() == DelimiterForm::Member &&
                 std::ranges::all_of(elems, [](char32_t c) { return c < 0x80; })) {
        for (char32_t c : elems) table_[c] = true;
        if (elems.size() == 1) needle_.push_back(static_cast<char>(elems[0]));
        bytes_ = true;
      }
    }
  }

  const Seq& seq() const noexcept { return s_; }
  // Whether every match is the one byte `byte()` of UTF-8 text (a one-element delimiter).
  bool singleByte() const noexcept { return bytes_ && needle_.size() == 1; }
  char byte() const noexcept { return needle_[0]; }

  // The end of a match starting at i, if one does.
  std::optional<std::size_t> matchAt(std::size_t i) const {
    std::size_t q = i;
    for (const auto& p : d_.predicates()) {
      if (q >= s_.n) return std::nullopt;
      std::size_t next;
      if (!p(s_.at(q, next))) return std::nullopt;
      q = next;
    }
    return q;
  }

  // The first match starting at or after pos.
  std::optional<Span> find(std::size_t pos) const {
    const std::size_t n = s_.n;
    if (d_.form() == DelimiterForm::Never) return std::nullopt;
    if constexpr (std::same_as<Seq, Utf8Seq>) {
      if (bytes_) return findBytes(pos);
    } else if constexpr (std::equality_comparable<T>) {
      const auto elems = d_.elements();
      if (d_.form() == DelimiterForm::Sublist) {
        const T& first = elems[0];
        for (std::size_t i = pos; i < n; ++i) {
          if (!(first == s_.p[i]) || elems.size() > n - i) continue;
          std::size_t k = 1;
          while (k < elems.size() && elems[k] == s_.p[i + k]) ++k;
          if (k == elems.size()) return Span{i, i + k};
        }
        return std::nullopt;
      }
      if (d_.form() == DelimiterForm::Member) {
        for (std::size_t i = pos; i < n; ++i)
          if (std::ranges::find(elems, s_.p[i]) != elems.end()) return Span{i, i + 1};
        return std::nullopt;
      }
    }
    for (std::size_t i = pos; i < n;) {
      if (auto e = matchAt(i)) return Span{i, *e};
      std::size_t next;
      s_.at(i, next);
      i = next;
    }
    return std::nullopt;
  }

 private:
  std::optional<Span> findBytes(std::size_t pos) const {
    const char* p = s_.p;
    const std::size_t n = s_.n;
    if (d_.form() == DelimiterForm::Member && needle_.empty()) {
      const auto* u = reinterpret_cast<const unsigned char*>(p);
      for (std::size_t i = pos; i < n; ++i)
        if (table_[u[i]]) return Span{i, i + 1};
      return std::nullopt;
    }
    // A sublist (or a one-element set) of valid UTF-8: every byte match starts on a code point.
    const std::size_t k = needle_.size();
    while (pos < n && k <= n - pos) {
      const void* hit = std::memchr(p + pos, needle_[0], n - pos - k + 1);
      if (!hit) return std::nullopt;
      const std::size_t i = static_cast<std::size_t>(static_cast<const char*>(hit) - p);
      if (k == 1 || std::memcmp(p + i + 1, needle_.data() + 1, k - 1) == 0) return Span{i, i + k};
      pos = i + 1;
    }
    return std::nullopt;
  }

  const Delimiter<T>& d_;
  Seq s_;
  std::string needle_;
  std::array<bool, 256> table_{};
  bool bytes_ = false;
};

// splitInternal over a sequence: Text chunks between Delim chunks.
template <class Seq>
class Chunker {
 public:
  Chunker(const Delimiter<typename Seq::value_type>& d, Seq s) : f_(d, s), empty_(d.size() == 0) {}

  bool next(Raw<Span>& out) {
    const Seq& s = f_.seq();
    if (empty_) {
      // A delimiter without predicates matches before every element.
      if (afterDelim_) {
        afterDelim_ = false;
        std::size_t next;
        s.at(pos_, next);
        out = {false, {pos_, next}};
        pos_ = next;
        return true;
      }
      if (pos_ >= s.n) return false;
      out = {true, {pos_, pos_}};
      afterDelim_ = true;
      return true;
    }
    if (pending_) {
      out = {true, *pending_};
      pos_ = pending_->e;
      pending_.reset();
      return true;
    }
    if (pos_ >= s.n) return false;
    const auto m = f_.find(pos_);
    if (!m) {
      out = {false, {pos_, s.n}};
      pos_ = s.n;
    } else if (m->b > pos_) {
      out = {false, {pos_, m->b}};
      pending_ = m;
    } else {
      out = {true, *m};
      pos_ = m->e;
    }
    return true;
  }

 private:
  Finder<Seq> f_;
  bool empty_;
  bool afterDelim_ = false;
  std::size_t pos_ = 0;
  std::optional<Span> pending_;
};

// ---- Element-list operations the stages need -------------------------------------------------

// Positions of a finite input: a blank sits where it is inserted; merged chunks are adjacent.
struct SpanOps {
  static Span concat(Span a, Span b) noexcept { return {a.b, b.e}; }
  static Span blankBefore(const Span& next) noexcept { return {next.b, next.b}; }
  static Span blankAfter(const Span& prev) noexcept { return {prev.e, prev.e}; }
  static Span blankAlone() noexcept { return {}; }
  static bool empty(const Span& s) noexcept { return s.b == s.e; }
};
// Owning element lists (std::vector, std::string, std::u32string).
template <class L>
struct OwningOps {
  static L concat(L a, L b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static L blankBefore(const L&) { return L(); }
  static L blankAfter(const L&) { return L(); }
  static L blankAlone() { return L(); }
  static bool empty(const L& s) noexcept { return std::ranges::empty(s); }
};

// One chunk of lookahead over an upstream stage.
template <class P, class Up>
class Peek {
 public:
  explicit Peek(Up up) : up_(std::move(up)) {}
  Raw<P>* peek() {
    if (!has_ && !done_) {
      if (up_.next(look_)) has_ = true;
      else done_ = true;
    }
    return has_ ? &look_ : nullptr;
  }
  bool pop(Raw<P>& out) {
    if (!peek()) return false;
    out = std::move(look_);
    has_ = false;
    return true;
  }
  void skip() { has_ = false; }

 private:
  Up up_;
  Raw<P> look_;
  bool has_ = false, done_ = false;
};

// Each stage: a policy, an upstream, and next(out) giving the next chunk.
template <class P, class Ops, class Up>
class CondenseStage {
 public:
  CondenseStage(CondensePolicy p, Up up) : p_(p), in_(std::move(up)) {}
  bool next(Raw<P>& out) {
    if (!in_.pop(out)) return false;
    if (p_ == CondensePolicy::Condense && out.delim) {
      for (Raw<P>* n = in_.peek(); n && n->delim; n = in_.peek()) {
        out.elems = Ops::concat(std::move(out.elems), std::move(n->elems));
        in_.skip();
      }
    }
    return true;
  }

 private:
  CondensePolicy p_;
  Peek<P, Up> in_;
};

template <class P, class Ops, class Up>
class InsertInnerBlanksStage {
 public:
  InsertInnerBlanksStage(CondensePolicy p, Up up) : p_(p), in_(std::move(up)) {}
  bool next(Raw<P>& out) {
    if (blank_) {
      out = std::move(*blank_);
      blank_.reset();
      return true;
    }
    if (!in_.pop(out)) return false;
    if (out.delim) {
      const Raw<P>* n = in_.peek();
      if (!n || (n->delim && p_ != CondensePolicy::DropBlankFields))
        blank_ = Raw<P>{false, Ops::blankAfter(out.elems)};
    }
    return true;
  }

 private:
  CondensePolicy p_;
  Peek<P, Up> in_;
  std::optional<Raw<P>> blank_;
};

template <class P, class Ops, class Up>
class InsertBlanksStage {
 public:
  InsertBlanksStage(CondensePolicy p, Up up) : inner_(p, Front(std::move(up))) {}
  bool next(Raw<P>& out) { return inner_.next(out); }

 private:
  // Puts a blank in front of an empty list or of a first Delim.
  struct Front {
    Peek<P, Up> in;
    bool started = false;
    explicit Front(Up up) : in(std::move(up)) {}
    bool next(Raw<P>& out) {
      if (!started) {
        started = true;
        const Raw<P>* first = in.peek();
        if (!first || first->delim) {
          out = {false, first ? Ops::blankBefore(first->elems) : Ops::blankAlone()};
          return true;
        }
      }
      return in.pop(out);
    }
  };
  InsertInnerBlanksStage<P, Ops, Front> inner_;
};

template <class P, class Ops, class Up>
class DropStage {
 public:
  DropStage(DelimPolicy p, Up up) : p_(p), up_(std::move(up)) {}
  bool next(Raw<P>& out) {
    while (up_.next(out))
      if (p_ != DelimPolicy::Drop || !out.delim) return true;
    return false;
  }

 private:
  DelimPolicy p_;
  Up up_;
};

template <class P, class Ops, class Up>
class MergeStage {
 public:
  MergeStage(DelimPolicy p, Up up) : p_(p), in_(std::move(up)) {}
  bool next(Raw<P>& out) {
    if (!in_.pop(out)) return false;
    // KeepLeft joins a Delim to the Text after it, KeepRight a Text to the Delim after it.
    const bool left = p_ == DelimPolicy::KeepLeft, right = p_ == DelimPolicy::KeepRight;
    if ((left && out.delim) || (right && !out.delim)) {
      Raw<P>* n = in_.peek();
      if (n && n->delim == right) {
        out = {false, Ops::concat(std::move(out.elems), std::move(n->elems))};
        in_.skip();
      }
    }
    return true;
  }

 private:
  DelimPolicy p_;
  Peek<P, Up> in_;
};

template <class P, class Ops, class Up>
class DropInitialStage {
 public:
  DropInitialStage(EndPolicy p, Up up) : p_(p), up_(std::move(up)) {}
  bool next(Raw<P>& out) {
    if (!up_.next(out)) return false;
    if (!started_) {
      started_ = true;
      if (p_ == EndPolicy::DropBlank && !out.delim && Ops::empty(out.elems)) return up_.next(out);
    }
    return true;
  }

 private:
  EndPolicy p_;
  Up up_;
  bool started_ = false;
};

template <class P, class Ops, class Up>
class DropFinalStage {
 public:
  DropFinalStage(EndPolicy p, Up up) : p_(p), in_(std::move(up)) {}
  bool next(Raw<P>& out) {
    if (!in_.pop(out)) return false;
    if (p_ == EndPolicy::DropBlank && !out.delim && Ops::empty(out.elems) && !in_.peek()) return false;
    return true;
  }

 private:
  EndPolicy p_;
  Peek<P, Up> in_;
};

// A finite chunk list as an upstream.
template <class L>
struct VectorSource {
  std::vector<Chunk<L>>* cs;
  std::size_t i = 0;
  bool next(Raw<L>& out) {
    if (i == cs->size()) return false;
    Chunk<L>& c = (*cs)[i++];
    out.delim = c.index() == 0;
    out.elems = std::move(out.delim ? std::get<0>(c).elems : std::get<1>(c).elems);
    return true;
  }
};

template <class L, class Stage>
std::vector<Chunk<L>> drain(Stage stage) {
  std::vector<Chunk<L>> res;
  Raw<L> r;
  while (stage.next(r)) {
    if (r.delim) res.emplace_back(Delim<L>{std::move(r.elems)});
    else res.emplace_back(Text<L>{std::move(r.elems)});
  }
  return res;
}

template <class L, template <class, class, class> class Stage, class Policy>
std::vector<Chunk<L>> runStage(Policy p, std::vector<Chunk<L>> cs) {
  using Src = VectorSource<L>;
  return drain<L>(Stage<L, OwningOps<L>, Src>(p, Src{&cs}));
}

// The six post-processing stages over an upstream of raw chunks.
template <class P, class Ops, class Up, class S>
auto postProcessStages(const Splitter<S>& s, Up up) {
  using C = CondenseStage<P, Ops, Up>;
  using I = InsertBlanksStage<P, Ops, C>;
  using D = DropStage<P, Ops, I>;
  using M = MergeStage<P, Ops, D>;
  using F = DropInitialStage<P, Ops, M>;
  return DropFinalStage<P, Ops, F>(
      s.finalBlankPolicy,
      F(s.initBlankPolicy, M(s.delimPolicy, D(s.delimPolicy, I(s.condensePolicy, C(s.condensePolicy, std::move(up)))))));
}

template <class L, class S>
std::vector<Chunk<L>> runPostProcess(const Splitter<S>& s, std::vector<Chunk<L>> cs) {
  using Src = VectorSource<L>;
  return drain<L>(postProcessStages<L, OwningOps<L>>(s, Src{&cs}));
}

// split over a finite sequence.
template <class Seq, class Out>
auto splitSeq(const Splitter<typename Seq::value_type>& s, Seq seq, Out out) {
  std::vector<decltype(out(Span{}))> pieces;
  const auto& d = s.delimiter;
  if (s.delimPolicy == DelimPolicy::Drop && d.size() > 0) {
    // The pieces are the gaps between matches; an empty gap between two adjacent matches is
    // kept only under KeepBlankFields; then the end blanks go by their policies.
    Finder<Seq> f(d, seq);
    const bool inner = s.condensePolicy == CondensePolicy::KeepBlankFields;
    const bool dropFirst = s.initBlankPolicy == EndPolicy::DropBlank;
    if constexpr (std::same_as<Seq, Utf8Seq>) {
      if (inner && f.singleByte()) {
        // One byte between every two pieces: the gaps between its occurrences, found by memchr.
        const char c = f.byte();
        const char* p = seq.p;
        const std::size_t n = seq.n;
        std::size_t start = 0;
        if (dropFirst && (n == 0 || p[0] == c)) {  // no blank first piece
          if (n == 0) return pieces;
          start = 1;
        }
        for (;;) {
          const void* hit = start < n ? std::memchr(p + start, c, n - start) : nullptr;
          const std::size_t end = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p) : n;
          pieces.push_back(out(Span{start, end}));
          if (!hit) break;
          start = end + 1;
        }
        if (s.finalBlankPolicy == EndPolicy::DropBlank && !pieces.empty() && std::ranges::empty(pieces.back()))
          pieces.pop_back();
        return pieces;
      }
    }
    std::size_t start = 0;
    bool first = true;
    for (std::size_t pos = 0;;) {
      const auto m = f.find(pos);
      const std::size_t end = m ? m->b : seq.n;
      if (first) {
        if (!(dropFirst && end == 0)) pieces.push_back(out(Span{0, end}));
        first = false;
      } else if (!m || end > start || inner) {
        pieces.push_back(out(Span{start, end}));
      }
      if (!m) break;
      start = pos = m->e;
    }
    if (s.finalBlankPolicy == EndPolicy::DropBlank && !pieces.empty() && std::ranges::empty(pieces.back()))
      pieces.pop_back();
    return pieces;
  }
  auto stages = postProcessStages<Span, SpanOps>(s, Chunker<Seq>(d, seq));
  Raw<Span> r;
  while (stages.next(r)) pieces.push_back(out(r.elems));
  return pieces;
}

}  // namespace data::list::split::internals::detail
