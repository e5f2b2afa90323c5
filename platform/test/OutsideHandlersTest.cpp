// What a failure sets going runs after its exception handler, never inside it: the dropped
// computation of a failed Lazy or lazy list (whose captures' destructors are user code), and
// the handler of qRecover. Inside a handler the failure stays alive (std::current_exception
// is set); code that runs there and fails or recovers again keeps one more alive per level,
// until the runtime's reserve for exceptions is gone and std::terminate is called.
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>

#include "Platform/Lazy.hpp"
#include "Platform/LazyList.hpp"
#include "Platform/Reflect/Quasi.hpp"

namespace outside_handlers {

// A capture that records, when its last copy is destroyed, whether an exception was being
// handled then (1) or not (0).
struct Witness {
  std::shared_ptr<int> seen;
  explicit Witness(std::shared_ptr<int> s) : seen(std::move(s)) {}
  Witness(const Witness&) = default;
  Witness(Witness&&) noexcept = default;
  ~Witness() {
    if (seen && seen.use_count() == 2) *seen = std::current_exception() != nullptr ? 1 : 0;
  }
};

TEST(OutsideHandlers, FailedComputationsAreDroppedAfterTheHandler) {
  auto seen = std::make_shared<int>(-1);
  auto x = platform::Lazy<int>::defer([w = Witness(seen)]() -> int { throw std::runtime_error("thunk"); });
  EXPECT_THROW(x.force(), std::runtime_error);
  EXPECT_EQ(*seen, 0) << "Lazy";
  *seen = -1;
  auto xs = platform::LazyList<int>::defer([w = Witness(seen)]() -> platform::LazyList<int> { throw std::runtime_error("cell"); });
  EXPECT_THROW((void)xs.empty(), std::runtime_error);
  EXPECT_EQ(*seen, 0) << "LazyList";
}

TEST(OutsideHandlers, RecoveryRunsAfterTheFailure) {
  const bool handledOutside = platform::reflect::qRecover([] { return std::current_exception() == nullptr; },
                                                          []() -> bool { throw platform::reflect::QFailure("action"); });
  EXPECT_TRUE(handledOutside);
}

}  // namespace outside_handlers
