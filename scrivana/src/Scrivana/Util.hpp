#pragma once
// Scrivana.Util: running prose. words cuts a text into word documents; reflow joins them with
// `softline`, so that a layout decides at every gap between two words.
#include "Platform/LazyList.hpp"
#include "Platform/Text.hpp"
#include "Scrivana/Internal.hpp"

namespace scrivana::util {

// Whether c separates words: the Unicode space separators (Zs) and tab to carriage return.
bool isWordSeparator(char32_t c) noexcept;

// The words of t (maximal runs of non-separators), each as a document (Char or Text, sharing
// t's storage), cut one at a time as the list is walked.
platform::LazyList<internal::Doc<>> words(const platform::Text& t);

// reflow(t): fillSep of the words of t.
internal::Doc<> reflow(const platform::Text& t);

}  // namespace scrivana::util
