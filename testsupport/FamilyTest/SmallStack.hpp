#pragma once
// onSmallStack(f): runs f on a thread with a 256 KiB stack and rethrows what it threw, so a
// walk that recursed per level overflows there instead of passing on the main thread's large
// stack. Shared by the test executables of every library.
#include <pthread.h>

#include <exception>
#include <functional>
#include <utility>

namespace family_test {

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
  pthread_create(&th, &attr, run, &job);
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
  if (job.e) std::rethrow_exception(job.e);
}

}  // namespace family_test
