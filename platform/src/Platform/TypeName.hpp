#pragma once
// TypeName<T>: the name of a type's constructor, with the module and package that define it,
// and the type representation built from it (the constructor applied to its arguments).
//
// A specialisation gives
//   static constexpr std::string_view package = "...";   // the deliverable's lower-case name
//   static constexpr std::string_view module = "...";    // "Data.Primitive.SmallArray"
//   static constexpr std::string_view name = "...";      // "SmallArray"
// and, for a type constructor applied to arguments, `using arguments = TypeList<A...>;`.
//
//   typeName<T>()  "Data.Primitive.SmallArray.SmallArray" (module-qualified, arguments left out)
//   typeRep<T>()   a TypeRep value: constructor and argument representations
//   showTypeRep    "SmallArray Int", "Maybe (List Int)"
//
// The platform's own types are named after the family's spelling of them, in the module of the
// header that defines them (see docs/generic.md).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functors.hpp"
#include "Platform/NonEmpty.hpp"

namespace platform {

template <class... Ts> struct TypeList {};

template <class T> struct TypeName : NoInstance {};

template <class T> concept HasTypeName = HasInstance<TypeName<T>> && requires {
  { TypeName<T>::module } -> std::convertible_to<std::string_view>;
  { TypeName<T>::name } -> std::convertible_to<std::string_view>;
};

// A type constructor: package, module and name.
struct TyCon {
  std::string package;
  std::string module;
  std::string name;
  std::string qualifiedName() const { return module.empty() ? name : module + "." + name; }
  bool operator==(const TyCon&) const = default;
};

// A type: its constructor applied to argument types.
struct TypeRep {
  TyCon con;
  std::vector<TypeRep> args;
  bool operator==(const TypeRep&) const = default;

  // The application in source form with unqualified names, arguments that are themselves
  // applications in parentheses: "Maybe (List Int)".
  std::string show() const {
    std::string out;
    showInto(out, false);
    return out;
  }

 private:
  // Nesting follows the type's own nesting, which C++ bounds at compile time.
  void showInto(std::string& out, bool argument) const {
    bool parens = argument && !args.empty();
    if (parens) out += '(';
    out += con.name;
    for (const auto& a : args) {
      out += ' ';
      a.showInto(out, true);
    }
    if (parens) out += ')';
  }
};

namespace detail {
template <class T> struct TypeArguments { using type = TypeList<>; };
template <class T> requires requires { typename TypeName<T>::arguments; }
struct TypeArguments<T> { using type = typename TypeName<T>::arguments; };

template <class... As>
std::vector<TypeRep> typeReps(TypeList<As...>);
}  // namespace detail

template <class T> requires HasTypeName<T>
std::string typeName() {
  std::string out(TypeName<T>::module);
  if (!out.empty()) out += '.';
  out += TypeName<T>::name;
  return out;
}

template <class T> requires HasTypeName<T>
TypeRep typeRep() {
  TyCon con;
  if constexpr (requires { TypeName<T>::package; }) con.package = std::string(TypeName<T>::package);
  con.module = std::string(TypeName<T>::module);
  con.name = std::string(TypeName<T>::name);
  return TypeRep{std::move(con), detail::typeReps(typename detail::TypeArguments<T>::type{})};
}

template <class... As>
std::vector<TypeRep> detail::typeReps(TypeList<As...>) {
  return std::vector<TypeRep>{typeRep<As>()...};
}

template <class T> requires HasTypeName<T>
std::string showTypeRep() { return typeRep<T>().show(); }

// The 128-bit fingerprint of a type representation: two FNV-1a streams over the package,
// module and name of each constructor and the number of its arguments, outermost first. Equal
// types have equal fingerprints; types that print alike but come from different modules do not.
struct Fingerprint {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  bool operator==(const Fingerprint&) const = default;
};
namespace detail {
inline void fingerprintInto(const TypeRep& t, std::uint64_t& a, std::uint64_t& b) {
  auto feed = [&](std::string_view s) {
    for (unsigned char c : s) {
      a = (a ^ c) * 1099511628211ULL;
      b = (b ^ c) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
    }
    a = (a ^ 0xffU) * 1099511628211ULL;
    b = (b ^ 0xffU) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
  };
  feed(t.con.package);
  feed(t.con.module);
  feed(t.con.name);
  feed(std::to_string(t.args.size()));
  for (const auto& x : t.args) fingerprintInto(x, a, b);
}
}  // namespace detail
inline Fingerprint typeRepFingerprint(const TypeRep& t) {
  std::uint64_t a = 0xcbf29ce484222325ULL, b = 0x84222325cbf29ce4ULL;
  detail::fingerprintInto(t, a, b);
  return Fingerprint{b, a};
}

// ---- The platform's types -----------------------------------------------------------------------

namespace detail {
struct PlatformCoreName {
  static constexpr std::string_view package = "platform";
  static constexpr std::string_view module = "Platform.Core";
};
}  // namespace detail

#define PLATFORM_DETAIL_CORE_TYPENAME(Type, Name)          \
  template <> struct TypeName<Type> : detail::PlatformCoreName { \
    static constexpr std::string_view name = Name;         \
  };
PLATFORM_DETAIL_CORE_TYPENAME(bool, "Bool")
PLATFORM_DETAIL_CORE_TYPENAME(char32_t, "Char")
PLATFORM_DETAIL_CORE_TYPENAME(std::int64_t, "Int")
PLATFORM_DETAIL_CORE_TYPENAME(std::int32_t, "Int32")
PLATFORM_DETAIL_CORE_TYPENAME(std::int16_t, "Int16")
PLATFORM_DETAIL_CORE_TYPENAME(std::int8_t, "Int8")
PLATFORM_DETAIL_CORE_TYPENAME(std::uint64_t, "Word")
PLATFORM_DETAIL_CORE_TYPENAME(std::uint32_t, "Word32")
PLATFORM_DETAIL_CORE_TYPENAME(std::uint16_t, "Word16")
PLATFORM_DETAIL_CORE_TYPENAME(std::uint8_t, "Word8")
PLATFORM_DETAIL_CORE_TYPENAME(double, "Double")
PLATFORM_DETAIL_CORE_TYPENAME(float, "Float")
PLATFORM_DETAIL_CORE_TYPENAME(std::string, "String")
PLATFORM_DETAIL_CORE_TYPENAME(std::u32string, "Chars")
#undef PLATFORM_DETAIL_CORE_TYPENAME

class Integer;
class Natural;
class Text;
class ByteString;
template <class T> class Ratio;
template <class T> class SmallArray;
template <class T> class SmallMutableArray;
template <class T> class Lazy;

#define PLATFORM_DETAIL_TYPENAME(Type, Module, Name)    \
  template <> struct TypeName<Type> {                     \
    static constexpr std::string_view package = "platform"; \
    static constexpr std::string_view module = Module;    \
    static constexpr std::string_view name = Name;        \
  };
PLATFORM_DETAIL_TYPENAME(Unit, "Platform.Core", "Unit")
PLATFORM_DETAIL_TYPENAME(Void, "Platform.Core", "Void")
PLATFORM_DETAIL_TYPENAME(Ordering, "Platform.Core", "Ordering")
PLATFORM_DETAIL_TYPENAME(Integer, "Platform.Integer", "Integer")
PLATFORM_DETAIL_TYPENAME(Natural, "Platform.Natural", "Natural")
PLATFORM_DETAIL_TYPENAME(Text, "Platform.Text", "Text")
PLATFORM_DETAIL_TYPENAME(ByteString, "Platform.ByteString", "ByteString")
#undef PLATFORM_DETAIL_TYPENAME

#define PLATFORM_DETAIL_TYPENAME1(Template, Module, Name)     \
  template <class... As> struct TypeName<Template<As...>> {   \
    static constexpr std::string_view package = "platform";   \
    static constexpr std::string_view module = Module;        \
    static constexpr std::string_view name = Name;            \
    using arguments = TypeList<As...>;                        \
  };
PLATFORM_DETAIL_TYPENAME1(std::optional, "Platform.Core", "Maybe")
PLATFORM_DETAIL_TYPENAME1(std::pair, "Platform.Core", "Pair")
PLATFORM_DETAIL_TYPENAME1(std::tuple, "Platform.Core", "Tuple")
PLATFORM_DETAIL_TYPENAME1(std::variant, "Platform.Core", "Variant")
PLATFORM_DETAIL_TYPENAME1(Either, "Platform.Either", "Either")
PLATFORM_DETAIL_TYPENAME1(NonEmpty, "Platform.NonEmpty", "NonEmpty")
PLATFORM_DETAIL_TYPENAME1(Identity, "Platform.Functors", "Identity")
PLATFORM_DETAIL_TYPENAME1(Const, "Platform.Functors", "Const")
PLATFORM_DETAIL_TYPENAME1(Proxy, "Platform.Functors", "Proxy")
PLATFORM_DETAIL_TYPENAME1(Ratio, "Platform.Ratio", "Ratio")
PLATFORM_DETAIL_TYPENAME1(Lazy, "Platform.Lazy", "Lazy")
PLATFORM_DETAIL_TYPENAME1(LazyList, "Platform.LazyList", "LazyList")
PLATFORM_DETAIL_TYPENAME1(SmallArray, "Platform.SmallArray", "SmallArray")
PLATFORM_DETAIL_TYPENAME1(SmallMutableArray, "Platform.SmallArray", "SmallMutableArray")
#undef PLATFORM_DETAIL_TYPENAME1

// std::vector's allocator is not part of its name.
template <class A, class Al> struct TypeName<std::vector<A, Al>> {
  static constexpr std::string_view package = "platform";
  static constexpr std::string_view module = "Platform.Core";
  static constexpr std::string_view name = "List";
  using arguments = TypeList<A>;
};

}  // namespace platform
