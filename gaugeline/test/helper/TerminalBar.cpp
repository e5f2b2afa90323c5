// Draws a bar on standard output through several updates and finishes it, for the test that
// reads the result back from a real terminal. Usage: gaugeline_terminal_bar [steps]
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <variant>

#include "Platform/Handle.hpp"
#include "System/ProgressBar.hpp"

int main(int argc, char** argv) {
  namespace pb = system_::progressbar;
  std::int64_t steps = argc > 1 ? std::atoll(argv[1]) : 8;
  if (steps < 1) steps = 1;
  pb::Style<std::monostate> style = pb::defStyle();  // the width comes from the terminal
  // A refresh rate this high draws every update.
  auto bar = pb::hNewProgressBar(platform::stdOut(), style, 1e9, pb::Progress<std::monostate>{0, steps, {}});
  for (std::int64_t i = 0; i < steps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pb::incProgress(bar, 1);
  }
  return 0;
}
