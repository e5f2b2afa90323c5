#pragma once
// An element that counts its copies (moves are free), for tests that prove a walk, fold or
// traversal linear by counting the copies it makes at two sizes. Shared by the test
// executables of every library.
#include <cstdint>

namespace family_test {

struct Counted {
  static inline std::int64_t copies = 0;
  int v = 0;
  explicit Counted(int x) : v(x) {}
  Counted(const Counted& o) : v(o.v) { ++copies; }
  Counted(Counted&&) noexcept = default;
  Counted& operator=(const Counted& o) {
    v = o.v;
    ++copies;
    return *this;
  }
  Counted& operator=(Counted&&) noexcept = default;
  ~Counted() = default;
};

}  // namespace family_test
