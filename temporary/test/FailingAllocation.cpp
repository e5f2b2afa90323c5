// The test executable's allocation functions (FailingAllocation.hpp): malloc and free, with the
// first allocation after `failNext` refused.
#include "FailingAllocation.hpp"

#include <cstdlib>
#include <new>

namespace temporary_test {
thread_local bool failNext = false;
}  // namespace temporary_test

void* operator new(std::size_t n) {
  if (temporary_test::failNext) {
    temporary_test::failNext = false;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
