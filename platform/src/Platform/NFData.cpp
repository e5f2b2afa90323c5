#include "Platform/NFData.hpp"

#include <algorithm>

namespace platform::detail {

RnfState& rnfState() noexcept {
  thread_local RnfState state;
  return state;
}

void rnfDrain(RnfState& s, std::size_t mark) {
  // A stack whose top is the next part: each batch queued by one part is reversed, so its first
  // part comes out first, before the parts queued earlier.
  auto& q = s.pending;
  std::reverse(q.begin() + static_cast<std::ptrdiff_t>(mark), q.end());
  while (q.size() > mark) {
    RnfTask t = q.back();
    q.pop_back();
    std::size_t before = q.size();
    t.run(t.value);
    std::reverse(q.begin() + static_cast<std::ptrdiff_t>(before), q.end());
  }
}

}  // namespace platform::detail
