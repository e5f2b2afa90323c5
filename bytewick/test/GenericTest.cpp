// The generic encoding of user types: records, variants, recursive types and tags.
#include "Helpers.hpp"

#include <cstddef>
#include <string>
#include <vector>

using namespace bwtest;
namespace s = data::serialize;

namespace gt {
struct Off {
  bool operator==(const Off&) const = default;
};
struct On {
  bool operator==(const On&) const = default;
};
using Switch = std::variant<Off, On>;
struct A {};
struct Bb {};
struct C {};
using Three = std::variant<A, Bb, C>;
// On the wire a value is eight bytes for n followed by one for flag, with no tag because there is
// a single constructor. The least-width check of 9 below depends on this layout.
struct Rec {
  std::int64_t n;
  bool flag;
  bool operator==(const Rec&) const = default;
};
struct Circle {
  double r;
  bool operator==(const Circle&) const = default;
};
struct Rect {
  double w, h;
  bool operator==(const Rect&) const = default;
};
using Shape = std::variant<Circle, Rect, Off>;
// n constructors without fields, chosen by index.
template <std::size_t N>
struct Many {
  std::size_t index;
  bool operator==(const Many&) const = default;
};
// Described below as a sum with no constructors, so there is nothing to encode and a decode can do
// nothing but fail.
struct Never {};
// A type that holds itself through a list.
struct Nest {
  std::vector<Nest> kids;
  bool operator==(const Nest&) const = default;
};
// A record declared with the one-line macro, holding a record of the generic form.
struct Labelled {
  std::string label;
  Rec rec;
  bool operator==(const Labelled&) const = default;
};
}  // namespace gt

PLATFORM_GENERIC_PREFIX(gt::Off, "Gt")
PLATFORM_GENERIC_PREFIX(gt::On, "Gt")
PLATFORM_GENERIC_VARIANT(gt::Switch, "Gt")
PLATFORM_GENERIC_PREFIX(gt::A, "Gt")
PLATFORM_GENERIC_PREFIX(gt::Bb, "Gt")
PLATFORM_GENERIC_PREFIX(gt::C, "Gt")
PLATFORM_GENERIC_VARIANT(gt::Three, "Gt")
PLATFORM_GENERIC_RECORD(gt::Rec, "Gt", n, flag)
PLATFORM_GENERIC_RECORD(gt::Circle, "Gt", r)
PLATFORM_GENERIC_RECORD(gt::Rect, "Gt", w, h)
PLATFORM_GENERIC_VARIANT(gt::Shape, "Gt")
BYTEWICK_SERIALIZE_RECORD(gt::Nest, "Gt", kids)

namespace platform {
template <std::size_t N>
struct Generic<gt::Many<N>> {
  // Declared without a body because it is used only inside decltype. The condition is true for
  // every Is, so its sole job is to mention the pack and make it expand to N copies of the same
  // fieldless constructor type.
  template <std::size_t... Is>
  static auto sumOf(std::index_sequence<Is...>)
      -> generic::BalancedSum<std::conditional_t<Is == 0 || true, generic::C1<generic::ConMeta<"K">, generic::U1>, void>...>;
  using S = decltype(sumOf(std::make_index_sequence<N>{}));
  using Rep = generic::D1<generic::DataMeta<"Many", "Gt">, S>;
  // The index is a run-time number while inject needs a compile-time one. withConstructor bridges
  // the two by calling the first lambda with i as a constant type; the second lambda handles an
  // index outside the N constructors and ends in a fatal error.
  static Rep from(const gt::Many<N>& m) {
    return generic::withConstructor<S>(
        m.index, [](auto i) { return Rep{generic::inject<S, decltype(i)::value>(generic::ConstructorAt<S, decltype(i)::value>{})}; },
        []() -> Rep { fatal("Many: bad index"); });
  }
  static gt::Many<N> to(Rep r) { return gt::Many<N>{generic::constructorIndex(r.unM1)}; }
};
template <>
struct Generic<gt::Never> {
  using Rep = generic::D1<generic::DataMeta<"Never", "Gt">, generic::V1>;
  static Rep from(const gt::Never&) { fatal("no value"); }
  static gt::Never to(Rep) { fatal("no value"); }
};
}  // namespace platform

namespace data::serialize {
// Off, On, Circle and Rect get no instance of their own: inside a variant they are encoded from
// their generic description. OneLineDeclaration asserts this for Off.
template <> struct SerializeInstance<gt::Switch> : GenericSerialize<gt::Switch> {};
template <> struct SerializeInstance<gt::Three> : GenericSerialize<gt::Three> {};
template <> struct SerializeInstance<gt::Rec> : GenericSerialize<gt::Rec> {};
template <> struct SerializeInstance<gt::Shape> : GenericSerialize<gt::Shape> {};
template <std::size_t N> struct SerializeInstance<gt::Many<N>> : GenericSerialize<gt::Many<N>> {};
template <> struct SerializeInstance<gt::Never> : GenericSerialize<gt::Never> {};
}  // namespace data::serialize
BYTEWICK_SERIALIZE_RECORD(gt::Labelled, "Gt", label, rec)

namespace {
// A chain of `depth` levels (level 1 has no kids), built and freed without recursion.
gt::Nest nestChain(std::size_t depth) {
  // Grows from the innermost level outwards, moving the finished chain into its new parent so that
  // no level is copied. Depth 3 runs the loop twice; depth 0 gives one level, just as depth 1
  // does.
  gt::Nest n;
  for (std::size_t i = 1; i < depth; ++i) {
    gt::Nest up;
    up.kids.push_back(std::move(n));
    n = std::move(up);
  }
  return n;
}
std::size_t nestDepthAndFree(gt::Nest n) {
  std::size_t depth = 1;
  while (!n.kids.empty()) {
    EXPECT_EQ(n.kids.size(), 1u);
    // The child has to be moved to a local first, because it lives inside the vector that the next
    // assignment replaces. What the old level then frees is an emptied element, so destruction
    // stays one level deep however long the chain is.
    gt::Nest down = std::move(n.kids.front());
    n = std::move(down);
    ++depth;
  }
  return depth;
}
}  // namespace

// Building the parser of a type that holds itself never recurses through the type: each field's
// parser is built when it first runs.
TEST(GenericEncoding, RecursiveTypes) {
  EXPECT_EQ(decoded<gt::Nest>(rep(8, 0)), gt::Nest{});
  // A level is written as the count of its kids followed by the kids themselves, so three levels
  // are the counts 1, 1 and 0.
  EXPECT_EQ(s::encode(nestChain(3)), be64(1) + be64(1) + be64(0));
  // Siblings and nesting together: the counts come out in the order 3, 0, 2, 0, 0, 0, which makes
  // 48 bytes to split at chunk boundaries.
  const gt::Nest wide{{gt::Nest{}, gt::Nest{{gt::Nest{}, gt::Nest{}}}, gt::Nest{}}};
  roundTrip(wide);
  expectChunkingIndependent<gt::Nest>(s::encode(wide));
  // Two kids are announced but the bytes of just one follow, so the second kid's count runs out of
  // input.
  EXPECT_EQ(s::decode<gt::Nest>(be64(2) + be64(0)).fromLeft(), tooFew);

  constexpr std::size_t depth = 100'000;
  // The encoding of the deep chain is put together by hand: 99,999 counts of 1 and a closing 0, or
  // 800,000 bytes. It therefore tests the decoder without relying on the encoder at that depth.
  std::vector<ByteString> levels(depth - 1, be64(1));
  levels.push_back(be64(0));
  const ByteString deep = ByteString::concat(levels);
  auto r = s::decode<gt::Nest>(deep);
  ASSERT_TRUE(r.isRight());
  // The value is moved into the helper so that it is taken apart in a loop. Letting the default
  // destructor free 100,000 nested levels would recurse once per level and could exhaust the
  // stack.
  EXPECT_EQ(nestDepthAndFree(std::move(r).fromRight()), depth);
  nestDepthAndFree(nestChain(depth));

  // A list of records keeps the records' least width: a huge count waits for bytes (and never
  // reserves for it) instead of counting as zero-width.
  EXPECT_EQ(s::wireMinimum<gt::Rec>(), 9u);
  // A Nest needs at least the eight bytes of its list count, and a Shape at least its tag byte,
  // since the Off alternative has no fields.
  EXPECT_EQ(s::wireMinimum<gt::Nest>(), 8u);
  EXPECT_EQ(s::wireMinimum<gt::Shape>(), 1u);
  // The count 2^32 is above the limit of 2^31 - 1 for elements that may read nothing. Getting the
  // too-few-bytes failure instead of "count too large" shows that the width of Rec was taken into
  // account.
  EXPECT_EQ(s::decode<std::vector<gt::Rec>>(be64(0x100000000)).fromLeft(), tooFew);
}

TEST(GenericEncoding, OneLineDeclaration) {
  const gt::Labelled v{"pt", gt::Rec{-2, true}};
  // The fields follow each other in declaration order with nothing between them, and the nested
  // record adds no header.
  EXPECT_EQ(s::encode(v), s::encode(std::string("pt")) + i64(-2) + B({1}));
  roundTrip(v);
  static_assert(s::Serialize<gt::Labelled> && !s::HasSerializeInstance<gt::Off>);
}

TEST(GenericEncoding, TagsAndFields) {
  EXPECT_EQ(s::encode(gt::Switch(gt::Off{})), B({0}));
  EXPECT_EQ(s::encode(gt::Switch(gt::On{})), B({1}));
  EXPECT_EQ(decoded<gt::Switch>(B({1})).index(), 1u);
  EXPECT_EQ(s::decode<gt::Switch>(B({2})).fromLeft(), noLabels("Failed reading: Unknown encoding for constructor"));
  auto after = g::runGetPartial(s::get_<gt::Switch>(), B({2, 9}));
  // The unknown tag has already been consumed when the failure is raised, so the rest starts at
  // the byte after it.
  EXPECT_EQ(failed(after).rest, B({9}));
  EXPECT_EQ(s::encode(gt::Three(gt::A{})), B({0}));
  EXPECT_EQ(s::encode(gt::Three(gt::Bb{})), B({1}));
  EXPECT_EQ(s::encode(gt::Three(gt::C{})), B({2}));
  for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(decoded<gt::Three>(B({i})).index(), i);
  EXPECT_EQ(s::encode(gt::Rec{1, true}), i64(1) + B({1}));
  EXPECT_EQ(decoded<gt::Rec>(i64(-4) + B({0})), (gt::Rec{-4, false}));
  const gt::Shape sh = gt::Rect{1.5, -2.0};
  // The tag is the position of the alternative in the variant: Rect is second, so 1 comes first
  // and then w and h.
  EXPECT_EQ(s::encode(sh), B({1}) + s::encode(1.5) + s::encode(-2.0));
  EXPECT_EQ(decoded<gt::Shape>(s::encode(sh)), sh);
  EXPECT_EQ(s::encode(gt::Shape(gt::Off{})), B({2}));
  EXPECT_EQ(s::decode<gt::Rec>(i64(1) + B({5})).fromLeft(), noLabels("Failed reading: Invalid Bool encoding 5"));
}

TEST(GenericEncoding, TagWidthFollowsTheConstructorCount) {
  using M5 = gt::Many<5>;
  EXPECT_EQ(s::encode(M5{4}), B({4}));
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(decoded<M5>(B({static_cast<std::uint8_t>(i)})).index, i);
  EXPECT_EQ(s::decode<M5>(B({5})).fromLeft(), noLabels("Failed reading: Unknown encoding for constructor"));
  // Tags count from 0, so 256 constructors use 0 to 255 and still fit one byte, while the 257th
  // needs the value 256 and a second byte. The other limits follow the same pattern.
  static_assert(s::detail::tagWidth(256) == 1 && s::detail::tagWidth(257) == 2);
  static_assert(s::detail::tagWidth(65536) == 2 && s::detail::tagWidth(65537) == 4);
  static_assert(s::detail::tagWidth(std::uint64_t{1} << 32) == 4 && s::detail::tagWidth((std::uint64_t{1} << 32) + 1) == 8);
  // The code in each width: big-endian, read back with the same demand rules.
  platform::ByteBuilder out;
  // The three values are the smallest that need more than the next narrower width. They give 1 0,
  // then 0 1 0 0, then 0 0 0 1 0 0 0 0, which are the fourteen bytes expected below.
  s::detail::writeTag(out, 2, 256);
  s::detail::writeTag(out, 4, 65536);
  s::detail::writeTag(out, 8, std::uint64_t{1} << 32);
  EXPECT_EQ(out.toByteString(), B({1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(g::runGet(s::detail::tagReader(2), B({1, 0})).fromRight(), 256u);
  // With one of two tag bytes held, an incremental run waits for more, whereas the complete run on
  // the next line fails.
  EXPECT_TRUE(g::runGetPartial(s::detail::tagReader(2), B({1})).isPartial());
  EXPECT_EQ(g::runGet(s::detail::tagReader(2), B({1})).fromLeft(), tooFew);
}

TEST(GenericEncoding, EmptyTypeNeverDecodes) {
  // The failure comes before any byte is consumed, so both input bytes are still in the rest.
  auto r = g::runGetPartial(s::get_<gt::Never>(), B({1, 2}));
  EXPECT_EQ(failed(r).message, noLabels("Failed reading: GSerializeGet.V1"));
  EXPECT_EQ(failed(r).rest, B({1, 2}));
}
