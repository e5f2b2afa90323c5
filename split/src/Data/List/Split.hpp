#pragma once
// Data.List.Split: splitting lists into pieces at delimiters, by predicates, or by counts.
//
// The public names of Data/List/Split/Internals.hpp, which documents what each input kind
// gives back (views of text and of contiguous ranges, lazy lists of lazy pieces for lazy or
// unbounded inputs).
//
//   #include <Data/List/Split.hpp>
//   namespace sp = data::list::split;
//   sp::splitOn(",", "a,,b,");                        // "a", "", "b", ""
//   sp::split(sp::condense(sp::oneOf(" ,")), "a, b");  // "a", ", ", "b"
//   sp::endBy(";", "foo;bar;baz;");                   // "foo", "bar", "baz"
//   sp::chunksOf(3, std::vector{1, 2, 3, 4, 5, 6, 7}); // {1,2,3}, {4,5,6}, {7}
#include "Data/List/Split/Internals.hpp"

namespace data::list::split {
using internals::breakDelim;
using internals::build;
using internals::chop;
using internals::chunk;
using internals::Chunk;
using internals::chunksOf;
using internals::condense;
using internals::CondensePolicy;
using internals::defaultSplitter;
using internals::Delim;
using internals::Delimiter;
using internals::DelimPolicy;
using internals::divvy;
using internals::doCondense;
using internals::doDrop;
using internals::doMerge;
using internals::dropBlanks;
using internals::dropDelims;
using internals::dropFinal;
using internals::dropFinalBlank;
using internals::dropInitBlank;
using internals::dropInitial;
using internals::dropInnerBlanks;
using internals::ElementOf;
using internals::endBy;
using internals::endByOneOf;
using internals::EndPolicy;
using internals::endsWith;
using internals::endsWithOneOf;
using internals::fromElem;
using internals::insertBlanks;
using internals::insertBlanks_;
using internals::isDelim;
using internals::isText;
using internals::keepDelimsL;
using internals::keepDelimsR;
using internals::linesBy;
using internals::mapSplitter;
using internals::matchDelim;
using internals::mergeLeft;
using internals::mergeRight;
using internals::oneOf;
using internals::onSublist;
using internals::postProcess;
using internals::sepBy;
using internals::sepByOneOf;
using internals::split;
using internals::splitEvery;
using internals::SplitInput;
using internals::splitInternal;
using internals::splitOn;
using internals::splitOneOf;
using internals::splitPlaces;
using internals::splitPlacesBlanks;
using internals::Splitter;
using internals::splitWhen;
using internals::startsWith;
using internals::startsWithOneOf;
using internals::Text;
using internals::unintercalate;
using internals::whenElt;
using internals::wordsBy;
using internals::operator<<;
}  // namespace data::list::split
