#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/HashMap/Lazy.hpp"
#include "Data/HashMap/Strict.hpp"
#include "Data/HashSet.hpp"

namespace {

// The module a caller names decides which interface runs.
TEST(PublicModules, LazyAndStrictChooseByModule) {
  namespace L = data::hashmap::lazy;
  namespace S = data::hashmap::strict;
  using platform::Lazy;
  auto bad = Lazy<int>::defer([]() -> int { throw std::runtime_error("bad"); });
  L::HashMap<std::string, Lazy<int>> m = L::singleton(std::string("a"), Lazy<int>(1));
  EXPECT_NO_THROW((void)L::insert("b", bad, m));
  EXPECT_THROW((void)S::insert("b", bad, m), std::runtime_error);
  auto n = L::insert("c", Lazy<int>(3), m);
  EXPECT_EQ(L::size(n), 2);
  EXPECT_EQ(platform::show(data::hashset::fromList(std::vector<std::int64_t>{2})), "fromList [2]");
}

}  // namespace
