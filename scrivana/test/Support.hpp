#pragma once
#include <gtest/gtest.h>
#include <pthread.h>

#include <exception>
#include <functional>
#include <string>

#include "Platform/Show.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Debug.hpp"

namespace scrivana_test {
// The text form of the diagnostic mirror of a document: the oracle for tree shapes.
template <class A>
std::string dg(const scrivana::internal::Doc<A>& d) {
  return platform::show(scrivana::internal::debug::diag(d));
}

// Runs f on a thread with a 256 KiB stack, so that recursion per element would overflow it.
inline void onSmallStack(std::function<void()> f) {
  struct Job {
    std::function<void()> f;
    std::exception_ptr e;
  } job{std::move(f), nullptr};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t th;
  auto run = [](void* p) -> void* {
    auto* j = static_cast<Job*>(p);
    try {
      j->f();
    } catch (...) {
      j->e = std::current_exception();
    }
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&th, &attr, run, &job), 0);
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
  if (job.e) std::rethrow_exception(job.e);
}
}  // namespace scrivana_test
