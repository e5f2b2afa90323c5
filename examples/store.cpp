// A row of cells as a store comonad: one step of a neighbourhood rule applied at every position.
#include <Control/Comonad.hpp>
#include <Control/Comonad/Trans/Store.hpp>

#include <iostream>
#include <vector>

namespace cm = control::comonad;
namespace st = control::comonad::trans::store;

int main() {
  const std::vector<int> row{3, 1, 4, 1, 5};
  auto cells = st::store([row](int i) { return i >= 0 && i < 5 ? row[static_cast<std::size_t>(i)] : 0; }, 0);
  // The rule reads the focus and its two neighbours; extend runs it at every position.
  auto rule = [](const st::Store<int, int>& w) {
    auto v = st::experiment([](int p) { return std::vector<int>{p - 1, p, p + 1}; }, w);
    return v[0] + v[1] + v[2];
  };
  auto next = cm::extend(rule, cells);
  int middle = st::peek(2, next);              // 1 + 4 + 1
  int last = cm::extract(st::seek(4, next));   // 1 + 5 + 0
  std::cout << middle << " " << last << "\n";
  return middle == 6 && last == 6 ? 0 : 1;
}
