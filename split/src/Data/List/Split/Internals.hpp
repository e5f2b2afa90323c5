#pragma once
// Data.List.Split.Internals: cutting lists into pieces at delimiters or by counts.
//
// A `Splitter<T>` says what a delimiter is (a `Delimiter<T>`: a sequence of element
// predicates matching that many consecutive elements) and what becomes of delimiters and of
// blank pieces (`DelimPolicy`, `CondensePolicy`, an `EndPolicy` for each end). `split` runs it
// over an input: chunking into `Delim` and `Text` chunks, then condensing, inserting blanks,
// dropping delimiters, merging them into their neighbours and dropping the end blanks. Every
// stage is exported so that it can be run by itself. The count splitters (`chunksOf`,
// `splitPlaces`, `splitPlacesBlanks`, `chop`, `divvy`) cut by element counts.
//
// What an operation returns depends on its input:
//   - text (std::string, std::string_view, C strings: UTF-8, elements are code points, char32_t)
//     gives std::string_view pieces; platform::Text gives Text slices sharing its storage;
//   - a contiguous range (std::vector, std::array, std::span, std::u32string) gives std::span
//     (std::u32string_view) pieces;
//   - an rvalue container that does not outlive the call (std::string&&, std::vector&&) gives
//     owning pieces (std::string, std::vector) instead of views;
//   - any other sized range is copied once and gives std::vector pieces;
//   - a platform::LazyList, or an input range of unknown length (std::views::iota(0), an input
//     stream view), gives a LazyList of LazyList pieces, computed on demand: pieces of an
//     unbounded input arrive one by one, and a piece of an unbounded delimiter-free input
//     yields its elements one by one. Such a range passed as an lvalue is read in place as
//     the pieces are read, never copied first: it must outlive the reading of the result.
// The finite forms return std::vector; where the specified result would be endless
// (`chunksOf` with a count of 0 or less on a non-empty input, `chop` whose step does not
// shorten its input) they throw platform::FatalError instead of exhausting memory.
//
//   using namespace data::list::split;
//   for (std::string_view field : splitOn(",", "a,,b,"))   // "a", "", "b", ""
//   auto words = wordsBy([](char32_t c) { return c == U' '; }, line);
//   auto evens = chunksOf(2, platform::LazyList<int>::iterate([](int x) { return x + 1; }, 0));
#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Show.hpp"
#include "Platform/Text.hpp"
#include "Platform/Utf8.hpp"

namespace data::list::split::internals {

// ---- Policies -------------------------------------------------------------------------------

// What becomes of matched delimiters.
enum class DelimPolicy { Drop, Keep, KeepLeft, KeepRight };
// What becomes of adjacent delimiters.
enum class CondensePolicy { Condense, DropBlankFields, KeepBlankFields };
// What becomes of a blank piece at one end of the output.
enum class EndPolicy { DropBlank, KeepBlank };

std::ostream& operator<<(std::ostream& os, DelimPolicy p);
std::ostream& operator<<(std::ostream& os, CondensePolicy p);
std::ostream& operator<<(std::ostream& os, EndPolicy p);

namespace detail {
// How a delimiter was built, so that contiguous inputs can be scanned without calling its
// predicates one by one. `Predicates` is the general case.
enum class DelimiterForm { Predicates, Sublist, Member, Never };
}  // namespace detail

// ---- Delimiter ------------------------------------------------------------------------------

// A sequence of element predicates; it matches as many consecutive elements, the i-th
// satisfying the i-th predicate. Without predicates it matches the empty sequence everywhere.
template <class T>
class Delimiter {
 public:
  using Predicate = std::function<bool(const T&)>;

  Delimiter() = default;
  explicit Delimiter(std::vector<Predicate> predicates) : preds_(std::move(predicates)) {}

  const std::vector<Predicate>& predicates() const noexcept { return preds_; }
  std::size_t size() const noexcept { return preds_.size(); }

  // One predicate per element of s: the i-th holds for y when s[i] == y.
  static Delimiter sublist(std::vector<T> s)
    requires std::equality_comparable<T>
  {
    auto elems = std::make_shared<const std::vector<T>>(std::move(s));
    std::vector<Predicate> ps;
    ps.reserve(elems->size());
    for (std::size_t i = 0; i < elems->size(); ++i)
      ps.emplace_back([elems, i](const T& y) { return (*elems)[i] == y; });
    return Delimiter(std::move(ps), detail::DelimiterForm::Sublist, std::move(elems));
  }
  // One predicate: the element equals some element of s.
  static Delimiter member(std::vector<T> s)
    requires std::equality_comparable<T>
  {
    auto elems = std::make_shared<const std::vector<T>>(std::move(s));
    std::vector<Predicate> ps;
    ps.emplace_back([elems](const T& y) { return std::ranges::find(*elems, y) != elems->end(); });
    return Delimiter(std::move(ps), detail::DelimiterForm::Member, std::move(elems));
  }
  // One predicate that answers false for every element.
  static Delimiter never() {
    std::vector<Predicate> ps;
    ps.emplace_back([](const T&) { return false; });
    return Delimiter(std::move(ps), detail::DelimiterForm::Never, nullptr);
  }

  detail::DelimiterForm form() const noexcept { return form_; }
  // The elements a `sublist` or `member` delimiter was built from (empty otherwise).
  std::span<const T> elements() const noexcept {
    return elems_ ? std::span<const T>(*elems_) : std::span<const T>();
  }

 private:
  Delimiter(std::vector<Predicate> ps, detail::DelimiterForm f, std::shared_ptr<const std::vector<T>> e)
      : preds_(std::move(ps)), form_(f), elems_(std::move(e)) {}

  std::vector<Predicate> preds_;
  detail::DelimiterForm form_ = detail::DelimiterForm::Predicates;
  std::shared_ptr<const std::vector<T>> elems_;
};

// ---- Splitter -------------------------------------------------------------------------------

template <class T>
struct Splitter {
  Delimiter<T> delimiter;
  DelimPolicy delimPolicy;
  CondensePolicy condensePolicy;
  EndPolicy initBlankPolicy;
  EndPolicy finalBlankPolicy;
};

// A delimiter that never matches, delimiters kept, every blank kept.
template <class T>
inline const Splitter<T> defaultSplitter{Delimiter<T>::never(), DelimPolicy::Keep,
                                         CondensePolicy::KeepBlankFields, EndPolicy::KeepBlank,
                                         EndPolicy::KeepBlank};

// ---- Chunks ---------------------------------------------------------------------------------

// A matched delimiter: the elements it consumed.
template <class L>
struct Delim {
  L elems;
  friend bool operator==(const Delim& a, const Delim& b) { return std::ranges::equal(a.elems, b.elems); }
};
// A stretch of ordinary elements between delimiters.
template <class L>
struct Text {
  L elems;
  friend bool operator==(const Text& a, const Text& b) { return std::ranges::equal(a.elems, b.elems); }
};
// A chunk, parameterised by its element list type L (std::vector<T>, std::string, a view, or a
// platform::LazyList<T>).
template <class L>
using Chunk = std::variant<Delim<L>, Text<L>>;

template <class L>
const L& fromElem(const Chunk<L>& c) noexcept {
  return c.index() == 0 ? std::get<0>(c).elems : std::get<1>(c).elems;
}
template <class L>
bool isDelim(const Chunk<L>& c) noexcept {
  return c.index() == 0;
}
template <class L>
bool isText(const Chunk<L>& c) noexcept {
  return c.index() == 1;
}

namespace detail {
template <class L>
void showElems(const L& xs, std::string& out) {
  if constexpr (platform::Show<L>) platform::showsPrec(platform::appPrec1, xs, out);
  else platform::showList(xs, out);
}
}  // namespace detail

template <class L>
std::ostream& operator<<(std::ostream& os, const Chunk<L>& c);

// ---- Input kinds and pieces -------------------------------------------------------------------

namespace detail {

template <class R>
using Bare = std::remove_cvref_t<R>;

template <class X>
struct IsLazyList : std::false_type {};
template <class T>
struct IsLazyList<platform::LazyList<T>> : std::true_type {};

template <class R>
concept TextInput = std::same_as<Bare<R>, platform::Text>;
template <class R>
concept Utf8Input = !TextInput<R> && std::convertible_to<R, std::string_view>;
template <class R>
concept LazyInput = IsLazyList<Bare<R>>::value;
template <class R>
concept U32Input = !Utf8Input<R> && !TextInput<R> && std::convertible_to<R, std::u32string_view>;
template <class R>
concept ArrayInput = !Utf8Input<R> && !TextInput<R> && !LazyInput<R> && !U32Input<R> &&
                     std::ranges::contiguous_range<R> && std::ranges::sized_range<R>;
template <class R>
concept SizedInput = !Utf8Input<R> && !TextInput<R> && !LazyInput<R> && !U32Input<R> && !ArrayInput<R> &&
                     std::ranges::forward_range<R> && std::ranges::sized_range<R>;
template <class R>
concept StreamInput = !Utf8Input<R> && !TextInput<R> && !LazyInput<R> && !U32Input<R> && !ArrayInput<R> &&
                      !SizedInput<R> && std::ranges::input_range<R>;
// Inputs whose pieces are views of it: views, lvalues, and pointers to C strings.
template <class R>
concept Borrowed = std::is_lvalue_reference_v<R> || std::ranges::borrowed_range<R> || std::is_pointer_v<Bare<R>>;

template <class R>
struct ElementOfImpl {
  using type = std::ranges::range_value_t<R>;
};
template <class R>
  requires Utf8Input<R> || TextInput<R> || U32Input<R>
struct ElementOfImpl<R> {
  using type = char32_t;
};
}  // namespace detail

// The element type of an input: char32_t for text, the value type of any other range.
template <class R>
using ElementOf = typename detail::ElementOfImpl<R>::type;

template <class R>
concept SplitInput = detail::Utf8Input<R> || detail::TextInput<R> || detail::LazyInput<R> ||
                     detail::U32Input<R> || detail::ArrayInput<R> || detail::SizedInput<R> ||
                     detail::StreamInput<R>;

namespace detail {

// A half-open range of positions: indices of an array, byte offsets of UTF-8 text.
struct Span {
  std::size_t b = 0, e = 0;
};

template <class T>
struct ArraySeq {
  using value_type = T;
  const T* p;
  std::size_t n;
  const T& at(std::size_t i, std::size_t& next) const noexcept {
    next = i + 1;
    return p[i];
  }
  std::size_t advance(std::size_t i, std::size_t k) const noexcept { return k >= n - i ? n : i + k; }
};

// UTF-8 bytes read as code points (validated before use).
struct Utf8Seq {
  using value_type = char32_t;
  const char* p;
  std::size_t n;
  char32_t at(std::size_t i, std::size_t& next) const noexcept {
    next = i;
    return platform::decodeUtf8At(std::string_view(p, n), next);
  }
  std::size_t advance(std::size_t i, std::size_t k) const noexcept;
};

// Piece makers: a span of positions to the piece handed to the caller.
struct Utf8ViewOut {
  const char* p;
  std::string_view operator()(Span s) const noexcept { return {p + s.b, s.e - s.b}; }
};
struct Utf8StringOut {
  const char* p;
  std::string operator()(Span s) const { return std::string(p + s.b, s.e - s.b); }
};
struct TextOut {
  const platform::Text* t;
  platform::Text operator()(Span s) const noexcept { return t->unsafeSlice(s.b, s.e - s.b); }
};
struct U32ViewOut {
  const char32_t* p;
  std::u32string_view operator()(Span s) const noexcept { return {p + s.b, s.e - s.b}; }
};
struct U32StringOut {
  const char32_t* p;
  std::u32string operator()(Span s) const { return std::u32string(p + s.b, s.e - s.b); }
};
template <class T>
struct SpanOut {
  const T* p;
  std::span<const T> operator()(Span s) const noexcept { return {p + s.b, s.e - s.b}; }
};
template <class T>
struct VectorOut {
  const T* p;
  std::vector<T> operator()(Span s) const { return std::vector<T>(p + s.b, p + s.e); }
};

// Runs body(seq, out) over a finite input read in place (or copied once, for sized ranges
// that are not contiguous).
template <class R, class F>
decltype(auto) withContiguous(R&& r, F&& body) {
  if constexpr (Utf8Input<R>) {
    const std::string_view s(r);
    platform::validateUtf8(s);
    Utf8Seq seq{s.data(), s.size()};
    if constexpr (Borrowed<R>) return body(seq, Utf8ViewOut{s.data()});
    else return body(seq, Utf8StringOut{s.data()});
  } else if constexpr (TextInput<R>) {
    const platform::Text& t = r;
    return body(Utf8Seq{t.data(), t.sizeBytes()}, TextOut{&t});
  } else if constexpr (U32Input<R>) {
    const std::u32string_view s(r);
    ArraySeq<char32_t> seq{s.data(), s.size()};
    if constexpr (Borrowed<R>) return body(seq, U32ViewOut{s.data()});
    else return body(seq, U32StringOut{s.data()});
  } else if constexpr (ArrayInput<R>) {
    using T = std::ranges::range_value_t<R>;
    const T* p = std::ranges::data(r);
    ArraySeq<T> seq{p, static_cast<std::size_t>(std::ranges::size(r))};
    if constexpr (Borrowed<R>) return body(seq, SpanOut<T>{p});
    else return body(seq, VectorOut<T>{p});
  } else {
    static_assert(SizedInput<R>);
    using T = std::ranges::range_value_t<R>;
    std::vector<T> copy(std::ranges::begin(r), std::ranges::end(r));
    return body(ArraySeq<T>{copy.data(), copy.size()}, VectorOut<T>{copy.data()});
  }
}

template <class R>
platform::LazyList<ElementOf<R>> toLazy(R&& r) {
  if constexpr (LazyInput<R>) return std::forward<R>(r);
  else return platform::LazyList<ElementOf<R>>::fromRange(std::forward<R>(r));
}

// The elements of a sublist or set argument as a vector of T: text decoded to code points.
template <class T, class S>
std::vector<T> elementsOf(S&& s) {
  if constexpr (std::same_as<T, char32_t> && Utf8Input<S>) {
    const std::string_view v(s);
    platform::validateUtf8(v);
    std::vector<T> out;
    for (std::size_t i = 0; i < v.size();) out.push_back(platform::decodeUtf8At(v, i));
    return out;
  } else if constexpr (std::same_as<T, char32_t> && U32Input<S>) {
    const std::u32string_view v(s);
    return std::vector<T>(v.begin(), v.end());
  } else {
    std::vector<T> out;
    for (auto&& x : s) out.push_back(static_cast<T>(x));
    return out;
  }
}

// The parameter type of a callable with one fixed parameter, to deduce a splitter's element
// type from a predicate.
template <class F>
struct ParamOf : ParamOf<decltype(&F::operator())> {};
template <class R, class A>
struct ParamOf<R (*)(A)> {
  using type = std::remove_cvref_t<A>;
};
template <class R, class A>
struct ParamOf<R(A)> {
  using type = std::remove_cvref_t<A>;
};
template <class C, class R, class A>
struct ParamOf<R (C::*)(A) const> {
  using type = std::remove_cvref_t<A>;
};
template <class C, class R, class A>
struct ParamOf<R (C::*)(A)> {
  using type = std::remove_cvref_t<A>;
};
template <class C, class R, class A>
struct ParamOf<R (C::*)(A) const noexcept> {
  using type = std::remove_cvref_t<A>;
};
template <class F>
using ParamType = typename ParamOf<std::decay_t<F>>::type;

// A length as a count of elements: 0 for lengths of 0 or less.
template <class I>
std::size_t countOf(I p) noexcept {
  if (p <= I(0)) return 0;
  if constexpr (sizeof(I) > sizeof(std::size_t) || std::is_unsigned_v<I>) {
    if (p > static_cast<I>(std::numeric_limits<std::size_t>::max() >> 1)) return std::numeric_limits<std::size_t>::max() >> 1;
  }
  return static_cast<std::size_t>(p);
}

// The finite forms' failures where the specified result has no end.
enum class Endless { ChunksOf, Divvy, Chop };
[[noreturn]] void endlessResult(Endless what);

}  // namespace detail
}  // namespace data::list::split::internals

#include "Data/List/Split/Engine.hpp"
#include "Data/List/Split/LazyEngine.hpp"

namespace data::list::split::internals {

// ---- The split engine -------------------------------------------------------------------------

// The first match of the delimiter at the start of the list: the matched elements and the rest.
template <class T>
std::optional<std::pair<platform::LazyList<T>, platform::LazyList<T>>> matchDelim(const Delimiter<T>& d,
                                                                                  platform::LazyList<T> xs) {
  return detail::lazyMatch(d, std::move(xs));
}

// The elements before the first match (released as the scan passes them), and the match,
// computed when first asked for.
template <class T>
std::pair<platform::LazyList<T>,
          platform::Lazy<std::optional<std::pair<platform::LazyList<T>, platform::LazyList<T>>>>>
breakDelim(const Delimiter<T>& d, platform::LazyList<T> xs) {
  return detail::LazyEngine<T>::breakDelim(std::make_shared<const Delimiter<T>>(d), std::move(xs));
}

// The chunk list of an input: Text chunks between Delim chunks.
template <class R>
  requires SplitInput<R>
auto splitInternal(const Delimiter<ElementOf<R>>& d, R&& input) {
  using T = ElementOf<R>;
  if constexpr (detail::LazyInput<R> || detail::StreamInput<R>) {
    return detail::LazyEngine<T>::splitInternal(std::make_shared<const Delimiter<T>>(d),
                                                detail::toLazy(std::forward<R>(input)));
  } else {
    return detail::withContiguous(std::forward<R>(input), [&](auto seq, auto out) {
      using P = decltype(out(detail::Span{}));
      std::vector<Chunk<P>> chunks;
      detail::Chunker<decltype(seq)> c(d, seq);
      detail::Raw<detail::Span> r;
      while (c.next(r)) {
        if (r.delim) chunks.emplace_back(Delim<P>{out(r.elems)});
        else chunks.emplace_back(Text<P>{out(r.elems)});
      }
      return chunks;
    });
  }
}

// The post-processing steps, over a finite chunk list of owning element lists
// (std::vector<T>, std::string, std::u32string) and over a lazy chunk list.
#define SPLIT_STAGE(name, Stage, Policy)                                                      \
  template <class L>                                                                         \
  std::vector<Chunk<L>> name(Policy p, std::vector<Chunk<L>> cs) {                           \
    return detail::runStage<L, detail::Stage>(p, std::move(cs));                              \
  }                                                                                          \
  template <class T>                                                                         \
  platform::LazyList<Chunk<platform::LazyList<T>>> name(Policy p,                            \
                                                        platform::LazyList<Chunk<platform::LazyList<T>>> cs) { \
    return detail::LazyEngine<T>::name(p, std::move(cs));                                     \
  }
SPLIT_STAGE(doCondense, CondenseStage, CondensePolicy)
SPLIT_STAGE(insertBlanks, InsertBlanksStage, CondensePolicy)
SPLIT_STAGE(doDrop, DropStage, DelimPolicy)
SPLIT_STAGE(doMerge, MergeStage, DelimPolicy)
SPLIT_STAGE(dropInitial, DropInitialStage, EndPolicy)
SPLIT_STAGE(dropFinal, DropFinalStage, EndPolicy)
#undef SPLIT_STAGE

// insertBlanks' (insertBlanks without the blank at the front).
template <class L>
std::vector<Chunk<L>> insertBlanks_(CondensePolicy p, std::vector<Chunk<L>> cs) {
  return detail::runStage<L, detail::InsertInnerBlanksStage>(p, std::move(cs));
}
template <class T>
platform::LazyList<Chunk<platform::LazyList<T>>> insertBlanks_(CondensePolicy p,
                                                              platform::LazyList<Chunk<platform::LazyList<T>>> cs) {
  return detail::LazyEngine<T>::insertBlanks_(p, std::move(cs));
}
template <class L>
std::vector<Chunk<L>> mergeLeft(std::vector<Chunk<L>> cs) {
  return doMerge(DelimPolicy::KeepLeft, std::move(cs));
}
template <class T>
platform::LazyList<Chunk<platform::LazyList<T>>> mergeLeft(platform::LazyList<Chunk<platform::LazyList<T>>> cs) {
  return detail::LazyEngine<T>::mergeLeft(std::move(cs));
}
template <class L>
std::vector<Chunk<L>> mergeRight(std::vector<Chunk<L>> cs) {
  return doMerge(DelimPolicy::KeepRight, std::move(cs));
}
template <class T>
platform::LazyList<Chunk<platform::LazyList<T>>> mergeRight(platform::LazyList<Chunk<platform::LazyList<T>>> cs) {
  return detail::LazyEngine<T>::mergeRight(std::move(cs));
}

// The six steps in order: condense, insert blanks, drop, merge, drop the initial and the final
// blank. Only the splitter's policies are read.
template <class S, class L>
std::vector<Chunk<L>> postProcess(const Splitter<S>& s, std::vector<Chunk<L>> cs) {
  return detail::runPostProcess<L>(s, std::move(cs));
}
template <class S, class T>
platform::LazyList<Chunk<platform::LazyList<T>>> postProcess(const Splitter<S>& s,
                                                             platform::LazyList<Chunk<platform::LazyList<T>>> cs) {
  return detail::LazyEngine<T>::postProcess(s, std::move(cs));
}

// The pieces of an input under a splitter.
template <class R>
  requires SplitInput<R>
auto split(const Splitter<ElementOf<R>>& s, R&& input) {
  using T = ElementOf<R>;
  if constexpr (detail::LazyInput<R> || detail::StreamInput<R>) {
    return detail::LazyEngine<T>::split(s, detail::toLazy(std::forward<R>(input)));
  } else {
    return detail::withContiguous(std::forward<R>(input),
                                  [&](auto seq, auto out) { return detail::splitSeq(s, seq, out); });
  }
}

// ---- Ready-made splitters and combinators -----------------------------------------------------

namespace detail {
template <class T>
Splitter<T> withPolicies(Delimiter<T> d, DelimPolicy dp, CondensePolicy cp, EndPolicy ip, EndPolicy fp) {
  return Splitter<T>{std::move(d), dp, cp, ip, fp};
}
inline constexpr auto KB = EndPolicy::KeepBlank;
inline constexpr auto DB = EndPolicy::DropBlank;
}  // namespace detail

// A splitter on elements satisfying p. The element type is T, or p's parameter type.
template <class T = void, class P>
auto whenElt(P p) {
  using E = std::conditional_t<std::is_void_v<T>, detail::ParamType<P>, T>;
  std::vector<typename Delimiter<E>::Predicate> ps;
  ps.emplace_back(std::move(p));
  return detail::withPolicies(Delimiter<E>(std::move(ps)), DelimPolicy::Keep, CondensePolicy::KeepBlankFields,
                              detail::KB, detail::KB);
}
// A splitter on the sublist s (text gives code points).
template <class S>
auto onSublist(S&& s) {
  using E = ElementOf<S>;
  return detail::withPolicies(Delimiter<E>::sublist(detail::elementsOf<E>(std::forward<S>(s))), DelimPolicy::Keep,
                              CondensePolicy::KeepBlankFields, detail::KB, detail::KB);
}
template <class E>
Splitter<E> onSublist(std::initializer_list<E> s) {
  return onSublist(std::vector<E>(s));
}
// A splitter on any one element of s.
template <class S>
auto oneOf(S&& s) {
  using E = ElementOf<S>;
  return detail::withPolicies(Delimiter<E>::member(detail::elementsOf<E>(std::forward<S>(s))), DelimPolicy::Keep,
                              CondensePolicy::KeepBlankFields, detail::KB, detail::KB);
}
template <class E>
Splitter<E> oneOf(std::initializer_list<E> s) {
  return oneOf(std::vector<E>(s));
}
template <class S>
auto startsWith(S&& s) {
  auto sp = onSublist(std::forward<S>(s));
  sp.delimPolicy = DelimPolicy::KeepLeft;
  sp.initBlankPolicy = EndPolicy::DropBlank;
  return sp;
}
template <class S>
auto startsWithOneOf(S&& s) {
  auto sp = oneOf(std::forward<S>(s));
  sp.delimPolicy = DelimPolicy::KeepLeft;
  sp.initBlankPolicy = EndPolicy::DropBlank;
  return sp;
}
template <class S>
auto endsWith(S&& s) {
  auto sp = onSublist(std::forward<S>(s));
  sp.delimPolicy = DelimPolicy::KeepRight;
  sp.finalBlankPolicy = EndPolicy::DropBlank;
  return sp;
}
template <class S>
auto endsWithOneOf(S&& s) {
  auto sp = oneOf(std::forward<S>(s));
  sp.delimPolicy = DelimPolicy::KeepRight;
  sp.finalBlankPolicy = EndPolicy::DropBlank;
  return sp;
}

#define SPLIT_COMBINATOR(name, ...)           \
  template <class T>                         \
  Splitter<T> name(Splitter<T> s) {          \
    __VA_ARGS__;                             \
    return s;                                \
  }
SPLIT_COMBINATOR(dropDelims, s.delimPolicy = DelimPolicy::Drop)
SPLIT_COMBINATOR(keepDelimsL, s.delimPolicy = DelimPolicy::KeepLeft)
SPLIT_COMBINATOR(keepDelimsR, s.delimPolicy = DelimPolicy::KeepRight)
SPLIT_COMBINATOR(condense, s.condensePolicy = CondensePolicy::Condense)
SPLIT_COMBINATOR(dropInnerBlanks, s.condensePolicy = CondensePolicy::DropBlankFields)
SPLIT_COMBINATOR(dropInitBlank, s.initBlankPolicy = EndPolicy::DropBlank)
SPLIT_COMBINATOR(dropFinalBlank, s.finalBlankPolicy = EndPolicy::DropBlank)
SPLIT_COMBINATOR(dropBlanks, s.condensePolicy = CondensePolicy::Condense; s.initBlankPolicy = EndPolicy::DropBlank;
                 s.finalBlankPolicy = EndPolicy::DropBlank)
#undef SPLIT_COMBINATOR

// A splitter over U whose predicates apply the old ones to f's image of the element. U is
// given, or f's parameter type.
template <class U = void, class F, class T>
auto mapSplitter(F f, const Splitter<T>& s) {
  using E = std::conditional_t<std::is_void_v<U>, detail::ParamType<F>, U>;
  auto fp = std::make_shared<const F>(std::move(f));
  std::vector<typename Delimiter<E>::Predicate> ps;
  for (const auto& p : s.delimiter.predicates())
    ps.emplace_back([fp, p](const E& y) { return p(platform::invoke(*fp, y)); });
  return Splitter<E>{Delimiter<E>(std::move(ps)), s.delimPolicy, s.condensePolicy, s.initBlankPolicy,
                     s.finalBlankPolicy};
}

// The ready-made splits. `s` is a sublist or element set (text, a range, or a braced list);
// `p` an element predicate.
#define SPLIT_BY_ELEMENTS(name, builder, dp, cp, ip, fp)                                            \
  template <class S, class R>                                                                       \
    requires SplitInput<R>                                                                          \
  auto name(S&& s, R&& input) {                                                                     \
    using E = ElementOf<R>;                                                                         \
    return split(detail::withPolicies(Delimiter<E>::builder(detail::elementsOf<E>(std::forward<S>(s))), \
                                      DelimPolicy::dp, CondensePolicy::cp, detail::ip, detail::fp),   \
                 std::forward<R>(input));                                                           \
  }                                                                                                 \
  template <class R>                                                                                \
    requires SplitInput<R>                                                                          \
  auto name(std::initializer_list<ElementOf<R>> s, R&& input) {                                     \
    return name(std::vector<ElementOf<R>>(s), std::forward<R>(input));                              \
  }
#define SPLIT_BY_PREDICATE(name, dp, cp, ip, fp)                                                  \
  template <class P, class R>                                                                     \
    requires SplitInput<R> && std::predicate<const P&, const ElementOf<R>&>                       \
  auto name(P p, R&& input) {                                                                     \
    using E = ElementOf<R>;                                                                       \
    std::vector<typename Delimiter<E>::Predicate> ps;                                             \
    ps.emplace_back(std::move(p));                                                                \
    return split(detail::withPolicies(Delimiter<E>(std::move(ps)), DelimPolicy::dp, CondensePolicy::cp, \
                                      detail::ip, detail::fp),                                    \
                 std::forward<R>(input));                                                         \
  }
SPLIT_BY_ELEMENTS(splitOn, sublist, Drop, KeepBlankFields, KB, KB)
SPLIT_BY_ELEMENTS(splitOneOf, member, Drop, KeepBlankFields, KB, KB)
SPLIT_BY_ELEMENTS(endBy, sublist, Drop, KeepBlankFields, KB, DB)
SPLIT_BY_ELEMENTS(endByOneOf, member, Drop, KeepBlankFields, KB, DB)
SPLIT_BY_ELEMENTS(sepBy, sublist, Drop, KeepBlankFields, KB, KB)
SPLIT_BY_ELEMENTS(unintercalate, sublist, Drop, KeepBlankFields, KB, KB)
SPLIT_BY_ELEMENTS(sepByOneOf, member, Drop, KeepBlankFields, KB, KB)
SPLIT_BY_PREDICATE(splitWhen, Drop, KeepBlankFields, KB, KB)
SPLIT_BY_PREDICATE(linesBy, Drop, KeepBlankFields, KB, DB)
SPLIT_BY_PREDICATE(wordsBy, Drop, Condense, DB, DB)
#undef SPLIT_BY_ELEMENTS
#undef SPLIT_BY_PREDICATE

// ---- Splitting by counts ------------------------------------------------------------------------

// Pieces of n elements, the last holding the 1 to n remaining ones. For n of 0 or less a
// non-empty input gives empty pieces without end: a lazy input gives them on demand, a finite
// input throws FatalError.
template <class R>
  requires SplitInput<R>
auto chunksOf(std::int64_t n, R&& input) {
  using T = ElementOf<R>;
  if constexpr (detail::LazyInput<R> || detail::StreamInput<R>) {
    return detail::LazyEngine<T>::chunksOf(n, detail::toLazy(std::forward<R>(input)));
  } else {
    return detail::withContiguous(std::forward<R>(input), [&](auto seq, auto out) {
      std::vector<decltype(out(detail::Span{}))> pieces;
      if (seq.n == 0) return pieces;
      if (n <= 0) detail::endlessResult(detail::Endless::ChunksOf);
      for (std::size_t i = 0; i < seq.n;) {
        const std::size_t j = seq.advance(i, static_cast<std::size_t>(n));
        pieces.push_back(out(detail::Span{i, j}));
        i = j;
      }
      return pieces;
    });
  }
}
template <class R>
  requires SplitInput<R>
auto chunk(std::int64_t n, R&& input) {
  return chunksOf(n, std::forward<R>(input));
}
template <class R>
  requires SplitInput<R>
auto splitEvery(std::int64_t n, R&& input) {
  return chunksOf(n, std::forward<R>(input));
}

namespace detail {
template <bool Blanks, class Ls, class R>
auto splitPlacesImpl(Ls&& lengths, R&& input) {
  using T = ElementOf<R>;
  using I = std::ranges::range_value_t<Ls>;
  if constexpr (LazyInput<R> || StreamInput<R> || LazyInput<Ls> || StreamInput<Ls>) {
    return LazyEngine<T>::template splitPlaces<Blanks>(toLazy(std::forward<Ls>(lengths)), toLazy(std::forward<R>(input)));
  } else {
    return withContiguous(std::forward<R>(input), [&](auto seq, auto out) {
      std::vector<decltype(out(Span{}))> pieces;
      std::size_t i = 0;
      for (auto&& p : lengths) {
        if (!Blanks && i == seq.n) break;
        const std::size_t j = seq.advance(i, countOf<I>(p));
        pieces.push_back(out(Span{i, j}));
        i = j;
      }
      return pieces;
    });
  }
}
}  // namespace detail

// Pieces of the given lengths, stopping when the lengths or the input run out.
template <class Ls, class R>
  requires SplitInput<R> && std::ranges::input_range<Ls> && std::integral<std::ranges::range_value_t<Ls>>
auto splitPlaces(Ls&& lengths, R&& input) {
  return detail::splitPlacesImpl<false>(std::forward<Ls>(lengths), std::forward<R>(input));
}
template <class I, class R>
  requires SplitInput<R> && std::integral<I>
auto splitPlaces(std::initializer_list<I> lengths, R&& input) {
  return detail::splitPlacesImpl<false>(std::vector<I>(lengths), std::forward<R>(input));
}
// Pieces of the given lengths, one per length: empty ones once the input has run out.
template <class Ls, class R>
  requires SplitInput<R> && std::ranges::input_range<Ls> && std::integral<std::ranges::range_value_t<Ls>>
auto splitPlacesBlanks(Ls&& lengths, R&& input) {
  return detail::splitPlacesImpl<true>(std::forward<Ls>(lengths), std::forward<R>(input));
}
template <class I, class R>
  requires SplitInput<R> && std::integral<I>
auto splitPlacesBlanks(std::initializer_list<I> lengths, R&& input) {
  return detail::splitPlacesImpl<true>(std::vector<I>(lengths), std::forward<R>(input));
}

// The values of f applied to the input, then to the rest f returns, until the rest is empty.
// f takes and returns the input's view type (a LazyList for lazy inputs). A finite input whose
// step does not shorten it throws FatalError instead of running forever.
template <class F, class R>
  requires SplitInput<R>
auto chop(F f, R&& input) {
  using T = ElementOf<R>;
  if constexpr (detail::LazyInput<R> || detail::StreamInput<R>) {
    return detail::LazyEngine<T>::chop(std::move(f), detail::toLazy(std::forward<R>(input)));
  } else {
    static_assert(detail::Borrowed<R>, "chop hands out views of its input: pass an lvalue or a view");
    return detail::withContiguous(std::forward<R>(input), [&](auto seq, auto out) {
      using V = decltype(out(detail::Span{}));
      using Value = std::remove_cvref_t<decltype(std::get<0>(platform::invoke(f, std::declval<V>())))>;
      std::vector<Value> values;
      V cur = out(detail::Span{0, seq.n});
      while (!std::ranges::empty(cur)) {
        auto step = platform::invoke(f, cur);
        V rest = std::get<1>(std::move(step));
        if (std::ranges::size(rest) >= std::ranges::size(cur)) detail::endlessResult(detail::Endless::Chop);
        values.push_back(std::get<0>(std::move(step)));
        cur = std::move(rest);
      }
      return values;
    });
  }
}

// Windows of n elements starting every m elements; shorter windows at the end are dropped. A
// step m of 0 or less never advances and throws FatalError.
template <class R>
  requires SplitInput<R>
auto divvy(std::int64_t n, std::int64_t m, R&& input) {
  using T = ElementOf<R>;
  if (m <= 0) detail::endlessResult(detail::Endless::Divvy);
  if constexpr (detail::LazyInput<R> || detail::StreamInput<R>) {
    return detail::LazyEngine<T>::divvy(n, m, detail::toLazy(std::forward<R>(input)));
  } else {
    return detail::withContiguous(std::forward<R>(input), [&](auto seq, auto out) {
      std::vector<decltype(out(detail::Span{}))> windows;
      if (n < 0) return windows;
      // [b, e) is the candidate window at b, holding `have` elements.
      const auto need = static_cast<std::size_t>(n);
      std::size_t b = 0, e = 0, have = 0;
      while (e < seq.n && have < need) {
        e = seq.advance(e, 1);
        ++have;
      }
      while (b < seq.n && have == need) {
        windows.push_back(out(detail::Span{b, e}));
        for (std::int64_t k = 0; k < m && e < seq.n; ++k) {
          e = seq.advance(e, 1);
          ++have;
        }
        for (std::int64_t k = 0; k < m && b < seq.n; ++k) {
          b = seq.advance(b, 1);
          --have;
        }
      }
      return windows;
    });
  }
}

// The list a producer builds when given the list's prepend operation and the empty list:
// g(cons, nil) with cons(x, xs) and nil a platform::LazyList<T>.
template <class T, class G>
platform::LazyList<T> build(G g) {
  return platform::invoke(g, [](T x, platform::LazyList<T> xs) { return platform::LazyList<T>::cons(std::move(x), std::move(xs)); },
                     platform::LazyList<T>());
}

// ---- Text forms -------------------------------------------------------------------------------

template <class L>
std::ostream& operator<<(std::ostream& os, const Chunk<L>& c) {
  std::string out;
  platform::showsPrec(0, c, out);
  return os << out;
}

}  // namespace data::list::split::internals

namespace platform {
template <>
struct ShowInstance<data::list::split::internals::DelimPolicy> {
  static void showsPrec(int d, data::list::split::internals::DelimPolicy p, std::string& out);
};
template <>
struct ShowInstance<data::list::split::internals::CondensePolicy> {
  static void showsPrec(int d, data::list::split::internals::CondensePolicy p, std::string& out);
};
template <>
struct ShowInstance<data::list::split::internals::EndPolicy> {
  static void showsPrec(int d, data::list::split::internals::EndPolicy p, std::string& out);
};
template <class L>
struct ShowInstance<std::variant<data::list::split::internals::Delim<L>, data::list::split::internals::Text<L>>> {
  static void showsPrec(int d, const data::list::split::internals::Chunk<L>& c, std::string& out) {
    showParen(d > appPrec, [&] {
      out.append(c.index() == 0 ? "Delim " : "Text ");
      data::list::split::internals::detail::showElems(data::list::split::internals::fromElem(c), out);
    }, out);
  }
};
}  // namespace platform
