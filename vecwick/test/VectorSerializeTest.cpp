#include "Data/Vector/Serialize.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "Helpers.hpp"

namespace {

using namespace vwtest;
using data::serialize::encode;
using data::serialize::Get;
using data::serialize::runGet;
using data::serialize::runPut;
using data::vector::serialize::genericGetVector;
using data::vector::serialize::genericGetVectorWith;
using data::vector::serialize::genericPutVector;
using data::vector::serialize::genericPutVectorWith;
using platform::PrimVector;
using platform::StorableVector;
using platform::UnboxedVector;
using platform::Vector;

// The README's round trip.
TEST(VectorSerializeTest, ReadmeRoundTrip) {
  platform::UnboxedVector<std::int64_t> v{1, 2, 3};
  platform::ByteString bytes = data::serialize::encode(v);  // 8-byte count, then each element
  auto back = data::serialize::decode<platform::UnboxedVector<std::int64_t>>(bytes);
  ASSERT_TRUE(back.isRight());
  EXPECT_EQ(back.fromRight(), v);
  EXPECT_EQ(bytes.size(), 32u);
}

// The wire form is the same for every kind, through the instances and the generic operations,
// and it is the list form of the same elements.
template <class T>
void expectSameBytesEveryKind(const std::vector<T>& xs, const ByteString& expected) {
  SCOPED_TRACE(platform::show(xs));
  const Vector<T> boxed(xs);
  const UnboxedVector<T> unboxed(xs);
  const StorableVector<T> storable(xs);
  const PrimVector<T> prim(xs);
  EXPECT_EQ(encode(boxed), expected);
  EXPECT_EQ(encode(unboxed), expected);
  EXPECT_EQ(encode(storable), expected);
  EXPECT_EQ(encode(prim), expected);
  EXPECT_EQ(runPut(genericPutVector(boxed)), expected);
  EXPECT_EQ(runPut(genericPutVector(unboxed)), expected);
  EXPECT_EQ(runPut(genericPutVector(storable)), expected);
  EXPECT_EQ(runPut(genericPutVector(prim)), expected);
  EXPECT_EQ(encode(xs), expected);
}

TEST(VectorSerializeTest, WireForms) {
  expectSameBytesEveryKind<std::uint16_t>({1, 2, 3}, B({0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 2, 0, 3}));
  expectSameBytesEveryKind<std::int64_t>({}, B({0, 0, 0, 0, 0, 0, 0, 0}));
  expectSameBytesEveryKind<std::int8_t>({-1, 2}, B({0, 0, 0, 0, 0, 0, 0, 2, 0xFF, 0x02}));
  expectSameBytesEveryKind<std::int32_t>({-2}, B({0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE}));
  expectSameBytesEveryKind<double>({1.0}, B({0, 0, 0, 0, 0, 0, 0, 1, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  expectSameBytesEveryKind<float>({-0.0f}, B({0, 0, 0, 0, 0, 0, 0, 1, 0x80, 0, 0, 0}));
  expectSameBytesEveryKind<char32_t>({U'a'}, encode(std::vector<char32_t>{U'a'}));
  EXPECT_EQ(encode(Vector<bool>{true, false}), B({0, 0, 0, 0, 0, 0, 0, 2, 1, 0}));
  EXPECT_EQ(encode(UnboxedVector<bool>{true, false}), B({0, 0, 0, 0, 0, 0, 0, 2, 1, 0}));
  // Elements of a variable-width encoding.
  const std::vector<std::string> words{"ab", "", "\xC3\xA9"};
  EXPECT_EQ(encode(Vector<std::string>(words)), encode(words));
  // Many elements: bytes that fill several output buffers.
  std::vector<std::int64_t> many(20000);
  std::iota(many.begin(), many.end(), -10000);
  expectSameBytesEveryKind(many, encode(many));
}

// A slice writes its own elements and its own length.
TEST(VectorSerializeTest, SlicesWriteTheirElements) {
  const ByteString expected = B({0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 3});
  EXPECT_EQ(encode(UnboxedVector<std::uint16_t>{1, 2, 3, 4}.slice(1, 2)), expected);
  EXPECT_EQ(encode(StorableVector<std::uint16_t>{1, 2, 3, 4}.slice(1, 2)), expected);
  EXPECT_EQ(encode(PrimVector<std::uint16_t>{1, 2, 3, 4}.slice(1, 2)), expected);
  EXPECT_EQ(encode(Vector<std::uint16_t>{1, 2, 3, 4}.slice(1, 2)), expected);
  EXPECT_EQ(runPut(genericPutVector(PrimVector<std::uint16_t>{1, 2, 3, 4}.slice(1, 2))), expected);
}

// Round trips of every kind through whole input and through chunks of several sizes; each kind
// reads what any other wrote.
template <class V>
class EveryKind : public ::testing::Test {};
using Kinds = ::testing::Types<Vector<std::int32_t>, UnboxedVector<std::int32_t>, StorableVector<std::int32_t>,
                               PrimVector<std::int32_t>, Vector<double>, UnboxedVector<std::uint8_t>,
                               StorableVector<double>, PrimVector<std::uint64_t>, UnboxedVector<bool>,
                               Vector<bool>>;
TYPED_TEST_SUITE(EveryKind, Kinds);

TYPED_TEST(EveryKind, RoundTripWholeAndChunked) {
  using V = TypeParam;
  using T = typename platform::VectorInstance<V>::Elem;
  std::vector<T> xs;
  for (int i = 0; i < 300; ++i) xs.push_back(static_cast<T>(i * 7 - 40));
  const V v(xs);
  const ByteString tail = B({0xAB, 0xCD});
  const ByteString bytes = encode(v) + tail;

  auto whole = runGet(data::serialize::get_<V>(), bytes);
  ASSERT_TRUE(whole.isRight());
  EXPECT_EQ(whole.fromRight(), v);
  for (std::size_t size : {1u, 3u, 7u, 8u, 64u, 5000u}) {
    SCOPED_TRACE(size);
    const auto r = runChunks(data::serialize::get_<V>(), pieces(bytes, size));
    EXPECT_EQ(done(r).value, v);
    EXPECT_EQ(done(r).rest, tail);
    const auto g = runChunks(genericGetVector<V>(), pieces(bytes, size));
    EXPECT_EQ(done(g).value, v);
  }
  // Other kinds read the same bytes.
  const auto asBoxed = runGet(data::serialize::get_<Vector<T>>(), bytes);
  const auto asStorable = runGet(data::serialize::get_<StorableVector<T>>(), bytes);
  EXPECT_EQ(asBoxed.fromRight(), Vector<T>(xs));
  EXPECT_EQ(asStorable.fromRight(), StorableVector<T>(xs));
  if constexpr (data::primitive::types::Prim<T>) {
    const auto asPrim = runGet(data::serialize::get_<PrimVector<T>>(), bytes);
    EXPECT_EQ(asPrim.fromRight(), PrimVector<T>(xs));
  }
}

// Decoded storage is fresh and exactly sized, aligned for the element type, and shares nothing
// with the input.
TEST(VectorSerializeTest, DecodedStorage) {
  const StorableVector<double> v{1.5, 2.5, 3.5};
  const ByteString bytes = encode(v);
  const auto s = runGet(data::serialize::get_<StorableVector<double>>(), bytes).fromRight();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.bytes()) % alignof(double), 0u);
  EXPECT_EQ(s.span()[2], 3.5);
  const auto p = runGet(data::serialize::get_<PrimVector<double>>(), bytes).fromRight();
  EXPECT_EQ(p.offset(), 0u);
  EXPECT_EQ(p, (PrimVector<double>{1.5, 2.5, 3.5}));
  EXPECT_FALSE(p.owner() == bytes.owner());
  // Chunked input collects elements before assembly; the vector still has exactly its elements.
  const auto c = runChunks(data::serialize::get_<UnboxedVector<double>>(), pieces(bytes, 5));
  EXPECT_EQ(done(c).value.size(), 3u);
}

// No writer gives a count that is negative as a 64-bit number: every kind fails with "negative
// count", whole or fed in pieces, rather than reading the empty vector. A zero
// count is the empty vector and leaves the rest.
TEST(VectorSerializeTest, NegativeCountsFail) {
  const std::string negative = noLabels("Failed reading: negative count");
  const ByteString tail = B({0, 0, 0, 1, 2, 3});
  const struct {
    const char* what;
    ByteString count;
  } cases[] = {
      {"-1", B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"2^63", B({0x80, 0, 0, 0, 0, 0, 0, 0})},
      {"2^63 + 5", B({0x80, 0, 0, 0, 0, 0, 0, 5})},
      {"-2^32", B({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ByteString in = c.count + tail;
    EXPECT_EQ(runGet(data::serialize::get_<UnboxedVector<std::int32_t>>(), in).fromLeft(), negative);
    EXPECT_EQ(runGet(data::serialize::get_<StorableVector<std::int32_t>>(), in).fromLeft(), negative);
    EXPECT_EQ(runGet(data::serialize::get_<PrimVector<std::int32_t>>(), in).fromLeft(), negative);
    EXPECT_EQ(runGet(data::serialize::get_<Vector<std::string>>(), in).fromLeft(), negative);
    EXPECT_EQ(runGet(genericGetVectorWith<Vector<std::uint16_t>>(g::getWord16le()), in).fromLeft(), negative);
    EXPECT_EQ(failed(runChunks(data::serialize::get_<PrimVector<std::int32_t>>(), pieces(in, 3))).message, negative);
    EXPECT_EQ(failed(runChunks(data::serialize::get_<Vector<std::string>>(), pieces(in, 3))).message, negative);
  }
  const ByteString zero = B({0, 0, 0, 0, 0, 0, 0, 0}) + tail;
  const auto u = g::runGetState(data::serialize::get_<UnboxedVector<std::int32_t>>(), zero, 0).fromRight();
  EXPECT_TRUE(u.first.empty());
  EXPECT_EQ(u.second, tail);
  const auto p = g::runGetState(data::serialize::get_<PrimVector<std::int32_t>>(), zero, 0).fromRight();
  EXPECT_TRUE(p.first.empty());
  EXPECT_EQ(p.second, tail);
  EXPECT_TRUE(runGet(data::serialize::get_<StorableVector<std::int32_t>>(), zero.take(8)).fromRight().empty());
}

TEST(VectorSerializeTest, ShortInput) {
  using V = UnboxedVector<std::uint16_t>;
  const ByteString bytes = encode(V{7, 8});
  // The count across two chunks.
  auto r = g::runGetPartial(data::serialize::get_<V>(), bytes.take(5));
  ASSERT_TRUE(r.isPartial());
  auto d = std::get<1>(r)(bytes.drop(5));
  EXPECT_EQ(done(d).value, (V{7, 8}));
  EXPECT_TRUE(done(d).rest.empty());
  // An empty chunk ends the input.
  auto r2 = g::runGetPartial(data::serialize::get_<V>(), bytes.take(5));
  ASSERT_TRUE(r2.isPartial());
  auto f = std::get<1>(r2)(ByteString());
  EXPECT_EQ(failed(f).message, tooFew);
  EXPECT_EQ(failed(f).rest, bytes.take(5));
  // Complete input: 7 bytes, or a count of 3 with two elements.
  const auto seven = runGet(data::serialize::get_<V>(), bytes.take(7));
  EXPECT_EQ(seven.fromLeft(), tooFew);
  const ByteString three = B({0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 2});
  EXPECT_EQ(runGet(data::serialize::get_<V>(), three).fromLeft(), tooFew);
  EXPECT_EQ(runGet(data::serialize::get_<Vector<std::uint16_t>>(), three).fromLeft(), tooFew);
  EXPECT_EQ(runGet(data::serialize::get_<PrimVector<std::uint16_t>>(), three).fromLeft(), tooFew);
  // With more input possible, the missing element is waited for.
  auto partial = g::runGetPartial(data::serialize::get_<V>(), three);
  ASSERT_TRUE(partial.isPartial());
  auto full = std::get<1>(partial)(B({0, 3}));
  EXPECT_EQ(done(full).value, (V{1, 2, 3}));
}

// A huge count with little input reserves nothing beyond what the input backs; elements that
// take no input stop at bytewick's count limit.
TEST(VectorSerializeTest, HugeCounts) {
  const ByteString huge = B({0x40, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(runGet(data::serialize::get_<UnboxedVector<std::int64_t>>(), huge).fromLeft(), tooFew);
  EXPECT_EQ(runGet(data::serialize::get_<StorableVector<std::int64_t>>(), huge).fromLeft(), tooFew);
  EXPECT_EQ(runGet(data::serialize::get_<PrimVector<std::int64_t>>(), huge).fromLeft(), tooFew);
  EXPECT_EQ(runGet(data::serialize::get_<Vector<std::string>>(), huge).fromLeft(), tooFew);
  EXPECT_EQ(runGet(data::serialize::get_<Vector<platform::Unit>>(), huge).fromLeft(),
            noLabels("Failed reading: count too large"));
  const auto units = runGet(data::serialize::get_<UnboxedVector<platform::Unit>>(), B({0, 0, 0, 0, 0, 0, 0, 3}));
  EXPECT_EQ(units.fromRight().size(), 3u);
}

// The With forms take the element writer and parser from the caller; the count is unchanged,
// and the element parser's failure comes through as it is.
TEST(VectorSerializeTest, WithForms) {
  const UnboxedVector<std::uint16_t> v{1, 0x0203};
  const ByteString bytes = runPut(genericPutVectorWith(data::serialize::put::putWord16le, v));
  EXPECT_EQ(bytes, B({0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 3, 2}));
  const auto back = runGet(genericGetVectorWith<UnboxedVector<std::uint16_t>>(g::getWord16le()), bytes);
  EXPECT_EQ(back.fromRight(), v);
  // A writer that is a plain function of the element.
  const auto lambdaBytes = runPut(genericPutVectorWith(
      [](std::uint16_t x) { return data::serialize::put::putWord8(static_cast<std::uint8_t>(x)); }, v));
  EXPECT_EQ(lambdaBytes, B({0, 0, 0, 0, 0, 0, 0, 2, 1, 3}));

  const Get<std::uint16_t> never = g::failDesc<std::uint16_t>("no element");
  const auto none = runGet(genericGetVectorWith<StorableVector<std::uint16_t>>(never), B({0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(none.fromRight().empty());
  const auto one = runGet(genericGetVectorWith<StorableVector<std::uint16_t>>(never), B({0, 0, 0, 0, 0, 0, 0, 1, 9}));
  EXPECT_EQ(one.fromLeft(), noLabels("Failed reading: no element"));
  const auto labelled = runGet(
      genericGetVectorWith<Vector<std::uint16_t>>(g::label("elem", g::getWord16be())), B({0, 0, 0, 0, 0, 0, 0, 1, 9}));
  EXPECT_EQ(labelled.fromLeft(), "too few bytes\nFrom:\telem\n\tdemandInput\n\n");
}

// A kind that supplies only the documented generic interface (no adoption of a filled
// std::vector) is assembled slot by slot.
struct Slots {
  std::vector<int> xs;
  bool operator==(const Slots&) const = default;
};
struct SlotsM {
  std::shared_ptr<std::vector<int>> xs;
};
}  // namespace

template <>
struct platform::VectorInstance<Slots> {
  using Elem = int;
  using Mutable = SlotsM;
  static std::size_t basicLength(const Slots& v) { return v.xs.size(); }
  static int basicUnsafeIndex(const Slots& v, std::size_t i) { return v.xs.at(i); }
  static SlotsM basicUnsafeNew(std::size_t n) { return SlotsM{std::make_shared<std::vector<int>>(n, -1)}; }
  static void basicUnsafeWrite(const SlotsM& m, std::size_t i, int x) { m.xs->at(i) = x; }
  static Slots basicUnsafeFreeze(const SlotsM& m) { return Slots{*m.xs}; }
};

namespace {
TEST(VectorSerializeTest, GenericInterfaceOnly) {
  const Slots s{{5, -6, 7}};
  const ByteString bytes = runPut(genericPutVector(s));
  EXPECT_EQ(bytes, encode(std::vector<std::int32_t>{5, -6, 7}));
  EXPECT_EQ(runGet(genericGetVector<Slots>(), bytes).fromRight(), s);
  EXPECT_EQ(runGet(genericGetVector<Slots>(), B({0, 0, 0, 0, 0, 0, 0, 0})).fromRight(), Slots{});
  EXPECT_EQ(runGet(genericGetVector<Slots>(), B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})).fromLeft(),
            noLabels("Failed reading: negative count"));
  EXPECT_EQ(done(runChunks(genericGetVector<Slots>(), pieces(bytes, 3))).value, s);
}

// Boxed vectors hold element types without a default value: decoding never needs empty slots.
struct Tagged {
  explicit Tagged(std::uint8_t v) : value(v) {}
  std::uint8_t value;
  bool operator==(const Tagged&) const = default;
};
}  // namespace

template <>
struct data::serialize::SerializeInstance<Tagged> {
  static void write(platform::ByteBuilder& out, const Tagged& t) { out.append(t.value); }
  static Get<Tagged> get() { return g::fmap([](std::uint8_t v) { return Tagged(v); }, g::getWord8()); }
};

namespace {
TEST(VectorSerializeTest, BoxedWithoutDefaultValue) {
  const Vector<Tagged> v{Tagged(4), Tagged(5)};
  const ByteString bytes = encode(v);
  EXPECT_EQ(bytes, B({0, 0, 0, 0, 0, 0, 0, 2, 4, 5}));
  EXPECT_EQ(runGet(data::serialize::get_<Vector<Tagged>>(), bytes).fromRight(), v);
  EXPECT_TRUE(runGet(data::serialize::get_<Vector<Tagged>>(), B({0, 0, 0, 0, 0, 0, 0, 0})).fromRight().empty());
}

// A million elements through one-at-a-time demand of 4 KiB chunks.
TEST(VectorSerializeTest, MillionElementsChunked) {
  std::vector<std::int64_t> xs(1000000);
  std::iota(xs.begin(), xs.end(), std::int64_t{-500000});
  const StorableVector<std::int64_t> v(std::move(xs));
  const ByteString bytes = encode(v);
  EXPECT_EQ(bytes.size(), 8u + 8000000u);
  EXPECT_EQ(runGet(genericGetVector<UnboxedVector<std::int64_t>>(), bytes).fromRight().at(999999), 499999);
  EXPECT_EQ(done(runChunks(data::serialize::get_<StorableVector<std::int64_t>>(), pieces(bytes, 4096))).value, v);
}

}  // namespace
