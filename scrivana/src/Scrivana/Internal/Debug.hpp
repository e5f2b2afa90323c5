#pragma once
// Scrivana.Internal.Debug: Diag, an inspectable, printable mirror of a document. The functions
// of Column, WithPageWidth and Nesting nodes are replaced by lists of (sample, mirror of the
// function's result) pairs.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Show.hpp"
#include "Platform/Text.hpp"
#include "Scrivana/Internal.hpp"

namespace scrivana::internal::debug {

template <class A>
struct Diag;

// The thirteen constructors, in the order of the document's node kinds. Fields of type Diag
// are lazy: computed when first forced.
struct Fail {};
struct Empty {};
struct Char {
  char32_t c;
};
struct Text {
  std::int64_t length;
  platform::Text text;
};
struct Line {};
template <class A>
struct FlatAlt {
  platform::Lazy<Diag<A>> defaultForm, flattenedForm;
};
template <class A>
struct Cat {
  platform::Lazy<Diag<A>> first, second;
};
template <class A>
struct Nest {
  std::int64_t increment;
  platform::Lazy<Diag<A>> document;
};
template <class A>
struct Union {
  platform::Lazy<Diag<A>> first, second;
};
template <class A>
struct Column {
  platform::LazyList<std::pair<std::int64_t, platform::Lazy<Diag<A>>>> samples;
};
template <class A>
struct WithPageWidth {
  platform::LazyList<std::pair<PageWidth, platform::Lazy<Diag<A>>>> samples;
};
template <class A>
struct Nesting {
  platform::LazyList<std::pair<std::int64_t, platform::Lazy<Diag<A>>>> samples;
};
template <class A>
struct Annotated {
  A annotation;
  platform::Lazy<Diag<A>> document;
};

template <class A>
using DiagVariant = std::variant<Fail, Empty, Char, Text, Line, FlatAlt<A>, Cat<A>, Nest<A>, Union<A>, Column<A>,
                                 WithPageWidth<A>, Nesting<A>, Annotated<A>>;

namespace detail {
struct Samples {
  std::vector<std::int64_t> columns;
  std::vector<PageWidth> pageWidths;
  std::vector<std::int64_t> nestings;
};
struct DiagAccess;
}  // namespace detail

// Diag<A>: one of the thirteen constructors (index() is the constructor's position).
template <class A>
struct Diag : DiagVariant<A> {
  using DiagVariant<A>::DiagVariant;
  const DiagVariant<A>& variant() const noexcept { return *this; }

 private:
  friend struct detail::DiagAccess;
  // What diag converted this node from (no samples: a node built by hand). The text form reads
  // the parts of the mirror not yet forced straight from the document, so printing a mirror
  // neither builds nor keeps the mirror of what nobody forced.
  Doc<A> source_;
  std::shared_ptr<const detail::Samples> samples_;
};

namespace detail {
struct DiagAccess {
  template <class A>
  static Diag<A> withSource(Diag<A> x, const std::shared_ptr<const Samples>& s, const Doc<A>& d) {
    x.source_ = d;
    x.samples_ = s;
    return x;
  }
  template <class A>
  static const Doc<A>& source(const Diag<A>& x) noexcept {
    return x.source_;
  }
  template <class A>
  static const Samples* samples(const Diag<A>& x) noexcept {
    return x.samples_.get();
  }
};

template <class A>
Diag<A> convert(const std::shared_ptr<const Samples>& s, const Doc<A>& d);

template <class A>
platform::Lazy<Diag<A>> later(const std::shared_ptr<const Samples>& s, Doc<A> d) {
  return platform::Lazy<Diag<A>>::defer([s, d = std::move(d)] { return convert(s, d); });
}

template <class A, class S, class Call>
platform::LazyList<std::pair<S, platform::Lazy<Diag<A>>>> sampled(const std::shared_ptr<const Samples>& s,
                                                                  const std::vector<S>& xs, Call call) {
  std::vector<std::pair<S, platform::Lazy<Diag<A>>>> out;
  out.reserve(xs.size());
  for (const S& x : xs)
    out.emplace_back(x, platform::Lazy<Diag<A>>::defer([s, x, call] { return convert(s, call(x)); }));
  return platform::LazyList<std::pair<S, platform::Lazy<Diag<A>>>>::fromRange(std::move(out));
}

template <class A>
Diag<A> convertNode(const std::shared_ptr<const Samples>& s, const Doc<A>& d) {
  switch (d.kind()) {
    case DocKind::Fail:
      return Fail{};
    case DocKind::Empty:
      return Empty{};
    case DocKind::Char:
      return Char{d.charValue()};
    case DocKind::Text:
      return Text{d.textLength(), d.text()};
    case DocKind::Line:
      return Line{};
    case DocKind::FlatAlt:
      return FlatAlt<A>{later(s, d.first()), later(s, d.second())};
    case DocKind::Cat:
      return Cat<A>{later(s, d.first()), later(s, d.second())};
    case DocKind::Nest:
      return Nest<A>{d.nestIncrement(), later(s, d.document())};
    case DocKind::Union:
      return Union<A>{later(s, d.first()), later(s, d.second())};
    case DocKind::Column:
      return Column<A>{sampled<A>(s, s->columns, [d](std::int64_t c) { return d.callColumn(c); })};
    case DocKind::WithPageWidth:
      return WithPageWidth<A>{sampled<A>(s, s->pageWidths, [d](const PageWidth& w) { return d.callPageWidth(w); })};
    case DocKind::Nesting:
      return Nesting<A>{sampled<A>(s, s->nestings, [d](std::int64_t i) { return d.callNesting(i); })};
    case DocKind::Annotated:
      if constexpr (std::is_same_v<A, platform::Void>) {
        platform::fatal("Doc<Void> holds an annotation");
      } else {
        return Annotated<A>{d.annotation(), later(s, d.document())};
      }
  }
  platform::fatal("diag: unknown node kind");
}

template <class A>
Diag<A> convert(const std::shared_ptr<const Samples>& s, const Doc<A>& d) {
  return DiagAccess::withSource(convertNode(s, d), s, d);
}
}  // namespace detail

// diag': the mirror with the given samples for every Column, WithPageWidth and Nesting node.
// Children and sampled results are converted when first forced.
template <class A>
Diag<A> diag_(std::vector<std::int64_t> columns, std::vector<PageWidth> pageWidths, std::vector<std::int64_t> nestings,
              const Doc<A>& d) {
  auto s = std::make_shared<const detail::Samples>(
      detail::Samples{std::move(columns), std::move(pageWidths), std::move(nestings)});
  return detail::convert(s, d);
}

// diag: diag' with the column and nesting samples [10] and the page widths [defaultPageWidth].
template <class A>
Diag<A> diag(const Doc<A>& d) {
  return diag_({10}, {defaultPageWidth}, {10}, d);
}

namespace detail {
// Text form, without recursion: a stack of pending pieces. A part of the mirror that is forced
// is printed from its value; a part not yet forced, below a node that diag made, is printed from
// its document without being converted, and nothing is memoised: printing the mirror of a
// million-node document holds the pending pieces and the text, not a million mirror nodes.
template <class A>
class DiagPrinter {
 public:
  explicit DiagPrinter(std::string& out) : out_(out) {}

  void run(int prec, const Diag<A>& root) {
    stack_.push_back(Item(Item::Node, prec, &root));
    while (!stack_.empty()) {
      Item it = std::move(stack_.back());
      stack_.pop_back();
      switch (it.kind) {
        case Item::Str:
          out_.append(it.str);
          break;
        case Item::Close:
          out_.append(it.count, ')');
          break;
        case Item::Node:
          node(it.prec, *it.node);
          break;
        case Item::Source:
          sourceNode(it.prec, it.doc, *it.samples);
          break;
        case Item::Ints:
          listStep(std::move(it));
          break;
        case Item::SourceSamples:
          sourceSampleStep(std::move(it));
          break;
      }
    }
  }

 private:
  using IntList = platform::LazyList<std::pair<std::int64_t, platform::Lazy<Diag<A>>>>;
  using WidthList = platform::LazyList<std::pair<PageWidth, platform::Lazy<Diag<A>>>>;
  struct Item {
    enum Kind : std::uint8_t { Str, Close, Node, Source, Ints, SourceSamples };
    explicit Item(Kind k, int p = 0, const Diag<A>* n = nullptr) noexcept : kind(k), prec(p), node(n) {}
    Kind kind;
    int prec = 0;
    const Diag<A>* node = nullptr;       // Node; Ints: the node whose samples these are
    const char* str = nullptr;           // Str
    std::size_t count = 0;               // Close: how many; SourceSamples: the next sample
    bool first = false;                  // Ints, SourceSamples: no comma before the next sample
    const Samples* samples = nullptr;    // Source, SourceSamples
    Doc<A> doc;                          // Source, SourceSamples: the document
    IntList ints;                        // Ints: the rest of a Column's or Nesting's samples
    WidthList widths;                    // Ints: the rest of a WithPageWidth's samples
  };

  void push(const char* s) {
    Item it(Item::Str);
    it.str = s;
    stack_.push_back(std::move(it));
  }
  // ")" after what is pushed next; closings that meet are one item, so a deep chain of
  // parenthesised nodes keeps one item for all its closings.
  void close() {
    if (!stack_.empty() && stack_.back().kind == Item::Close)
      ++stack_.back().count;
    else {
      Item it(Item::Close);
      it.count = 1;
      stack_.push_back(std::move(it));
    }
  }
  void pushNode(int p, const Diag<A>& x) { stack_.push_back(Item(Item::Node, p, &x)); }
  void pushSource(int p, Doc<A> d, const Samples& s) {
    Item it(Item::Source, p);
    it.samples = &s;
    it.doc = std::move(d);
    stack_.push_back(std::move(it));
  }
  // A child field of `parent`: its value when forced (or when `parent` was built by hand),
  // otherwise its document, `childDoc()`.
  template <class ChildDoc>
  void pushField(int p, const Diag<A>& parent, const platform::Lazy<Diag<A>>& field, ChildDoc childDoc) {
    const Samples* s = DiagAccess::samples(parent);
    if (s == nullptr || field.isEvaluated())
      pushNode(p, field.force());
    else
      pushSource(p, childDoc(DiagAccess::source(parent)), *s);
  }

  static Doc<A> call(const Doc<A>& d, std::int64_t x) {
    return d.kind() == DocKind::Column ? d.callColumn(x) : d.callNesting(x);
  }
  static Doc<A> call(const Doc<A>& d, const PageWidth& w) { return d.callPageWidth(w); }

  // Opens a node of fields at precedence p: "(" now and ")" after its fields.
  void open(int p) {
    if (p >= 11) {
      out_.push_back('(');
      close();
    }
  }

  void node(int p, const Diag<A>& x) {
    std::visit(
        [&](const auto& n) {
          using N = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<N, Fail>) {
            out_.append("Fail");
          } else if constexpr (std::is_same_v<N, Empty>) {
            out_.append("Empty");
          } else if constexpr (std::is_same_v<N, Line>) {
            out_.append("Line");
          } else if constexpr (std::is_same_v<N, Char>) {
            charNode(p, n.c);
          } else if constexpr (std::is_same_v<N, Text>) {
            textNode(p, n.length, n.text);
          } else if constexpr (std::is_same_v<N, FlatAlt<A>>) {
            open(p);
            out_.append("FlatAlt ");
            pushField(11, x, n.flattenedForm, [](const Doc<A>& d) { return d.second(); });
            push(" ");
            pushField(11, x, n.defaultForm, [](const Doc<A>& d) { return d.first(); });
          } else if constexpr (std::is_same_v<N, Cat<A>> || std::is_same_v<N, Union<A>>) {
            open(p);
            out_.append(std::is_same_v<N, Cat<A>> ? "Cat " : "Union ");
            pushField(11, x, n.second, [](const Doc<A>& d) { return d.second(); });
            push(" ");
            pushField(11, x, n.first, [](const Doc<A>& d) { return d.first(); });
          } else if constexpr (std::is_same_v<N, Nest<A>>) {
            open(p);
            out_.append("Nest ");
            platform::showsPrec(11, n.increment, out_);
            out_.push_back(' ');
            pushField(11, x, n.document, [](const Doc<A>& d) { return d.document(); });
          } else if constexpr (std::is_same_v<N, Annotated<A>>) {
            open(p);
            out_.append("Annotated ");
            if constexpr (!std::is_same_v<A, platform::Void>) platform::showsPrec(11, n.annotation, out_);
            out_.push_back(' ');
            pushField(11, x, n.document, [](const Doc<A>& d) { return d.document(); });
          } else {
            open(p);
            out_.append(std::is_same_v<N, WithPageWidth<A>> ? "WithPageWidth ["
                        : std::is_same_v<N, Column<A>>      ? "Column ["
                                                            : "Nesting [");
            Item it(Item::Ints, 0, &x);
            it.first = true;
            if constexpr (std::is_same_v<N, WithPageWidth<A>>)
              it.widths = n.samples;
            else
              it.ints = n.samples;
            stack_.push_back(std::move(it));
          }
        },
        x.variant());
  }

  void charNode(int p, char32_t c) {
    open(p);
    out_.append("Char ");
    platform::showsPrec(11, c, out_);
  }
  void textNode(int p, std::int64_t length, const platform::Text& text) {
    open(p);
    out_.append("Text ");
    platform::showsPrec(11, length, out_);
    out_.push_back(' ');
    platform::showStringLiteralUtf8(text.utf8(), out_);
  }

  // The next sample of a forced node's list: "(sample,diag)", then "," and the rest, then "]".
  template <class List>
  void listStep(Item it, List Item::*field) {
    auto cell = (it.*field).uncons();
    if (!cell) {
      out_.push_back(']');
      return;
    }
    if (!it.first) out_.push_back(',');
    out_.push_back('(');
    const auto& [sample, result] = cell->first;
    platform::showsPrec(0, sample, out_);
    out_.push_back(',');
    const Diag<A>& parent = *it.node;
    it.*field = std::move(cell->second);
    it.first = false;
    stack_.push_back(std::move(it));
    close();
    // The list cells, and the values forced in them, live as long as `parent`.
    pushField(0, parent, result, [&](const Doc<A>& d) { return call(d, sample); });
  }
  void listStep(Item it) {
    if (std::holds_alternative<WithPageWidth<A>>(it.node->variant()))
      listStep(std::move(it), &Item::widths);
    else
      listStep(std::move(it), &Item::ints);
  }

  // A document not converted: printed as the mirror diag would make of it.
  void sourceNode(int p, const Doc<A>& d, const Samples& s) {
    switch (d.kind()) {
      case DocKind::Fail:
        out_.append("Fail");
        return;
      case DocKind::Empty:
        out_.append("Empty");
        return;
      case DocKind::Line:
        out_.append("Line");
        return;
      case DocKind::Char:
        charNode(p, d.charValue());
        return;
      case DocKind::Text:
        textNode(p, d.textLength(), d.text());
        return;
      case DocKind::FlatAlt:
      case DocKind::Cat:
      case DocKind::Union:
        open(p);
        out_.append(d.kind() == DocKind::FlatAlt ? "FlatAlt " : d.kind() == DocKind::Cat ? "Cat " : "Union ");
        pushSource(11, d.second(), s);
        push(" ");
        pushSource(11, d.first(), s);
        return;
      case DocKind::Nest:
        open(p);
        out_.append("Nest ");
        platform::showsPrec(11, d.nestIncrement(), out_);
        out_.push_back(' ');
        pushSource(11, d.document(), s);
        return;
      case DocKind::Annotated:
        if constexpr (std::is_same_v<A, platform::Void>) {
          platform::fatal("Doc<Void> holds an annotation");
        } else {
          open(p);
          out_.append("Annotated ");
          platform::showsPrec(11, d.annotation(), out_);
          out_.push_back(' ');
          pushSource(11, d.document(), s);
          return;
        }
      case DocKind::Column:
      case DocKind::WithPageWidth:
      case DocKind::Nesting: {
        open(p);
        out_.append(d.kind() == DocKind::WithPageWidth ? "WithPageWidth ["
                    : d.kind() == DocKind::Column      ? "Column ["
                                                       : "Nesting [");
        Item it(Item::SourceSamples);
        it.first = true;
        it.samples = &s;
        it.doc = d;
        stack_.push_back(std::move(it));
        return;
      }
    }
    platform::fatal("diag: unknown node kind");
  }

  // The next sample of a document's function, as listStep prints it.
  template <class S>
  void sourceSampleStep(Item it, const std::vector<S>& xs) {
    if (it.count == xs.size()) {
      out_.push_back(']');
      return;
    }
    if (!it.first) out_.push_back(',');
    out_.push_back('(');
    const S& x = xs[it.count];
    platform::showsPrec(0, x, out_);
    out_.push_back(',');
    Doc<A> result = call(it.doc, x);
    const Samples& s = *it.samples;
    ++it.count;
    it.first = false;
    stack_.push_back(std::move(it));
    close();
    pushSource(0, std::move(result), s);
  }
  void sourceSampleStep(Item it) {
    const Samples& s = *it.samples;
    DocKind k = it.doc.kind();
    if (k == DocKind::WithPageWidth)
      sourceSampleStep(std::move(it), s.pageWidths);
    else
      sourceSampleStep(std::move(it), k == DocKind::Column ? s.columns : s.nestings);
  }

  std::string& out_;
  std::vector<Item> stack_;
};

template <class A>
void showsDiag(int prec, const Diag<A>& root, std::string& out) {
  DiagPrinter<A>(out).run(prec, root);
}
}  // namespace detail

}  // namespace scrivana::internal::debug

namespace platform {
template <class A>
  requires std::is_same_v<A, Void> || Show<A>
struct ShowInstance<scrivana::internal::debug::Diag<A>> {
  static void showsPrec(int d, const scrivana::internal::debug::Diag<A>& x, std::string& out) {
    scrivana::internal::debug::detail::showsDiag(d, x, out);
  }
};
}  // namespace platform
