// The defaults of MonadZip and MonadPlus, MonadFail and MonadFix dispatch, and Lazy::fix, over
// std::optional with instances declared here (the platform itself gives optional none).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "Platform/Classes.hpp"
#include "Platform/Error.hpp"
#include "Platform/Lazy.hpp"
#include "Platform/MonadFail.hpp"
#include "Platform/MonadFix.hpp"
#include "Platform/MonadPlus.hpp"
#include "Platform/MonadZip.hpp"

namespace platform {
// Only mzip: mzipWith and munzip come from the defaults.
template <> struct MonadZipInstance<OptionalBrand> {
  template <class A, class B> static std::optional<std::pair<A, B>> mzip(const std::optional<A>& a, const std::optional<B>& b) {
    if (a.has_value() && b.has_value()) return std::pair<A, B>(a.value(), b.value());
    return std::nullopt;
  }
};
// Both methods from Alternative.
template <> struct MonadPlusInstance<OptionalBrand> {};
template <> struct MonadFailInstance<OptionalBrand> {
  template <class A> static std::optional<A> fail(std::string_view) { return std::nullopt; }
};
template <> struct MonadFixInstance<OptionalBrand> {
  template <class A, class F> static std::optional<Lazy<A>> mfix(F&& f) {
    // The fixed point of the value inside: present when f's result is.
    const Lazy<A> probe = Lazy<A>::defer([]() -> A { fatal("strict"); });
    if (!f(probe)) return std::nullopt;
    return Lazy<A>::fix([f](const Lazy<A>& self) -> A { return f(self)->force(); });
  }
};
}  // namespace platform

static_assert(platform::MonadZip<platform::OptionalBrand>);
static_assert(platform::MonadPlus<platform::OptionalBrand>);
static_assert(platform::MonadFail<platform::OptionalBrand>);
static_assert(platform::MonadFix<platform::OptionalBrand>);
static_assert(!platform::MonadZip<platform::VectorBrand>);

TEST(MonadClasses, ZipDefaults) {
  std::optional<int> a = 2;
  std::optional<std::string> b = std::string("x");
  EXPECT_EQ(platform::mzipWith([](int n, const std::string& s) { return std::to_string(n) + s; }, a, b), std::optional<std::string>("2x"));
  EXPECT_EQ(platform::mzipWith([](int n, const std::string& s) { return n + static_cast<int>(s.size()); }, a, std::optional<std::string>()),
            std::nullopt);
  auto [l, r] = platform::munzip(std::optional<std::pair<int, char>>(std::pair{1, 'c'}));
  EXPECT_EQ(l, std::optional<int>(1));
  EXPECT_EQ(r, std::optional<char>('c'));
}

TEST(MonadClasses, PlusAndFail) {
  EXPECT_EQ((platform::mzero<platform::OptionalBrand, int>()), std::nullopt);
  EXPECT_EQ(platform::mplus(std::optional<int>(), std::optional<int>(3)), std::optional<int>(3));
  EXPECT_EQ(platform::mplus(std::optional<int>(1), std::optional<int>(3)), std::optional<int>(1));
  EXPECT_EQ((platform::fail<platform::OptionalBrand, int>("no")), std::nullopt);
}

TEST(MonadClasses, FixAndLazyFix) {
  using L = platform::Lazy<int>;
  auto fixed = platform::mfix<int>([](const L&) { return std::optional<L>(L(7)); });
  ASSERT_TRUE(fixed.has_value());
  EXPECT_EQ(fixed->force(), 7);

  // Lazy::fix passes the Lazy itself; forcing it while its value is computed is a loop, and the
  // failure is cached like any other.
  L self = L::fix([](const L& me) { return me.force() + 1; });
  for (int i = 0; i < 2; ++i) {
    try {
      self.force();
      FAIL();
    } catch (const platform::FatalError& e) {
      EXPECT_STREQ(e.what(), "<<loop>>");
    }
  }
  // The handle it receives is the Lazy itself.
  auto seen = std::make_shared<std::optional<bool>>();
  L probe = L::fix([seen](const L& me) {
    *seen = !me.isEvaluated();
    return 5;
  });
  EXPECT_FALSE(probe.isEvaluated());
  EXPECT_EQ(probe.force(), 5);
  EXPECT_EQ(*seen, std::optional<bool>(true));
  // An unforced knot holds no reference to itself (the leak checker sees it freed).
  { L unforced = L::fix([](const L&) { return 1; }); }
}
