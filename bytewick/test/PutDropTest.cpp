// Dropping a writer built from a million appends, or a reader built from a million choices,
// labels, look-aheads or windows, in any nesting, allocates nothing and does not recurse: with every allocation of the thread refused and on a 256 KiB stack (a
// destructor that needed memory would end the process, one that recursed would overflow).
// Decoding that runs out of memory reports it as bad_alloc, never as a failure of the input.
// (This file holds the test executable's replacement allocation functions.)
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Data/Serialize.hpp"
#include "Data/Serialize/Get.hpp"
#include "Data/Serialize/Put.hpp"
#include "FamilyTest/RefusingAllocator.hpp"
#include "FamilyTest/SmallStack.hpp"

namespace put_drop {
using data::serialize::put::Builder;

constexpr int million = 1'000'000;

Builder byte(int i) { return Builder::byteString({static_cast<std::uint8_t>(i)}); }

TEST(PutDrop, MillionAppendsWithEveryAllocationRefusedOnASmallStack) {
  const struct {
    const char* shape;
    std::function<Builder()> build;
  } cases[] = {
      {"appended on the right", [] {
         Builder b;
         for (int i = 0; i < million; ++i) b = b + byte(i);
         return b;
       }},
      {"appended on the left", [] {
         Builder b;
         for (int i = 0; i < million; ++i) b = byte(i) + b;
         return b;
       }},
      {"zigzag", [] {
         // The chain turns at every level: the right child of one append, the left of the next.
         Builder b = byte(0);
         for (int i = 0; i < million; ++i) b = i % 2 == 0 ? byte(i) + b : b + byte(i);
         return b;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    family_test::onSmallStack([&] {
      auto b = std::make_unique<Builder>(c.build());
      EXPECT_EQ(family_test::refusedWhile([&] { b.reset(); }), 0);
    });
  }
}

TEST(PutDrop, SharedPartsSurvive) {
  Builder shared = byte(1) + (byte(2) + byte(3));
  {
    Builder b = (shared + byte(4)) + (byte(5) + shared);
    EXPECT_EQ(family_test::refusedWhile([&] { b = Builder(); }), 0);
  }
  EXPECT_EQ(shared.toByteString(), (data::serialize::put::ByteString{1, 2, 3}));
}

// The large forms of Integer and Natural decoded with the memory allowed cut off at every point
// in turn: each run gives the value or throws bad_alloc. Dropping the reader's chain of nodes
// as the bad_alloc went by used to take a work stack from the allocator inside a destructor, so
// the process ended in std::terminate.
TEST(DecodeOutOfMemory, BadAllocReachesTheCaller) {
  const platform::Integer big = -(platform::Integer(1) << 200) + platform::Integer(12345);
  const platform::Natural nat = platform::Natural::fromInteger(platform::Integer(1) << 100);
  const struct {
    const char* name;
    std::function<bool()> decodes;  // true for the value, false for a failure value
  } cases[] = {
      {"Integer", [bytes = data::serialize::encode(big), &big] {
         auto r = data::serialize::decode<platform::Integer>(bytes);
         return r.isRight() && r.fromRight() == big;
       }},
      {"Natural", [bytes = data::serialize::encode(nat), &nat] {
         auto r = data::serialize::decode<platform::Natural>(bytes);
         return r.isRight() && r.fromRight() == nat;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int outOfMemory = 0;
    for (std::int64_t budget = 0;; budget += 8) {
      bool decoded = false;
      bool threw = false;
      family_test::refusedBeyond(budget, [&] {
        try {
          decoded = c.decodes();
        } catch (const std::bad_alloc&) {
          threw = true;
        }
      });
      if (threw) {
        ++outOfMemory;
        continue;
      }
      EXPECT_TRUE(decoded) << "with " << budget << " bytes";
      break;
    }
    EXPECT_GT(outOfMemory, 0);
  }
}

// Input whose value the platform's arithmetic refuses fails with the refusal's text, and the
// failure is built after the handler that caught it: the handler used to copy the text (and
// build the failure), allocating while the exception was being handled.
TEST(DecodeRefused, FailuresAreBuiltOutsideHandlers) {
  namespace s = data::serialize;
  const struct {
    const char* name;
    std::function<std::string()> failure;
  } cases[] = {
      {"a ratio that overflows", [] {
         return s::decode<platform::Ratio<std::int64_t>>(s::encode(INT64_MIN) + s::encode(std::int64_t{-1})).fromLeft();
       }},
      {"array bounds whose size overflows", [] {
         const auto bytes = s::encode(INT64_MIN) + s::encode(INT64_MAX) + s::encode(std::int64_t{0});
         return data::serialize::get::runGet(data::serialize::get::getIArrayOf(data::serialize::get::getInt64be(),
                                                                              data::serialize::get::getWord8()),
                                             bytes)
             .fromLeft();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    EXPECT_EQ(family_test::allocationsInHandlersWhile([&] { message = c.failure(); }), 0);
    EXPECT_EQ(message, "Failed reading: arithmetic overflow\nEmpty call stack\n");
  }
}

namespace g = data::serialize::get;
// Parts shared by every layer, so that each layer adds only its own node.
const g::Get<std::uint8_t>& word() {
  static const g::Get<std::uint8_t> w = g::getWord8();
  return w;
}
const g::Get<std::uint8_t>& never() {
  static const g::Get<std::uint8_t> f = g::fail<std::uint8_t>("no");
  return f;
}
const g::Get<platform::Unit>& unit() {
  static const g::Get<platform::Unit> u = g::pure(platform::unit);
  return u;
}

std::uint8_t first(const std::vector<std::uint8_t>& xs) { return xs.at(0); }
// A shortcut that always leaves the value to its fallback.
std::size_t noShortcut(const platform::ByteString&, std::size_t, std::uint8_t&) { return 0; }

// Choices, labels, look-aheads and isolation nested a million deep: dropping them used to go a
// call deeper per level (and the loop that freed sequences allocated its work list, which
// under memory exhaustion ended the process from a destructor); now nothing is allocated.
TEST(GetDrop, DeepChoicesLabelsAndWindowsRunAndFreeWithEveryAllocationRefusedOnASmallStack) {
  struct Case {
    const char* name;
    g::Get<std::uint8_t> (*layer)(const g::Get<std::uint8_t>&);
  };
  const Case cases[] = {
      {"alt on the left", [](const g::Get<std::uint8_t>& p) { return g::alt(p, word()); }},
      {"alt on the right", [](const g::Get<std::uint8_t>& p) { return g::alt(never(), p); }},
      {"label", [](const g::Get<std::uint8_t>& p) { return g::label("l", p); }},
      {"lookAhead", [](const g::Get<std::uint8_t>& p) { return g::lookAhead(p); }},
      {"isolate", [](const g::Get<std::uint8_t>& p) { return g::isolate(1, p); }},
      {"then and alt", [](const g::Get<std::uint8_t>& p) { return g::then(unit(), g::alt(p, word())); }},
  };
  for (const Case& c : cases) {
    family_test::onSmallStack([&] {
      g::Get<std::uint8_t> p = g::getWord8();
      for (int i = 0; i < 1'000'000; ++i) p = c.layer(p);
      EXPECT_EQ(g::runGet(p, platform::ByteString{9}).fromRight(), 9) << c.name;
      auto held = std::make_unique<g::Get<std::uint8_t>>(std::move(p));
      EXPECT_EQ(family_test::refusedWhile([&] { held.reset(); }), 0) << c.name;
    });
  }
}

// The loops (many, count) and shortcuts nested a million deep, alone and among the nodes
// above: their drop freed the parser inside them the usual way, a call deeper per level. One
// test per shape, so that each is measured alone.
struct DeepLoop {
  const char* name;
  g::Get<std::uint8_t> (*layer)(const g::Get<std::uint8_t>&);
  int layers;  // a layer of three or four nodes goes half a million deep, so a test stays within 1 GiB
};
class GetDropLoops : public testing::TestWithParam<DeepLoop> {};
TEST_P(GetDropLoops, RunAndFreeWithEveryAllocationRefusedOnASmallStack) {
  family_test::onSmallStack([] {
    g::Get<std::uint8_t> p = g::getWord8();
    for (int i = 0; i < GetParam().layers; ++i) p = GetParam().layer(p);
    EXPECT_EQ(g::runGet(p, platform::ByteString{9}).fromRight(), 9);
    auto held = std::make_unique<g::Get<std::uint8_t>>(std::move(p));
    EXPECT_EQ(family_test::refusedWhile([&] { held.reset(); }), 0);
  });
}
INSTANTIATE_TEST_SUITE_P(
    GetDrop, GetDropLoops,
    testing::Values(
        // The first of a count of one.
        DeepLoop{"count", [](const g::Get<std::uint8_t>& p) { return g::fmap(first, g::getCount(1, p)); }, 1'000'000},
        // The first of many runs; the look-ahead makes the next run fail at once when nothing
        // is left, so each level tries it at the cost of one step, not of the levels beneath.
        DeepLoop{"many", [](const g::Get<std::uint8_t>& p) { return g::then(g::lookAhead(word()), g::fmap(first, g::many(p))); },
                 500'000},
        DeepLoop{"countAltAndLabel",
                 [](const g::Get<std::uint8_t>& p) { return g::label("l", g::alt(g::fmap(first, g::getCount(1, p)), never())); },
                 500'000},
        DeepLoop{"getDirect", [](const g::Get<std::uint8_t>& p) { return g::getDirect<std::uint8_t, &noShortcut>(p); }, 1'000'000}),
    [](const testing::TestParamInfo<DeepLoop>& i) { return std::string(i.param.name); });

}  // namespace put_drop
