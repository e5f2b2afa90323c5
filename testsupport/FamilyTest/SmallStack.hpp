#pragma once
// Runs a function on a thread with a small stack (256 KiB), so that recursion per element or
// per level over a million of them fails loudly instead of passing on the main thread's large
// stack. An exception thrown by the function is rethrown in the caller.
// Shared by the test executables of every library.
#include <pthread.h>

#include <exception>
#include <stdexcept>
#include <type_traits>

namespace family_test {

template <class F>
void onSmallStack(F&& f) {
  struct Arg {
    std::remove_reference_t<F>* f;
    std::exception_ptr error;
  } arg{&f, nullptr};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, 256 * 1024) != 0)
    throw std::runtime_error("onSmallStack: cannot set the stack size");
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
  const int made = pthread_create(&t, &attr, body, &arg);
  pthread_attr_destroy(&attr);
  if (made != 0) throw std::runtime_error("onSmallStack: cannot start the thread");
  pthread_join(t, nullptr);
  if (arg.error) std::rethrow_exception(arg.error);
}

}  // namespace family_test
