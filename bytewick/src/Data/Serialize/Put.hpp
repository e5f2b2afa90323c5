#pragma once
// Data.Serialize.Put: writers. A PutM<A> pairs a result with a Builder, an immutable description
// of bytes to append; nothing is written until a run operation asks for the bytes. Builders
// append in constant time and run with an explicit stack, so a writer chained from millions of
// writers runs (and is freed) in constant C++ stack.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/ByteBuilder.hpp"
#include "Platform/ByteString.hpp"
#include "Platform/Containers.hpp"
#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/LazyByteString.hpp"
#include "Platform/ShortByteString.hpp"

namespace data::serialize::put {

using platform::ByteString;
using platform::Unit;

// Byte strings longer than this are inserted as chunks of their own instead of being copied.
inline constexpr std::size_t copyThreshold = 8160;

class Builder {
 public:
  using Step = std::function<void(platform::ByteBuilder&)>;

  // The empty builder.
  Builder() noexcept = default;
  // A builder that runs `step` on the output.
  static Builder step(Step s);
  // The bytes of `b`: copied when at most copyThreshold long, else inserted as a chunk.
  static Builder byteString(ByteString b);
  // A chunk boundary: the bytes before it end the current chunk of a lazy result.
  static Builder flush();

  // The bytes of a, then those of b.
  friend Builder operator+(const Builder& a, const Builder& b);
  Builder& operator+=(const Builder& b) { return *this = *this + b; }

  bool isEmpty() const noexcept { return n_ == nullptr; }
  // Appends the bytes to `out`.
  void run(platform::ByteBuilder& out) const;
  platform::LazyByteString toLazyByteString() const;
  ByteString toByteString() const;

  struct Node;

 private:
  explicit Builder(std::shared_ptr<const Node> n) noexcept : n_(std::move(n)) {}
  std::shared_ptr<const Node> n_;
};

// The writer's pair: the result, then the builder.
template <class A>
struct PairS {
  A result;
  Builder builder;
};

// A writer: exactly its PairS.
template <class A>
struct PutM {
  PairS<A> unPut;

  // Member forms of the combinators below.
  template <class F> auto fmap(F f) const;
  template <class F> auto bind(F f) const;
  template <class B> PutM<B> then(const PutM<B>& m) const;
};
using Put = PutM<Unit>;

template <class T>
struct IsPutM : std::false_type {};
template <class T>
struct IsPutM<PutM<T>> : std::true_type {};

// tell w / putBuilder w: the unit result with builder w.
inline Put tell(Builder w) { return Put{PairS<Unit>{platform::unit, std::move(w)}}; }
inline Put putBuilder(Builder w) { return tell(std::move(w)); }
// A chunk boundary (writes no byte).
Put flush();

template <class A>
Builder execPut(const PutM<A>& m) {
  return m.unPut.builder;
}
template <class A>
std::pair<A, Builder> runPutMBuilder(const PutM<A>& m) {
  return {m.unPut.result, m.unPut.builder};
}
inline platform::LazyByteString runPutLazy(const Put& m) { return m.unPut.builder.toLazyByteString(); }
template <class A>
std::pair<A, platform::LazyByteString> runPutMLazy(const PutM<A>& m) {
  return {m.unPut.result, m.unPut.builder.toLazyByteString()};
}
inline ByteString runPut(const Put& m) { return m.unPut.builder.toByteString(); }
template <class A>
std::pair<A, ByteString> runPutM(const PutM<A>& m) {
  return {m.unPut.result, m.unPut.builder.toByteString()};
}

// Functor, applicative, monad, semigroup, monoid.
template <class A>
PutM<std::decay_t<A>> pure(A&& x) {
  return PutM<std::decay_t<A>>{PairS<std::decay_t<A>>{std::forward<A>(x), Builder()}};
}
template <class F, class A>
auto fmap(F f, const PutM<A>& m) -> PutM<std::decay_t<std::invoke_result_t<F&, const A&>>> {
  using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
  return PutM<B>{PairS<B>{f(m.unPut.result), m.unPut.builder}};
}
template <class X, class A>
PutM<std::decay_t<X>> replaceAll(X&& x, const PutM<A>& m) {
  return PutM<std::decay_t<X>>{PairS<std::decay_t<X>>{std::forward<X>(x), m.unPut.builder}};
}
template <class A, class F>
auto bind(const PutM<A>& m, F k) -> std::decay_t<std::invoke_result_t<F&, const A&>> {
  auto next = k(m.unPut.result);
  next.unPut.builder = m.unPut.builder + next.unPut.builder;
  return next;
}
template <class A, class B>
PutM<B> apRight(const PutM<A>& a, const PutM<B>& b) {
  return PutM<B>{PairS<B>{b.unPut.result, a.unPut.builder + b.unPut.builder}};
}
template <class A, class B>
PutM<B> then(const PutM<A>& a, const PutM<B>& b) {
  return apRight(a, b);
}
template <class A, class B>
PutM<A> apLeft(const PutM<A>& a, const PutM<B>& b) {
  return PutM<A>{PairS<A>{a.unPut.result, a.unPut.builder + b.unPut.builder}};
}
template <class F, class A, class B>
auto liftA2(F f, const PutM<A>& a, const PutM<B>& b) -> PutM<std::decay_t<std::invoke_result_t<F&, const A&, const B&>>> {
  using C = std::decay_t<std::invoke_result_t<F&, const A&, const B&>>;
  return PutM<C>{PairS<C>{f(a.unPut.result, b.unPut.result), a.unPut.builder + b.unPut.builder}};
}
template <class F, class A>
auto ap(const PutM<F>& pf, const PutM<A>& pa) {
  return liftA2([](const F& f, const A& a) { return f(a); }, pf, pa);
}
// `<>`: the bytes of both, the result of the right.
template <class A>
PutM<A> mappend(const PutM<A>& a, const PutM<A>& b) {
  return apRight(a, b);
}
template <class A>
PutM<A> operator+(const PutM<A>& a, const PutM<A>& b) {
  return apRight(a, b);
}
// The unit writer with no bytes.
const Put& mempty();
// Nests to the right: the bytes of all, in order; the result of the last (mconcat: unit).
template <std::ranges::input_range R>
Put mconcat(R&& writers) {
  Builder b;
  for (const Put& w : writers) b += w.unPut.builder;
  return tell(std::move(b));
}
// sconcat of a non-empty sequence: the result of its last writer. Empty input throws
// platform::FatalError "sconcat: empty list".
template <std::ranges::input_range R>
auto sconcat(R&& writers) -> std::remove_cvref_t<std::ranges::range_reference_t<R>> {
  using M = std::remove_cvref_t<std::ranges::range_reference_t<R>>;
  std::optional<M> acc;
  for (const M& w : writers) acc = acc ? apRight(*acc, w) : w;
  if (!acc) platform::fatal("sconcat: empty list");
  return *acc;
}
// n copies (n >= 1, else platform::FatalError "stimes: positive multiplier expected").
template <class A>
PutM<A> stimes(std::int64_t n, const PutM<A>& m) {
  if (n <= 0) platform::fatal("stimes: positive multiplier expected");
  Builder b = m.unPut.builder;
  for (std::int64_t i = 1; i < n; ++i) b += m.unPut.builder;
  return PutM<A>{PairS<A>{m.unPut.result, std::move(b)}};
}

template <class A>
template <class F>
auto PutM<A>::fmap(F f) const {
  return put::fmap(std::move(f), *this);
}
template <class A>
template <class F>
auto PutM<A>::bind(F f) const {
  return put::bind(*this, std::move(f));
}
template <class A>
template <class B>
PutM<B> PutM<A>::then(const PutM<B>& m) const {
  return apRight(*this, m);
}

// ---------------------------------------------------------------------------------------------
// Fixed-width and byte-string writers. Each writer is a function object of a type named after
// it (so that diagnostics name the writer): calling it gives a Put; `write(out, x)` appends the
// same bytes directly (the container writers use it).

namespace detail {
template <class T, void (*W)(platform::ByteBuilder&, T)>
struct FixedWriter {
  Put operator()(T x) const {
    return tell(Builder::step([x](platform::ByteBuilder& out) { W(out, x); }));
  }
  void write(platform::ByteBuilder& out, T x) const { W(out, x); }
};
inline void w8(platform::ByteBuilder& o, std::uint8_t x) { o.append(x); }
inline void i8(platform::ByteBuilder& o, std::int8_t x) { o.append(static_cast<std::uint8_t>(x)); }
inline void w16be(platform::ByteBuilder& o, std::uint16_t x) { o.appendBE16(x); }
inline void w16le(platform::ByteBuilder& o, std::uint16_t x) { o.appendLE16(x); }
inline void w32be(platform::ByteBuilder& o, std::uint32_t x) { o.appendBE32(x); }
inline void w32le(platform::ByteBuilder& o, std::uint32_t x) { o.appendLE32(x); }
inline void w64be(platform::ByteBuilder& o, std::uint64_t x) { o.appendBE64(x); }
inline void w64le(platform::ByteBuilder& o, std::uint64_t x) { o.appendLE64(x); }
template <class T>
inline void hostW(platform::ByteBuilder& o, T x) {
  std::uint8_t* p = o.reserve(sizeof(T));
  std::memcpy(p, &x, sizeof(T));
  o.advance(sizeof(T));
}
inline void i16be(platform::ByteBuilder& o, std::int16_t x) { o.appendBE16(static_cast<std::uint16_t>(x)); }
inline void i16le(platform::ByteBuilder& o, std::int16_t x) { o.appendLE16(static_cast<std::uint16_t>(x)); }
inline void i32be(platform::ByteBuilder& o, std::int32_t x) { o.appendBE32(static_cast<std::uint32_t>(x)); }
inline void i32le(platform::ByteBuilder& o, std::int32_t x) { o.appendLE32(static_cast<std::uint32_t>(x)); }
inline void i64be(platform::ByteBuilder& o, std::int64_t x) { o.appendBE64(static_cast<std::uint64_t>(x)); }
inline void i64le(platform::ByteBuilder& o, std::int64_t x) { o.appendLE64(static_cast<std::uint64_t>(x)); }
}  // namespace detail

struct PutWord8 : detail::FixedWriter<std::uint8_t, &detail::w8> {};
inline constexpr PutWord8 putWord8{};
struct PutInt8 : detail::FixedWriter<std::int8_t, &detail::i8> {};
inline constexpr PutInt8 putInt8{};
struct PutWord16be : detail::FixedWriter<std::uint16_t, &detail::w16be> {};
inline constexpr PutWord16be putWord16be{};
struct PutWord16le : detail::FixedWriter<std::uint16_t, &detail::w16le> {};
inline constexpr PutWord16le putWord16le{};
struct PutWord16host : detail::FixedWriter<std::uint16_t, &detail::hostW<std::uint16_t>> {};
inline constexpr PutWord16host putWord16host{};
struct PutWord32be : detail::FixedWriter<std::uint32_t, &detail::w32be> {};
inline constexpr PutWord32be putWord32be{};
struct PutWord32le : detail::FixedWriter<std::uint32_t, &detail::w32le> {};
inline constexpr PutWord32le putWord32le{};
struct PutWord32host : detail::FixedWriter<std::uint32_t, &detail::hostW<std::uint32_t>> {};
inline constexpr PutWord32host putWord32host{};
struct PutWord64be : detail::FixedWriter<std::uint64_t, &detail::w64be> {};
inline constexpr PutWord64be putWord64be{};
struct PutWord64le : detail::FixedWriter<std::uint64_t, &detail::w64le> {};
inline constexpr PutWord64le putWord64le{};
struct PutWord64host : detail::FixedWriter<std::uint64_t, &detail::hostW<std::uint64_t>> {};
inline constexpr PutWord64host putWord64host{};
struct PutWordhost : detail::FixedWriter<std::uint64_t, &detail::hostW<std::uint64_t>> {};
inline constexpr PutWordhost putWordhost{};
struct PutInt16be : detail::FixedWriter<std::int16_t, &detail::i16be> {};
inline constexpr PutInt16be putInt16be{};
struct PutInt16le : detail::FixedWriter<std::int16_t, &detail::i16le> {};
inline constexpr PutInt16le putInt16le{};
struct PutInt16host : detail::FixedWriter<std::int16_t, &detail::hostW<std::int16_t>> {};
inline constexpr PutInt16host putInt16host{};
struct PutInt32be : detail::FixedWriter<std::int32_t, &detail::i32be> {};
inline constexpr PutInt32be putInt32be{};
struct PutInt32le : detail::FixedWriter<std::int32_t, &detail::i32le> {};
inline constexpr PutInt32le putInt32le{};
struct PutInt32host : detail::FixedWriter<std::int32_t, &detail::hostW<std::int32_t>> {};
inline constexpr PutInt32host putInt32host{};
struct PutInt64be : detail::FixedWriter<std::int64_t, &detail::i64be> {};
inline constexpr PutInt64be putInt64be{};
struct PutInt64le : detail::FixedWriter<std::int64_t, &detail::i64le> {};
inline constexpr PutInt64le putInt64le{};
struct PutInt64host : detail::FixedWriter<std::int64_t, &detail::hostW<std::int64_t>> {};
inline constexpr PutInt64host putInt64host{};
struct PutInthost : detail::FixedWriter<std::int64_t, &detail::hostW<std::int64_t>> {};
inline constexpr PutInthost putInthost{};

// Appends a byte string under the copy threshold rule.
void writeByteString(platform::ByteBuilder& out, const ByteString& b);
void writeLazyByteString(platform::ByteBuilder& out, const platform::LazyByteString& b);

struct PutByteString {
  Put operator()(const ByteString& b) const { return tell(Builder::byteString(b)); }
  void write(platform::ByteBuilder& out, const ByteString& b) const { writeByteString(out, b); }
};
struct PutLazyByteString {
  Put operator()(const platform::LazyByteString& b) const {
    return tell(Builder::step([b](platform::ByteBuilder& out) { writeLazyByteString(out, b); }));
  }
  void write(platform::ByteBuilder& out, const platform::LazyByteString& b) const { writeLazyByteString(out, b); }
};
struct PutShortByteString {
  Put operator()(const platform::ShortByteString& b) const {
    return tell(Builder::step([b](platform::ByteBuilder& out) { out.append(b.span()); }));
  }
  void write(platform::ByteBuilder& out, const platform::ShortByteString& b) const { out.append(b.span()); }
};
inline constexpr PutByteString putByteString{};
inline constexpr PutLazyByteString putLazyByteString{};
inline constexpr PutShortByteString putShortByteString{};

// ---------------------------------------------------------------------------------------------
// Element writers: any function from a value to a Put; one with `write(out, x)` is called
// directly.

template <class F, class A>
concept DirectWriter = requires(const F& f, platform::ByteBuilder& out, const A& a) { f.write(out, a); };

template <class F, class A>
void writeWith(const F& f, platform::ByteBuilder& out, const A& a) {
  if constexpr (DirectWriter<F, A>) f.write(out, a);
  else f(a).unPut.builder.run(out);
}

// A Put that writes with the element writer when run; holds its own copy of the value.
template <class F, class A>
Put writeLater(F f, A a) {
  return tell(Builder::step([f = std::move(f), a = std::move(a)](platform::ByteBuilder& out) { writeWith(f, out, a); }));
}

// The count field: 8 bytes, unsigned, big-endian.
inline void writeCount(platform::ByteBuilder& out, std::uint64_t n) { out.appendBE64(n); }

namespace detail {
template <class R>
auto toVector(R&& r) {
  using A = std::remove_cvref_t<std::ranges::range_reference_t<R>>;
  if constexpr (std::is_same_v<std::remove_cvref_t<R>, std::vector<A>>) {
    return std::vector<A>(std::forward<R>(r));
  } else {
    std::vector<A> v;
    for (auto&& x : r) v.push_back(x);
    return v;
  }
}
}  // namespace detail

// Element types whose encoding is their bits, big-endian at their width: written in bulk.
template <class T>
inline constexpr bool bigEndianBits =
    std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> ||
    std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, double>;

// Stores x big-endian at p (T one of the bigEndianBits types).
template <class T>
inline void storeBE(std::uint8_t* p, T x) noexcept {
  if constexpr (sizeof(T) == 1) {
    *p = static_cast<std::uint8_t>(x);
  } else {
    using U = std::conditional_t<sizeof(T) == 2, std::uint16_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
    U u = std::bit_cast<U>(x);
    if constexpr (std::endian::native == std::endian::little) {
      if constexpr (sizeof(T) == 2) u = __builtin_bswap16(u);
      else if constexpr (sizeof(T) == 4) u = __builtin_bswap32(u);
      else u = __builtin_bswap64(u);
    }
    std::memcpy(p, &u, sizeof(U));
  }
}

// The largest run of elements written as one block (larger ones go in blocks of this size).
inline constexpr std::size_t bulkBlock = std::size_t{1} << 30;

// The list layout of n elements at xs whose encoding is their big-endian bits: the count field
// and the elements stored by one loop into room reserved once.
template <class T>
void writeFixedList(platform::ByteBuilder& out, const T* xs, std::size_t n) {
  static_assert(bigEndianBits<T>);
  constexpr std::size_t perBlock = bulkBlock / sizeof(T);
  std::size_t first = n < perBlock ? n : perBlock;
  std::uint8_t* p = out.reserve(8 + first * sizeof(T));
  storeBE<std::uint64_t>(p, n);
  for (std::size_t i = 0; i < first; ++i) storeBE<T>(p + 8 + i * sizeof(T), xs[i]);
  out.advance(8 + first * sizeof(T));
  for (std::size_t done = first; done < n;) {
    const std::size_t k = n - done < perBlock ? n - done : perBlock;
    std::uint8_t* q = out.reserve(k * sizeof(T));
    for (std::size_t i = 0; i < k; ++i) storeBE<T>(q + i * sizeof(T), xs[done + i]);
    out.advance(k * sizeof(T));
    done += k;
  }
}

// The list layout: count field, then each element.
template <class F, class A>
void writeListWith(const F& f, platform::ByteBuilder& out, const std::vector<A>& xs) {
  writeCount(out, xs.size());
  for (const A& x : xs) writeWith(f, out, x);
}
template <class F, std::ranges::input_range R>
Put putListOf(F f, R&& xs) {
  auto v = detail::toVector(std::forward<R>(xs));
  return tell(Builder::step([f = std::move(f), v = std::move(v)](platform::ByteBuilder& out) { writeListWith(f, out, v); }));
}
// The pair layout: a, then b.
template <class FA, class FB, class A, class B>
Put putTwoOf(FA fa, FB fb, const std::pair<A, B>& p) {
  return tell(Builder::step([fa = std::move(fa), fb = std::move(fb), p](platform::ByteBuilder& out) {
    writeWith(fa, out, p.first);
    writeWith(fb, out, p.second);
  }));
}
// Nothing: 00 (one shared writer); Just x: 01 and x.
const Put& putNothing();
template <class F, class A>
Put putMaybeOf(F f, const std::optional<A>& m) {
  if (!m) return putNothing();
  return tell(Builder::step([f = std::move(f), x = *m](platform::ByteBuilder& out) {
    out.append(std::uint8_t{1});
    writeWith(f, out, x);
  }));
}
// Left x: 00 and x; Right y: 01 and y.
template <class FA, class FB, class A, class B>
Put putEitherOf(FA fa, FB fb, const platform::Either<A, B>& e) {
  return tell(Builder::step([fa = std::move(fa), fb = std::move(fb), e](platform::ByteBuilder& out) {
    if (e.isLeft()) {
      out.append(std::uint8_t{0});
      writeWith(fa, out, e.fromLeft());
    } else {
      out.append(std::uint8_t{1});
      writeWith(fb, out, e.fromRight());
    }
  }));
}
// The inner writer's bytes, preceded by their length written by `lengthWriter` (an Int).
template <class L>
Put putNested(L lengthWriter, const Put& inner) {
  ByteString bytes = runPut(inner);
  const auto n = static_cast<std::int64_t>(bytes.size());
  return tell(Builder::step([lengthWriter = std::move(lengthWriter), n, bytes](platform::ByteBuilder& out) {
    writeWith(lengthWriter, out, n);
    writeByteString(out, bytes);
  }));
}

// ---------------------------------------------------------------------------------------------
// Maps, sets, sequences, trees and arrays: count fields and elements in ascending (or front to
// back, or index) order; trees in pre-order, each label followed by the count of its children.

// A map's entries in its own order: Map's and std::map's are ascending.
template <class FK, class FV, class M>
void writeMapWith(const FK& fk, const FV& fv, platform::ByteBuilder& out, const M& m) {
  writeCount(out, m.size());
  for (const auto& [k, v] : m) {
    writeWith(fk, out, k);
    writeWith(fv, out, v);
  }
}
namespace detail {
// The elements of a hashed container in ascending order of their keys (std::less, the order of
// Map and Set): the same entries give the same bytes whatever the buckets or the insertion
// history, and those of the ordered container.
template <class C, class Key>
std::vector<const typename C::value_type*> inKeyOrder(const C& c, Key key) {
  std::vector<const typename C::value_type*> xs;
  xs.reserve(c.size());
  for (const auto& x : c) xs.push_back(&x);
  std::sort(xs.begin(), xs.end(), [&key](const auto* a, const auto* b) { return std::less<>()(key(*a), key(*b)); });
  return xs;
}
}  // namespace detail
template <class FK, class FV, class M>
void writeHashedMapWith(const FK& fk, const FV& fv, platform::ByteBuilder& out, const M& m) {
  writeCount(out, m.size());
  for (const auto* kv : detail::inKeyOrder(m, [](const auto& e) -> const auto& { return e.first; })) {
    writeWith(fk, out, kv->first);
    writeWith(fv, out, kv->second);
  }
}
template <class F, class S>
void writeHashedSetWith(const F& f, platform::ByteBuilder& out, const S& s) {
  writeCount(out, s.size());
  for (const auto* x : detail::inKeyOrder(s, [](const auto& e) -> const auto& { return e; })) writeWith(f, out, *x);
}
template <class F, class C>
void writeElementsWith(const F& f, platform::ByteBuilder& out, const C& c) {
  writeCount(out, c.size());
  for (const auto& x : c) writeWith(f, out, x);
}
template <class F, class T>
void writeTreeWith(const F& f, platform::ByteBuilder& out, const platform::Tree<T>& t) {
  std::vector<const platform::Tree<T>*> work{&t};
  while (!work.empty()) {
    const platform::Tree<T>* n = work.back();
    work.pop_back();
    writeWith(f, out, n->rootLabel);
    writeCount(out, n->subForest.size());
    for (auto it = n->subForest.rbegin(); it != n->subForest.rend(); ++it) work.push_back(&*it);
  }
}
template <class FI, class FE, class I, class E>
void writeArrayWith(const FI& fi, const FE& fe, platform::ByteBuilder& out, const platform::Array<I, E>& a) {
  writeWith(fi, out, a.bounds().first);
  writeWith(fi, out, a.bounds().second);
  writeElementsWith(fe, out, a.elems());
}

template <class FK, class FV, class K, class V>
Put putMapOf(FK fk, FV fv, platform::Map<K, V> m) {
  return tell(Builder::step([fk = std::move(fk), fv = std::move(fv), m = std::move(m)](platform::ByteBuilder& out) {
    writeMapWith(fk, fv, out, m);
  }));
}
template <class FK, class FV, class V>
Put putIntMapOf(FK fk, FV fv, platform::IntMap<V> m) {
  return putMapOf(std::move(fk), std::move(fv), std::move(m));
}
template <class F, class T>
Put putSetOf(F f, platform::Set<T> s) {
  return tell(Builder::step([f = std::move(f), s = std::move(s)](platform::ByteBuilder& out) { writeElementsWith(f, out, s); }));
}
template <class F>
Put putIntSetOf(F f, platform::IntSet s) {
  return putSetOf(std::move(f), std::move(s));
}
template <class F, class T>
Put putSeqOf(F f, platform::Seq<T> s) {
  return tell(Builder::step([f = std::move(f), s = std::move(s)](platform::ByteBuilder& out) { writeElementsWith(f, out, s); }));
}
template <class F, class T>
Put putTreeOf(F f, platform::Tree<T> t) {
  return tell(Builder::step([f = std::move(f), t = std::move(t)](platform::ByteBuilder& out) { writeTreeWith(f, out, t); }));
}
template <class FI, class FE, class I, class E>
Put putIArrayOf(FI fi, FE fe, platform::Array<I, E> a) {
  return tell(Builder::step([fi = std::move(fi), fe = std::move(fe), a = std::move(a)](platform::ByteBuilder& out) {
    writeArrayWith(fi, fe, out, a);
  }));
}

}  // namespace data::serialize::put
