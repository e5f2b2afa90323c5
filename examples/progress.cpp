// A progress bar advanced from a loop.
#include <System/ProgressBar.hpp>

#include <variant>

namespace pb = system_::progressbar;

int main() {
  auto bar = pb::newProgressBar(pb::defStyle(), 10.0, pb::Progress<std::monostate>{0, 1000, {}});
  for (int i = 0; i < 1000; ++i) pb::incProgress(bar, 1);  // safe from any thread
  return 0;
}
