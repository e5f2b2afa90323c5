#pragma once
// Allocation that fails on request, for the clean-up's failures that are not input or output
// errors: the first allocation of a thread after it sets `failNext` throws std::bad_alloc.
// The replaced allocation functions live in FailingAllocation.cpp, a unit of their own: seen
// inline in the same unit as their callers, g++ takes the pointer operator new returned to
// reach free() through the replaced operator delete, and reports a mismatch.
namespace temporary_test {
extern thread_local bool failNext;
}  // namespace temporary_test
