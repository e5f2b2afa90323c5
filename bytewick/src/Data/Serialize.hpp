#pragma once
// Data.Serialize: the Serialize class, its instances for the standard value types, and
// encode/decode.
//
// An instance is a specialisation of SerializeInstance<T> (in this namespace) with
//   static get::Get<T> get();
// and either
//   static put::Put put(const T&);                       (the documented method), or
//   static void write(platform::ByteBuilder&, const T&); (the same bytes, written directly).
// put_(x) and get_<T>() dispatch to it; writeTo(out, x) appends x's bytes directly.
#include <any>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Data/Serialize/Get.hpp"
#include "Data/Serialize/IEEE754.hpp"
#include "Data/Serialize/Put.hpp"
#include "Platform/ByteString.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Error.hpp"
#include "Platform/Generic.hpp"
#include "Platform/Integer.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/Natural.hpp"
#include "Platform/Ratio.hpp"
#include "Platform/ShortByteString.hpp"

namespace data::serialize {

using platform::ByteString;
using get::Get;
using get::Result;
using get::runGet;
using get::runGetLazy;
using get::runGetLazyState;
using get::runGetPartial;
using get::runGetState;
using put::Put;
using put::PutM;
using put::runPut;
using put::runPutLazy;

template <class T>
struct SerializeInstance;

// A specialisation of SerializeInstance<T> is declared (the library's instances, one of the
// declaration macros below, or a user's own).
template <class T>
concept HasSerializeInstance = requires { sizeof(SerializeInstance<T>); };
template <class T>
concept HasSerializeGet = requires {
  { SerializeInstance<T>::get() } -> std::convertible_to<Get<T>>;
};
template <class T>
concept HasPut = requires(const T& x) {
  { SerializeInstance<T>::put(x) } -> std::convertible_to<Put>;
};
template <class T>
concept HasWrite = requires(platform::ByteBuilder& out, const T& x) { SerializeInstance<T>::write(out, x); };
template <class T>
concept HasSerializePutOrWrite = HasPut<T> || HasWrite<T>;

// The class: an instance with a parser and a writer. A type without an instance fails the
// first clause, so that the diagnostic names what is missing.
template <class T>
concept Serialize = HasSerializeInstance<T> && HasSerializeGet<T> && HasSerializePutOrWrite<T>;

// A lower bound of the bytes every encoding of T takes (0 when not known); an instance states
// its own with `static constexpr std::size_t wireMinimum()`.
template <class T>
constexpr std::size_t wireMinimum() {
  if constexpr (requires { SerializeInstance<T>::wireMinimum(); }) return SerializeInstance<T>::wireMinimum();
  else return 0;
}

// Appends the bytes of x.
template <Serialize T>
void writeTo(platform::ByteBuilder& out, const T& x) {
  if constexpr (HasWrite<T>) SerializeInstance<T>::write(out, x);
  else SerializeInstance<T>::put(x).unPut.builder.run(out);
}
// `put` (renamed: the module Data.Serialize.Put is the namespace `put`).
template <Serialize T>
Put put_(const T& x) {
  if constexpr (HasPut<T>) return SerializeInstance<T>::put(x);
  else return put::tell(put::Builder::step([x](platform::ByteBuilder& out) { SerializeInstance<T>::write(out, x); }));
}
// `get` (renamed: the module Data.Serialize.Get is the namespace `get`).
template <Serialize T>
Get<T> get_() {
  return SerializeInstance<T>::get();
}

// The parser of T, built once.
template <class T>
const get::detail::NodePtr& sharedParser() {
  static const Get<T> g = get_<T>();
  return g.node();
}

// The element writer of a Serialize type, for the container writers.
template <class T>
struct PutFn {
  Put operator()(const T& x) const { return put_(x); }
  void write(platform::ByteBuilder& out, const T& x) const { writeTo(out, x); }
};
template <class T>
inline constexpr PutFn<T> putFn{};

template <Serialize T>
ByteString encode(const T& x) {
  platform::ByteBuilder out;
  writeTo(out, x);
  return out.toByteString();
}
template <Serialize T>
platform::LazyByteString encodeLazy(const T& x) {
  platform::ByteBuilder out;
  writeTo(out, x);
  return out.toLazyByteString();
}
template <Serialize T>
platform::Either<std::string, T> decode(const ByteString& input) {
  return runGet(get_<T>(), input);
}
template <Serialize T>
platform::Either<std::string, T> decodeLazy(const platform::LazyByteString& input) {
  return runGetLazy(get_<T>(), input);
}
// Reads a value and succeeds with x when it equals x, else fails with "Failed reading: mzero".
template <Serialize T>
Get<T> expect(const T& x) {
  return get::bind(get_<T>(), [x](const T& y) { return y == x ? get::pure(x) : get::mzero<T>(); });
}

// ---------------------------------------------------------------------------------------------
// Fixed-width integers: big-endian at their width.

namespace detail {
template <class T, class W, auto Writer>
struct FixedInstance {
  static void write(platform::ByteBuilder& out, T x) { Writer.write(out, static_cast<W>(x)); }
  static constexpr std::size_t wireMinimum() { return sizeof(W); }
};
inline constexpr std::size_t countWidth = 8;
}  // namespace detail

template <>
struct SerializeInstance<std::uint8_t> : detail::FixedInstance<std::uint8_t, std::uint8_t, put::putWord8> {
  static Get<std::uint8_t> get() { return get::getWord8(); }
};
template <>
struct SerializeInstance<std::int8_t> : detail::FixedInstance<std::int8_t, std::int8_t, put::putInt8> {
  static Get<std::int8_t> get() { return get::getInt8(); }
};
template <>
struct SerializeInstance<std::uint16_t> : detail::FixedInstance<std::uint16_t, std::uint16_t, put::putWord16be> {
  static Get<std::uint16_t> get() { return get::getWord16be(); }
};
template <>
struct SerializeInstance<std::int16_t> : detail::FixedInstance<std::int16_t, std::int16_t, put::putInt16be> {
  static Get<std::int16_t> get() { return get::getInt16be(); }
};
template <>
struct SerializeInstance<std::uint32_t> : detail::FixedInstance<std::uint32_t, std::uint32_t, put::putWord32be> {
  static Get<std::uint32_t> get() { return get::getWord32be(); }
};
template <>
struct SerializeInstance<std::int32_t> : detail::FixedInstance<std::int32_t, std::int32_t, put::putInt32be> {
  static Get<std::int32_t> get() { return get::getInt32be(); }
};
// Word and Word64 (one C++ type).
template <>
struct SerializeInstance<std::uint64_t> : detail::FixedInstance<std::uint64_t, std::uint64_t, put::putWord64be> {
  static Get<std::uint64_t> get() { return get::getWord64be(); }
};
// Int and Int64 (one C++ type); also the length field of byte strings and the IntMap key.
template <>
struct SerializeInstance<std::int64_t> : detail::FixedInstance<std::int64_t, std::int64_t, put::putInt64be> {
  static Get<std::int64_t> get() { return get::getInt64be(); }
};

template <>
struct SerializeInstance<float> : detail::FixedInstance<float, float, ieee754::putFloat32be> {
  static Get<float> get() { return ieee754::getFloat32be(); }
};
template <>
struct SerializeInstance<double> : detail::FixedInstance<double, double, ieee754::putFloat64be> {
  static Get<double> get() { return ieee754::getFloat64be(); }
};

// ---------------------------------------------------------------------------------------------
// Bool, Ordering, unit.

template <>
struct SerializeInstance<bool> {
  static void write(platform::ByteBuilder& out, bool b) { out.append(static_cast<std::uint8_t>(b ? 1 : 0)); }
  static Get<bool> get();
  static constexpr std::size_t wireMinimum() { return 1; }
};
template <>
struct SerializeInstance<platform::Ordering> {
  static void write(platform::ByteBuilder& out, platform::Ordering o) { out.append(static_cast<std::uint8_t>(o)); }
  static Get<platform::Ordering> get();
  static constexpr std::size_t wireMinimum() { return 1; }
};
template <>
struct SerializeInstance<platform::Unit> {
  static void write(platform::ByteBuilder&, platform::Unit) {}
  static Get<platform::Unit> get();
};

// ---------------------------------------------------------------------------------------------
// Characters: UTF-8 bytes (surrogates too); the reader checks only the range.

template <>
struct SerializeInstance<char32_t> {
  // A code point above 0x10FFFF throws platform::FatalError "Not a valid Unicode code point".
  static void write(platform::ByteBuilder& out, char32_t c);
  static Get<char32_t> get();
  static constexpr std::size_t wireMinimum() { return 1; }
};

// ---------------------------------------------------------------------------------------------
// Byte strings: an 8-byte signed big-endian length, then the bytes.

template <>
struct SerializeInstance<ByteString> {
  static void write(platform::ByteBuilder& out, const ByteString& b) {
    out.appendBE64(static_cast<std::uint64_t>(b.size()));
    put::writeByteString(out, b);
  }
  static Get<ByteString> get();
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
template <>
struct SerializeInstance<platform::LazyByteString> {
  static void write(platform::ByteBuilder& out, const platform::LazyByteString& b) {
    out.appendBE64(static_cast<std::uint64_t>(b.size()));
    put::writeLazyByteString(out, b);
  }
  static Get<platform::LazyByteString> get();
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
template <>
struct SerializeInstance<platform::ShortByteString> {
  static void write(platform::ByteBuilder& out, const platform::ShortByteString& b) {
    out.appendBE64(static_cast<std::uint64_t>(b.size()));
    out.append(b.span());
  }
  static Get<platform::ShortByteString> get();
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};

// ---------------------------------------------------------------------------------------------
// Structural types.

template <Serialize A, Serialize B>
struct SerializeInstance<std::pair<A, B>> {
  static void write(platform::ByteBuilder& out, const std::pair<A, B>& p) {
    writeTo(out, p.first);
    writeTo(out, p.second);
  }
  static Get<std::pair<A, B>> get() { return get::getTwoOf(get_<A>(), get_<B>()); }
  static constexpr std::size_t wireMinimum() { return serialize::wireMinimum<A>() + serialize::wireMinimum<B>(); }
};

namespace detail {
template <class Tuple, std::size_t I>
Get<Tuple> getTupleFrom(Tuple acc);
template <class Tuple, std::size_t I>
Get<Tuple> getTupleFrom(Tuple acc) {
  if constexpr (I == std::tuple_size_v<Tuple>) {
    return get::pure(std::move(acc));
  } else {
    using E = std::tuple_element_t<I, Tuple>;
    return get::bind(get_<E>(), [acc = std::move(acc)](E x) mutable {
      std::get<I>(acc) = std::move(x);
      return getTupleFrom<Tuple, I + 1>(std::move(acc));
    });
  }
}
}  // namespace detail

// Tuples: the components in order, no header.
template <Serialize... Ts>
  requires(sizeof...(Ts) >= 2 && (std::is_default_constructible_v<Ts> && ...))
struct SerializeInstance<std::tuple<Ts...>> {
  static void write(platform::ByteBuilder& out, const std::tuple<Ts...>& t) {
    std::apply([&](const Ts&... xs) { (writeTo(out, xs), ...); }, t);
  }
  static Get<std::tuple<Ts...>> get() { return detail::getTupleFrom<std::tuple<Ts...>, 0>(std::tuple<Ts...>()); }
  static constexpr std::size_t wireMinimum() { return (serialize::wireMinimum<Ts>() + ...); }
};

// Lists: the count field, then the elements. Elements whose encoding is their bits at their
// width, big-endian, are stored in one block with one loop.
template <Serialize T>
struct SerializeInstance<std::vector<T>> {
  static void write(platform::ByteBuilder& out, const std::vector<T>& xs) {
    if constexpr (put::bigEndianBits<T>) put::writeFixedList(out, xs.data(), xs.size());
    else put::writeListWith(putFn<T>, out, xs);
  }
  static Get<std::vector<T>> get() { return get::getListOf(get_<T>()); }
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};

template <Serialize T>
struct SerializeInstance<std::optional<T>> {
  static void write(platform::ByteBuilder& out, const std::optional<T>& m) {
    if (!m) {
      out.append(std::uint8_t{0});
      return;
    }
    out.append(std::uint8_t{1});
    writeTo(out, *m);
  }
  static Get<std::optional<T>> get() { return get::getMaybeOf(get_<T>()); }
  static constexpr std::size_t wireMinimum() { return 1; }
};

template <Serialize A, Serialize B>
struct SerializeInstance<platform::Either<A, B>> {
  static void write(platform::ByteBuilder& out, const platform::Either<A, B>& e) {
    if (e.isLeft()) {
      out.append(std::uint8_t{0});
      writeTo(out, e.fromLeft());
    } else {
      out.append(std::uint8_t{1});
      writeTo(out, e.fromRight());
    }
  }
  static Get<platform::Either<A, B>> get() { return get::getEitherOf(get_<A>(), get_<B>()); }
  static constexpr std::size_t wireMinimum() { return 1; }
};

// Character lists. std::u32string is the exact list of Char; std::string is UTF-8 text written
// as its list of code points (invalid UTF-8 throws platform::UnicodeException), and read back
// with surrogates replaced by U+FFFD so that the result is valid UTF-8.
template <>
struct SerializeInstance<std::u32string> {
  static void write(platform::ByteBuilder& out, const std::u32string& s);
  static Get<std::u32string> get();
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
template <>
struct SerializeInstance<std::string> {
  static void write(platform::ByteBuilder& out, const std::string& s);
  static Get<std::string> get();
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};

// ---------------------------------------------------------------------------------------------
// Unbounded numbers. Integer: 00 and 4 bytes for -2^31 .. 2^31 - 1, else 01, a sign byte (01
// positive, FF negative), an 8-byte count and the magnitude least significant byte first.
// Natural: 00 and 8 bytes up to 2^64 - 1, else 01, the count and the magnitude. Readers take any
// non-zero tag as the large form and any sign byte other than 01 as negative.

template <>
struct SerializeInstance<platform::Integer> {
  static void write(platform::ByteBuilder& out, const platform::Integer& n);
  static Get<platform::Integer> get();
};
template <>
struct SerializeInstance<platform::Natural> {
  static void write(platform::ByteBuilder& out, const platform::Natural& n);
  static Get<platform::Natural> get();
};

// The bit length of m >= 1: the smallest h with 2^h > m.
std::size_t nrBits(const platform::Integer& m);

// Ratios: the numerator, then the denominator. A zero denominator fails the parse with
// "Failed reading: Ratio has zero denominator" (the value could not be built).
template <class T>
struct SerializeInstance<platform::Ratio<T>> {
  static void write(platform::ByteBuilder& out, const platform::Ratio<T>& r) {
    writeTo(out, r.numerator());
    writeTo(out, r.denominator());
  }
  static Get<platform::Ratio<T>> get() {
    return get::bind(get::getTwoOf(get_<T>(), get_<T>()), [](std::pair<T, T> nd) -> Get<platform::Ratio<T>> {
      if (nd.second == T(0)) return get::failDesc<platform::Ratio<T>>("Ratio has zero denominator");
      const char* refused = nullptr;  // an arithmetic exception's text is static
      try {
        return get::pure(platform::Ratio<T>(std::move(nd.first), std::move(nd.second)));
      } catch (const platform::ArithException& e) {
        refused = e.what();
      }
      return get::failDesc<platform::Ratio<T>>(refused);
    });
  }
};

// ---------------------------------------------------------------------------------------------
// Monoid wrappers: the bytes of what they hold.

namespace detail {
template <class W, class T, auto Field>
struct WrapperInstance {
  static void write(platform::ByteBuilder& out, const W& w) { writeTo(out, w.*Field); }
  static Get<W> get() {
    return get::fmap([](T x) { return W{std::move(x)}; }, get_<T>());
  }
};
}  // namespace detail

template <Serialize T>
struct SerializeInstance<platform::Sum<T>> : detail::WrapperInstance<platform::Sum<T>, T, &platform::Sum<T>::getSum> {};
template <Serialize T>
struct SerializeInstance<platform::Product<T>>
    : detail::WrapperInstance<platform::Product<T>, T, &platform::Product<T>::getProduct> {};
template <Serialize T>
struct SerializeInstance<platform::Dual<T>> : detail::WrapperInstance<platform::Dual<T>, T, &platform::Dual<T>::getDual> {};
// First and Last over an optional value.
template <Serialize T>
struct SerializeInstance<platform::OptionalFirst<T>>
    : detail::WrapperInstance<platform::OptionalFirst<T>, std::optional<T>, &platform::OptionalFirst<T>::getFirst> {};
template <Serialize T>
struct SerializeInstance<platform::OptionalLast<T>>
    : detail::WrapperInstance<platform::OptionalLast<T>, std::optional<T>, &platform::OptionalLast<T>::getLast> {};
// Any and All read through the Bool reader (its failure names Bool).
template <>
struct SerializeInstance<platform::Any> : detail::WrapperInstance<platform::Any, bool, &platform::Any::getAny> {};
template <>
struct SerializeInstance<platform::All> : detail::WrapperInstance<platform::All, bool, &platform::All::getAll> {};

// ---------------------------------------------------------------------------------------------
// Containers. IntMap and IntSet are maps and sets keyed by Int, so their keys use the Int codec.

template <Serialize K, Serialize V>
struct SerializeInstance<platform::Map<K, V>> {
  static void write(platform::ByteBuilder& out, const platform::Map<K, V>& m) { put::writeMapWith(putFn<K>, putFn<V>, out, m); }
  static Get<platform::Map<K, V>> get() { return get::getMapOf(get_<K>(), get_<V>()); }
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
template <Serialize T>
struct SerializeInstance<platform::Set<T>> {
  static void write(platform::ByteBuilder& out, const platform::Set<T>& s) { put::writeElementsWith(putFn<T>, out, s); }
  static Get<platform::Set<T>> get() { return get::getSetOf(get_<T>()); }
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
// The standard ordered and hashed maps and sets have the layout of Map and Set: the count, then
// the entries in ascending key order (a hashed container's sorted with std::less<K> first), so
// the same entries give the same bytes in every one of them, and each reads what another wrote.
// A std::map or std::set with an order of its own is written in that order.
template <Serialize K, Serialize V, class C, class A>
struct SerializeInstance<std::map<K, V, C, A>> {
  static void write(platform::ByteBuilder& out, const std::map<K, V, C, A>& m) { put::writeMapWith(putFn<K>, putFn<V>, out, m); }
  static Get<std::map<K, V, C, A>> get() { return get::getStdMapOf<std::map<K, V, C, A>>(get_<K>(), get_<V>()); }
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
template <Serialize T, class C, class A>
struct SerializeInstance<std::set<T, C, A>> {
  static void write(platform::ByteBuilder& out, const std::set<T, C, A>& s) { put::writeElementsWith(putFn<T>, out, s); }
  static Get<std::set<T, C, A>> get() { return get::getStdSetOf<std::set<T, C, A>>(get_<T>()); }
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
template <Serialize K, Serialize V, class H, class E, class A>
  requires std::totally_ordered<K>
struct SerializeInstance<std::unordered_map<K, V, H, E, A>> {
  static void write(platform::ByteBuilder& out, const std::unordered_map<K, V, H, E, A>& m) {
    put::writeHashedMapWith(putFn<K>, putFn<V>, out, m);
  }
  static Get<std::unordered_map<K, V, H, E, A>> get() {
    return get::getStdMapOf<std::unordered_map<K, V, H, E, A>>(get_<K>(), get_<V>());
  }
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
template <Serialize T, class H, class E, class A>
  requires std::totally_ordered<T>
struct SerializeInstance<std::unordered_set<T, H, E, A>> {
  static void write(platform::ByteBuilder& out, const std::unordered_set<T, H, E, A>& s) { put::writeHashedSetWith(putFn<T>, out, s); }
  static Get<std::unordered_set<T, H, E, A>> get() { return get::getStdSetOf<std::unordered_set<T, H, E, A>>(get_<T>()); }
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
template <Serialize T>
struct SerializeInstance<platform::Seq<T>> {
  static void write(platform::ByteBuilder& out, const platform::Seq<T>& s) { put::writeElementsWith(putFn<T>, out, s); }
  static Get<platform::Seq<T>> get() { return get::getSeqOf(get_<T>()); }
  static constexpr std::size_t wireMinimum() { return detail::countWidth; }
};
template <Serialize T>
struct SerializeInstance<platform::Tree<T>> {
  static void write(platform::ByteBuilder& out, const platform::Tree<T>& t) { put::writeTreeWith(putFn<T>, out, t); }
  // Every subtree is read by this one parser, built once (the children's list reads through it),
  // so a deep tree costs the decoder its frames and no parser of its own per node.
  static Get<platform::Tree<T>> get() {
    using Tr = platform::Tree<T>;
    return get::fmap([](std::pair<T, std::vector<Tr>> p) { return Tr(std::move(p.first), std::move(p.second)); },
                     get::getTwoOf(get_<T>(), get::getListOf(get::deferred<Tr>(&sharedParser<Tr>, wireMinimum()))));
  }
  static constexpr std::size_t wireMinimum() { return serialize::wireMinimum<T>() + detail::countWidth; }
};
template <Serialize I, Serialize E>
  requires platform::Ix<I>
struct SerializeInstance<platform::Array<I, E>> {
  static void write(platform::ByteBuilder& out, const platform::Array<I, E>& a) {
    put::writeArrayWith(putFn<I>, putFn<E>, out, a);
  }
  static Get<platform::Array<I, E>> get() { return get::getIArrayOf(get_<I>(), get_<E>()); }
};

// ---------------------------------------------------------------------------------------------
// Generic encoding of user types (the class's default methods): with two constructors or more,
// the constructor's declaration index from 0 in 1, 2, 4 or 8 big-endian bytes (for up to 256,
// 65 536, 2^32 or more constructors), then the fields in declaration order.
//
//   template <> struct data::serialize::SerializeInstance<MyType> : data::serialize::GenericSerialize<MyType> {};
//
// for a type with a platform::Generic instance whose fields are all Serialize.

namespace detail {
namespace gen = platform::generic;

// The width in bytes of the constructor code for n constructors.
constexpr std::size_t tagWidth(std::uint64_t n) noexcept {
  const std::uint64_t top = n == 0 ? 0 : n - 1;
  return top <= 0xFF ? 1 : top <= 0xFFFF ? 2 : top <= 0xFFFFFFFFu ? 4 : 8;
}
void writeTag(platform::ByteBuilder& out, std::size_t width, std::uint64_t code);
Get<std::uint64_t> tagReader(std::size_t width);
const std::string& unknownConstructor();

template <class R>
void gPut(platform::ByteBuilder& out, const R& r) {
  if constexpr (gen::IsK1<R>::value) {
    writeTo(out, static_cast<const std::remove_cvref_t<decltype(r.unK1)>&>(r.unK1));
  } else if constexpr (gen::IsS1<R>::value || gen::IsC1<R>::value) {
    gPut(out, r.unM1);
  } else if constexpr (gen::IsD1<R>::value) {
    using S = std::remove_cvref_t<decltype(r.unM1)>;
    constexpr std::uint64_t n = gen::constructorCount<S>;
    if constexpr (n >= 2) {
      gen::visitConstructor(r.unM1, [&](auto index, const auto& c) {
        writeTag(out, tagWidth(n), decltype(index)::value);
        gPut(out, c);
      });
    } else if constexpr (n == 1) {
      gPut(out, r.unM1);
    }
  } else if constexpr (gen::IsProduct<R>::value) {
    gPut(out, r.first);
    gPut(out, r.second);
  } else {
    static_assert(std::is_same_v<R, gen::U1>, "gPut: not a representation type");
  }
}


// The least bytes of a constructor's fields.
template <class P>
constexpr std::size_t gFieldsMinimum() {
  if constexpr (std::is_same_v<P, gen::U1>) {
    return 0;
  } else if constexpr (gen::IsS1<P>::value) {
    return wireMinimum<std::remove_cvref_t<decltype(std::declval<P>().unM1.unK1)>>();
  } else {
    return gFieldsMinimum<decltype(std::declval<P>().first)>() + gFieldsMinimum<decltype(std::declval<P>().second)>();
  }
}
// The least bytes of a value: the single constructor's fields, or the tag.
template <class Rep>
constexpr std::size_t gMinimum() {
  using S = decltype(std::declval<Rep>().unM1);
  constexpr std::uint64_t n = gen::constructorCount<S>;
  if constexpr (n == 0) return 0;
  else if constexpr (n == 1) return gFieldsMinimum<decltype(std::declval<S>().unM1)>();
  else return tagWidth(n);
}

// The fields of a constructor, left subtree first.
template <class P>
Get<P> gGetFields() {
  if constexpr (std::is_same_v<P, gen::U1>) {
    return get::pure(gen::U1{});
  } else if constexpr (gen::IsS1<P>::value) {
    // The field's parser is built when a value is first read, so that a type whose fields hold
    // the type itself (through a list, a map, ...) does not build its parser forever.
    using F = std::remove_cvref_t<decltype(std::declval<P>().unM1.unK1)>;
    using KF = decltype(std::declval<P>().unM1);
    return get::fmap([](F x) { return P{KF{std::move(x)}}; }, get::deferred<F>(&sharedParser<F>, wireMinimum<F>()));
  } else {
    using L = decltype(std::declval<P>().first);
    using R = decltype(std::declval<P>().second);
    return get::liftA2([](L a, R b) { return P{std::move(a), std::move(b)}; }, gGetFields<L>(), gGetFields<R>());
  }
}

// Constructor I of the sum S, made from the value of its fields (type-erased): a plain
// function per constructor, so that a sum of many constructors costs little to compile.
template <class Rep, class S, std::size_t I>
std::any gConstruct(std::any&& fields) {
  using C = gen::ConstructorAt<S, I>;
  using F = decltype(std::declval<C>().unM1);
  return std::any(Rep{gen::inject<S, I>(C{get::detail::castValue<F>(std::move(fields))})});
}
// The parser of a constructor's fields, as a plain function: constructors with the same fields
// share it.
template <class P>
get::detail::NodePtr gFieldsNode() {
  return gGetFields<P>().node();
}
// The parsers of the constructors of S in declaration order, built once (each field's parser
// is deferred, so building them never recurses through the type). Built in a loop over tables
// of plain functions, so that a sum of many constructors costs little to compile.
template <class Rep, class S, std::size_t... Is>
std::vector<get::detail::NodePtr> gConstructorParsers(std::index_sequence<Is...>) {
  static constexpr get::detail::NodePtr (*fields[])() = {&gFieldsNode<decltype(std::declval<gen::ConstructorAt<S, Is>>().unM1)>...};
  static constexpr std::any (*construct[])(std::any&&) = {&gConstruct<Rep, S, Is>...};
  std::vector<get::detail::NodePtr> parsers;
  parsers.reserve(sizeof...(Is));
  for (std::size_t i = 0; i < sizeof...(Is); ++i)
    parsers.push_back(std::make_shared<get::detail::MapNode>(fields[i](), construct[i]));
  return parsers;
}

template <class Rep>
Get<Rep> gGet() {
  static_assert(gen::IsD1<Rep>::value, "gGet: expects a data type's representation");
  using S = decltype(std::declval<Rep>().unM1);
  constexpr std::uint64_t n = gen::constructorCount<S>;
  if constexpr (n == 0) {
    return get::failDesc<Rep>("GSerializeGet.V1");
  } else if constexpr (n == 1) {
    using F = decltype(std::declval<S>().unM1);
    return get::fmap([](F f) { return Rep{S{std::move(f)}}; }, gGetFields<F>());
  } else {
    return get::bind(tagReader(tagWidth(n)), [](std::uint64_t t) -> Get<Rep> {
      if (t >= n) return Get<Rep>(get::detail::failNode(unknownConstructor()));
      static const std::vector<get::detail::NodePtr> parsers =
          gConstructorParsers<Rep, S>(std::make_index_sequence<static_cast<std::size_t>(n)>{});
      return Get<Rep>(parsers[static_cast<std::size_t>(t)]);
    });
  }
}
}  // namespace detail

template <platform::GenericType T>
struct GenericSerialize {
  static void write(platform::ByteBuilder& out, const T& x) { detail::gPut(out, platform::genericView(x)); }
  static constexpr std::size_t wireMinimum() { return detail::gMinimum<platform::RepOf<T>>(); }
  static Get<T> get() {
    return get::fmap([](platform::RepOf<T> r) { return platform::Generic<T>::to(std::move(r)); },
                     detail::gGet<platform::RepOf<T>>());
  }
};

}  // namespace data::serialize

// ---------------------------------------------------------------------------------------------
// Declaring a user type's serialization in one line, at global scope. The record form also
// declares the type's generic representation (with the module name to record):
//
//   namespace geo { struct Point { std::int64_t x; std::int64_t y; }; }
//   BYTEWICK_SERIALIZE_RECORD(geo::Point, "Geo", x, y)
//
// BYTEWICK_SERIALIZE_PREFIX does the same for a constructor without field names, and
// BYTEWICK_SERIALIZE_VARIANT for a std::variant of such types; BYTEWICK_SERIALIZE_GENERIC
// serializes a type whose generic representation is declared already.
#define BYTEWICK_SERIALIZE_GENERIC(Type) \
  template <>                            \
  struct data::serialize::SerializeInstance<Type> : ::data::serialize::GenericSerialize<Type> {};
#define BYTEWICK_SERIALIZE_RECORD(Type, Module, ...)                   \
  PLATFORM_GENERIC_RECORD(Type, Module __VA_OPT__(, ) __VA_ARGS__) \
  BYTEWICK_SERIALIZE_GENERIC(Type)
#define BYTEWICK_SERIALIZE_PREFIX(Type, Module, ...)                   \
  PLATFORM_GENERIC_PREFIX(Type, Module __VA_OPT__(, ) __VA_ARGS__) \
  BYTEWICK_SERIALIZE_GENERIC(Type)
#define BYTEWICK_SERIALIZE_VARIANT(Type, Module) \
  PLATFORM_GENERIC_VARIANT(Type, Module)         \
  BYTEWICK_SERIALIZE_GENERIC(Type)
