// Runs the readers that backtrack, look ahead, isolate or read little-endian, host-order and
// IEEE-754 values, every container instance, generic records and sums (tags of 1 and 2 bytes,
// and the 4- and 8-byte tag readers), over arbitrary bytes. Each parser runs whole, fed in
// chunks split at points the input chooses (with the exact announced count), through the lazy
// runners and with an offset; all runs must agree (value and rest, or failure message).
//
// Input: byte 0 chooses the group, byte 1 the parser within it, byte 2 the chunk sizes; the
// rest is what the parser reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "Data/Serialize.hpp"

namespace {

namespace s = data::serialize;
namespace g = data::serialize::get;
using platform::ByteString;
using platform::LazyByteString;
using W8 = std::uint8_t;

// Aborting stops the fuzzer on the offending input, and unlike assert it still works when NDEBUG
// is defined.
void check(bool ok) {
  if (!ok) std::abort();
}

// Equality through the encoding, so that NaNs and lazy chunking compare by their bytes.
template <class T>
bool same(const T& a, const T& b) {
  return s::encode(a) == s::encode(b);
}

// Cuts the input into consecutive non-empty slices that join up to the input again; an empty input
// gives no slices. Piece k takes three bits of the seed starting at bit k % 8, scaled by 1 to 3,
// so sizes run from 1 to 22. Seed 0x05 gives 6, 5, 4, then 1, while seed 0 gives single bytes.
std::vector<ByteString> cut(const ByteString& input, std::uint8_t seed) {
  std::vector<ByteString> chunks;
  std::size_t pos = 0;
  for (std::size_t k = 0; pos < input.size(); ++k) {
    // The leading 1 makes the loop advance even when the seed bits are zero, and min trims the
    // last piece to what is left.
    const std::size_t n = std::min<std::size_t>(1 + ((seed >> (k % 8)) & 0x7) * (k % 3 + 1), input.size() - pos);
    chunks.push_back(input.slice(pos, n));
    pos += n;
  }
  return chunks;
}

// Kept out of line, as agreeSerialize below: the runs of every parser inlined into one switch
// make a single huge function, slow to compile under the sanitizers.
template <class T, class Eq>
[[gnu::noinline]] void agree(const g::Get<T>& p, const ByteString& input, std::uint8_t seed, Eq eq) {
  // The run over the whole input is the reference: a value with the unread rest, or a failure
  // message. The runs below are compared with it.
  const auto whole = g::runGetState(p, input, 0);
  const std::vector<ByteString> chunks = cut(input, seed);

  // Chunk by chunk, announcing the bytes still to come.
  std::size_t next = 1;
  // With 10 bytes of input and a first chunk of 6, the announced count is 4.
  const std::int64_t announced = chunks.empty() ? 0 : static_cast<std::int64_t>(input.size() - chunks[0].size());
  g::Result<T> r = g::runGetChunk(p, announced, chunks.empty() ? ByteString() : chunks[0]);
  while (r.isPartial()) {
    // When the chunks run out, an empty string tells the parser that the input has ended. The new
    // result is complete before r, which holds the continuation being called, is overwritten.
    g::Result<T> again = std::get<1>(r)(next < chunks.size() ? chunks[next++] : ByteString());
    r = std::move(again);
  }
  if (whole.isRight()) {
    check(r.isDone());
    const auto& d = std::get<2>(r);
    check(eq(d.value, whole.fromRight().first));
    // The unread input is what the parser left of the bytes it was given, followed by the chunks
    // it never asked for. next starts at 1 even when there are no chunks, so min keeps the
    // iterator within the vector.
    std::vector<ByteString> rest{d.rest};
    rest.insert(rest.end(), chunks.begin() + static_cast<std::ptrdiff_t>(std::min(next, chunks.size())), chunks.end());
    check(ByteString::concat(rest) == whole.fromRight().second);
  } else {
    // The message has to be the same too, so it may not depend on where the input was cut.
    check(r.isFail() && std::get<0>(r).message == whole.fromLeft());
  }

  const auto lazy = g::runGetLazyState(p, LazyByteString::fromChunks(chunks));
  check(lazy.isRight() == whole.isRight());
  if (whole.isRight()) {
    check(eq(lazy.fromRight().first, whole.fromRight().first));
    check(lazy.fromRight().second.toStrict() == whole.fromRight().second);
  } else {
    check(lazy.fromLeft() == whole.fromLeft());
  }
  // This runner's result is checked only for success or failure, since the value has been compared
  // just above.
  const auto lazyValue = g::runGetLazy(p, LazyByteString::fromChunks(chunks));
  check(lazyValue.isRight() == whole.isRight());

  // The first input byte picks an offset from 0 to 4, for example 13 gives 3. Starting at the
  // offset must match parsing the input with those bytes dropped. For a Report this also means
  // that bytesRead may not count the skipped bytes.
  const std::int64_t offset = input.empty() ? 0 : input[0] % 5;
  const auto shifted = g::runGetState(p, input, offset);
  const auto dropped = g::runGetState(p, input.drop(static_cast<std::size_t>(offset)), 0);
  check(shifted.isRight() == dropped.isRight());
  if (shifted.isRight()) check(eq(shifted.fromRight().first, dropped.fromRight().first));
  else check(shifted.fromLeft() == dropped.fromLeft());
}

template <class T>
[[gnu::noinline]] void agreeSerialize(const ByteString& input, std::uint8_t seed) {
  // Runs the type's own reader through every comparison in agree, then checks the decode entry
  // points on the same bytes.
  agree(s::get_<T>(), input, seed, same<T>);
  const auto whole = s::decode<T>(input);
  const auto lazy = s::decodeLazy<T>(LazyByteString::fromChunks(cut(input, seed)));
  check(whole.isRight() == lazy.isRight());
  if (whole.isRight()) {
    check(same(whole.fromRight(), lazy.fromRight()));
    // The round trip compares the two decoded values, not the new encoding with the input, because
    // different inputs may decode to the same value.
    const auto again = s::decode<T>(s::encode(whole.fromRight()));
    check(again.isRight() && same(again.fromRight(), whole.fromRight()));
  }
}

// ---------------------------------------------------------------------------------------------
// Combinators.

g::Get<W8> evenByte() {
  // The byte is read before it is rejected, so an alternative tried afterwards has to start again
  // at that byte.
  return g::label("even", g::bind(g::getWord8(), [](W8 b) { return b % 2 == 0 ? g::pure(b) : g::fail<W8>("odd"); }));
}
// Both bytes are read before the first is tested, so a rejection has two bytes to give back. The
// sum wraps at 256: 0x81 and 0x90 give 0x11.
g::Get<W8> highPairSum() {
  return g::label("pair", g::bind(g::getTwoOf(g::getWord8(), g::getWord8()), [](std::pair<W8, W8> p) {
    return p.first >= 0x80 ? g::pure(static_cast<W8>(p.first + p.second)) : g::empty<W8>();
  }));
}
// A byte of 0x40 or more gives an empty optional instead of a failure, which leaves the caller to
// decide what it means.
g::Get<std::optional<W8>> smallByte() {
  return g::fmap([](W8 b) { return b < 0x40 ? std::optional<W8>(b) : std::nullopt; }, g::getWord8());
}
// A byte divisible by 3 is dropped and the next two are read as a little-endian word: 03 34 12
// gives right(0x1234). Any other byte is the result itself, so 04 gives left(4).
g::Get<platform::Either<W8, std::uint16_t>> byteOrWord() {
  return g::bind(g::getWord8(), [](W8 b) -> g::Get<platform::Either<W8, std::uint16_t>> {
    using E = platform::Either<W8, std::uint16_t>;
    if (b % 3 == 0) return g::fmap([](std::uint16_t w) { return E::right(w); }, g::getWord16le());
    return g::pure(E::left(b));
  });
}

using Report = std::tuple<std::vector<W8>, std::int64_t, std::int64_t, bool>;
// Adds the position to the value compared: the bytes read, the bytes remaining and whether the
// input is at its end. A reader that backtracks to the wrong place then shows up even if its own
// value is right. The lambdas capture by value because a parser waiting for input resumes after
// these calls have returned.
g::Get<Report> report(const g::Get<std::vector<W8>>& body) {
  return g::bind(body, [](std::vector<W8> xs) {
    return g::bind(g::bytesRead(), [xs](std::int64_t n) {
      return g::bind(g::remaining(), [xs, n](std::int64_t rem) {
        return g::fmap([xs, n, rem](bool e) { return Report{xs, n, rem, e}; }, g::isEmpty());
      });
    });
  });
}

void combinators(W8 which, const ByteString& input, std::uint8_t seed) {
  const auto eqReport = [](const Report& a, const Report& b) { return a == b; };
  // The modulo lets any byte choose a parser; 13, for example, chooses case 5.
  switch (which % 8) {
    // On 02 81 90 03 the even byte gives 02, the pair gives 0x11, and 03 satisfies neither
    // alternative. The list ends there and 03 has to stay unread.
    case 0: agree(report(g::many(g::alt(evenByte(), highPairSum()))), input, seed, eqReport); break;
    // The first byte has to be small or the whole parser fails, which tests the labelled message.
    // A later large byte only ends the list.
    case 1: agree(report(g::some(g::label("small", g::bind(smallByte(), [](std::optional<W8> m) {
                    return m ? g::pure(*m) : g::failDesc<W8>("large");
                  })))),
                  input, seed, eqReport);
      break;
    case 2: {
      // Look-ahead of each kind, then what was consumed.
      auto body = g::bind(g::lookAhead(g::getWord16be()), [](std::uint16_t peek) {
        // The look-ahead before this consumed nothing, so smallByte sees the high byte of peek
        // again.
        return g::bind(g::lookAheadM(smallByte()), [peek](std::optional<W8> m) {
          return g::fmap([peek, m](platform::Either<W8, std::uint16_t> e) {
            // 0xFF marks a missing small byte and cannot be mistaken for one, since those are
            // below 0x40. 0xEE stands in for the word, whose value is not reported.
            return std::vector<W8>{static_cast<W8>(peek >> 8), m.value_or(0xFF), e.isLeft() ? e.fromLeft() : W8{0xEE}};
          }, g::lookAheadE(byteOrWord()));
        });
      });
      agree(report(body), input, seed, eqReport);
      break;
    }
    case 3: {
      // A length byte, then that many bytes isolated (the length may overrun or be unused).
      auto body = g::bind(g::getWord8(), [](W8 n) {
        // The length runs from -1 to 10, so negative and zero lengths are tried as well.
        return g::isolate(static_cast<std::int64_t>(n % 12) - 1, g::label("inner", g::many(g::getWord8())));
      });
      agree(report(body), input, seed, eqReport);
      break;
    }
    case 4: {
      auto body = g::bind(g::getWord8(), [](W8 n) {
        // ensure gives the current chunk: only its first n % 5 bytes are the same however the
        // input is cut.
        const std::size_t k = n % 5;
        // The skip distance runs from -2 to 6, which includes negative values. With n = 14 the
        // parser skips 3 bytes and then asks for 4.
        return g::then(g::skip(static_cast<std::int64_t>(n % 9) - 2),
                       g::bind(g::ensure(static_cast<std::int64_t>(k)), [k](const ByteString& b) { return g::pure(b.take(k).toVector()); }));
      });
      agree(report(body), input, seed, eqReport);
      break;
    }
    case 5: {
      // The loop ends through empty once isEmpty is true. If isEmpty took the end of a chunk for
      // the end of the input, the chunked run would return a shorter list than the whole one.
      auto body = g::many(g::bind(g::isEmpty(), [](bool e) { return e ? g::empty<W8>() : g::getWord8(); }));
      agree(report(body), input, seed, eqReport);
      break;
    }
    case 6: {
      // The unchecked forms depend on the chunk at hand: whole input only.
      auto body = g::bind(g::uncheckedLookAhead(4), [](const ByteString& peek) {
        return g::then(g::uncheckedSkip(static_cast<std::int64_t>(peek.size()) - 1), g::pure(peek.toVector()));
      });
      (void)g::runGetState(body, input, 0);
      // The first byte modulo 6 gives the size, 0 to 5, of the nested region that the list is read
      // from.
      agree(g::getNested(g::fmap([](W8 b) { return static_cast<std::int64_t>(b % 6); }, g::getWord8()),
                         g::getListOf(g::getWord8())),
            input, seed, [](const auto& a, const auto& b) { return a == b; });
      break;
    }
    default: {
      // Four bytes of tag are needed only beyond 65536 constructors, so the wide readers are
      // called directly instead of through a sum type. Together the three read 14 bytes.
      auto tags = g::getTwoOf(s::detail::tagReader(4), s::detail::tagReader(8));
      agree(g::getTwoOf(tags, s::detail::tagReader(2)), input, seed, [](const auto& a, const auto& b) { return a == b; });
      break;
    }
  }
}

// Little-endian, host-order and IEEE-754 readers.
void words(W8 which, const ByteString& input, std::uint8_t seed) {
  const auto eq = [](const auto& a, const auto& b) { return a == b; };
  // Two runs that both read a NaN agree, yet == would call them different, so the floating-point
  // case compares encodings.
  const auto bits = [](const auto& a, const auto& b) { return s::encode(a) == s::encode(b); };
  switch (which % 4) {
    case 0:
      // The list takes its length from the input, so the fixed-size readers after it start at
      // varying positions within the chunks.
      agree(g::getTwoOf(g::getListOf(g::getWord16le()), g::getTwoOf(g::getWord32le(), g::getWord64le())), input, seed, eq);
      break;
    case 1:
      agree(g::getTwoOf(g::getListOf(g::getInt32le()), g::getTwoOf(g::getInt16le(), g::getInt64le())), input, seed, eq);
      break;
    case 2:
      // All runs happen on one machine, so they have to agree whatever its byte order is.
      agree(g::getTwoOf(g::getListOf(g::getWord16host()),
                        g::getTwoOf(g::getWord32host(), g::getTwoOf(g::getWord64host(), g::getWordhost()))),
            input, seed, eq);
      break;
    default:
      agree(g::getTwoOf(g::getListOf(data::serialize::ieee754::getFloat32le()),
                        g::getTwoOf(data::serialize::ieee754::getFloat64le(),
                                    g::getTwoOf(data::serialize::ieee754::getFloat32be(), data::serialize::ieee754::getFloat64be()))),
            input, seed, bits);
      break;
  }
}

// Every container instance.
void containers(W8 which, const ByteString& input, std::uint8_t seed) {
  using namespace platform;
  switch (which % 24) {
    case 0: agreeSerialize<std::string>(input, seed); break;
    case 1: agreeSerialize<std::pair<float, double>>(input, seed); break;
    case 2: agreeSerialize<LazyByteString>(input, seed); break;
    case 3: agreeSerialize<ShortByteString>(input, seed); break;
    case 4: agreeSerialize<Set<std::int16_t>>(input, seed); break;
    case 5: agreeSerialize<IntSet>(input, seed); break;
    case 6: agreeSerialize<IntMap<bool>>(input, seed); break;
    case 7: agreeSerialize<Seq<char32_t>>(input, seed); break;
    case 8: agreeSerialize<Array<std::int8_t, std::uint8_t>>(input, seed); break;
    case 9:
      // Elements that read nothing cost their room in the result: keep the count small.
      if (input.size() >= 8 && g::detail::loadBE<std::uint64_t>(input.data()) > 100'000) break;
      agreeSerialize<std::pair<std::vector<Unit>, Unit>>(input, seed);
      break;
    case 10: agreeSerialize<Ratio<std::int64_t>>(input, seed); break;
    case 11: agreeSerialize<std::tuple<Sum<std::int32_t>, Product<std::int8_t>, Dual<bool>>>(input, seed); break;
    case 12: agreeSerialize<std::pair<OptionalFirst<std::int16_t>, OptionalLast<W8>>>(input, seed); break;
    case 13: agreeSerialize<std::pair<Any, All>>(input, seed); break;
    case 14: agreeSerialize<Map<std::int64_t, std::int64_t>>(input, seed); break;
    case 15: agreeSerialize<std::vector<std::pair<std::int32_t, W8>>>(input, seed); break;
    case 16: agreeSerialize<std::vector<ByteString>>(input, seed); break;
    // Unit has a single value, so every key after the first is a duplicate. The same holds for the
    // set below.
    case 17: agreeSerialize<Map<Unit, Unit>>(input, seed); break;
    case 18: agreeSerialize<Set<Unit>>(input, seed); break;
    case 19: agreeSerialize<std::vector<double>>(input, seed); break;
    case 20: agreeSerialize<std::u32string>(input, seed); break;
    case 21: agreeSerialize<Map<std::string, std::vector<std::int16_t>>>(input, seed); break;
    case 22: agreeSerialize<Tree<std::int64_t>>(input, seed); break;
    default: agreeSerialize<std::vector<std::optional<Either<std::int8_t, ShortByteString>>>>(input, seed); break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Generic records and sums.

namespace fz {
// Mixes fixed-size fields with one whose length comes from the input.
struct Rec {
  std::int64_t n;
  bool flag;
  std::string name;
};
struct Circle {
  double r;
};
struct Rect {
  float w, h;
};
// Has no fields, so within Shape it is told apart by its tag alone.
struct None {};
using Shape = std::variant<Circle, Rect, None>;
// The type contains itself through the vector, and an empty vector ends the recursion. The nesting
// depth therefore comes from the input.
struct Nest {
  std::vector<Nest> kids;
};
// Puts generic types inside containers inside a generic record, so that both kinds of instance
// call each other.
struct Scene {
  std::vector<Shape> shapes;
  std::optional<Rec> owner;
};
// 300 constructors without fields: a 2-byte tag.
struct Wide {
  // Runs from 0 to 299; a larger value is fatal when the representation is built.
  std::size_t index;
};
}  // namespace fz

// The fields are named one by one, so a field added to a struct has to be added here as well.
BYTEWICK_SERIALIZE_RECORD(fz::Rec, "Fz", n, flag, name)
BYTEWICK_SERIALIZE_RECORD(fz::Circle, "Fz", r)
BYTEWICK_SERIALIZE_RECORD(fz::Rect, "Fz", w, h)
BYTEWICK_SERIALIZE_PREFIX(fz::None, "Fz")
BYTEWICK_SERIALIZE_VARIANT(fz::Shape, "Fz")
BYTEWICK_SERIALIZE_RECORD(fz::Nest, "Fz", kids)
BYTEWICK_SERIALIZE_RECORD(fz::Scene, "Fz", shapes, owner)

namespace platform {
// Writes out by hand the mapping between an index and a sum of 300 constructors. More than 256 are
// needed for the tag to outgrow one byte. They all share the name "K", so only the position tells
// them apart.
template <>
struct Generic<fz::Wide> {
  // Declared without a body because only its return type is used, through decltype. The condition
  // is true for every index and serves to repeat the same constructor once per index.
  template <std::size_t... Is>
  static auto sumOf(std::index_sequence<Is...>)
      -> generic::BalancedSum<std::conditional_t<Is == 0 || true, generic::C1<generic::ConMeta<"K">, generic::U1>, void>...>;
  using S = decltype(sumOf(std::make_index_sequence<300>{}));
  using Rep = generic::D1<generic::DataMeta<"Wide", "Fz">, S>;
  // The representation of each index from a table of plain functions, one per constructor.
  template <std::size_t I>
  static Rep at() {
    return Rep{generic::inject<S, I>(generic::ConstructorAt<S, I>{})};
  }
  template <std::size_t... Is>
  static Rep fromIndex(std::size_t index, std::index_sequence<Is...>) {
    // The index is known only at run time while inject needs it as a template argument. The table
    // bridges the two: entry 299 is at<299>.
    static constexpr Rep (*const make[])() = {&at<Is>...};
    // The check has to come before the lookup, which would otherwise read past the table.
    if (index >= sizeof...(Is)) fatal("Wide: bad index");
    return make[index]();
  }
  static Rep from(const fz::Wide& m) { return fromIndex(m.index, std::make_index_sequence<300>{}); }
  // Reverses from: the position of the constructor in the sum becomes the index again.
  static fz::Wide to(Rep r) { return fz::Wide{generic::constructorIndex(r.unM1)}; }
};
}  // namespace platform
// Comes after the Generic specialisation because it builds on it.
BYTEWICK_SERIALIZE_GENERIC(fz::Wide)

namespace {
// These cases stand apart from the others because the fz types and their registrations have to be
// declared first, outside the unnamed namespace.
void generics(W8 which, const ByteString& input, std::uint8_t seed) {
  switch (which % 5) {
    case 0: agreeSerialize<fz::Rec>(input, seed); break;
    case 1: agreeSerialize<std::vector<fz::Shape>>(input, seed); break;
    case 2: agreeSerialize<fz::Nest>(input, seed); break;
    case 3: agreeSerialize<fz::Scene>(input, seed); break;
    // Two-byte tags in a row let a chunk boundary fall inside a tag. Two bytes can also hold
    // values of 300 and above, which name no constructor, and all runs have to treat those alike.
    default: agreeSerialize<std::vector<fz::Wide>>(input, seed); break;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three bytes of choices are required. With exactly three, the parsers still run, on an empty
  // input.
  if (size < 3) return 0;
  const ByteString input(std::span<const std::uint8_t>(data + 3, size - 3));
  // For example 02 0E 05 selects containers, then case 14, the map of 64-bit integers, with chunks
  // of 6, 5, 4 and 1 bytes.
  switch (data[0] % 4) {
    case 0: combinators(data[1], input, data[2]); break;
    case 1: words(data[1], input, data[2]); break;
    case 2: containers(data[1], input, data[2]); break;
    default: generics(data[1], input, data[2]); break;
  }
  // libFuzzer expects 0 from a normal run; a disagreement never gets here, because check aborts.
  return 0;
}
