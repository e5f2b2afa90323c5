/*
 * Checks the recognition of the two list prefixes twice, first on raw characters with the length
 * consumed, then through the lexeme reader with the text left over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Data/Primitive/Internal/Read.hpp"

namespace rd = data::primitive::internal::read;
using rd::Tag;

TEST(LexTag, CharacterLevel) {
  struct Case {
    std::string input;
    std::optional<std::pair<Tag, std::size_t>> expected;
  };
  // The longer tag needs a space after the N in these inputs. With a digit there the match fails
  // outright, while an N at the end falls back to the 8-character tag.
  const Case cases[] = {
      {"fromList [1,2]", std::pair{Tag::FromListTag, std::size_t(8)}},
      {"fromListN 2 [1,2]", std::pair{Tag::FromListNTag, std::size_t(9)}},
      {"fromListN2", std::nullopt},
      {"fromList", std::pair{Tag::FromListTag, std::size_t(8)}},
      {"fromListN", std::pair{Tag::FromListTag, std::size_t(8)}},
      {"fromListx", std::pair{Tag::FromListTag, std::size_t(8)}},
      {" fromList []", std::nullopt},
      {"FromList []", std::nullopt},
      {"from", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(rd::lexTagAt(c.input), c.expected) << c.input;
}

TEST(LexTag, OverLexemes) {
  auto run = [](std::string s) -> std::optional<std::pair<Tag, std::string>> {
    platform::ReadState st(s);
    auto rs = rd::lexTag().run(st, 0, 0);
    // An empty result list means no parse. Here "fromListx" fails, unlike above, because the
    // lexeme is read whole.
    if (rs.empty()) return std::nullopt;
    return std::pair{rs[0].first, std::string(st.rest(rs[0].second))};
  };
  EXPECT_EQ(run("fromList [1]"), (std::pair{Tag::FromListTag, std::string(" [1]")}));
  EXPECT_EQ(run("fromListN 1 [1]"), (std::pair{Tag::FromListNTag, std::string(" 1 [1]")}));
  EXPECT_EQ(run("fromListN1 [1]"), std::nullopt);
  EXPECT_EQ(run("fromListx"), std::nullopt);
  EXPECT_EQ(run("FromList []"), std::nullopt);
}
