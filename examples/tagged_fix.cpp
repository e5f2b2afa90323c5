// A tagged value, and a count folded over a fixed point of the optional functor.
#include <Data/Loopknot.hpp>
#include <Data/Tagged.hpp>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

namespace tg = data::tagged;
namespace lk = data::loopknot;

int main() {
  using Cents = tg::Tagged<struct Money, std::int64_t>;
  const Cents total = Cents{250} + Cents{199};
  const std::string shown = platform::show(total);                    // "Tagged 449"

  using L = platform::OptionalBrand;  // a layer: nothing, or one child
  auto down = [](int k) { return k == 0 ? std::optional<int>() : std::optional<int>(k - 1); };
  auto count = [](std::optional<int> r) { return r ? *r + 1 : 0; };
  const lk::Fix<L> three = lk::unfoldFix<L>(down, 3);
  const int n = lk::foldFix(count, three);                            // 3
  const int deep = lk::refold<L>(count, down, 1'000'000);            // no structure built
  std::cout << shown << " " << n << " " << deep << "\n";
  return shown == "Tagged 449" && n == 3 && deep == 1'000'000 ? 0 : 1;
}
