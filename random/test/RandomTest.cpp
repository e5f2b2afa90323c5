// The Random class, the process-wide generator and the mutable handles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include <System/Random.hpp>
#include <System/Random/Stateful.hpp>

#include "Script.hpp"

using namespace system_::random;
using namespace system_::random::stateful;
using platform::Integer;

namespace {

using rtest::max64;

// A pure generator whose every 64-bit word is the same.
struct FixedGen {
  std::uint64_t w;
  bool operator==(const FixedGen&) const = default;
};
// A type whose draw fails.
struct Boom {};

}  // namespace

// A step returns the generator unchanged, so a rejected word would come back without end; use it
// for draws that accept their first word.
template <>
struct system_::random::internal::RandomGenInstance<FixedGen> {
  static std::pair<std::uint64_t, FixedGen> genWord64(const FixedGen& g) { return {g.w, g}; }
  static std::pair<FixedGen, FixedGen> split(const FixedGen& g) { return {g, g}; }
};
// FixedGen is kept in memory as its word.
template <>
struct platform::StorableInstance<FixedGen> : platform::StorableByCopy<FixedGen> {};
// The failure happens inside random itself, which makes the moment of evaluation visible to a
// test.
template <>
struct system_::random::RandomInstance<Boom> {
  template <class G>
  static std::pair<Boom, G> random(const G&) {
    throw std::runtime_error("boom");
  }
};

namespace {

// Shared by the tests below as a fixed starting point. It is const and steps return new
// generators, so no test can disturb another through it.
const StdGen g0 = mkStdGen(2024);

TEST(RandomClass, ListsThreadOneGenerator) {
  // The list must equal the explicit chain below, in which each draw starts from the generator
  // left by the one before.
  auto xs = randomRs<int>({1, 6}, g0).take(5).toVector();
  StdGen g = g0;
  for (int x : xs) {
    auto [y, g2] = randomR<int>({1, 6}, g);
    EXPECT_EQ(x, y);
    g = g2;
  }
  auto ws = randoms<std::uint64_t>(g0).take(3).toVector();
  EXPECT_EQ(ws[0], genWord64(g0).first);
  EXPECT_EQ(ws[1], genWord64(genWord64(g0).second).first);
  // An element is computed when its cell is produced.
  auto booms = randoms<Boom>(g0);
  EXPECT_THROW((void)booms.take(1).toVector(), std::runtime_error);
}

TEST(RandomClass, AMillionElementListWalksAndDropsWithoutGrowingTheStack) {
  auto xs = randomRs<std::uint32_t>({0, 9}, g0);
  std::uint64_t n = 0, sum = 0;
  // The running count and sum are enough for the check, so the million values are not copied into
  // a vector.
  for (std::uint32_t x : xs.take(1000000)) {
    ++n;
    sum += x;
  }
  EXPECT_EQ(n, 1000000u);
  // The mean of one million uniform digits has a standard error of about 0.003, so 0.05 is a wide
  // margin. The seed is fixed, so the outcome does not vary between runs.
  EXPECT_NEAR(static_cast<double>(sum) / n, 4.5, 0.05);  // unbiased over 0 .. 9
}

TEST(RandomClass, RangesAreUnbiasedAndSplitHalvesIndependent) {
  // Each face of a die within 5% of its expected count; ranges that cannot divide 2^32 or
  // 2^64 evenly (6, 10^9 + 7) are where a remainder-based draw would show its bias.
  std::vector<int> faces(7);
  for (int x : randomRs<int>({1, 6}, g0).take(60000)) ++faces[x];
  // The standard deviation of one count is about 91, so 500 allows more than five of them.
  for (int f = 1; f <= 6; ++f) EXPECT_NEAR(faces[f], 10000, 500) << f;
  std::uint64_t below = 0;
  const std::uint32_t big = 1000000007u;
  // The midpoint big / 2 rounds down to 500000003, so just under half of the values lie below it
  // and about 10000 of the 20000 draws should.
  for (std::uint32_t x : randomRs<std::uint32_t>({0, big - 1}, g0).take(20000)) below += x < big / 2;
  EXPECT_NEAR(static_cast<double>(below), 10000.0, 400.0);
  // The halves of a split draw different words, position by position.
  const auto [a, b] = split(g0);
  const auto wa = randoms<std::uint64_t>(a).take(1000).toVector();
  const auto wb = randoms<std::uint64_t>(b).take(1000).toVector();
  int same = 0;
  for (int i = 0; i < 1000; ++i) same += wa[i] == wb[i];
  EXPECT_EQ(same, 0);
  // And a generator made from the same seed repeats itself exactly.
  EXPECT_EQ(randoms<std::uint64_t>(mkStdGen(2024)).take(1000).toVector(), randoms<std::uint64_t>(g0).take(1000).toVector());
}

TEST(RandomClass, DefaultsAgreeWithTheUniformDraws) {
  EXPECT_EQ(random<std::int32_t>(g0), uniform<std::int32_t>(g0));
  EXPECT_EQ(randomR<std::uint16_t>({3, 900}, g0), uniformR<std::uint16_t>({3, 900}, g0));
  auto [bytes, g1] = genByteString(9, g0);
  auto [sbs, g2] = genShortByteString(9, g0);
  // The two byte-string forms must agree in content and, below, in the generator they leave.
  EXPECT_EQ(bytes, sbs.toByteString());
  EXPECT_EQ(g1, g2);
  // Zero and negative lengths give an empty string and consume nothing.
  EXPECT_TRUE(genByteString(0, g0).first.empty());
  EXPECT_EQ(genByteString(-4, g0).second, g0);
}

TEST(RandomInstances, FloatingPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  // Equal bounds return the bound itself without a draw, so the generator comes back unchanged.
  EXPECT_EQ(randomR<double>({2.5, 2.5}, g0), (std::pair<double, StdGen>{2.5, g0}));
  EXPECT_EQ(randomR<float>({2.5f, 2.5f}, g0), (std::pair<float, StdGen>{2.5f, g0}));
  // With an infinite bound no draw is made and the result equals the sum of the bounds: 0 + inf is
  // inf, -inf + 0 is -inf, and -inf + inf is NaN.
  EXPECT_EQ(randomR<double>({0, inf}, g0), (std::pair<double, StdGen>{inf, g0}));
  EXPECT_EQ(randomR<double>({-inf, 0}, g0), (std::pair<double, StdGen>{-inf, g0}));
  EXPECT_TRUE(std::isnan(randomR<double>({-inf, inf}, g0).first));
  // Floating-point bounds are not put in order first. The same word weights the two ends the other
  // way round, so if one result is x the other is 3 - x.
  EXPECT_NEAR(randomR<double>({1, 2}, g0).first + randomR<double>({2, 1}, g0).first, 3.0, 1e-12);
  // The unit draw falls as the word rises: word 0 gives 1.0 and the largest word gives 0.0, so
  // both ends can occur.
  EXPECT_EQ(random<double>(FixedGen{0}).first, 1.0);
  EXPECT_EQ(random<double>(FixedGen{max64}).first, 0.0);
  EXPECT_EQ(random<float>(FixedGen{0}).first, 1.0f);
  for (double x : randomRs<double>({5.0, 5.0}, g0).take(3).toVector()) EXPECT_EQ(x, 5.0);
}

TEST(RandomInstances, BoolAndChar) {
  EXPECT_EQ(randomR<bool>({true, true}, g0), (std::pair<bool, StdGen>{true, g0}));
  // Reversed bounds still mean both values, and the result is the low bit of one 8-bit draw.
  auto [b, gb] = randomR<bool>({true, false}, g0);
  EXPECT_EQ(b, (genWord8(g0).first & 1) == 1);
  EXPECT_EQ(gb, genWord8(g0).second);
  // Unlike bool and the floating-point types, a character range with equal bounds still advances
  // by one 32-bit step.
  auto [c, gc] = randomR<char32_t>({U'q', U'q'}, g0);
  EXPECT_EQ(c, U'q');
  EXPECT_EQ(gc, genWord32(g0).second);
  EXPECT_EQ(randomR<char32_t>({U'z', U'a'}, g0), randomR<char32_t>({U'a', U'z'}, g0));
  for (char32_t x : randomRs<char32_t>({U'a', U'z'}, g0).take(50).toVector()) {
    EXPECT_GE(x, U'a');
    EXPECT_LE(x, U'z');
  }
}

TEST(RandomInstances, Integral) {
  // Equal bounds: mask-reject types return the generator untouched, the narrow unsigned
  // types advance by one 32-bit step.
  EXPECT_EQ(randomR<std::int8_t>({4, 4}, g0).second, g0);
  EXPECT_EQ(randomR<std::uint64_t>({4, 4}, g0).second, g0);
  EXPECT_EQ(randomR<long>({4, 4}, g0).second, g0);
  EXPECT_EQ(randomR<Integer>({Integer(4), Integer(4)}, g0).second, g0);
  // One possible result still costs a step here, so code that counts steps must not treat all
  // integral types alike.
  EXPECT_EQ(randomR<std::uint8_t>({4, 4}, g0), (std::pair<std::uint8_t, StdGen>{4, genWord32(g0).second}));
  EXPECT_EQ(randomR<unsigned>({4, 4}, g0).second, genWord32(g0).second);
  // Reversed bounds give the same value and generator.
  EXPECT_EQ(randomR<std::int16_t>({-300, 77}, g0), randomR<std::int16_t>({77, -300}, g0));
  EXPECT_EQ(randomR<std::uint32_t>({9, 1000}, g0), randomR<std::uint32_t>({1000, 9}, g0));
  // The upper bound 2^80 needs more than one 64-bit word, which takes the draw beyond the
  // fixed-width paths.
  EXPECT_EQ(randomR<Integer>({Integer(-5), Integer(1) << 80}, g0),
            randomR<Integer>({Integer(1) << 80, Integer(-5)}, g0));
  // Full ranges return the drawn word.
  EXPECT_EQ(randomR<std::uint32_t>({0, 0xFFFFFFFFu}, g0).first, genWord32(g0).first);
  EXPECT_EQ(randomR<std::uint64_t>({0, max64}, g0).first, genWord64(g0).first);
  const auto lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
  // The word is an offset from the low bound, and adding -2^63 modulo 2^64 flips the top bit: word
  // 0 becomes the minimum, word 2^63 becomes 0.
  EXPECT_EQ(static_cast<std::uint64_t>(randomR<std::int64_t>({lo, hi}, g0).first), genWord64(g0).first ^ (1ull << 63));
  // Word8 over 0 .. 255 takes the top byte of a 32-bit word; random takes an 8-bit word.
  EXPECT_EQ(randomR<std::uint8_t>({0, 255}, g0).first, genWord32(g0).first >> 24);
  // The two calls can differ on the same state: a 32-bit word 0x06d79fd8 gives 0x06 by range and
  // 0xd8 here.
  EXPECT_EQ(random<std::uint8_t>(g0).first, genWord8(g0).first);
  // An unbounded Integer has no full range to draw from, so random stays within the 64-bit signed
  // values.
  EXPECT_EQ(random<Integer>(g0).first, Integer(random<std::int64_t>(g0).first));
  for (long x : randomRs<long>({9, 9}, g0).take(4).toVector()) EXPECT_EQ(x, 9);
}

TEST(RandomInstances, Tuples) {
  // Components are drawn from left to right, the second from the generator the first leaves
  // behind.
  auto [p, gp] = random<std::pair<bool, bool>>(g0);
  auto [b1, g1] = random<bool>(g0);
  auto [b2, g2] = random<bool>(g1);
  EXPECT_EQ(p, (std::pair<bool, bool>{b1, b2}));
  EXPECT_EQ(gp, g2);
  using DD = std::pair<double, double>;
  // The first component has equal bounds and uses no word, so the second is drawn straight from
  // g0.
  auto [d, gd] = randomR<DD>({DD{1, 5}, DD{1, 7}}, g0);
  EXPECT_EQ(d.first, 1.0);
  EXPECT_EQ(d.second, randomR<double>({5, 7}, g0).first);
  EXPECT_EQ(gd, randomR<double>({5, 7}, g0).second);
  using C7 = std::tuple<char32_t, char32_t, char32_t, char32_t, char32_t, char32_t, char32_t>;
  const C7 a{U'a', U'b', U'c', U'd', U'e', U'f', U'g'}, z{U'z', U'y', U'x', U'w', U'v', U'u', U't'};
  // Bounds are put in order component by component, so swapping the two whole tuples changes
  // nothing.
  EXPECT_EQ(randomR<C7>({a, z}, g0), randomR<C7>({z, a}, g0));
  using BB = std::pair<bool, bool>;
  EXPECT_EQ(randoms<BB>(g0).take(1).toVector()[0], p);
}

TEST(ProcessWide, ReadWriteSplitAndDraw) {
  setStdGen(g0);
  EXPECT_EQ(getStdGen(), g0);
  // newStdGen hands out the second half and stores the first.
  EXPECT_EQ(newStdGen(), split(g0).second);
  EXPECT_EQ(getStdGen(), split(g0).first);
  const StdGen a = newStdGen(), b = newStdGen();
  EXPECT_NE(a, b);
  // The stored first half keeps its gamma, so after three splits only the seed has moved, by six
  // gammas.
  EXPECT_EQ(getStdGen().unStdGen.gamma, g0.unStdGen.gamma);

  // The cell is shared by the whole process, so it is reset before each group of exact
  // comparisons.
  setStdGen(g0);
  EXPECT_EQ(randomIO<std::int64_t>(), random<std::int64_t>(g0).first);
  EXPECT_EQ(getStdGen(), random<std::int64_t>(g0).second);
  const StdGen before = getStdGen();
  // Equal floating-point bounds need no word, so the stored generator must not move.
  EXPECT_EQ(randomRIO<double>({3.0, 3.0}), 3.0);
  EXPECT_EQ(getStdGen(), before);
  // The step throws before it has produced a new generator, so the old one must remain stored and
  // serve the next draw.
  EXPECT_THROW(getStdRandom([](const StdGen&) -> std::pair<int, StdGen> { throw std::runtime_error("step"); }),
               std::runtime_error);
  EXPECT_EQ(getStdGen(), before);
  EXPECT_EQ(getStdRandom([](const StdGen& g) { return genWord64(g); }), genWord64(before).first);

  const StdGen now = getStdGen();
  // Two calls give different generators, and neither touches the process-wide one.
  EXPECT_NE(initStdGen(), initStdGen());
  EXPECT_EQ(getStdGen(), now);
}

TEST(Handles, StepsFreezeAndThaw) {
  auto h = newAtomicGenM(g0);
  // No elements are wanted, so no draw is made; the freeze below confirms that the state has not
  // moved.
  EXPECT_TRUE(uniformListM<int>(0, h).empty());
  EXPECT_TRUE(uniformListM<int>(-3, h).empty());
  EXPECT_EQ(freezeGen(h), AtomicGen<StdGen>{g0});
  // The handle returns the first half and keeps the second.
  EXPECT_EQ(splitGenM(h), split(g0).first);
  EXPECT_EQ(freezeGen(h), AtomicGen<StdGen>{split(g0).second});
  // Freezing is a plain read and does not advance the handle.
  EXPECT_EQ(freezeGen(h), freezeGen(h));

  // The frozen generator is thawed into a fresh handle, the function runs on it, and the state it
  // leaves is frozen again beside the result.
  auto [r, f] = withMutableGen(AtomicGen<StdGen>{g0}, [](AtomicGenM<StdGen>&) { return 7; });
  EXPECT_EQ(r, 7);
  EXPECT_EQ(f, AtomicGen<StdGen>{g0});
  EXPECT_EQ(withMutableGen_(IOGen<StdGen>{g0}, [](IOGenM<StdGen>& m) { return uniformWord64(m); }),
            genWord64(g0).first);
  // The result and the final generator together equal one pure step on g0.
  EXPECT_EQ(runSTGen(g0, [](STGenM<StdGen>& m) { return uniformWord64(m); }), genWord64(g0));
  EXPECT_EQ(runSTGen_(g0, [](STGenM<StdGen>& m) { return uniformWord64(m); }), genWord64(g0).first);

  // Two handles from one generator draw alike; a thawed copy continues on its own.
  auto i1 = newIOGenM(g0), i2 = newIOGenM(g0);
  EXPECT_EQ(uniformListM<std::uint32_t>(4, i1), uniformListM<std::uint32_t>(4, i2));
  // The copy starts in the same state as i1 but has its own storage, so the extra draw below moves
  // the copy alone.
  auto copy = thawGen(freezeGen(i1));
  (void)uniformWord64(copy);
  EXPECT_NE(freezeGen(copy).unIOGen, freezeGen(i1).unIOGen);

  // A failing step leaves the generator of a plain handle as it was.
  const auto kept = freezeGen(i1);
  EXPECT_THROW(applyIOGen([](const StdGen&) -> std::pair<int, StdGen> { throw std::runtime_error("x"); }, i1),
               std::runtime_error);
  EXPECT_EQ(freezeGen(i1), kept);

  StdGen state = g0;
  // The handle refers to state and does not hold its own generator, so state must outlive it and
  // can be inspected directly after a draw.
  StateGenM<StdGen> sh(state);
  EXPECT_EQ(applyRandomGenM([](const StdGen& g) { return genWord64(g); }, sh), genWord64(g0).first);
  EXPECT_EQ(state, genWord64(g0).second);
  // This draw starts from the state left by the 64-bit step above, not from g0.
  EXPECT_EQ(randomRM<int>({1, 6}, sh), randomR<int>({1, 6}, genWord64(g0).second).first);
}

TEST(Handles, GlobalHandleIsTheProcessWideCell) {
  setStdGen(g0);
  EXPECT_EQ(uniformWord64(globalStdGen()), genWord64(g0).first);
  EXPECT_EQ(getStdGen(), genWord64(g0).second);
  setStdGen(g0);
  EXPECT_EQ(splitGenM(globalStdGen()), split(g0).first);  // the opposite halves to newStdGen
  EXPECT_EQ(getStdGen(), split(g0).second);
  setStdGen(g0);
  using DD = std::pair<double, double>;
  // The two components take their words through the handle one after the other, and the result
  // matches the pure draw of the same pair.
  EXPECT_EQ(randomM<DD>(globalStdGen()), random<DD>(g0).first);
  EXPECT_EQ(getStdGen(), random<DD>(g0).second);
  EXPECT_EQ(freezeGen(globalStdGen()).unAtomicGen, getStdGen());
}

TEST(Handles, TransactionalHandle) {
  auto t = newTGenMIO(g0);
  // The handle can be created outside a transaction but not drawn from there.
  EXPECT_THROW((void)uniformWord64(t), platform::FatalError);  // outside a transaction
  // An exception leaving the transaction discards its writes, so the word drawn inside is given
  // back and the freeze below still finds g0.
  EXPECT_THROW(platform::stm::atomically([&] {
                 (void)uniformWord64(t);
                 throw std::runtime_error("abandon");
               }),
               std::runtime_error);
  EXPECT_EQ(platform::stm::atomically([&] { return freezeGen(t); }), TGen<StdGen>{g0});
  const auto w = platform::stm::atomically([&] { return uniformM<std::uint64_t>(t); });
  EXPECT_EQ(w, genWord64(g0).first);
  // The committed step is visible outside a transaction through a direct read of the variable.
  EXPECT_EQ(t.unTGenM.readTVarIO(), genWord64(g0).second);
}

TEST(FrozenGenerators, DrawAsTheWrappedGeneratorAndPrint) {
  EXPECT_EQ(genWord64(AtomicGen<StdGen>{g0}).first, genWord64(g0).first);
  // A step on a frozen generator returns the next state in the same wrapper, so the result can
  // itself be drawn from again.
  EXPECT_EQ(genWord64(AtomicGen<StdGen>{g0}).second, AtomicGen<StdGen>{genWord64(g0).second});
  // Splitting happens inside the wrapper, and both halves come back wrapped in the same order.
  const auto [a, b] = split(TGen<StdGen>{g0});
  EXPECT_EQ(a.unTGen, split(g0).first);
  EXPECT_EQ(b.unTGen, split(g0).second);
  const std::string inner = platform::show(g0);
  EXPECT_EQ(platform::show(AtomicGen<StdGen>{g0}), "AtomicGen {unAtomicGen = " + inner + "}");
  EXPECT_EQ(platform::show(IOGen<StdGen>{g0}), "IOGen {unIOGen = " + inner + "}");
  EXPECT_EQ(platform::show(STGen<StdGen>{g0}), "STGen {unSTGen = " + inner + "}");
  std::string at10, at11;
  platform::showsPrec(10, TGen<StdGen>{g0}, at10);
  platform::showsPrec(11, TGen<StdGen>{g0}, at11);
  EXPECT_EQ(at10, "TGen {unTGen = " + inner + "}");
  EXPECT_EQ(at11, "(" + at10 + ")");
}

// The memory form of StateGen and of every frozen generator is the wrapped generator's own:
// its size, alignment and bytes.
template <class W>
void expectImageOfWrapped(const W& w, std::uint64_t word) {
  // The checks are written for FixedGen, whose image is a single 64-bit word, so a larger size
  // would mean that the wrapper stores something of its own.
  EXPECT_EQ(platform::sizeOf<W>(), sizeof(std::uint64_t));
  EXPECT_EQ(platform::alignment<W>(), alignof(std::uint64_t));
  // Room for three 8-byte elements, aligned so that both the wrapper and a bare word can be placed
  // at offsets 0, 8 and 16.
  alignas(8) std::byte buf[24] = {};
  // Element 1 starts at byte 8; reading a raw word there shows that the element stride equals the
  // wrapped size.
  platform::pokeElemOff<W>(buf, 1, w);
  EXPECT_EQ(platform::peekByteOff<std::uint64_t>(buf, 8), word);
  // The opposite direction: a raw word is written at byte 16 and read back as element 2. Adding 1
  // keeps it distinct from the word in slot 1.
  platform::pokeByteOff<std::uint64_t>(buf, 16, word + 1);
  EXPECT_EQ(platform::peekElemOff<W>(buf, 2), W{FixedGen{word + 1}});
  // What is written as a wrapper is read back as the bare generator from the same address.
  platform::poke<W>(buf, w);
  EXPECT_EQ(platform::peek<FixedGen>(buf), FixedGen{word});
}

TEST(FrozenGenerators, MemoryFormIsTheWrappedGenerators) {
  const std::uint64_t word = 0x0123456789abcdefu;
  // The inner braces build the FixedGen and the outer ones the wrapper around it.
  expectImageOfWrapped(StateGen<FixedGen>{{word}}, word);
  expectImageOfWrapped(AtomicGen<FixedGen>{{word}}, word);
  expectImageOfWrapped(IOGen<FixedGen>{{word}}, word);
  expectImageOfWrapped(STGen<FixedGen>{{word}}, word);
  expectImageOfWrapped(TGen<FixedGen>{{word}}, word);
  // A wrapper has a memory form only if the generator inside it has one.
  static_assert(!platform::Storable<StdGen> && !platform::Storable<AtomicGen<StdGen>>);  // no memory form
}

// Full evaluation reaches the wrapped value.
TEST(FrozenGenerators, FullEvaluationForcesTheWrappedValue) {
  // Counts how often the deferred computation runs.
  int runs = 0;
  const auto later = platform::Lazy<StdGen>::defer([&] {
    ++runs;
    return g0;
  });
  platform::rnf(StateGen<platform::Lazy<StdGen>>{later});
  // Copies of a Lazy share one computation and its cached result, so forcing it through a second
  // wrapper does not run it again.
  platform::rnf(TGen<platform::Lazy<StdGen>>{later});
  EXPECT_EQ(runs, 1);
  // For generators that hold no deferred value, full evaluation has to compile and return.
  platform::rnf(g0);
  platform::rnf(IOGen<StdGen>{g0});
  platform::rnf(STGen<platform::splitmix32::SMGen>{platform::splitmix32::mkSMGen(1u)});
}

}  // namespace
