/*
 * Makes a fresh generator, or reads, replaces or splits the one that internal::theStdGen() holds
 * for the whole process.
 */
#include "System/Random.hpp"

namespace system_::random {

StdGen initStdGen() { return StdGen{platform::splitmix::initSMGen()}; }
StdGen getStdGen() { return internal::theStdGen().read(); }
void setStdGen(StdGen g) { internal::theStdGen().write(g); }
StdGen newStdGen() {
  return internal::theStdGen().modify([](const StdGen& g) {
    auto [first, second] = internal::split(g);
    // modify returns the first member and stores the second, so the halves are swapped here.
    return std::pair<StdGen, StdGen>{second, first};
  });
}

}  // namespace system_::random
