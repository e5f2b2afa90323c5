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

// Diag<A>: one of the thirteen constructors (index() is the constructor's position).
template <class A>
struct Diag : DiagVariant<A> {
  using DiagVariant<A>::DiagVariant;
  const DiagVariant<A>& variant() const noexcept { return *this; }
};

namespace detail {
struct Samples {
  std::vector<std::int64_t> columns;
  std::vector<PageWidth> pageWidths;
  std::vector<std::int64_t> nestings;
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
Diag<A> convert(const std::shared_ptr<const Samples>& s, const Doc<A>& d) {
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
// Text form, without recursion: a stack of pending pieces.
template <class A>
void showsDiag(int prec, const Diag<A>& root, std::string& out) {
  using IntList = platform::LazyList<std::pair<std::int64_t, platform::Lazy<Diag<A>>>>;
  using WidthList = platform::LazyList<std::pair<PageWidth, platform::Lazy<Diag<A>>>>;
  struct Item {
    enum Kind : std::uint8_t { Str, Node, Ints, Widths } kind;
    bool first = false;
    int prec = 0;
    const char* s = nullptr;
    const Diag<A>* node = nullptr;
    IntList ints;
    WidthList widths;
  };
  std::vector<Item> stack;
  stack.push_back({Item::Node, false, prec, nullptr, &root, {}, {}});
  auto push = [&](const char* str) { stack.push_back({Item::Str, false, 0, str, nullptr, {}, {}}); };
  auto pushNode = [&](int p, const Diag<A>& x) { stack.push_back({Item::Node, false, p, nullptr, &x, {}, {}}); };
  // One element of a sample list per step: "(sample,diag)", then "," and the rest, then "]".
  auto listStep = [&](auto rest, bool first, auto again) {
    auto cell = rest.uncons();
    if (!cell) {
      out.push_back(']');
      return;
    }
    if (!first) out.push_back(',');
    out.push_back('(');
    platform::showsPrec(0, cell->first.first, out);
    out.push_back(',');
    again(std::move(cell->second));
    push(")");
    pushNode(0, cell->first.second.force());
  };
  while (!stack.empty()) {
    Item it = std::move(stack.back());
    stack.pop_back();
    switch (it.kind) {
      case Item::Str:
        out.append(it.s);
        continue;
      case Item::Ints:
        listStep(std::move(it.ints), it.first,
                 [&](IntList l) { stack.push_back({Item::Ints, false, 0, nullptr, nullptr, std::move(l), {}}); });
        continue;
      case Item::Widths:
        listStep(std::move(it.widths), it.first,
                 [&](WidthList l) { stack.push_back({Item::Widths, false, 0, nullptr, nullptr, {}, std::move(l)}); });
        continue;
      case Item::Node:
        break;
    }
    const bool paren = it.prec >= 11;
    std::visit(
        [&](const auto& n) {
          using N = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<N, Fail>) {
            out.append("Fail");
          } else if constexpr (std::is_same_v<N, Empty>) {
            out.append("Empty");
          } else if constexpr (std::is_same_v<N, Line>) {
            out.append("Line");
          } else {
            if (paren) out.push_back('(');
            if (paren) push(")");
            if constexpr (std::is_same_v<N, Char>) {
              out.append("Char ");
              platform::showsPrec(11, n.c, out);
            } else if constexpr (std::is_same_v<N, Text>) {
              out.append("Text ");
              platform::showsPrec(11, n.length, out);
              out.push_back(' ');
              platform::showStringLiteralUtf8(n.text.utf8(), out);
            } else if constexpr (std::is_same_v<N, FlatAlt<A>>) {
              out.append("FlatAlt ");
              pushNode(11, n.flattenedForm.force());
              push(" ");
              pushNode(11, n.defaultForm.force());
            } else if constexpr (std::is_same_v<N, Cat<A>> || std::is_same_v<N, Union<A>>) {
              out.append(std::is_same_v<N, Cat<A>> ? "Cat " : "Union ");
              pushNode(11, n.second.force());
              push(" ");
              pushNode(11, n.first.force());
            } else if constexpr (std::is_same_v<N, Nest<A>>) {
              out.append("Nest ");
              platform::showsPrec(11, n.increment, out);
              out.push_back(' ');
              pushNode(11, n.document.force());
            } else if constexpr (std::is_same_v<N, Annotated<A>>) {
              out.append("Annotated ");
              if constexpr (!std::is_same_v<A, platform::Void>) platform::showsPrec(11, n.annotation, out);
              out.push_back(' ');
              pushNode(11, n.document.force());
            } else if constexpr (std::is_same_v<N, WithPageWidth<A>>) {
              out.append("WithPageWidth [");
              stack.push_back({Item::Widths, true, 0, nullptr, nullptr, {}, n.samples});
            } else {
              out.append(std::is_same_v<N, Column<A>> ? "Column [" : "Nesting [");
              stack.push_back({Item::Ints, true, 0, nullptr, nullptr, n.samples, {}});
            }
          }
        },
        it.node->variant());
  }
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
