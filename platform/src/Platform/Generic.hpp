#pragma once
// Generic representations: a type described as a tree of representation types, over which
// algorithms (equality, show, binary encoding, uniform draws, ...) are written once.
//
// The representation types, in namespace platform::generic:
//   U1                 a constructor without fields
//   V1                 a type without constructors (no values)
//   K1<F>              one field of type F (`unK1`)
//   S1<Meta, F>        a field with its selector metadata (SelMeta)
//   C1<Meta, F>        a constructor with its metadata (ConMeta): name, fixity, record or not
//   D1<Meta, F>        the data type with its metadata (DataMeta): name, module, package
//   Sum<L, R>          a choice of constructors (left or right)
//   Product<L, R>      two groups of fields
// Sums and products are balanced binary trees (the first half of the constructors or fields on
// the left), so a constructor's index is found in O(log n) (`constructorIndex`) and a decoder
// reaches the constructor of an index in O(log n) (`withConstructor`).
//
// Generic<T> is the trait a user specialises: `using Rep`, `static Rep from(const T&)`,
// `static T to(Rep)`, and optionally `static ViewRep<Rep> view(const T&)`, the same tree with
// every K1 holding a const reference into the value (no copies). The macros at the end write
// it for an aggregate struct (PLATFORM_GENERIC_RECORD, PLATFORM_GENERIC_PREFIX) and for a
// std::variant of such structs (PLATFORM_GENERIC_VARIANT).
//
// Generic1<F> does the same for a one-argument type constructor F (a brand): the representation
// of F a for every a, its leaves saying how each field depends on a (Par1, Rec1, Comp1, K1,
// URec); see "Representations of one-argument type constructors" below and the
// PLATFORM_GENERIC1_* macros at the end.
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Data.hpp"
#include "Platform/Show.hpp"

namespace platform {

template <class T> struct Generic : NoInstance {};

namespace generic {

// ---- Metadata -----------------------------------------------------------------------------------

// A string usable as a template argument: the names in the metadata.
template <std::size_t N>
struct FixedString {
  char chars[N]{};
  constexpr FixedString(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
  constexpr std::string_view view() const { return std::string_view(chars, N - 1); }
};

enum class Associativity { Left, Right, None };

// A constructor's fixity: prefix, or infix with associativity and precedence (0 to 9).
struct FixityInfo {
  Fixity fixity = Fixity::Prefix;
  Associativity associativity = Associativity::Left;
  int precedence = 9;
};
inline constexpr FixityInfo prefix{};
constexpr FixityInfo infixl(int p) { return {Fixity::Infix, Associativity::Left, p}; }
constexpr FixityInfo infixr(int p) { return {Fixity::Infix, Associativity::Right, p}; }
constexpr FixityInfo infix(int p) { return {Fixity::Infix, Associativity::None, p}; }

// The name a declaration macro takes from a spelled C++ type: the part after the last "::",
// without the trailing "_" that a clashing alternative struct takes.
constexpr std::string_view baseName(std::string_view s) {
  auto colons = s.rfind("::");
  if (colons != std::string_view::npos) s.remove_prefix(colons + 2);
  if (s.size() > 1 && s.back() == '_') s.remove_suffix(1);
  return s;
}

template <FixedString Name, FixedString Module, FixedString Package = "", bool Newtype = false>
struct DataMeta {
  static constexpr std::string_view name = baseName(Name.view());
  static constexpr std::string_view module = Module.view();
  static constexpr std::string_view package = Package.view();
  static constexpr bool isNewtype = Newtype;
};

template <FixedString Name, FixityInfo Fix = FixityInfo{}, bool Record = false>
struct ConMeta {
  static constexpr std::string_view name = baseName(Name.view());
  static constexpr FixityInfo fixity = Fix;
  static constexpr bool isRecord = Record;
};

// A field's selector; the empty name means none.
template <FixedString Name = "">
struct SelMeta {
  static constexpr std::string_view selector = Name.view();
  static constexpr bool hasSelector = !selector.empty();
};

// ---- Representation types -----------------------------------------------------------------------

struct U1 {
  constexpr bool operator==(const U1&) const noexcept = default;
};
struct V1 {
  V1() = delete;
};
template <class F>
struct K1 {
  F unK1;
};
template <class Meta, class F>
struct S1 {
  using meta = Meta;
  F unM1;
};
template <class Meta, class F>
struct C1 {
  using meta = Meta;
  F unM1;
};
template <class Meta, class F>
struct D1 {
  using meta = Meta;
  F unM1;
};
template <class L, class R>
struct Sum {
  std::variant<L, R> value;
  static Sum left(L x) { return Sum{std::variant<L, R>(std::in_place_index<0>, std::move(x))}; }
  static Sum right(R x) { return Sum{std::variant<L, R>(std::in_place_index<1>, std::move(x))}; }
  bool isLeft() const noexcept { return value.index() == 0; }
};
template <class L, class R>
struct Product {
  L first;
  R second;
};

// ---- Shape queries ------------------------------------------------------------------------------

template <class T> struct IsK1 : std::false_type {};
template <class F> struct IsK1<K1<F>> : std::true_type {};
template <class T> struct IsS1 : std::false_type {};
template <class M, class F> struct IsS1<S1<M, F>> : std::true_type {};
template <class T> struct IsC1 : std::false_type {};
template <class M, class F> struct IsC1<C1<M, F>> : std::true_type {};
template <class T> struct IsD1 : std::false_type {};
template <class M, class F> struct IsD1<D1<M, F>> : std::true_type {};
template <class T> struct IsSum : std::false_type {};
template <class L, class R> struct IsSum<Sum<L, R>> : std::true_type {};
template <class T> struct IsProduct : std::false_type {};
template <class L, class R> struct IsProduct<Product<L, R>> : std::true_type {};

// The number of constructors of a data type's representation (or part of one).
template <class T> struct ConstructorCount;
template <class M, class F> struct ConstructorCount<D1<M, F>> : ConstructorCount<F> {};
template <> struct ConstructorCount<V1> : std::integral_constant<std::size_t, 0> {};
template <class M, class F> struct ConstructorCount<C1<M, F>> : std::integral_constant<std::size_t, 1> {};
template <class L, class R>
struct ConstructorCount<Sum<L, R>>
    : std::integral_constant<std::size_t, ConstructorCount<L>::value + ConstructorCount<R>::value> {};
template <class Rep> inline constexpr std::size_t constructorCount = ConstructorCount<std::remove_cvref_t<Rep>>::value;

// The number of fields of a constructor's representation.
template <class T> struct FieldCount;
template <> struct FieldCount<U1> : std::integral_constant<std::size_t, 0> {};
template <class M, class F> struct FieldCount<S1<M, F>> : std::integral_constant<std::size_t, 1> {};
template <class M, class F> struct FieldCount<C1<M, F>> : FieldCount<F> {};
template <class L, class R>
struct FieldCount<Product<L, R>> : std::integral_constant<std::size_t, FieldCount<L>::value + FieldCount<R>::value> {};
template <class Rep> inline constexpr std::size_t fieldCount = FieldCount<std::remove_cvref_t<Rep>>::value;

// ---- Balanced trees -----------------------------------------------------------------------------

namespace detail {
template <class... Ts> struct List {};

template <std::size_t N, class Taken, class Rest> struct SplitAt;
template <class... Ts, class R, class... Rs> struct SplitAt<0, List<Ts...>, List<R, Rs...>> {
  using first = List<Ts...>;
  using second = List<R, Rs...>;
};
template <class... Ts> struct SplitAt<0, List<Ts...>, List<>> {
  using first = List<Ts...>;
  using second = List<>;
};
template <std::size_t N, class... Ts, class R, class... Rs>
requires(N > 0) struct SplitAt<N, List<Ts...>, List<R, Rs...>> : SplitAt<N - 1, List<Ts..., R>, List<Rs...>> {};

template <template <class, class> class Node, class Empty, class L> struct Balance;
template <template <class, class> class Node, class Empty> struct Balance<Node, Empty, List<>> { using type = Empty; };
template <template <class, class> class Node, class Empty, class T> struct Balance<Node, Empty, List<T>> { using type = T; };
template <template <class, class> class Node, class Empty, class T, class U, class... Ts>
struct Balance<Node, Empty, List<T, U, Ts...>> {
  using split = SplitAt<(2 + sizeof...(Ts)) / 2, List<>, List<T, U, Ts...>>;
  using type = Node<typename Balance<Node, Empty, typename split::first>::type,
                    typename Balance<Node, Empty, typename split::second>::type>;
};
}  // namespace detail

// The balanced product of fields (U1 for none) and the balanced sum of constructors (V1 for
// none).
template <class... Fields> using BalancedProduct = typename detail::Balance<Product, U1, detail::List<Fields...>>::type;
template <class... Constrs> using BalancedSum = typename detail::Balance<Sum, V1, detail::List<Constrs...>>::type;

// ---- Views --------------------------------------------------------------------------------------

// The same tree with every field a const reference.
template <class T> struct ViewRepOf { using type = T; };
template <class F> struct ViewRepOf<K1<F>> { using type = K1<const std::remove_reference_t<F>&>; };
template <class M, class F> struct ViewRepOf<S1<M, F>> { using type = S1<M, typename ViewRepOf<F>::type>; };
template <class M, class F> struct ViewRepOf<C1<M, F>> { using type = C1<M, typename ViewRepOf<F>::type>; };
template <class M, class F> struct ViewRepOf<D1<M, F>> { using type = D1<M, typename ViewRepOf<F>::type>; };
template <class L, class R> struct ViewRepOf<Sum<L, R>> {
  using type = Sum<typename ViewRepOf<L>::type, typename ViewRepOf<R>::type>;
};
template <class L, class R> struct ViewRepOf<Product<L, R>> {
  using type = Product<typename ViewRepOf<L>::type, typename ViewRepOf<R>::type>;
};
template <class Rep> using ViewRep = typename ViewRepOf<Rep>::type;

// ---- Building and taking apart constructors -----------------------------------------------------

// The fields of a product built from a flat tuple (of values or references), from `Off` on.
template <class P, std::size_t Off = 0, class Tuple>
P buildProduct(Tuple&& t) {
  if constexpr (std::is_same_v<P, U1>) {
    return U1{};
  } else if constexpr (IsS1<P>::value) {
    using KF = decltype(std::declval<P>().unM1);
    return P{KF{std::get<Off>(std::forward<Tuple>(t))}};
  } else {
    static_assert(IsProduct<P>::value, "buildProduct: not a product of fields");
    using L = decltype(std::declval<P>().first);
    using R = decltype(std::declval<P>().second);
    // Each half takes other elements of the tuple, so forwarding it twice moves nothing twice.
    return P{buildProduct<L, Off>(std::forward<Tuple>(t)), buildProduct<R, Off + fieldCount<L>>(std::forward<Tuple>(t))};
  }
}

// References to the fields of a product, in order, as a flat tuple.
template <class P>
auto fieldRefs(P& p) {
  using Q = std::remove_const_t<P>;
  if constexpr (std::is_same_v<Q, U1>) {
    return std::tuple<>{};
  } else if constexpr (IsS1<Q>::value) {
    return std::tuple<decltype((p.unM1.unK1))>(p.unM1.unK1);
  } else {
    return std::tuple_cat(fieldRefs(p.first), fieldRefs(p.second));
  }
}

// The constructor representation of index I (from 0) within a sum tree.
template <class S, std::size_t I> struct ConstructorAtOf;
template <class M, class F, std::size_t I> struct ConstructorAtOf<D1<M, F>, I> : ConstructorAtOf<F, I> {};
template <class M, class F> struct ConstructorAtOf<C1<M, F>, 0> { using type = C1<M, F>; };
template <class L, class R, std::size_t I>
struct ConstructorAtOf<Sum<L, R>, I>
    : std::conditional_t<(I < ConstructorCount<L>::value), ConstructorAtOf<L, I>,
                         ConstructorAtOf<R, I - (I < ConstructorCount<L>::value ? 0 : ConstructorCount<L>::value)>> {};
template <class S, std::size_t I> using ConstructorAt = typename ConstructorAtOf<S, I>::type;

// The sum tree S holding constructor I.
template <class S, std::size_t I>
S inject(ConstructorAt<S, I> c) {
  if constexpr (IsC1<S>::value) {
    return c;
  } else {
    static_assert(IsSum<S>::value, "inject: not a sum of constructors");
    using L = std::variant_alternative_t<0, decltype(S::value)>;
    using R = std::variant_alternative_t<1, decltype(S::value)>;
    if constexpr (I < constructorCount<L>)
      return S::left(inject<L, I>(std::move(c)));
    else
      return S::right(inject<R, I - constructorCount<L>>(std::move(c)));
  }
}

// The index (from 0) of the constructor a representation holds: O(log n).
template <class S>
std::size_t constructorIndex(const S& s) {
  if constexpr (IsD1<S>::value) {
    return constructorIndex(s.unM1);
  } else if constexpr (IsC1<S>::value) {
    return 0;
  } else if constexpr (std::is_same_v<S, V1>) {
    return 0;  // no value exists
  } else {
    using L = std::variant_alternative_t<0, decltype(S::value)>;
    if (s.value.index() == 0) return constructorIndex(*std::get_if<0>(&s.value));
    return constructorCount<L> + constructorIndex(*std::get_if<1>(&s.value));
  }
}

// f(std::integral_constant<std::size_t, I>{}, constructor) for the constructor the sum holds;
// `s` may be an lvalue or an rvalue. Every call of f must return one type.
template <std::size_t Off = 0, class S, class F>
decltype(auto) visitConstructor(S&& s, F&& f) {
  using Q = std::remove_cvref_t<S>;
  if constexpr (IsD1<Q>::value) {
    return visitConstructor<Off>(std::forward<S>(s).unM1, std::forward<F>(f));
  } else if constexpr (IsC1<Q>::value) {
    return std::forward<F>(f)(std::integral_constant<std::size_t, Off>{}, std::forward<S>(s));
  } else {
    using L = std::variant_alternative_t<0, decltype(Q::value)>;
    if (s.value.index() == 0) return visitConstructor<Off>(std::get<0>(std::forward<S>(s).value), std::forward<F>(f));
    return visitConstructor<Off + constructorCount<L>>(std::get<1>(std::forward<S>(s).value), std::forward<F>(f));
  }
}

// f(std::integral_constant<std::size_t, I>{}) for the constructor of index i (from 0) of the
// sum tree S (or a D1), in O(log n) comparisons; onBad() when i is not below
// constructorCount<S>. f and onBad must return one type.
template <class S, std::size_t Off = 0, class F, class Bad>
decltype(auto) withConstructor(std::size_t i, F&& f, Bad&& onBad) {
  if constexpr (IsD1<S>::value) {
    return withConstructor<decltype(std::declval<S>().unM1), Off>(i, std::forward<F>(f), std::forward<Bad>(onBad));
  } else if constexpr (std::is_same_v<S, V1>) {
    (void)i;
    (void)f;
    return std::forward<Bad>(onBad)();
  } else if constexpr (IsC1<S>::value) {
    if (i != 0) return std::forward<Bad>(onBad)();
    return std::forward<F>(f)(std::integral_constant<std::size_t, Off>{});
  } else {
    using L = std::variant_alternative_t<0, decltype(S::value)>;
    using R = std::variant_alternative_t<1, decltype(S::value)>;
    if (i < constructorCount<L>) return withConstructor<L, Off>(i, std::forward<F>(f), std::forward<Bad>(onBad));
    return withConstructor<R, Off + constructorCount<L>>(i - constructorCount<L>, std::forward<F>(f),
                                                         std::forward<Bad>(onBad));
  }
}

// ---- Metadata walks -----------------------------------------------------------------------------

// f(ConMeta{}, std::type_identity<Fields>{}) for each constructor in order, and f(SelMeta{})
// for each field of a constructor's fields.
template <class S, class F>
void forEachConstructorMeta(F&& f) {
  if constexpr (IsD1<S>::value) {
    forEachConstructorMeta<decltype(std::declval<S>().unM1)>(f);
  } else if constexpr (IsC1<S>::value) {
    f(typename S::meta{}, std::type_identity<decltype(std::declval<S>().unM1)>{});
  } else if constexpr (IsSum<S>::value) {
    forEachConstructorMeta<std::variant_alternative_t<0, decltype(S::value)>>(f);
    forEachConstructorMeta<std::variant_alternative_t<1, decltype(S::value)>>(f);
  }
}
template <class P, class F>
void forEachSelectorMeta(F&& f) {
  if constexpr (IsS1<P>::value) {
    f(typename P::meta{});
  } else if constexpr (IsProduct<P>::value) {
    forEachSelectorMeta<decltype(std::declval<P>().first)>(f);
    forEachSelectorMeta<decltype(std::declval<P>().second)>(f);
  }
}

}  // namespace generic

// ---- The trait's concept and access ---------------------------------------------------------------

template <class T> concept GenericType = HasInstance<Generic<T>> && requires(const T& x, typename Generic<T>::Rep r) {
  typename Generic<T>::Rep;
  { Generic<T>::from(x) } -> std::same_as<typename Generic<T>::Rep>;
  { Generic<T>::to(std::move(r)) } -> std::same_as<T>;
};

template <GenericType T> using RepOf = typename Generic<T>::Rep;

// The view of x: Generic<T>::view when the instance has one, else its `from`.
template <GenericType T>
auto genericView(const T& x) {
  if constexpr (requires { Generic<T>::view(x); })
    return Generic<T>::view(x);
  else
    return Generic<T>::from(x);
}

// ---- Generic equality -----------------------------------------------------------------------------

namespace generic {
template <class R>
bool repEq(const R& a, const R& b) {
  if constexpr (IsK1<R>::value) {
    return a.unK1 == b.unK1;
  } else if constexpr (IsS1<R>::value || IsC1<R>::value || IsD1<R>::value) {
    return repEq(a.unM1, b.unM1);
  } else if constexpr (std::is_same_v<R, U1> || std::is_same_v<R, V1>) {
    return true;
  } else if constexpr (IsProduct<R>::value) {
    return repEq(a.first, b.first) && repEq(a.second, b.second);
  } else {
    static_assert(IsSum<R>::value, "repEq: not a representation type");
    if (a.value.index() != b.value.index()) return false;
    if (a.value.index() == 0) return repEq(*std::get_if<0>(&a.value), *std::get_if<0>(&b.value));
    return repEq(*std::get_if<1>(&a.value), *std::get_if<1>(&b.value));
  }
}
}  // namespace generic

// Equality from the representation: same constructor and equal fields (each field's ==).
template <GenericType T>
bool genericEq(const T& a, const T& b) {
  return generic::repEq(genericView(a), genericView(b));
}

// ---- Generic show -------------------------------------------------------------------------------

namespace generic {
// Operator names (":+", "+++") are written in parentheses where a name is expected.
inline bool isOperatorName(std::string_view n) {
  if (n.empty()) return false;
  unsigned char c = static_cast<unsigned char>(n.front());
  return !(std::isalpha(c) || c == '_' || c >= 0x80);
}
inline void showName(std::string_view n, std::string& out) {
  if (isOperatorName(n)) {
    out.push_back('(');
    out.append(n);
    out.push_back(')');
  } else {
    out.append(n);
  }
}

template <class P>
void showRecordFields(const P& p, bool& first, std::string& out) {
  if constexpr (IsS1<P>::value) {
    if (!first) out.append(", ");
    first = false;
    showName(P::meta::selector, out);
    out.append(" = ");
    platform::showsPrec(0, p.unM1.unK1, out);
  } else if constexpr (IsProduct<P>::value) {
    showRecordFields(p.first, first, out);
    showRecordFields(p.second, first, out);
  }
}
template <class P>
void showPrefixFields(const P& p, std::string& out) {
  if constexpr (IsS1<P>::value) {
    out.push_back(' ');
    platform::showsPrec(appPrec1, p.unM1.unK1, out);
  } else if constexpr (IsProduct<P>::value) {
    showPrefixFields(p.first, out);
    showPrefixFields(p.second, out);
  }
}

template <class R>
void repShowsPrec(int d, const R& r, std::string& out) {
  if constexpr (IsD1<R>::value) {
    repShowsPrec(d, r.unM1, out);
  } else if constexpr (IsSum<R>::value) {
    if (r.value.index() == 0) repShowsPrec(d, *std::get_if<0>(&r.value), out);
    else repShowsPrec(d, *std::get_if<1>(&r.value), out);
  } else {
    static_assert(IsC1<R>::value, "repShowsPrec: not a representation of a data type");
    using M = typename R::meta;
    using F = decltype(r.unM1);
    constexpr std::string_view name = M::name;
    if constexpr (std::is_same_v<F, U1>) {
      showName(name, out);
    } else if constexpr (M::isRecord) {
      // R {f = 1, g = 2}: fields at 0, in parentheses at 11 and above.
      if (d >= appPrec1) out.push_back('(');
      showName(name, out);
      out.append(" {");
      bool first = true;
      showRecordFields(r.unM1, first, out);
      out.push_back('}');
      if (d >= appPrec1) out.push_back(')');
    } else if constexpr (M::fixity.fixity == Fixity::Infix && fieldCount<F> == 2) {
      // l op r: both parts at p + 1, in parentheses above p; a named constructor in backquotes.
      constexpr int p = M::fixity.precedence;
      if (d > p) out.push_back('(');
      platform::showsPrec(p + 1, r.unM1.first.unM1.unK1, out);
      out.push_back(' ');
      if (isOperatorName(name)) {
        out.append(name);
      } else {
        out.push_back('`');
        out.append(name);
        out.push_back('`');
      }
      out.push_back(' ');
      platform::showsPrec(p + 1, r.unM1.second.unM1.unK1, out);
      if (d > p) out.push_back(')');
    } else {
      // C x y: fields at 11, in parentheses at 11 and above.
      if (d >= appPrec1) out.push_back('(');
      showName(name, out);
      showPrefixFields(r.unM1, out);
      if (d >= appPrec1) out.push_back(')');
    }
  }
}
}  // namespace generic

// showsPrec from the representation, in the standard form of constructors: "C 1 (Just 2)",
// "R {f = 1}", "1 :+ 2", nullary "C". Use as `template <> struct platform::ShowInstance<T> :
// platform::GenericShow<T> {};`. Every field type needs a Show instance.
template <GenericType T>
void genericShowsPrec(int d, const T& x, std::string& out) {
  generic::repShowsPrec(d, genericView(x), out);
}
template <GenericType T>
struct GenericShow {
  static void showsPrec(int d, const T& x, std::string& out) { genericShowsPrec(d, x, out); }
};

// ---- Reflection descriptors from the representation -------------------------------------------------

// DataInstance<T> for a generic type: `template <> struct platform::DataInstance<T> :
// platform::GenericData<T> {};`. The data type is named module + "." + name; constructors keep
// their order, names, fixity and (for records) field labels.
template <GenericType T>
struct GenericData {
  static DataType dataTypeOf(const T&) { return dataType(); }
  static Constr toConstr(const T& x) {
    return dataType().indexConstr(static_cast<std::int64_t>(generic::constructorIndex(genericView(x))) + 1);
  }
  static const DataType& dataType() {
    static const DataType dt = [] {
      using Rep = RepOf<T>;
      using Meta = typename Rep::meta;
      std::vector<ConstrSpec> cs;
      generic::forEachConstructorMeta<Rep>([&](auto meta, auto fields) {
        using M = decltype(meta);
        ConstrSpec c{std::string(M::name), {}, M::fixity.fixity};
        if constexpr (M::isRecord) {
          generic::forEachSelectorMeta<typename decltype(fields)::type>(
              [&](auto sel) { c.fieldLabels.emplace_back(decltype(sel)::selector); });
        }
        cs.push_back(std::move(c));
      });
      std::string name(Meta::module);
      if (!name.empty()) name += '.';
      name += Meta::name;
      return DataType::algebraic(std::move(name), std::move(cs));
    }();
    return dt;
  }
};

// ---- Instances for structs and variants -------------------------------------------------------------

namespace generic::detail {

// Converts to any field type, to count the fields of an aggregate.
struct AnyField {
  template <class T> operator T() const;  // NOLINT: never defined, used unevaluated
};
// Whether T can be aggregate-initialised from n values.
template <class T, std::size_t N>
inline constexpr bool bracesWith = []<std::size_t... I>(std::index_sequence<I...>) {
  return requires { T{((void)I, AnyField{})...}; };
}(std::make_index_sequence<N>{});

// Generic<std::variant<Alts...>> from the alternatives' one-constructor instances.
template <class V, class Meta> struct VariantGeneric;
template <class... Alts, class Meta>
struct VariantGeneric<std::variant<Alts...>, Meta> {
  using Self = std::variant<Alts...>;
  template <class A> using ConOf = decltype(std::declval<typename Generic<A>::Rep>().unM1);
  template <class A> using ViewConOf = ViewRep<ConOf<A>>;
  static_assert((IsC1<ConOf<Alts>>::value && ...), "each alternative must have one constructor");
  using Inner = BalancedSum<ConOf<Alts>...>;
  using ViewInner = BalancedSum<ViewConOf<Alts>...>;
  using Rep = D1<Meta, Inner>;

  static Rep from(const Self& v) {
    return dispatch<Rep, Inner>(v, [](const auto& alt) { return Generic<std::remove_cvref_t<decltype(alt)>>::from(alt).unM1; });
  }
  static Rep from(Self&& v) {
    return dispatch<Rep, Inner>(std::move(v), [](auto&& alt) {
      return Generic<std::remove_cvref_t<decltype(alt)>>::from(std::move(alt)).unM1;
    });
  }
  static ViewRep<Rep> view(const Self& v) {
    return dispatch<ViewRep<Rep>, ViewInner>(v, [](const auto& alt) { return genericView(alt).unM1; });
  }
  static Self to(Rep r) {
    return visitConstructor(std::move(r.unM1), [](auto index, auto&& c) -> Self {
      constexpr std::size_t I = decltype(index)::value;
      using Alt = std::variant_alternative_t<I, Self>;
      using AltRep = typename Generic<Alt>::Rep;
      return Self(std::in_place_index<I>, Generic<Alt>::to(AltRep{std::move(c)}));
    });
  }

 private:
  // The alternative held, through a table indexed by the variant's index: O(1).
  template <class Out, class S, class W, class F>
  static Out dispatch(W&& v, F&& f) {
    return [&]<std::size_t... Is>(std::index_sequence<Is...>) {
      using Entry = Out (*)(W&&, F&);
      static constexpr Entry table[] = {[](W&& w, F& g) -> Out {
        return Out{inject<S, Is>(g(std::get<Is>(std::forward<W>(w))))};
      }...};
      if (v.valueless_by_exception()) throw std::bad_variant_access();
      return table[v.index()](std::forward<W>(v), f);
    }(std::index_sequence_for<Alts...>{});
  }
};

}  // namespace generic::detail

// ---- Representations of one-argument type constructors ------------------------------------------
//
// Generic1<F> (F a brand) describes F a, for every element type a, as a representation tree
// whose leaves say how each field depends on a:
//   Par1<A>          a field of the parameter type itself (`unPar1`)
//   Rec1<G, A>       a field of type G a, G a brand (`unRec1`)
//   Comp1<G, R>      a field of type G applied to what the leaf R carries: G (H a) is
//                    Comp1<G, Rec1<H, A>> (`unComp1`)
//   K1<X>            a field that does not mention the parameter
//   URec<T>          an unboxed machine-value field (UInt, UWord, UFloat, UDouble, UChar, UAddr)
// under the same D1/C1/S1/Sum/Product nodes as Generic<T>. Each leaf's `carried` type is the
// field's type; the last template argument of Par1, Rec1, Comp1 and K1 is how the leaf stores
// it (by value, or as a const reference in a view). The specialisation holds
//   template <class A> using Rep1 = ...;
//   template <class A> static Rep1<A> from1(const Apply<F, A>&);
//   template <class A> static Apply<F, A> to1(Rep1<A>);
//   template <class A> static ViewRep1<Rep1<A>> view1(const Apply<F, A>&);   (optional)
// The macros PLATFORM_GENERIC1_* at the end write it, classifying each field from its type.

namespace generic {

template <class A, class Stored = A>
struct Par1 {
  using elem = A;
  using carried = A;
  Stored unPar1;
};
template <class G, class A, class Stored = Apply<G, A>>
struct Rec1 {
  using brand = G;
  using elem = A;
  using carried = Apply<G, A>;
  Stored unRec1;
};
template <class G, class R, class Stored = Apply<G, typename R::carried>>
struct Comp1 {
  using brand = G;
  using inner = R;
  using carried = Apply<G, typename R::carried>;
  Stored unComp1;
};
// An unboxed machine value, declared as a field of this type: URec<std::int64_t> (UInt),
// URec<std::uint64_t> (UWord), URec<float>, URec<double>, URec<char32_t>, URec<const void*>.
template <class T>
struct URec {
  using carried = URec;
  T uval;
  friend constexpr bool operator==(const URec& a, const URec& b) noexcept { return a.uval == b.uval; }
};
using UInt = URec<std::int64_t>;
using UWord = URec<std::uint64_t>;
using UFloat = URec<float>;
using UDouble = URec<double>;
using UChar = URec<char32_t>;
using UAddr = URec<const void*>;

template <class T> struct IsPar1 : std::false_type {};
template <class A, class S> struct IsPar1<Par1<A, S>> : std::true_type {};
template <class T> struct IsRec1 : std::false_type {};
template <class G, class A, class S> struct IsRec1<Rec1<G, A, S>> : std::true_type {};
template <class T> struct IsComp1 : std::false_type {};
template <class G, class R, class S> struct IsComp1<Comp1<G, R, S>> : std::true_type {};
template <class T> struct IsURec : std::false_type {};
template <class T> struct IsURec<URec<T>> : std::true_type {};

// The value a leaf holds.
template <class X> constexpr auto& leafValue(X& x) noexcept {
  using Q = std::remove_const_t<X>;
  if constexpr (IsK1<Q>::value) return x.unK1;
  else if constexpr (IsPar1<Q>::value) return x.unPar1;
  else if constexpr (IsRec1<Q>::value) return x.unRec1;
  else if constexpr (IsComp1<Q>::value) return x.unComp1;
  else return x;  // URec
}

// The leaf of the same kind that refers to a carried value: how an operation on an inner leaf R
// of a composition reaches the elements of the outer functor.
template <class R> struct LeafRefOf { using type = R; };  // URec: a copy
template <class A, class S> struct LeafRefOf<Par1<A, S>> { using type = Par1<A, const A&>; };
template <class G, class A, class S> struct LeafRefOf<Rec1<G, A, S>> { using type = Rec1<G, A, const Apply<G, A>&>; };
template <class G, class R, class S> struct LeafRefOf<Comp1<G, R, S>> {
  using type = Comp1<G, R, const typename Comp1<G, R, S>::carried&>;
};
template <class X> struct LeafRefOf<K1<X>> { using type = K1<const std::remove_cvref_t<X>&>; };
template <class R> using LeafRef = typename LeafRefOf<R>::type;
template <class R> LeafRef<R> leafRef(const typename R::carried& c) { return LeafRef<R>{c}; }
template <class X> LeafRef<K1<X>> leafRefK(const X& c) { return LeafRef<K1<X>>{c}; }

// The same tree with every leaf referring into the value.
template <class T> struct ViewRep1Of { using type = typename LeafRefOf<T>::type; };
template <> struct ViewRep1Of<U1> { using type = U1; };
template <> struct ViewRep1Of<V1> { using type = V1; };
template <class M, class F> struct ViewRep1Of<S1<M, F>> { using type = S1<M, typename ViewRep1Of<F>::type>; };
template <class M, class F> struct ViewRep1Of<C1<M, F>> { using type = C1<M, typename ViewRep1Of<F>::type>; };
template <class M, class F> struct ViewRep1Of<D1<M, F>> { using type = D1<M, typename ViewRep1Of<F>::type>; };
template <class L, class R> struct ViewRep1Of<Sum<L, R>> {
  using type = Sum<typename ViewRep1Of<L>::type, typename ViewRep1Of<R>::type>;
};
template <class L, class R> struct ViewRep1Of<Product<L, R>> {
  using type = Product<typename ViewRep1Of<L>::type, typename ViewRep1Of<R>::type>;
};
template <class Rep> using ViewRep1 = typename ViewRep1Of<Rep>::type;

namespace detail {
// Stand-ins for the parameter, with which a field's type is classified.
struct Probe1 {};
struct Probe2 {};

// The argument Y of X = G Y: the last template argument of X for which G applied to it is X.
template <class G, class X, class Acc, class... Ys> struct LastArgOf { using type = Acc; };
template <class G, class X, class Acc, class Y, class... Ys>
struct LastArgOf<G, X, Acc, Y, Ys...>
    : LastArgOf<G, X, std::conditional_t<std::is_same_v<Apply<G, Y>, X>, Y, Acc>, Ys...> {};
template <class G, class X> struct InnerArgOf { using type = void; };
template <class G, template <class...> class T, class... Ys>
struct InnerArgOf<G, T<Ys...>> : LastArgOf<G, T<Ys...>, void, Ys...> {};

// The leaf of a field whose type is X1 at Probe1 and X2 at Probe2, at element type A.
template <class X1, class X2, class A>
constexpr auto fieldShape() {
  if constexpr (std::is_same_v<X1, Probe1> && std::is_same_v<X2, Probe2>) {
    return std::type_identity<Par1<A>>{};
  } else if constexpr (std::is_same_v<X1, X2>) {
    if constexpr (IsURec<X1>::value) return std::type_identity<X1>{};
    else return std::type_identity<K1<X1>>{};
  } else {
    static_assert(HasBrand1<X1>, "a field that mentions the parameter must be the parameter or F applied to it");
    using G = Brand1<X1>;
    static_assert(std::is_same_v<G, Brand1<X2>>, "the parameter must be the last argument of a field's type");
    using I1 = typename InnerArgOf<G, X1>::type;
    using I2 = typename InnerArgOf<G, X2>::type;
    static_assert(!std::is_void_v<I1> && !std::is_void_v<I2>, "a field's type must be its brand applied to an argument");
    if constexpr (std::is_same_v<I1, Probe1> && std::is_same_v<I2, Probe2>)
      return std::type_identity<Rec1<G, A>>{};
    else
      return std::type_identity<Comp1<G, typename decltype(fieldShape<I1, I2, A>())::type>>{};
  }
}
template <class X1, class X2, class A>
using FieldShape = typename decltype(fieldShape<std::remove_cv_t<X1>, std::remove_cv_t<X2>, A>())::type;

// A product of leaves built from a flat tuple of field values (or references), from Off on.
template <class P, std::size_t Off = 0, class Tuple>
P buildProduct1(Tuple&& t) {
  if constexpr (std::is_same_v<P, U1>) {
    return U1{};
  } else if constexpr (IsS1<P>::value) {
    using Leaf = decltype(std::declval<P>().unM1);
    if constexpr (IsURec<Leaf>::value) return P{Leaf(std::get<Off>(std::forward<Tuple>(t)))};
    else return P{Leaf{std::get<Off>(std::forward<Tuple>(t))}};
  } else {
    using L = decltype(std::declval<P>().first);
    using R = decltype(std::declval<P>().second);
    return P{buildProduct1<L, Off>(std::forward<Tuple>(t)), buildProduct1<R, Off + fieldCount<L>>(std::forward<Tuple>(t))};
  }
}
// References to the values of a product's leaves, in order.
template <class P>
auto fieldRefs1(P& p) {
  using Q = std::remove_const_t<P>;
  if constexpr (std::is_same_v<Q, U1>) {
    return std::tuple<>{};
  } else if constexpr (IsS1<Q>::value) {
    return std::tuple<decltype((leafValue(p.unM1)))>(leafValue(p.unM1));
  } else {
    return std::tuple_cat(fieldRefs1(p.first), fieldRefs1(p.second));
  }
}

// The constructor half of a Generic1 instance: Con1<T<A>> for a struct template T declared with
// PLATFORM_GENERIC1_CON.
template <class T> struct Con1 : NoInstance {};

// Generic1 of a brand whose values are std::variant<Alts...>, each alternative declared with
// PLATFORM_GENERIC1_CON.
template <class Brand, class Meta> struct VariantGeneric1 {
  template <class A> using Self = Apply<Brand, A>;
  template <class V> struct Parts;
  template <class... Alts> struct Parts<std::variant<Alts...>> {
    using Inner = BalancedSum<typename Con1<Alts>::Rep...>;
  };
  template <class A> using Rep1 = D1<Meta, typename Parts<Self<A>>::Inner>;

  template <class A> static Rep1<A> from1(const Self<A>& v) {
    return dispatch<Rep1<A>, typename Parts<Self<A>>::Inner>(v, [](const auto& alt) {
      return Con1<std::remove_cvref_t<decltype(alt)>>::from(alt);
    });
  }
  template <class A> static ViewRep1<Rep1<A>> view1(const Self<A>& v) {
    return dispatch<ViewRep1<Rep1<A>>, ViewRep1<typename Parts<Self<A>>::Inner>>(v, [](const auto& alt) {
      return Con1<std::remove_cvref_t<decltype(alt)>>::view(alt);
    });
  }
  template <class A> static Self<A> to1(Rep1<A> r) {
    return visitConstructor(std::move(r.unM1), [](auto index, auto&& c) -> Self<A> {
      constexpr std::size_t I = decltype(index)::value;
      using Alt = std::variant_alternative_t<I, Self<A>>;
      return Self<A>(std::in_place_index<I>, Con1<Alt>::to(std::move(c)));
    });
  }

 private:
  template <class Out, class S, class V, class F>
  static Out dispatch(const V& v, F&& f) {
    return [&]<std::size_t... Is>(std::index_sequence<Is...>) {
      using Entry = Out (*)(const V&, F&);
      static constexpr Entry table[] = {[](const V& w, F& g) -> Out { return Out{inject<S, Is>(g(std::get<Is>(w)))}; }...};
      if (v.valueless_by_exception()) throw std::bad_variant_access();
      return table[v.index()](v, f);
    }(std::make_index_sequence<std::variant_size_v<V>>{});
  }
};

// Generic1 of a brand whose values are one struct template declared with PLATFORM_GENERIC1_CON.
template <class Brand, class Meta> struct StructGeneric1 {
  template <class A> using Self = Apply<Brand, A>;
  template <class A> using Rep1 = D1<Meta, typename Con1<Self<A>>::Rep>;
  template <class A> static Rep1<A> from1(const Self<A>& v) { return Rep1<A>{Con1<Self<A>>::from(v)}; }
  template <class A> static ViewRep1<Rep1<A>> view1(const Self<A>& v) { return ViewRep1<Rep1<A>>{Con1<Self<A>>::view(v)}; }
  template <class A> static Self<A> to1(Rep1<A> r) { return Con1<Self<A>>::to(std::move(r.unM1)); }
};

}  // namespace detail
}  // namespace generic

template <class F> struct Generic1 : NoInstance {};

namespace generic::detail {
// The element type a of a value of type F a: the argument of its type, or for a std::variant
// of constructors, the element type of its first constructor.
template <class F, class T> struct ElementOf1 { using type = typename InnerArgOf<F, T>::type; };
template <class F, class... Alts>
struct ElementOf1<F, std::variant<Alts...>> {
  using type = typename Con1<std::variant_alternative_t<0, std::variant<Alts...>>>::elem;
};
}  // namespace generic::detail
template <class F, class T> using Element1 = typename generic::detail::ElementOf1<F, std::remove_cvref_t<T>>::type;

template <class F> concept Generic1Brand = HasInstance<Generic1<F>>;
template <Generic1Brand F, class A> using Rep1Of = typename Generic1<F>::template Rep1<A>;

// The view of x (references into it): Generic1<F>::view1 when the instance has one, else from1.
template <Generic1Brand F, class A>
auto genericView1(const Apply<F, A>& x) {
  if constexpr (requires { Generic1<F>::template view1<A>(x); })
    return Generic1<F>::template view1<A>(x);
  else
    return Generic1<F>::template from1<A>(x);
}

}  // namespace platform

// ---- Declaration macros -----------------------------------------------------------------------------
//
// Used at global scope, with the type's qualified name:
//   PLATFORM_GENERIC_RECORD(geo::Point, "Geo", x, y)    record constructor Point {x, y}
//   PLATFORM_GENERIC_PREFIX(geo::Pair, "Geo", a, b)      prefix constructor Pair a b
//   PLATFORM_GENERIC_VARIANT(geo::Shape, "Geo")          one constructor per alternative
// The struct must be an aggregate and every field is listed, in declaration order (the
// reconstruction uses designated initialisers, so another order does not compile, and a
// missing field fails a static_assert). A variant is
// named by an alias (`using Shape = std::variant<Circle, Rect>;`), each alternative having its
// own instance from one of the struct macros.

#define PLATFORM_DETAIL_PARENS ()
#define PLATFORM_DETAIL_EXPAND(...) PLATFORM_DETAIL_EXPAND3(PLATFORM_DETAIL_EXPAND3(PLATFORM_DETAIL_EXPAND3(PLATFORM_DETAIL_EXPAND3(__VA_ARGS__))))
#define PLATFORM_DETAIL_EXPAND3(...) PLATFORM_DETAIL_EXPAND2(PLATFORM_DETAIL_EXPAND2(PLATFORM_DETAIL_EXPAND2(PLATFORM_DETAIL_EXPAND2(__VA_ARGS__))))
#define PLATFORM_DETAIL_EXPAND2(...) PLATFORM_DETAIL_EXPAND1(PLATFORM_DETAIL_EXPAND1(PLATFORM_DETAIL_EXPAND1(PLATFORM_DETAIL_EXPAND1(__VA_ARGS__))))
#define PLATFORM_DETAIL_EXPAND1(...) __VA_ARGS__
// m(index, field) for each field, separated by commas.
#define PLATFORM_DETAIL_FOR_EACH(m, ...) __VA_OPT__(PLATFORM_DETAIL_EXPAND(PLATFORM_DETAIL_FOR_EACH_STEP(m, 0, __VA_ARGS__)))
#define PLATFORM_DETAIL_FOR_EACH_STEP(m, i, a, ...) \
  m(i, a) __VA_OPT__(, PLATFORM_DETAIL_FOR_EACH_AGAIN PLATFORM_DETAIL_PARENS(m, i + 1, __VA_ARGS__))
#define PLATFORM_DETAIL_FOR_EACH_AGAIN() PLATFORM_DETAIL_FOR_EACH_STEP

#define PLATFORM_DETAIL_FIELD_TYPE(f) ::platform::generic::K1<std::remove_cv_t<decltype(Self::f)>>
#define PLATFORM_DETAIL_RECORD_FIELD(i, f) ::platform::generic::S1<::platform::generic::SelMeta<#f>, PLATFORM_DETAIL_FIELD_TYPE(f)>
#define PLATFORM_DETAIL_PREFIX_FIELD(i, f) ::platform::generic::S1<::platform::generic::SelMeta<>, PLATFORM_DETAIL_FIELD_TYPE(f)>
#define PLATFORM_DETAIL_TIE(i, f) v.f
#define PLATFORM_DETAIL_MOVE(i, f) std::move(v.f)
#define PLATFORM_DETAIL_DESIGNATE(i, f) .f = std::move(std::get<i>(fs))

#define PLATFORM_DETAIL_GENERIC_STRUCT(Type, Module, IsRecord, FieldMacro, ...)                                      \
  namespace platform {                                                                                              \
  template <>                                                                                                       \
  struct Generic<Type> {                                                                                            \
    using Self = Type;                                                                                              \
    using Rep = ::platform::generic::D1<                                                                            \
        ::platform::generic::DataMeta<#Type, Module>,                                                               \
        ::platform::generic::C1<::platform::generic::ConMeta<#Type, ::platform::generic::FixityInfo{}, IsRecord>, \
                                ::platform::generic::BalancedProduct<PLATFORM_DETAIL_FOR_EACH(FieldMacro, __VA_ARGS__)>>>; \
    static_assert(!::platform::generic::detail::bracesWith<                                                        \
                      Self, ::platform::generic::fieldCount<decltype(std::declval<Rep>().unM1)> + 1>,             \
                  "the declaration must list every field of the struct");                                          \
    [[maybe_unused]] static Rep from([[maybe_unused]] const Self& v) {                                                            \
      return Rep{{::platform::generic::buildProduct<decltype(std::declval<Rep>().unM1.unM1)>(                                    \
          std::tie(PLATFORM_DETAIL_FOR_EACH(PLATFORM_DETAIL_TIE, __VA_ARGS__)))}};                                  \
    }                                                                                                               \
    [[maybe_unused]] static Rep from([[maybe_unused]] Self&& v) {                                                                 \
      return Rep{{::platform::generic::buildProduct<decltype(std::declval<Rep>().unM1.unM1)>(                                    \
          std::forward_as_tuple(PLATFORM_DETAIL_FOR_EACH(PLATFORM_DETAIL_MOVE, __VA_ARGS__)))}};                    \
    }                                                                                                               \
    [[maybe_unused]] static ::platform::generic::ViewRep<Rep> view([[maybe_unused]] const Self& v) {                              \
      using V = ::platform::generic::ViewRep<Rep>;                                                                  \
      return V{{::platform::generic::buildProduct<decltype(std::declval<V>().unM1.unM1)>(                          \
          std::tie(PLATFORM_DETAIL_FOR_EACH(PLATFORM_DETAIL_TIE, __VA_ARGS__)))}};                                  \
    }                                                                                                               \
    [[maybe_unused]] static Self to(Rep r) {                                                                       \
      [[maybe_unused]] auto fs = ::platform::generic::fieldRefs(r.unM1.unM1);                                      \
      return Self{PLATFORM_DETAIL_FOR_EACH(PLATFORM_DETAIL_DESIGNATE, __VA_ARGS__)};                                \
    }                                                                                                               \
  };                                                                                                                \
  }

#define PLATFORM_GENERIC_RECORD(Type, Module, ...) \
  PLATFORM_DETAIL_GENERIC_STRUCT(Type, Module, true, PLATFORM_DETAIL_RECORD_FIELD __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_GENERIC_PREFIX(Type, Module, ...) \
  PLATFORM_DETAIL_GENERIC_STRUCT(Type, Module, false, PLATFORM_DETAIL_PREFIX_FIELD __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_GENERIC_VARIANT(Type, Module)                                                                  \
  namespace platform {                                                                                         \
  template <>                                                                                                  \
  struct Generic<Type> : ::platform::generic::detail::VariantGeneric<Type, ::platform::generic::DataMeta<#Type, Module>> {}; \
  }


// ---- Declaration macros of one-argument type constructors -------------------------------------------
//
//   PLATFORM_GENERIC1_CON(ns::Pair, "Name", fixity, isRecord, x, ys)
//       the constructor of struct template ns::Pair<A> (fields in declaration order); "Name" is
//       the constructor's name (a C++ spelling or an operator such as ":+:"), fixity
//       ::platform::generic::prefix or infixl(6) and its kin, isRecord true for field names
//   PLATFORM_GENERIC1_STRUCT(ns::PairBrand, "Module", "Pair")     a one-constructor type
//   PLATFORM_GENERIC1_VARIANT(ns::ShapeBrand, "Module", "Shape")  std::variant of constructors
//   PLATFORM_GENERIC1_RECORD(ns::Pair, ns::PairBrand, "Module", x, ys)  both, as a record
//   PLATFORM_GENERIC1_PREFIX(ns::Pair, ns::PairBrand, "Module", x, ys)  both, prefix fields
// Each field is classified from its type: the parameter (Par1), a brand applied to it (Rec1),
// a brand applied to such a type (Comp1), URec<T> (unboxed), anything else (K1).

#define PLATFORM_DETAIL_FIELD1(f)                                                                                 \
  ::platform::generic::detail::FieldShape<decltype(At<::platform::generic::detail::Probe1>::f),                 \
                                          decltype(At<::platform::generic::detail::Probe2>::f), A>
#define PLATFORM_DETAIL_RECORD_FIELD1(i, f) ::platform::generic::S1<::platform::generic::SelMeta<#f>, PLATFORM_DETAIL_FIELD1(f)>
#define PLATFORM_DETAIL_PREFIX_FIELD1(i, f) ::platform::generic::S1<::platform::generic::SelMeta<>, PLATFORM_DETAIL_FIELD1(f)>
#define PLATFORM_DETAIL_GENERIC1_CON(Template, Name, Fix, IsRecord, FieldMacro, ...)                              \
  namespace platform::generic::detail {                                                                         \
  template <class A>                                                                                            \
  struct Con1<Template<A>> {                                                                                    \
    using Self = Template<A>;                                                                                   \
    using elem = A;                                                                                             \
    template <class X> using At = Template<X>;                                                                  \
    using Rep = ::platform::generic::C1<::platform::generic::ConMeta<Name, Fix, IsRecord>,                      \
                                        ::platform::generic::BalancedProduct<PLATFORM_DETAIL_FOR_EACH(FieldMacro, __VA_ARGS__)>>; \
    using Fields = decltype(std::declval<Rep>().unM1);                                                          \
    static_assert(!::platform::generic::detail::bracesWith<Self, ::platform::generic::fieldCount<Fields> + 1>,   \
                  "the declaration must list every field of the struct");                                      \
    static Rep from([[maybe_unused]] const Self& v) {                                                           \
      return Rep{::platform::generic::detail::buildProduct1<Fields>(                                           \
          std::tie(PLATFORM_DETAIL_FOR_EACH(PLATFORM_DETAIL_TIE, __VA_ARGS__)))};                               \
    }                                                                                                           \
    static ::platform::generic::ViewRep1<Rep> view([[maybe_unused]] const Self& v) {                           \
      using V = ::platform::generic::ViewRep1<Rep>;                                                             \
      return V{::platform::generic::detail::buildProduct1<decltype(std::declval<V>().unM1)>(                   \
          std::tie(PLATFORM_DETAIL_FOR_EACH(PLATFORM_DETAIL_TIE, __VA_ARGS__)))};                               \
    }                                                                                                           \
    static Self to(Rep r) {                                                                                     \
      [[maybe_unused]] auto fs = ::platform::generic::detail::fieldRefs1(r.unM1);                              \
      return Self{PLATFORM_DETAIL_FOR_EACH(PLATFORM_DETAIL_DESIGNATE, __VA_ARGS__)};                            \
    }                                                                                                           \
  };                                                                                                            \
  }

#define PLATFORM_GENERIC1_CON(Template, Name, Fix, IsRecord, ...)                                                 \
  PLATFORM_DETAIL_GENERIC1_CON(Template, Name, Fix, IsRecord,                                                   \
                               PLATFORM_DETAIL_GENERIC1_FIELDS_##IsRecord __VA_OPT__(, ) __VA_ARGS__)
#define PLATFORM_DETAIL_GENERIC1_FIELDS_true PLATFORM_DETAIL_RECORD_FIELD1
#define PLATFORM_DETAIL_GENERIC1_FIELDS_false PLATFORM_DETAIL_PREFIX_FIELD1
#define PLATFORM_GENERIC1_STRUCT(Brand, Module, Name)                                                            \
  namespace platform {                                                                                          \
  template <>                                                                                                   \
  struct Generic1<Brand> : ::platform::generic::detail::StructGeneric1<Brand, ::platform::generic::DataMeta<Name, Module>> {}; \
  }
#define PLATFORM_GENERIC1_VARIANT(Brand, Module, Name)                                                           \
  namespace platform {                                                                                          \
  template <>                                                                                                   \
  struct Generic1<Brand> : ::platform::generic::detail::VariantGeneric1<Brand, ::platform::generic::DataMeta<Name, Module>> {}; \
  }
#define PLATFORM_GENERIC1_RECORD(Template, Brand, Module, ...)                                                    \
  PLATFORM_GENERIC1_CON(Template, #Template, ::platform::generic::prefix, true, __VA_ARGS__)                    \
  PLATFORM_GENERIC1_STRUCT(Brand, Module, #Template)
#define PLATFORM_GENERIC1_PREFIX(Template, Brand, Module, ...)                                                    \
  PLATFORM_GENERIC1_CON(Template, #Template, ::platform::generic::prefix, false, __VA_ARGS__)                   \
  PLATFORM_GENERIC1_STRUCT(Brand, Module, #Template)
