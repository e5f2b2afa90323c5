// Draws in big-integer ranges: the values and word counts on fixed seeds, and the work a draw
// does as the range grows.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <System/Random/Internal.hpp>

using namespace system_::random::internal;
using platform::Integer;

namespace {

// A SplitMix64 handle that counts the words it hands out.
struct CountingGen {
  // The state of the stream: each word depends on it alone, so a generator built with the same
  // seed replays the same words and the expected strings below stay fixed.
  std::uint64_t seed;
  std::uint64_t words = 0;
  // Steps the state by an odd constant, then mixes a copy of it. The unsigned arithmetic wraps
  // modulo 2^64, and the mixing never feeds back into seed.
  std::uint64_t next() {
    ++words;
    std::uint64_t z = (seed += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
};

// A pure generator whose `next` covers [lo, hi] only, so that interval draws combine digits of
// a base other than 2^64.
struct NarrowGen {
  // Not owned, and shared by every copy of the generator. The stream therefore moves on even when
  // a caller keeps using an old copy, and the source has to outlive them all.
  CountingGen* src;
  std::int64_t lo, hi;
};

}  // namespace

// The handle is a pointer, so a draw advances the caller's generator and its word count. The
// unnamed namespace is closed first because a specialization must be declared in a namespace that
// encloses its template.
template <>
struct system_::random::internal::StatefulGenInstance<CountingGen*> {
  static std::uint64_t uniformWord64(CountingGen* const& g) { return g->next(); }
};
template <>
struct system_::random::internal::RandomGenInstance<NarrowGen> {
  static std::pair<NarrowGen, NarrowGen> split(const NarrowGen& g) { return {g, g}; }
  static std::pair<std::int64_t, std::int64_t> genRange(const NarrowGen& g) { return {g.lo, g.hi}; }
  static std::pair<std::int64_t, NarrowGen> next(const NarrowGen& g) {
    // Computed unsigned, since hi - lo can overflow a signed 64-bit value. For -5 to 1000 the span
    // is 1006; for the whole 64-bit range it wraps to 0, which stands for 2^64.
    const std::uint64_t span = static_cast<std::uint64_t>(g.hi) - static_cast<std::uint64_t>(g.lo) + 1;
    const std::uint64_t w = g.src->next();
    // A zero span takes the word as it is and avoids a modulo by zero. With lo = -5 and span 1006,
    // a remainder of 1005 gives 1000, the upper bound. The generator goes back unchanged because
    // its state lives in src.
    return {static_cast<std::int64_t>(static_cast<std::uint64_t>(g.lo) + (span == 0 ? w : w % span)), g};
  }
};

namespace {

// A value's residue modulo 2^61 - 1 with its bit length: equal for equal draws of any size.
std::string fingerprint(const Integer& v) {
  // The floored residue is non-negative even for a negative draw, so the sign is appended
  // separately. The value 30 becomes "30/5": residue 30, five bits.
  const Integer p = (Integer(1) << 61) - 1;
  return platform::modFloor(v, p).toString() + "/" + std::to_string(v.bitLength()) + (v.signum() < 0 ? "-" : "");
}

Integer pow3(int n) { return platform::pow(Integer(3), static_cast<std::uint64_t>(n)); }
Integer two(std::int64_t n) { return Integer(1) << n; }

struct KnownDraws {
  const char* what;
  Integer lo, hi;
  std::uint64_t seed;
  const char* draws;  // five fingerprints, then the words used
};

// All five draws share one generator, so an extra word taken by one draw shifts those after it.
// The final count also exposes a change in rejections: the 2^127 case uses 14 words, seven
// attempts of two words for five values.
std::string drawFive(const Integer& lo, const Integer& hi, std::uint64_t seed) {
  CountingGen g{seed};
  std::string out;
  for (int i = 0; i < 5; ++i) out += fingerprint(uniformRM<Integer>({lo, hi}, &g)) + " ";
  return out + std::to_string(g.words);
}

TEST(BigIntegerDraws, KnownOutputsOnFixedSeeds) {
  // "Reversed bounds" passes the larger bound first, so draws must accept either order. Its span
  // has 793 bits, which needs 13 words, and five draws use 65.
  const std::vector<KnownDraws> cases = {
      {"one word above 2^64", 0, two(64), 1,
       "1227844342346046662/64 1770938225787032934/64 1277708209485886909/63 43325623648009389/64 655019613464968619/63 10"},
      {"symmetric 2^70", -two(70), two(70), 2,
       "872272322527717309/68 2152263150943705155/68 154066453555680235/69- 1812626106779616326/69 737567983192669917/69- 10"},
      {"200 bits", 0, two(200) - 12345, 3,
       "332757765655424873/197 1734006539210718992/198 1385932183821483752/199 826237098902711995/199 2016486341429192335/199 20"},
      {"just above a power of two: half the attempts rejected", 0, two(127), 4,
       "1058026471243124200/127 2244620633203645922/126 591944642140454208/127 2231663309743706413/125 239778791122378912/127 14"},
      {"negative bounds", -two(130) + 7, -two(129), 5,
       "1252584972482159314/130- 1666678538807168752/130- 760362970314543085/130- 1033000281045402325/130- 339863180176147780/130- 15"},
      {"reversed bounds", pow3(500), 5, 6,
       "1231720701534770549/793 383582489440522593/793 981716089310877134/792 2199292476178384127/792 1179093428594260627/793 65"},
      {"whole words", 0, two(256) - 1, 7,
       "1499679046571439454/255 771145679613379540/254 832361039570772853/253 2277157601990376142/256 201313318435482178/256 25"},
      {"s = 2^256, one word more", 0, two(256), 8,
       "228633808425723211/256 1067626526171361170/255 1451870435088088683/256 1914535017141907770/256 2209563902641535201/256 25"},
      {"4,000 bits", -17, two(4000) + 17, 9,
       "761280621352068409/4000 673367870295531814/3997 490400072088778444/4000 1076263689715116105/4000 2270962818174223700/4000 315"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawFive(c.lo, c.hi, c.seed), c.draws) << c.what;
  }
}

TEST(BigIntegerDraws, FiniteIndexDrawsKnownOnFixedSeeds) {
  struct Case {
    Cardinality c;
    const char* draws;
  };
  // Shift{n} stands for 2^n indices and Card holds the count itself. Shift{200} uses 20 words,
  // four for each of five draws, though 200 bits fill only part of the fourth.
  const std::vector<Case> cases = {
      {Shift{200},
       "467117324022654027/200 610775009909480881/200 1422464699895447443/199 246912864602479728/199 1323236383617454260/200 20"},
      {Shift{4001},
       "2248136840427314193/4001 356374450728900751/4000 871244529919522600/3998 1988677591283760491/4001 801529165828370909/4001 315"},
      {Card{pow3(300)},
       "524565081317861568/474 1473859556491963274/474 451464378467911581/475 1566046494589014353/475 2225722894242852290/475 40"},
  };
  for (const auto& c : cases) {
    // A fresh generator for each case keeps its expected string independent of the other cases and
    // their order.
    CountingGen g{11};
    std::string out;
    for (int i = 0; i < 5; ++i) out += fingerprint(finiteIndexDraw(c.c, &g)) + " ";
    out += std::to_string(g.words);
    EXPECT_EQ(out, c.draws) << c.c;
  }
}

TEST(BigIntegerDraws, IntervalDrawsKnownOnFixedSeeds) {
  struct Case {
    const char* what;
    // The range of a single `next`, which sets the digit base: -5 to 1000 gives base 1006, and 0
    // to 9 gives base 10.
    std::int64_t glo, ghi;
    Integer lo, hi;
    const char* draws;
  };
  constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
  // Draws use more digits than the span strictly needs: 7 to 99 holds 93 values, which two decimal
  // digits could cover, yet 25 words for five draws means five digits each.
  const std::vector<Case> cases = {
      {"words of the whole range", min64, max64, 0, two(300),
       "2246685579565183735/300 863725511822976141/299 971732960569477495/298 2113631062256624951/297 1896819935886377861/300 25"},
      {"digits of a thousand and six", -5, 1000, -pow3(90), pow3(100),
       "799138003969679449/159 2111920947479038595/159 1187054499337292031/158 1299384422796849777/158 582308662809426730/159 85"},
      {"decimal digits", 0, 9, 7, 99,
       "30/5 68/7 18/5 47/6 46/6 25"},
      {"binary digits, 3,000-bit bounds", 0, 1, two(3000), 0,
       "1809106607472609458/2998 324883394559344671/3000 562682332174053149/3000 1988410213036808769/2997 144702091896430185/3000 15050"},
  };
  for (const auto& c : cases) {
    CountingGen src{12};
    NarrowGen g{&src, c.glo, c.ghi};
    std::string out;
    // The returned generator can be dropped, as src has already advanced.
    for (int i = 0; i < 5; ++i) out += fingerprint(randomIvalInteger<Integer>(c.lo, c.hi, g).first) + " ";
    out += std::to_string(src.words);
    EXPECT_EQ(out, c.draws) << c.what;
  }
}

}  // namespace

namespace {

// The bytes GMP allocates for limbs while f runs: the work of a big-integer computation that
// copies its numbers grows with those bytes.
std::size_t gmpBytesDuring(const std::function<void()>& f) {
  // Static because the hooks are plain function pointers, so their lambdas cannot capture. It sums
  // the sizes requested and is not reduced on release, so it measures total work, not peak memory.
  static thread_local std::size_t bytes = 0;
  void* (*alloc)(std::size_t);
  void* (*realloc)(void*, std::size_t, std::size_t);
  void (*release)(void*, std::size_t);
  mp_get_memory_functions(&alloc, &realloc, &release);
  static void* (*baseAlloc)(std::size_t) = nullptr;
  static void* (*baseRealloc)(void*, std::size_t, std::size_t) = nullptr;
  baseAlloc = alloc;
  baseRealloc = realloc;
  bytes = 0;
  // The hooks forward to the previous allocator without altering sizes or pointers. The release
  // function can thus stay the same, and numbers may be created on one side of the switch and
  // freed on the other.
  mp_set_memory_functions(
      [](std::size_t n) {
        bytes += n;
        return baseAlloc(n);
      },
      [](void* p, std::size_t old, std::size_t n) {
        // Counts the whole new size, not just the growth, since a reallocation may copy the entire
        // block.
        bytes += n;
        return baseRealloc(p, old, n);
      },
      release);
  f();
  mp_set_memory_functions(alloc, realloc, release);
  return bytes;
}

TEST(BigIntegerDraws, WorkGrowsLinearlyWithTheBits) {
  struct Case {
    const char* what;
    std::function<Integer(std::int64_t bits, CountingGen&)> draw;
  };
  const std::vector<Case> cases = {
      {"range draw", [](std::int64_t bits, CountingGen& g) { return uniformRM<Integer>({-two(bits), two(bits)}, &g); }},
      {"power-of-two index", [](std::int64_t bits, CountingGen& g) { return finiteIndexDraw(Shift{bits}, &g); }},
      {"interval draw, digits of a thousand and six",
       [](std::int64_t bits, CountingGen& g) {
         return randomIvalInteger<Integer>(0, two(bits), NarrowGen{&g, -5, 1000}).first;
       }},
  };
  for (const auto& c : cases) {
    std::size_t bytes[2];
    std::uint64_t words[2];
    for (int i = 0; i < 2; ++i) {
      // The sizes are 2^17 = 131072 and 2^18 = 262144 bits.
      const std::int64_t bits = std::int64_t(1) << (17 + i);
      CountingGen g{21};
      // The length check makes sure that a number of full size was built, so a cheap but short
      // result cannot pass as linear work. At 131072 bits the draw must be longer than 131008
      // bits.
      bytes[i] = gmpBytesDuring([&] { EXPECT_GT(c.draw(bits, g).bitLength(), std::size_t(bits) - 64) << c.what; });
      words[i] = g.words;
    }
    // Twice the bits: twice the words, and at most a little over twice the bytes (four times
    // when each word copies the number built so far).
    EXPECT_LE(words[1], 2 * words[0] + 2) << c.what;
    EXPECT_LT(bytes[1], 3 * bytes[0]) << c.what << ": " << bytes[0] << " then " << bytes[1];
  }
}

}  // namespace
