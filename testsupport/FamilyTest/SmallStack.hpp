#pragma once
// Runs a test body on a thread with a 256 KiB stack, so that recursion per element or level
// over a million fails loudly instead of passing on a large main-thread stack. An exception of
// the body is rethrown on the calling thread. Shared by the test executables of every library.
#include <gtest/gtest.h>

#include <pthread.h>

#include <exception>
#include <functional>

namespace family_test {

inline void onSmallStack(const std::function<void()>& f) {
  struct Arg {
    const std::function<void()>* f;
    std::exception_ptr error;
  } arg{&f, nullptr};
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  pthread_t t;
  auto body = [](void* p) -> void* {
    auto* a = static_cast<Arg*>(p);
    try {
      (*a->f)();
    } catch (...) {
      a->error = std::current_exception();
    }
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&t, &attr, body, &arg), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  if (arg.error) std::rethrow_exception(arg.error);
}

}  // namespace family_test
