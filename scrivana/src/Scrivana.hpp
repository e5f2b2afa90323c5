#pragma once
// Scrivana: the public module. It re-exports Scrivana.Internal name by name.
#include "Scrivana/Internal.hpp"

namespace scrivana {
// Page width and layout options.
using internal::AvailablePerLine;
using internal::defaultLayoutOptions;
using internal::defaultPageWidth;
using internal::LayoutOptions;
using internal::PageWidth;
using internal::Unbounded;
// Documents.
using internal::Doc;
using internal::DocKind;
using internal::docKindName;
using internal::emptyDoc;
using internal::hardline;
using internal::line;
using internal::line_;
using internal::softline;
using internal::softline_;
using internal::fromString;
using internal::unsafeTextWithoutNewlines;
}  // namespace scrivana
