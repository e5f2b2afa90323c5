// The compatibility functions: unzip, !?, unsnoc and the decisions of type equality.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "Data/Functor/Compat.hpp"
#include "Data/List/Compat.hpp"
#include "Data/List/Compat/Repl.hpp"
#include "Data/Typeable/Compat.hpp"
#include "Prelude/Compat.hpp"
#include "Type/Reflection/Compat.hpp"

namespace one { struct T {}; }
namespace two { struct T {}; }
// Both T types have the name "T" and differ only in module, so the type equality test can tell a
// comparison of identity from one of printed text.
template <> struct platform::TypeName<one::T> {
  static constexpr std::string_view module = "One";
  static constexpr std::string_view name = "T";
};
template <> struct platform::TypeName<two::T> {
  static constexpr std::string_view module = "Two";
  static constexpr std::string_view name = "T";
};

namespace {
using Int = std::int64_t;
namespace lc = data::list::compat;
namespace tc = data::typeable::compat;
namespace rc = type::reflection::compat;

TEST(ListCompat, AtMaybeAndUnsnoc) {
  const std::vector<Int> xs{1, 2, 3};
  EXPECT_EQ(lc::atMaybe(xs, 1), std::optional<Int>(2));
  // Three elements bring n from 3 down to 0, and the range ends before a fourth could be returned.
  EXPECT_EQ(lc::atMaybe(xs, 3), std::nullopt);
  EXPECT_EQ(lc::atMaybe(xs, -1), std::nullopt);
  // Terminates because atMaybe returns as soon as its countdown reaches 0.
  EXPECT_EQ(lc::atMaybe(std::views::iota(Int{0}), 1000000), std::optional<Int>(1000000));  // unbounded
  EXPECT_EQ(lc::unsnoc(std::vector<Int>{}), std::nullopt);
  // A single element gives a present pair with an empty front, distinct from the nothing of an
  // empty list.
  auto one = lc::unsnoc(std::vector<Int>{7});
  ASSERT_TRUE(one.has_value());
  EXPECT_TRUE(one->first.empty());
  EXPECT_EQ(one->second, 7);
  EXPECT_EQ(lc::unsnoc(xs), std::optional(std::pair(std::vector<Int>{1, 2}, Int{3})));
}

TEST(FunctorCompat, Unzip) {
  auto [as, bs] = data::functor::compat::unzip(std::vector<std::pair<Int, std::string>>{{1, "a"}, {2, "b"}});
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(as, (std::vector<Int>{1, 2}));
  EXPECT_EQ(bs, (std::vector<std::string>{"a", "b"}));
}

TEST(TypeEquality, DecisionsAndRefutations) {
  EXPECT_TRUE(rc::sameTypeRep(platform::typeRep<std::vector<Int>>(), platform::typeRep<std::vector<Int>>()));
  // Equal text forms from different modules are different types.
  EXPECT_EQ(platform::typeRep<one::T>().show(), platform::typeRep<two::T>().show());
  EXPECT_FALSE(rc::sameTypeRep(platform::typeRep<one::T>(), platform::typeRep<two::T>()));
  EXPECT_TRUE((tc::hdecT<Int, Int>().isRight()));
  EXPECT_TRUE((tc::decT<Int, Int>().isRight()));
  auto h = tc::hdecT<Int, std::optional<Int>>();
  ASSERT_FALSE(h.isRight());
  try {
    // proof() does not compile for two different types, so unsafeProof() supplies the argument
    // that makes the refutation throw.
    h.fromLeft()(rc::HRefl<Int, std::optional<Int>>::unsafeProof());
    FAIL() << "a refutation returned";
  } catch (const platform::FatalError& e) {
    // The refutation holds copies of both representations, from which this text is built when it
    // is called.
    EXPECT_STREQ(e.what(), "decTypeRep: Impossible equality proof Int :~: Maybe Int");
    EXPECT_TRUE(e.callStack().empty());
  }
  auto d = tc::decT<one::T, two::T>();
  ASSERT_FALSE(d.isRight());
  // decT's refutation ignores its Refl argument and passes an HRefl to the one from hdecT, so the
  // same error type comes out.
  EXPECT_THROW(d.fromLeft()(tc::Refl<one::T, two::T>::unsafeProof()), platform::FatalError);
}

}  // namespace
