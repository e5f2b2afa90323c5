#pragma once
// Invertible formats: one value that both writes a value as text and reads that text back,
// so that a layout is declared once. Formats combine through the classes IsoVariant
// (isoMap), Productish (pUnit, productBoth, productRight, productLeft) and Summish (pVoid,
// sumEither), and through combinators that restrict, transform or special-case them.
//
//   auto hhmm = productBoth(productLeft(integerFormat<std::int64_t>(NoSign, 2), literalFormat(":")),
//                           integerFormat<std::int64_t>(NoSign, 2));
//   formatShow(hhmm, std::pair<std::int64_t, std::int64_t>(9, 5));         // "09:05"
//   formatParseM(hhmm, "09:05");                                           // Right (9, 5)
//   formatParseM(hhmm, "9:05");            // Left "no parse of \"9:05\""
//
// Reading gives every way the text can be read (platform::ReadP); formatParseM and
// parseReader keep the readings that use the whole input and fail with "no parse of " or
// "multiple parses of " and the input as a string literal unless exactly one is left.
// formatShow throws FatalError "formatShow: bad value" for a value the format cannot write.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Boxed.hpp"
#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Integer.hpp"
#include "Platform/ReadP.hpp"
#include "Platform/SharedNode.hpp"
#include "Platform/Utf8.hpp"
#include "Platform/Time/LocalTime.hpp"

namespace data::format {

struct FormatBrand {
  template <class A> struct Apply;
  template <class A> using apply = typename Apply<A>::type;
};

// MkFormat: how a value is written (nothing when it cannot be) and how it is read.
template <class T>
struct Format {
  using Brand1 = FormatBrand;
  using value_type = T;
  std::function<std::optional<std::string>(const T&)> formatShowM;
  platform::ReadP<T> formatReadP;
};
template <class A> struct FormatBrand::Apply { using type = Format<A>; };

template <class T>
Format<T> MkFormat(std::function<std::optional<std::string>(const T&)> show, platform::ReadP<T> read) {
  return Format<T>{std::move(show), std::move(read)};
}

// ---- The classes ---------------------------------------------------------------------------
template <class Brand> struct IsoVariantInstance : platform::NoInstance {};
template <class Brand> struct ProductishInstance : platform::NoInstance {};
template <class Brand> struct SummishInstance : platform::NoInstance {};
template <class Brand> concept IsoVariant = platform::HasInstance<IsoVariantInstance<Brand>>;
template <class Brand> concept Productish = IsoVariant<Brand> && platform::HasInstance<ProductishInstance<Brand>>;
template <class Brand> concept Summish = IsoVariant<Brand> && platform::HasInstance<SummishInstance<Brand>>;

// isoMap(f, g, fa): f maps what is read, g what is to be written.
struct IsoMapFn {
  template <class F, class G, class FA>
    requires platform::HasBrand1<FA> && IsoVariant<platform::Brand1<FA>>
  auto operator()(F f, G g, const FA& fa) const {
    return IsoVariantInstance<platform::Brand1<FA>>::isoMap(std::move(f), std::move(g), fa);
  }
};
inline constexpr IsoMapFn isoMap{};

// pUnit<Brand>(): writes nothing, reads nothing.
template <class Brand> requires Productish<Brand>
auto pUnit() { return ProductishInstance<Brand>::pUnit(); }

// <**>: both, the pair of their values.
struct ProductBothFn {
  template <class FA, class FB> requires Productish<platform::Brand1<FA>>
  auto operator()(const FA& fa, const FB& fb) const { return ProductishInstance<platform::Brand1<FA>>::productBoth(fa, fb); }
};
inline constexpr ProductBothFn productBoth{};

// **>: a unit format, then fa; fa's value.
struct ProductRightFn {
  template <class FU, class FA> requires Productish<platform::Brand1<FA>>
  auto operator()(const FU& fu, const FA& fa) const {
    using I = ProductishInstance<platform::Brand1<FA>>;
    if constexpr (requires { I::productRight(fu, fa); }) {
      return I::productRight(fu, fa);
    } else {
      using A = typename FA::value_type;
      return isoMap([](std::pair<platform::Unit, A> p) { return std::move(p.second); },
                    [](const A& a) { return std::pair<platform::Unit, A>(platform::unit, a); }, productBoth(fu, fa));
    }
  }
};
inline constexpr ProductRightFn productRight{};

// <**: fa, then a unit format; fa's value.
struct ProductLeftFn {
  template <class FA, class FU> requires Productish<platform::Brand1<FA>>
  auto operator()(const FA& fa, const FU& fu) const {
    using I = ProductishInstance<platform::Brand1<FA>>;
    if constexpr (requires { I::productLeft(fa, fu); }) {
      return I::productLeft(fa, fu);
    } else {
      using A = typename FA::value_type;
      return isoMap([](std::pair<A, platform::Unit> p) { return std::move(p.first); },
                    [](const A& a) { return std::pair<A, platform::Unit>(a, platform::unit); }, productBoth(fa, fu));
    }
  }
};
inline constexpr ProductLeftFn productLeft{};

// pVoid<Brand>(): never writes (there is nothing to write), never reads.
template <class Brand> requires Summish<Brand>
auto pVoid() { return SummishInstance<Brand>::pVoid(); }

// <++>: a left value by fa, a right one by fb; reading offers both.
struct SumEitherFn {
  template <class FA, class FB> requires Summish<platform::Brand1<FA>>
  auto operator()(const FA& fa, const FB& fb) const { return SummishInstance<platform::Brand1<FA>>::sumEither(fa, fb); }
};
inline constexpr SumEitherFn sumEither{};

namespace detail {
// A format's writer is a node of a shared tree: a function of the user's own, or a combinator
// that hands the parts of its value to the writers beneath it. Combining formats shares their
// nodes (nothing beneath is copied, so n nested combinations are built in O(n)); writing walks
// the tree on an explicit stack, appending to one text; dropping frees the nodes one after
// another. So a format nested to any depth is built, written and dropped in constant stack and
// linear time.
class Writing;
struct WriteNode : platform::SharedNode {
  WriteNode() noexcept : SharedNode(&destroy) {}
  virtual ~WriteNode() = default;
  static void destroy(platform::SharedNode* n) noexcept { delete static_cast<WriteNode*>(n); }
  // Writes the value at x (of the node's type): appends its text to w.out, or hands w the
  // writers of its parts in order (one or the other); false when the value cannot be written.
  virtual bool write(const void* x, Writing& w) const = 0;
};
using WriteRef = platform::NodeRef<WriteNode>;

class Writing {
 public:
  std::string out;
  // Writes *x with n next (x lives as long as the value the node writes).
  void part(const WriteRef& n, const void* x) { todo_.push_back(Entry{n.get(), x, {}}); }
  // Writes a value of its own with n next.
  template <class A>
  void ownPart(const WriteRef& n, A&& value) {
    platform::Boxed b = platform::boxed<std::decay_t<A>>(std::forward<A>(value));
    const void* x = &platform::boxedRef<std::decay_t<A>>(b);
    todo_.push_back(Entry{n.get(), x, std::move(b)});
  }
  // The text of x written by root, or nothing.
  static std::optional<std::string> run(const WriteNode* root, const void* x);

 private:
  struct Entry {
    const WriteNode* n;  // null: only keeps `owned` until the parts above it are written
    const void* x;
    platform::Boxed owned;
  };
  std::vector<Entry> todo_;
};

template <class T>
struct WriteLeaf final : WriteNode {
  explicit WriteLeaf(std::function<std::optional<std::string>(const T&)> g) : f(std::move(g)) {}
  bool write(const void* x, Writing& w) const override {
    std::optional<std::string> s = f(*static_cast<const T*>(x));
    if (!s) return false;
    w.out += *s;
    return true;
  }
  std::function<std::optional<std::string>(const T&)> f;
};
// K(const T&, Writing&) -> bool.
template <class T, class K>
struct WriteWith final : WriteNode {
  explicit WriteWith(K g) : k(std::move(g)) {}
  bool write(const void* x, Writing& w) const override { return k(*static_cast<const T*>(x), w); }
  K k;
};
// A format's writer, as the std::function that holds it.
template <class T>
struct Writer {
  WriteRef node;
  std::optional<std::string> operator()(const T& v) const { return Writing::run(node.get(), &v); }
};
// The node of a format's writer: the tree it holds, or a new leaf.
template <class T>
WriteRef shareShow(const Format<T>& f) {
  if (auto* w = f.formatShowM.template target<Writer<T>>()) return w->node;
  return WriteRef(new WriteLeaf<T>(f.formatShowM));
}
// The writer that k (const T&, Writing&) -> bool makes.
template <class T, class K>
std::function<std::optional<std::string>(const T&)> writer(K k) {
  return Writer<T>{WriteRef(new WriteWith<T, K>(std::move(k)))};
}
}  // namespace detail

template <> struct IsoVariantInstance<FormatBrand> {
  template <class F, class G, class A>
  static auto isoMap(F f, G g, const Format<A>& fa) {
    using B = std::decay_t<std::invoke_result_t<F&, A&&>>;
    return Format<B>{detail::writer<B>([sa = detail::shareShow(fa), g](const B& b, detail::Writing& w) {
                       w.ownPart(sa, A(g(b)));
                       return true;
                     }),
                     fa.formatReadP.fmap(std::move(f))};
  }
};
template <> struct ProductishInstance<FormatBrand> {
  static Format<platform::Unit> pUnit() {
    return Format<platform::Unit>{[](const platform::Unit&) { return std::optional<std::string>(std::string()); },
                                  platform::ReadP<platform::Unit>::pure(platform::unit)};
  }
  template <class A, class B>
  static Format<std::pair<A, B>> productBoth(const Format<A>& fa, const Format<B>& fb) {
    return Format<std::pair<A, B>>{detail::writer<std::pair<A, B>>([sa = detail::shareShow(fa), sb = detail::shareShow(fb)](
                                                                    const std::pair<A, B>& p, detail::Writing& w) {
                                     w.part(sa, &p.first);
                                     w.part(sb, &p.second);
                                     return true;
                                   }),
                                   fa.formatReadP.pairWith(fb.formatReadP)};
  }
  template <class A>
  static Format<A> productRight(const Format<platform::Unit>& fu, const Format<A>& fa) {
    return Format<A>{detail::writer<A>([su = detail::shareShow(fu), sa = detail::shareShow(fa)](const A& a, detail::Writing& w) {
                       w.part(su, &platform::unit);
                       w.part(sa, &a);
                       return true;
                     }),
                     fu.formatReadP.bind([ra = fa.formatReadP](platform::Unit) { return ra; })};
  }
  template <class A>
  static Format<A> productLeft(const Format<A>& fa, const Format<platform::Unit>& fu) {
    return Format<A>{detail::writer<A>([su = detail::shareShow(fu), sa = detail::shareShow(fa)](const A& a, detail::Writing& w) {
                       w.part(sa, &a);
                       w.part(su, &platform::unit);
                       return true;
                     }),
                     fa.formatReadP.bind([ru = fu.formatReadP](A a) { return ru.fmap([a](platform::Unit) { return a; }); })};
  }
};
template <> struct SummishInstance<FormatBrand> {
  static Format<platform::Void> pVoid() {
    return Format<platform::Void>{[](const platform::Void& v) -> std::optional<std::string> { return platform::absurd<std::optional<std::string>>(v); },
                                  platform::ReadP<platform::Void>::pfail()};
  }
  template <class A, class B>
  static Format<platform::Either<A, B>> sumEither(const Format<A>& fa, const Format<B>& fb) {
    using E = platform::Either<A, B>;
    return Format<E>{detail::writer<E>([sa = detail::shareShow(fa), sb = detail::shareShow(fb)](const E& e, detail::Writing& w) {
                       if (const A* a = e.leftPtr()) w.part(sa, a);
                       else w.part(sb, e.rightPtr());
                       return true;
                     }),
                     fa.formatReadP.fmap([](A a) { return E::left(std::move(a)); })
                         .alt(fb.formatReadP.fmap([](B b) { return E::right(std::move(b)); }))};
  }
};

// ---- Running a format ------------------------------------------------------------------------
namespace detail {
// "no parse of " / "multiple parses of " and the input as a string literal.
std::string noParseOf(std::string_view input);
std::string multipleParsesOf(std::string_view input);
[[noreturn]] void badValue();
}  // namespace detail

template <class T>
std::optional<std::string> formatShowM(const Format<T>& f, const T& v) { return f.formatShowM(v); }
template <class T>
const platform::ReadP<T>& formatReadP(const Format<T>& f) { return f.formatReadP; }

// The text of v; FatalError "formatShow: bad value" when the format cannot write it.
template <class T>
std::string formatShow(const Format<T>& f, const T& v) {
  auto s = f.formatShowM(v);
  if (!s) detail::badValue();
  return std::move(*s);
}

// The one reading of the whole input, or the message. Ill-formed UTF-8 throws
// UnicodeException.
template <class T>
platform::Either<std::string, T> parseReader(const platform::ReadP<T>& p, std::string_view s) {
  platform::validateUtf8(s);
  std::optional<T> found;
  for (auto& [x, q] : p.run(s, 0)) {
    if (q != s.size()) continue;
    if (found) return platform::Either<std::string, T>::left(detail::multipleParsesOf(s));
    found.emplace(std::move(x));
  }
  if (!found) return platform::Either<std::string, T>::left(detail::noParseOf(s));
  return platform::Either<std::string, T>::right(std::move(*found));
}
template <class T>
platform::Either<std::string, T> formatParseM(const Format<T>& f, std::string_view s) {
  return parseReader(f.formatReadP, s);
}

// ---- Combinators -----------------------------------------------------------------------------

// A format of integers as a format of an enumeration (toEnum reading, fromEnum writing).
template <platform::Enum A, class FI>
auto enumMap(const FI& fi) {
  return isoMap([](std::int64_t n) { return platform::EnumInstance<A>::toEnum(n); },
                [](const A& a) { return static_cast<std::int64_t>(platform::EnumInstance<A>::fromEnum(a)); }, fi);
}

// The text t, standing for the unit value.
Format<platform::Unit> literalFormat(std::string t);

// v written as t; reading unchanged.
template <class T>
Format<T> specialCaseShowFormat(std::pair<T, std::string> special, const Format<T>& f) {
  return Format<T>{detail::writer<T>([special, s = detail::shareShow(f)](const T& x, detail::Writing& w) {
                     if (x == special.first) w.out += special.second;
                     else w.part(s, &x);
                     return true;
                   }),
                   f.formatReadP};
}
// v written as t, and t read as v besides what f reads.
template <class T>
Format<T> specialCaseFormat(std::pair<T, std::string> special, const Format<T>& f) {
  auto r = platform::readPString(special.second).fmap([v = special.first](platform::Unit) { return v; }).alt(f.formatReadP);
  auto shown = specialCaseShowFormat(std::move(special), f);
  return Format<T>{std::move(shown.formatShowM), std::move(r)};
}
// v written as nothing at all, and the empty text read as v.
template <class T>
Format<T> optionalFormat(T v, const Format<T>& f) {
  return specialCaseFormat(std::pair<T, std::string>(std::move(v), std::string()), f);
}
// A table of values and texts: the first pair of the value is written; reading tries the
// texts in order and keeps the first that matches.
template <class T>
Format<T> casesFormat(std::vector<std::pair<T, std::string>> pairs) {
  auto shared = std::make_shared<const std::vector<std::pair<T, std::string>>>(std::move(pairs));
  // One pass over the table, however long it is.
  platform::ReadP<T> r([shared](std::string_view in, std::size_t pos) {
    platform::ReadPResults<T> out;
    for (const auto& [v, t] : *shared) {
      if (in.substr(pos).starts_with(t)) {
        out.emplace_back(v, pos + t.size());
        break;
      }
    }
    return out;
  });
  return Format<T>{[shared](const T& x) -> std::optional<std::string> {
                     for (const auto& [v, t] : *shared)
                       if (x == v) return t;
                     return std::nullopt;
                   },
                   std::move(r)};
}
// f maps what is read (nothing refuses it), g what is to be written (nothing refuses it).
template <class F, class G, class A>
auto mapMFormat(F f, G g, const Format<A>& fa) {
  using B = typename std::decay_t<std::invoke_result_t<F&, A&&>>::value_type;
  return Format<B>{detail::writer<B>([sa = detail::shareShow(fa), g = std::move(g)](const B& b, detail::Writing& w) {
                     auto a = g(b);
                     if (!a) return false;
                     w.ownPart(sa, A(std::move(*a)));
                     return true;
                   }),
                   fa.formatReadP.mapMaybe(std::move(f))};
}
// Only the values p accepts, both ways.
template <class P, class A>
Format<A> filterFormat(P p, const Format<A>& fa) {
  return Format<A>{detail::writer<A>([p, sa = detail::shareShow(fa)](const A& a, detail::Writing& w) {
                     if (!p(a)) return false;
                     w.part(sa, &a);
                     return true;
                   }),
                   fa.formatReadP.filter(p)};
}
// Only the values from lo to hi, bounds included, both ways.
template <class A>
Format<A> clipFormat(std::pair<A, A> bounds, const Format<A>& fa) {
  return filterFormat([bounds](const A& x) { return x >= bounds.first && x <= bounds.second; }, fa);
}

// ---- Signs and numbers -----------------------------------------------------------------------

enum class SignOption { NoSign, NegSign, PosNegSign };
using enum SignOption;

// The text form and reader of a number type: show(x) is its standard text ("-5", "5.250000000000"),
// read(digits) the value of a text of digits with an optional "." and decimals, or nothing
// when the type does not read that text.
template <class T> struct FormatNumberInstance : platform::NoInstance {};
template <class T>
concept FormatNumber = platform::HasInstance<FormatNumberInstance<T>>;

std::string showInt64(std::int64_t x);
std::optional<std::int64_t> readInt64(std::string_view digits);
std::optional<platform::Integer> readInteger(std::string_view digits);
std::string showDouble(double x);
std::optional<double> readDouble(std::string_view digits);
std::optional<platform::Pico> readPico(std::string_view digits);

template <> struct FormatNumberInstance<std::int64_t> {
  static std::string show(std::int64_t x) { return showInt64(x); }
  static std::optional<std::int64_t> read(std::string_view d) { return readInt64(d); }
  static std::int64_t negate(std::int64_t x) { return platform::wrapSub(std::int64_t(0), x); }
};
template <> struct FormatNumberInstance<platform::Integer> {
  static std::string show(const platform::Integer& x) { return x.toString(); }
  static std::optional<platform::Integer> read(std::string_view d) { return readInteger(d); }
  static platform::Integer negate(const platform::Integer& x) { return -x; }
};
template <> struct FormatNumberInstance<double> {
  static std::string show(double x) { return showDouble(x); }
  static std::optional<double> read(std::string_view d) { return readDouble(d); }
  static double negate(double x) { return -x; }
};
template <> struct FormatNumberInstance<platform::Pico> {
  static std::string show(const platform::Pico& x) { return platform::showFixed(false, x); }
  static std::optional<platform::Pico> read(std::string_view d) { return readPico(d); }
  static platform::Pico negate(const platform::Pico& x) { return -x; }
};

// The decimal part kept: "" for "", ".", ".000"; ".5" for ".500".
std::string trimTrailing(std::string_view s);

namespace detail {
std::optional<std::string> showNumberText(SignOption o, const std::optional<std::int64_t>& count, std::string text);
// The digit texts a number reader can read at a position, each with its sign.
struct NumberText {
  bool negative;
  std::string digits;
};
platform::ReadP<NumberText> numberTextReader(SignOption o, const std::optional<std::int64_t>& count, bool decimals);
}  // namespace detail

// The standard text of x, with the sign the option asks for and the integer part padded
// with zeros to `count` digits; nothing for a negative value with NoSign.
template <FormatNumber T>
std::optional<std::string> showNumber(SignOption o, const std::optional<std::int64_t>& count, const T& x) {
  return detail::showNumberText(o, count, FormatNumberInstance<T>::show(x));
}

template <FormatNumber T>
platform::ReadP<T> numberReader(SignOption o, const std::optional<std::int64_t>& count, bool decimals) {
  return detail::numberTextReader(o, count, decimals).mapMaybe([](detail::NumberText n) -> std::optional<T> {
    auto v = FormatNumberInstance<T>::read(n.digits);
    if (!v) return std::nullopt;
    if (n.negative) return FormatNumberInstance<T>::negate(*v);
    return v;
  });
}

// Integers: every reading of one or more digits (exactly `count` when given).
template <FormatNumber T>
Format<T> integerFormat(SignOption o, std::optional<std::int64_t> count) {
  return Format<T>{[o, count](const T& x) { return showNumber(o, count, x); }, numberReader<T>(o, count, false)};
}
// Numbers with an optional decimal part after "." or ",".
template <FormatNumber T>
Format<T> decimalFormat(SignOption o, std::optional<std::int64_t> count) {
  return Format<T>{[o, count](const T& x) { return showNumber(o, count, x); }, numberReader<T>(o, count, true)};
}

// "+" for 1 and 0, "-" for -1; reads "+" as 1 and "-" as -1.
template <class T>
Format<T> mandatorySignFormat() {
  return casesFormat<T>({{T(1), "+"}, {T(0), "+"}, {T(-1), "-"}});
}
// Nothing for 1 and 0, "-" for -1.
template <class T>
Format<T> optionalSignFormat() {
  return casesFormat<T>({{T(1), ""}, {T(1), "+"}, {T(0), ""}, {T(-1), "-"}});
}

}  // namespace data::format
