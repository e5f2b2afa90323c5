// Data.Primitive.Internal.Read: the word that starts the text form of a boxed array.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "Platform/Read.hpp"

namespace data::primitive::internal::read {

enum class Tag { FromListTag, FromListNTag };

// Character-level form: matches "fromList" at the start of s (no white space skipped) and
// decides the tag by the character after it. Yields the tag and the number of characters
// consumed, or nothing when the input does not start with the word, or continues with 'N'
// and a digit.
std::optional<std::pair<Tag, std::size_t>> lexTagAt(std::string_view s) noexcept;

// The same over the platform's lexeme reader: one identifier lexeme that the character-level
// form consumes whole ("fromList" or "fromListN").
platform::ReadPrec<Tag> lexTag();

}  // namespace data::primitive::internal::read
