#include "Platform/NFData.hpp"

#include <algorithm>

namespace platform::detail {

RnfState& rnfState() noexcept {
  thread_local RnfState state;
  return state;
}

// Runs the parts queued past the depth limit; each may queue more. The parts one step queued
// run in the order it queued them, before the parts queued earlier.
void rnfDrain(RnfState& s) {
  std::reverse(s.pending.begin(), s.pending.end());
  while (!s.pending.empty()) {
    RnfTask t = s.pending.back();
    s.pending.pop_back();
    std::size_t mark = s.pending.size();
    t.run(t.value);
    std::reverse(s.pending.begin() + static_cast<std::ptrdiff_t>(mark), s.pending.end());
  }
}

}  // namespace platform::detail
