/*
 * Recognises the word that opens an array's text form, once over raw characters with a count of
 * those consumed and once over whole identifier lexemes, neither calling the other.
 */
#include "Data/Primitive/Internal/Read.hpp"

namespace data::primitive::internal::read {

std::optional<std::pair<Tag, std::size_t>> lexTagAt(std::string_view s) noexcept {
  constexpr std::string_view word = "fromList";
  if (s.substr(0, word.size()) != word) return std::nullopt;
  std::string_view rest = s.substr(word.size());
  if (rest.size() >= 2 && rest[0] == 'N') {
    // A digit here would continue the same identifier: "fromListN3" yields nothing, while
    // "fromListN 3" yields FromListNTag and 9.
    if (rest[1] >= '0' && rest[1] <= '9') return std::nullopt;
    return std::pair{Tag::FromListNTag, word.size() + 1};
  }
  return std::pair{Tag::FromListTag, word.size()};
}

platform::ReadPrec<Tag> lexTag() {
  return platform::lexP().mapMaybe([](platform::Lexeme l) -> std::optional<Tag> {
    if (l.kind != platform::Lexeme::Kind::Ident) return std::nullopt;
    if (l.text == "fromList") return Tag::FromListTag;
    if (l.text == "fromListN") return Tag::FromListNTag;
    return std::nullopt;
  });
}

}  // namespace data::primitive::internal::read
