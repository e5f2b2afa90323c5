// The rebuilding operations under memory exhaustion: with the allocations refused past a
// budget, each either returns the right map or lets bad_alloc reach the caller, leaving its
// inputs as they were and nothing behind (the sanitizers' leak check runs at exit).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <FamilyTest/RefusingAllocator.hpp>
#include "Data/HashMap/Internal/Strict.hpp"
#include "Validity.hpp"

namespace hm = data::hashmap::internal;
namespace st = data::hashmap::internal::strict;
using IMap = hm::HashMap<std::int64_t, std::int64_t>;
using SMap = hm::HashMap<std::string, std::int64_t>;

namespace {

// run() under budgets growing until it succeeds: every shorter budget must end in bad_alloc
// with the inputs intact, and the first success must give what run() gives without a budget.
template <class Run, class Intact>
void underGrowingBudgets(const Run& run, const Intact& intact) {
  const auto expected = run();
  int outOfMemory = 0;
  for (std::int64_t budget = 0;; budget += 96) {
    decltype(run()) got;
    bool threw = false;
    family_test::refusedBeyond(budget, [&] {
      try {
        got = run();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    });
    EXPECT_TRUE(intact());
    if (threw) {
      ++outOfMemory;
      continue;
    }
    EXPECT_TRUE(got == expected) << "with " << budget << " bytes";
    EXPECT_TRUE(hamtory_test::isValid(got));
    break;
  }
  EXPECT_GT(outOfMemory, 0);
}

TEST(OutOfMemory, RebuildsReturnTheMapOrBadAlloc) {
  std::mt19937_64 rng(3);
  std::vector<std::pair<std::int64_t, std::int64_t>> kvs, other;
  std::vector<std::pair<std::string, std::int64_t>> text, longText;
  for (std::int64_t i = 0; i < 300; ++i) {
    kvs.emplace_back(i % 3 == 0 ? static_cast<std::int64_t>(rng()) : i, i);
    other.emplace_back(i % 2 == 0 ? kvs[static_cast<std::size_t>(i)].first : -i, -i);
    text.emplace_back("key " + std::to_string(i * 7), i);
    longText.emplace_back("a key too long to live in the text itself " + std::to_string(i * 7), i);
  }
  const IMap a = hm::fromList(kvs), b = hm::fromList(other);
  const SMap s = hm::fromList(text);
  const IMap aBefore = a, bBefore = b;
  const SMap sBefore = s;
  const auto intact = [&] { return a == aBefore && b == bBefore && s == sBefore; };
  const auto twice = [](std::int64_t v) { return 2 * v; };
  const auto add = [](std::int64_t x, std::int64_t y) { return x + y; };
  struct Case {
    const char* name;
    std::function<IMap()> run;
  };
  const std::vector<Case> cases{
      {"fromList", [&] { return hm::fromList(kvs); }},
      {"strict fromList", [&] { return st::fromList(kvs); }},
      {"fromListWith", [&] { return hm::fromListWith(add, other); }},
      {"map", [&] { return hm::map(twice, a); }},
      {"strict map", [&] { return st::map(twice, a); }},
      {"union", [&] { return hm::union_(a, b); }},
      {"strict unionWith", [&] { return st::unionWith(add, a, b); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    underGrowingBudgets(c.run, intact);
  }
  SCOPED_TRACE("string keys");
  underGrowingBudgets([&] { return hm::fromList(text); }, intact);
  underGrowingBudgets([&] { return hm::map(twice, s); }, intact);
  underGrowingBudgets([&] { return hm::union_(s, hm::fromList(text)); }, intact);
  // Keys whose copies allocate: a pair's copy fails before any record of the node has moved.
  SCOPED_TRACE("long string keys");
  underGrowingBudgets([&] { return hm::fromList(longText); }, intact);
  underGrowingBudgets(
      [&] {
        SMap m;
        for (const auto& [k, v] : longText) m = hm::insert(k, v, std::move(m));
        return m;
      },
      intact);
}

}  // namespace
