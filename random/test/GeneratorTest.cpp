// The generator classes and their defaults, the standard generator and the state-carried
// handle.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include <System/Random.hpp>
#include <System/Random/Internal.hpp>

#include "Script.hpp"

using namespace system_::random::internal;

namespace {

using rtest::max64;

// A pure generator that replays words through one chosen operation.
enum class Op { Next, Word32, Word64 };
// The words are borrowed through a pointer, so the vector must outlive the generator and its
// copies. A step returns a new value and leaves the old one usable, so a test can replay from a
// kept position. Equality compares the pointer as well as the position and range: generators over
// two separate vectors differ even if the words match.
template <Op K>
struct ListGen {
  const std::vector<std::uint64_t>* words;
  std::size_t pos = 0;
  // Reported by genRange whichever operation K selects; the default is the full signed 64-bit
  // range, and tests narrow or reverse it through aggregate initialisation.
  std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
  bool operator==(const ListGen&) const = default;
  // The checked access throws std::out_of_range once the words run out, so a draw that takes more
  // words than a test supplied ends in an exception, not in a stray read.
  std::uint64_t at() const { return (*words).at(pos); }
  ListGen advanced() const {
    ListGen g = *this;
    ++g.pos;
    return g;
  }
};

// Both types are empty because they exist for the concept checks below: each gets an instance that
// lacks the operations its concept needs.
struct NoWords {};      // defines split only
struct NoWordsH {};     // a handle that defines no word operation

}  // namespace

// The requires clauses leave one word operation per K, so all other draws on a ListGen must come
// from the class defaults built on that operation.
template <Op K>
struct system_::random::RandomGenInstance<ListGen<K>> {
  using G = ListGen<K>;
  // Both halves stand at the same position, so they replay the same words.
  static std::pair<G, G> split(const G& g) { return {g, g}; }
  static std::pair<std::int64_t, std::int64_t> genRange(const G& g) { return {g.lo, g.hi}; }
  static std::pair<std::int64_t, G> next(const G& g)
    requires(K == Op::Next)
  {
    return {static_cast<std::int64_t>(g.at()), g.advanced()};
  }
  static std::pair<std::uint32_t, G> genWord32(const G& g)
    requires(K == Op::Word32)
  {
    // A step uses up one whole entry but keeps its low 32 bits: 0x11111111aaaaaaaa yields
    // 0xaaaaaaaa and the upper half is dropped.
    return {static_cast<std::uint32_t>(g.at()), g.advanced()};
  }
  static std::pair<std::uint64_t, G> genWord64(const G& g)
    requires(K == Op::Word64)
  {
    return {g.at(), g.advanced()};
  }
};
template <>
struct system_::random::RandomGenInstance<NoWords> {
  static std::pair<NoWords, NoWords> split(const NoWords& g) { return {g, g}; }
};
// An 8-bit draw alone does not make a handle, since wider words are not assembled from bytes.
template <>
struct system_::random::StatefulGenInstance<NoWordsH> {
  static std::uint8_t uniformWord8(const NoWordsH&) { return 0; }
};

namespace {

// These checks run at compile time, so a broken concept or layout stops the build before a test
// can run.
static_assert(RandomGen<StdGen> && RandomGen<SMGen> && RandomGen<SMGen32> && RandomGen<StateGen<StdGen>>);
static_assert(!RandomGen<NoWords>, "a generator without next, genWord32 or genWord64 is rejected");
static_assert(!StatefulGen<NoWordsH>, "a handle without uniformWord32 or uniformWord64 is rejected");
// Wrapping a generator in StateGen must add neither storage nor stricter alignment.
static_assert(sizeof(StateGen<StdGen>) == sizeof(StdGen) && alignof(StateGen<StdGen>) == alignof(StdGen));

TEST(StdGen, KnownOutputsOfSeedZero) {
  const StdGen g = mkStdGen(0);
  EXPECT_EQ(g.unStdGen.seed, 0u);
  EXPECT_EQ(g.unStdGen.gamma, 0xe220a8397b1dcdafull);
  auto [w1, g1] = genWord64(g);
  auto [w2, g2] = genWord64(g1);
  EXPECT_EQ(w1, 0x9474f0eb06d79fd8ull);
  EXPECT_EQ(w2, 0xf89e0ce996962508ull);
  // Narrow draws take the low bits of the same 64-bit word: 0x9474f0eb06d79fd8 gives 0xd8, then
  // 0x9fd8, then 0x06d79fd8.
  EXPECT_EQ(genWord8(g).first, 0xd8);
  EXPECT_EQ(genWord16(g).first, 0x9fd8);
  EXPECT_EQ(genWord32(g).first, 0x06d79fd8u);
  EXPECT_EQ(next(g).first, static_cast<std::int64_t>(0x9474f0eb06d79fd8ull));
  EXPECT_EQ(genWord32R(0xFFFFFFFFu, g), genWord32(g));  // one step, the word unchanged
  EXPECT_EQ(genWord64R(max64, g), genWord64(g));
  EXPECT_EQ(genRange(g), (std::pair<std::int64_t, std::int64_t>{std::numeric_limits<std::int64_t>::min(),
                                                                 std::numeric_limits<std::int64_t>::max()}));
  // The seed is widened with its sign, so -1 becomes the word with all 64 bits set.
  EXPECT_EQ(mkStdGen(-1), StdGen{platform::splitmix::mkSMGen(max64)});
}

TEST(StdGen, EqualSeedsStayEqualAndSplitFollowsTheFormula) {
  StdGen a = mkStdGen(42), b = mkStdGen(42);
  // The comparison comes before the step, so it covers the fresh generators and the states after
  // each of the first four draws.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a, b);
    a = genWord32R(1000, a).second;
    b = genWord32R(1000, b).second;
  }
  EXPECT_NE(a, mkStdGen(43));
  const StdGen g = mkStdGen(7);
  const auto [first, second] = split(g);
  const std::uint64_t s = g.unStdGen.seed, gamma = g.unStdGen.gamma;
  // The first half keeps gamma and moves the seed on by two gammas. The second gets a new seed
  // mixed from s + gamma and a new gamma mixed from s + 2 * gamma, so the halves walk different
  // sequences.
  EXPECT_EQ(first.unStdGen, (SMGen{s + 2 * gamma, gamma}));
  EXPECT_EQ(second.unStdGen, (SMGen{platform::splitmix::mix64(s + gamma), platform::splitmix::mixGamma(s + 2 * gamma)}));
  EXPECT_NE(genWord64(first).first, genWord64(second).first);
}

TEST(StdGen, BoundedDrawsRunOnTheStateWords) {
  // The specialised loops agree with the class defaults over the same words.
  StdGen g = mkStdGen(99);
  // The bound is inclusive and r + 1 below is the number of outcomes. 0xFFFFFFFF is absent because
  // r + 1 would wrap to 0 in 32 bits; the full range is checked in the seed-zero test.
  for (std::uint32_t r : {0u, 1u, 2u, 9u, 1000u, 0x7FFFFFFFu, 0x80000001u}) {
    auto [x, g2] = genWord32R(r, g);
    StdGen cur = g;
    // The lambda moves cur on with each word it hands out, rejected ones included. Comparing g2
    // with cur therefore checks how many words were used as well as the value.
    const std::uint32_t y = multiplyRejectDraw32(r + 1, [&] {
      auto [w, n] = genWord32(cur);
      cur = n;
      return w;
    });
    EXPECT_EQ(x, y) << r;
    EXPECT_EQ(g2, cur) << r;
    EXPECT_LE(x, r);
    // Carrying the generator over gives the next bound fresh words.
    g = g2;
  }
  for (std::uint64_t r : {std::uint64_t(0), std::uint64_t(5), std::uint64_t(1) << 63, max64 - 1}) {
    auto [x, g2] = genWord64R(r, g);
    EXPECT_LE(x, r);
    g = g2;
  }
}

TEST(StdGen, TextForm) {
  const StdGen g = mkStdGen(0);
  // The seed and gamma print in decimal; 16294208416658607535 is 0xe220a8397b1dcdaf.
  const std::string inner = "StdGen {unStdGen = SMGen 0 16294208416658607535}";
  std::string at10, at11;
  // Precedence 10 prints the bare form and 11 adds parentheses, as for a constructor application
  // used as an argument.
  platform::showsPrec(10, g, at10);
  platform::showsPrec(11, g, at11);
  EXPECT_EQ(at10, inner);
  EXPECT_EQ(at11, "(" + inner + ")");
  EXPECT_EQ(platform::show(StateGen<StdGen>{g}), "StateGen {unStateGen = " + inner + "}");
  std::string st;
  platform::showsPrec(11, StateGen<StdGen>{g}, st);
  EXPECT_EQ(st, "(StateGen {unStateGen = " + inner + "})");
}

TEST(SMGen32, StepsAndBoundedDraws) {
  const SMGen32 g = platform::splitmix32::mkSMGen(5);
  auto [v, g1] = genWord32(g);
  // A step adds gamma to the seed modulo 2^32, and the word is the mix of the new seed, not of the
  // old one.
  EXPECT_EQ(g1.seed, g.seed + g.gamma);
  EXPECT_EQ(v, platform::splitmix32::mix32(g.seed + g.gamma));
  EXPECT_EQ(genWord8(g).first, static_cast<std::uint8_t>(v));
  EXPECT_EQ(genWord32R(0xFFFFFFFFu, g), genWord32(g));
  SMGen32 cur = g;
  for (int i = 0; i < 100; ++i) {
    auto [x, n] = genWord32R(6, cur);
    EXPECT_LE(x, 6u);
    cur = n;
  }
  auto [w, g2] = genWord64(g);  // two 32-bit steps
  EXPECT_EQ(g2, genWord32(genWord32(g).second).second);
  EXPECT_LE(genWord64R(10, g).first, 10u);
  (void)w;
}

TEST(RandomGenDefaults, WordsFromTheOperationsAnInstanceDefines) {
  // The repeated digits show which entry, and which half of it, ended up in a result.
  const std::vector<std::uint64_t> ws = {0x11111111'aaaaaaaaull, 0x22222222'bbbbbbbbull, 3, 5, 6};
  // Only genWord32: genWord64 puts the first word in the low half.
  ListGen<Op::Word32> w32{&ws};
  auto [w64, after] = genWord64(w32);
  EXPECT_EQ(w64, 0xbbbbbbbb'aaaaaaaaull);
  EXPECT_EQ(after.pos, 2u);
  EXPECT_EQ(genWord8(w32).first, 0xaa);
  EXPECT_EQ(genWord16(w32).first, 0xaaaa);
  EXPECT_EQ(genWord32R(0xFFFFFFFFu, w32).first, 0xaaaaaaaau);
  // A bound of 0 has one possible answer, yet this path still consumes a word, so the position
  // moves to 1.
  auto [zero, z1] = genWord32R(0, w32);
  EXPECT_EQ(zero, 0u);
  EXPECT_EQ(z1.pos, 1u);
  // Only genWord64: genWord64R 0 draws until a word is even.
  ListGen<Op::Word64> w64g{&ws};
  // Starting at position 2, the words 3 and 5 are odd and rejected, 6 is even and gives 0, and the
  // position ends at 5.
  auto [r0, r1] = genWord64R(0, ListGen<Op::Word64>{&ws, 2});
  EXPECT_EQ(r0, 0u);
  EXPECT_EQ(r1.pos, 5u);
  EXPECT_EQ(genWord32(w64g).first, 0xaaaaaaaau);
  // Nine bytes need one full word and the lowest byte of a second, 0xbb from 0x22222222bbbbbbbb.
  // The other seven bytes of that word are discarded, so two words are used.
  auto [bytes, b1] = genShortByteString(9, w64g);
  EXPECT_EQ(bytes.size(), 9u);
  EXPECT_EQ(bytes[8], 0xbb);
  EXPECT_EQ(b1.pos, 2u);
  // A negative length counts as zero: the result is empty and no word is drawn.
  auto [none, n1] = genShortByteString(-3, w64g);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(n1, w64g);
  // next over genRange: (5, 5) draws nothing; (7, 3) gives 3 .. 7 by mask-reject.
  ListGen<Op::Word64> five{&ws, 0, 5, 5};
  EXPECT_EQ(next(five), (std::pair<std::int64_t, ListGen<Op::Word64>>{5, five}));
  ListGen<Op::Word64> rev{&ws, 2, 7, 3};  // words 3, 5, 6: mask 7, 5 > 4 is rejected
  // The bounds are put in order first, so the span is 7 - 3 = 4. The first word, 3, lies within it
  // and is added to the low bound: 3 + 3 = 6 after one step.
  auto [x, x1] = next(rev);
  EXPECT_EQ(x, 6);
  EXPECT_EQ(x1.pos, 3u);
}

TEST(RandomGenDefaults, Word32FromNextByTheIntervalDraw) {
  const std::vector<std::uint64_t> ws = {0x0123456789abcdefull, 7, 8, 9};
  ListGen<Op::Next> g{&ws};
  auto [w, g1] = genWord32(g);  // the standard range needs one next call
  // The drawn value is taken relative to the low end of the range, -2^63. That offset is a
  // multiple of 2^32, so the low 32 bits of the word survive unchanged.
  EXPECT_EQ(w, 0x89abcdefu);
  EXPECT_EQ(g1.pos, 1u);
  // A generator of ten values needs several calls until their span reaches 1000 times the
  // number of results.
  const std::vector<std::uint64_t> digits(20, 3);
  ListGen<Op::Next> narrow{&digits, 0, 0, 9};
  // Each call multiplies the covered span by 10, from 1 to 10^5, and appends a digit 3 to the
  // accumulated number.
  auto [v, n1] = randomIvalInteger<std::int64_t>(0, 99, narrow);  // k = 100, target 10^5: five calls
  EXPECT_EQ(n1.pos, 5u);
  EXPECT_EQ(v, 33);  // 33333 mod 100
  // Reversed bounds are swapped before drawing, so value and generator both match.
  EXPECT_EQ(randomIvalInteger<std::int64_t>(5, 2, g), randomIvalInteger<std::int64_t>(2, 5, g));
}

// The handle points at its script, so a draw through a const handle, or through a copy, moves the
// one shared position.
struct Only32 {
  rtest::Script* s;
};

}  // namespace

template <>
struct system_::random::StatefulGenInstance<Only32> {
  static std::uint32_t uniformWord32(const Only32& g) { return static_cast<std::uint32_t>(g.s->take('w')); }
};

namespace {

TEST(StatefulGenDefaults, WordsFromUniformWord32) {
  // The calls below eat these words in order, so their sequence matters: two for the 64-bit word,
  // one for the 16-bit word, one for the full range, then 3, 5 and 4 for the zero bound, and 0x1ff
  // for the byte.
  rtest::Script s({0xaaaaaaaa, 0xbbbbbbbb, 0xFFFF1234u, 0x12345678u, 3, 5, 4, 0x1ff});
  Only32 g{&s};
  EXPECT_EQ(uniformWord64(g), 0xbbbbbbbb'aaaaaaaaull);
  EXPECT_EQ(uniformWord16(g), 0x1234);
  EXPECT_EQ(uniformWord32R(0xFFFFFFFFu, g), 0x12345678u);
  EXPECT_EQ(uniformWord32R(0, g), 0u);  // mask 1: 3 and 5 are odd, 4 is even
  EXPECT_EQ(uniformWord8(g), 0xff);
  // Equality here shows that no call took more or fewer words than planned.
  EXPECT_EQ(s.used, s.words.size());
}

TEST(StateGen, RunsHandleCodeOnAPureGenerator) {
  const StdGen g = mkStdGen(3);
  // The handle lives for the length of the call, and the state it leaves behind comes back beside
  // the result.
  auto [w, final] = runStateGen(g, [](StateGenM<StdGen>& h) { return uniformWord64(h); });
  EXPECT_EQ((std::pair<std::uint64_t, StdGen>{w, final}), genWord64(g));
  // A function that draws nothing must hand back the generator as it was given.
  EXPECT_EQ(runStateGen(g, [](StateGenM<StdGen>&) { return 1; }).second, g);
  EXPECT_EQ(runStateGen_(g, [](StateGenM<StdGen>& h) { return uniformWord64(h); }), w);
  EXPECT_EQ(runStateGenST_(g, [](StateGenM<StdGen>& h) { return uniformWord64(h); }), w);

  // This starts out different from g, so reading g back through the handle shows that thawGen
  // wrote into state.
  StdGen state = mkStdGen(0);
  auto h = thawGen(StateGen<StdGen>{g}, state);
  EXPECT_EQ(freezeGen(h), StateGen<StdGen>{g});
  // The caller receives the first half and the second stays behind in state.
  const StdGen first = splitGen(h);
  EXPECT_EQ(first, split(g).first);
  EXPECT_EQ(state, split(g).second);
  // A StateGen draws exactly as the generator it wraps.
  EXPECT_EQ(genWord64(StateGen<StdGen>{g}).first, genWord64(g).first);
}

}  // namespace
