#pragma once
// Runs a test body on a thread with a 256 KiB stack, where going one call deeper per element of
// a long structure fails at once. Shared by the test executables of every library.
#include <pthread.h>

#include <gtest/gtest.h>

namespace family_test {

inline void onSmallStack(void (*body)()) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  pthread_t t;
  const auto run = [](void* p) -> void* {
    reinterpret_cast<void (*)()>(p)();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&t, &attr, run, reinterpret_cast<void*>(body)), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace family_test
