// Generic lifted show of a user type.
#include <Data/Functor/Classes/Generic.hpp>

#include <string>
#include <vector>

namespace gen = data::functor::classes::generic;
namespace app {
template <class A> struct Pair;
struct PairBrand { template <class A> using apply = Pair<A>; };
template <class A> struct Pair { using Brand1 = PairBrand; A x; std::vector<A> ys; };
}  // namespace app
PLATFORM_GENERIC1_RECORD(app::Pair, app::PairBrand, "Main", x, ys)  // at global scope, names qualified
using app::Pair;
using app::PairBrand;

int main() {
  std::string out;
  // The first function shows one element and serves x; the second shows a whole list and serves
  // ys, so {2, 3} becomes "2 items".
  gen::liftShowsPrecDefault([](int, int v, std::string& o) { o += "#" + std::to_string(v); },
                            [](const auto& vs, std::string& o) { o += std::to_string(vs.size()) + " items"; },
                            11, Pair<int>{1, {2, 3}}, out);
  // Precedence 11 stands for an argument position, which puts the outer parentheses around the
  // record.
  const bool lifted = out == "(Pair {x = #1, ys = 2 items})";
  // The wrapper uses the elements' own show, and at top level no parentheses appear.
  const bool plain = platform::show(gen::FunctorClassesDefault<PairBrand, int>{{1, {2}}}) == "Pair {x = 1, ys = [2]}";
  return lifted && plain ? 0 : 1;
}
