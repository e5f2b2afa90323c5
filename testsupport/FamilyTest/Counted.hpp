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

// A step that adds one and counts how often it is copied, for tests that count the copies a
// composition of functions makes at two sizes.
struct CountedInc {
  static inline long copies = 0;
  CountedInc() = default;
  CountedInc(const CountedInc&) { ++copies; }
  CountedInc(CountedInc&&) noexcept = default;
  int operator()(int x) const { return x + 1; }
};

}  // namespace family_test
