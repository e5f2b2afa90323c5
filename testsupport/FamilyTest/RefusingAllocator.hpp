#pragma once
// Replaces the global allocation functions of the test executable that includes this header (in
// exactly one of its files): they forward to malloc and free, count the bytes each thread asks
// for, and refuse while a thread has asked them to (every request, or those past a number of
// bytes). For tests that drop a structure with every allocation refused (a destructor that
// needed memory would end the process), tests that run out of memory part way through a build,
// and tests that prove a walk linear by counting the bytes it allocates at two sizes. They also
// count the requests made inside a catch handler, for tests that show a failure is handled
// without allocating there.
#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace family_test {
inline thread_local bool refuseAllocations = false;
inline thread_local std::int64_t refusedAllocations = 0;
inline thread_local std::int64_t allocatedBytes = 0;
// The bytes this thread may still ask for before it is refused, or -1 for no limit.
inline thread_local std::int64_t allocationBudget = -1;
// While watchHandlers is set: the requests this thread made while it was handling an exception.
inline thread_local bool watchHandlers = false;
inline thread_local std::int64_t handlerAllocations = 0;

namespace allocator_detail {

inline void noteHandler() noexcept {
  if (watchHandlers && abi::__cxa_current_exception_type() != nullptr) ++handlerAllocations;
}

inline void* allocate(std::size_t n) noexcept {
  noteHandler();
  if (refuseAllocations || (allocationBudget >= 0 && static_cast<std::int64_t>(n) > allocationBudget)) {
    ++refusedAllocations;
    return nullptr;
  }
  if (allocationBudget >= 0) allocationBudget -= static_cast<std::int64_t>(n);
  allocatedBytes += static_cast<std::int64_t>(n);
  return std::malloc(n == 0 ? 1 : n);
}
inline void* allocateAligned(std::size_t n, std::align_val_t a) noexcept {
  noteHandler();
  if (refuseAllocations || (allocationBudget >= 0 && static_cast<std::int64_t>(n) > allocationBudget)) {
    ++refusedAllocations;
    return nullptr;
  }
  if (allocationBudget >= 0) allocationBudget -= static_cast<std::int64_t>(n);
  allocatedBytes += static_cast<std::int64_t>(n);
  const auto al = static_cast<std::size_t>(a);
  return std::aligned_alloc(al, (n + al - 1) / al * al);
}
inline void* orThrow(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
inline void* allocateOrThrow(std::size_t n) { return orThrow(allocate(n)); }
inline void* allocateAlignedOrThrow(std::size_t n, std::align_val_t a) { return orThrow(allocateAligned(n, a)); }
}  // namespace allocator_detail

// Runs f with every allocation of this thread refused; the number of refused requests.
template <class F>
std::int64_t refusedWhile(F&& f) {
  refusedAllocations = 0;
  refuseAllocations = true;
  f();
  refuseAllocations = false;
  return refusedAllocations;
}
// Runs f with this thread's allocations refused once they pass `bytes` in all (freeing gives
// none back); the number of refused requests.
template <class F>
std::int64_t refusedBeyond(std::int64_t bytes, F&& f) {
  refusedAllocations = 0;
  allocationBudget = bytes;
  try {
    f();
  } catch (...) {
    allocationBudget = -1;
    throw;
  }
  allocationBudget = -1;
  return refusedAllocations;
}
// Runs f; the allocation requests this thread made inside catch handlers meanwhile (f's own
// handlers included, so a test that catches what it expects catches it without allocating).
template <class F>
std::int64_t allocationsInHandlersWhile(F&& f) {
  struct Watch {
    Watch() noexcept {
      handlerAllocations = 0;
      watchHandlers = true;
    }
    ~Watch() { watchHandlers = false; }
  } watch;
  f();
  return handlerAllocations;
}
}  // namespace family_test

void* operator new(std::size_t n) { return family_test::allocator_detail::allocateOrThrow(n); }
void* operator new[](std::size_t n) { return family_test::allocator_detail::allocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return family_test::allocator_detail::allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return family_test::allocator_detail::allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return family_test::allocator_detail::allocateAlignedOrThrow(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return family_test::allocator_detail::allocateAlignedOrThrow(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return family_test::allocator_detail::allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return family_test::allocator_detail::allocateAligned(n, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

