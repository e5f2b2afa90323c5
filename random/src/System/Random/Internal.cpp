#include "System/Random/Internal.hpp"

namespace system_::random::internal {

platform::AtomicRef<StdGen>& theStdGen() {
  // A function-local static: made once, and a thread that needs it meanwhile waits.
  static platform::AtomicRef<StdGen> cell(StdGen{platform::splitmix::initSMGen()});
  return cell;
}

std::ostream& operator<<(std::ostream& os, const StdGen& g) { return os << platform::show(g); }

}  // namespace system_::random::internal

namespace platform {
void ShowInstance<system_::random::internal::StdGen>::showsPrec(int d, const system_::random::internal::StdGen& g,
                                                               std::string& out) {
  showParen(d >= 11, [&](std::string& o) {
    o.append("StdGen {unStdGen = ");
    platform::showsPrec(0, g.unStdGen, o);
    o.push_back('}');
  }, out);
}
}  // namespace platform
