// Atomic Int operations of PrimVar from 8 threads at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "Data/Primitive/PrimVar.hpp"

namespace pv = data::primitive::primvar;

namespace {
// This must stay even: even-numbered threads add and odd-numbered ones subtract, and the expected
// total counts threads / 2 of each.
constexpr int threads = 8;
constexpr int rounds = 20000;

// The thread lambda takes t by value because the loop changes it, and f by reference, which the
// joins keep valid until the last thread ends.
template <class F> void onThreads(F f) {
  std::vector<std::thread> ts;
  for (int t = 0; t < threads; ++t) ts.emplace_back([&f, t] { f(t); });
  for (auto& t : ts) t.join();
}

TEST(PrimVarConcurrent, FetchAddAndSubCount) {
  auto v = pv::newPrimVar<std::int64_t>(100);
  onThreads([&](int t) {
    for (int i = 0; i < rounds; ++i) (t % 2 == 0) ? pv::fetchAddInt(v, 3) : pv::fetchSubInt(v, 1);
  });
  // 100 + 4 * 20000 * 3 - 4 * 20000 = 160100; a single lost update would change the total.
  EXPECT_EQ(pv::atomicReadInt(v), 100 + (threads / 2) * rounds * 3 - (threads / 2) * rounds);
}

TEST(PrimVarConcurrent, CasIncrementLosesNothing) {
  auto v = pv::newPrimVar<std::int64_t>(0);
  onThreads([&](int) {
    for (int i = 0; i < rounds; ++i) {
      std::int64_t seen = pv::atomicReadInt(v);
      for (;;) {
        // casInt returns the value it found: if that equals seen, the swap took place; otherwise
        // it feeds the next try without another read.
        std::int64_t found = pv::casInt(v, seen, seen + 1);
        if (found == seen) break;
        seen = found;
      }
    }
  });
  EXPECT_EQ(pv::atomicReadInt(v), std::int64_t(threads) * rounds);
}

TEST(PrimVarConcurrent, BitwiseOperationsOnOwnBits) {
  // Each thread toggles, sets and clears only its own bits; the others must survive.
  auto v = pv::newPrimVar<std::int64_t>(0);
  onThreads([&](int t) {
    const std::int64_t mine = std::int64_t(1) << t, other = std::int64_t(1) << (t + 32);
    for (int i = 0; i < rounds; ++i) {
      pv::fetchOrInt(v, mine);
      pv::fetchXorInt(v, other);
      pv::fetchAndInt(v, ~mine);
    }
    // The loop ends with this bit cleared, so it is set once more to leave bits 0 to 7 on.
    pv::fetchOrInt(v, mine);
  });
  // rounds is even: each thread's high bit toggled an even number of times.
  EXPECT_EQ(pv::atomicReadInt(v), 0xFF);
}

TEST(PrimVarConcurrent, WritesAreSeenWhole) {
  auto v = pv::newPrimVar<std::int64_t>(0);
  onThreads([&](int t) {
    for (int i = 0; i < rounds; ++i) {
      if (t == 0) {
        pv::atomicWriteInt(v, (i % 2) ? -1 : 0);
      } else {
        std::int64_t x = pv::atomicReadInt(v);
        // 0 and -1 differ in all 64 bits, so a read mixing parts of two writes would give a third
        // value.
        ASSERT_TRUE(x == 0 || x == -1);
      }
    }
  });
}

}  // namespace
