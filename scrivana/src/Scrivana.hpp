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
// Documents and the primitive documents.
using internal::Doc;
using internal::DocKind;
using internal::docKindName;
using internal::emptyDoc;
using internal::hardline;
using internal::line;
using internal::line_;
using internal::softline;
using internal::softline_;
// What the combinators take for a document (Doc<A>, or what converts to Doc<>).
using internal::AnnotationsAgree;
using internal::DocArgument;
using internal::DocOf;
using internal::DocRange;
// Text documents and shown values.
using internal::fromString;
using internal::textDoc;
using internal::unsafeTextWithoutNewlines;
using internal::unsafeViaShow;
using internal::viaShow;
// Flattening and grouping.
using internal::AlreadyFlat;
using internal::changesUponFlattening;
using internal::flatAlt;
using internal::Flattened;
using internal::FlattenResult;
using internal::group;
using internal::NeverFlat;
// Concatenation.
using internal::cat;
using internal::catSpace;
using internal::concatWith;
using internal::fillCat;
using internal::fillSep;
using internal::hcat;
using internal::hsep;
using internal::mappend;
using internal::mconcat;
using internal::punctuate;
using internal::sconcat;
using internal::sep;
using internal::stimes;
using internal::vcat;
using internal::vsep;
// Position-dependent combinators.
using internal::align;
using internal::column;
using internal::fill;
using internal::fillBreak;
using internal::hang;
using internal::indent;
using internal::nest;
using internal::nesting;
using internal::pageWidth;
using internal::width;
// Enclosing combinators.
using internal::enclose;
using internal::encloseSep;
using internal::list;
using internal::plural;
using internal::surround;
using internal::tupled;
// Annotations.
using internal::alterAnnotations;
using internal::annotate;
using internal::fmap;
using internal::reAnnotate;
using internal::replaceAll;
using internal::unAnnotate;
// The Pretty class.
using internal::Pretty;
using internal::pretty;
using internal::PrettyInstance;
using internal::prettyList;
// The laid-out stream and the layouts.
using internal::FittingPredicate;
using internal::InitialIndentation;
using internal::layoutCompact;
using internal::LayoutPipeline;
using internal::LayoutPipelineKind;
using internal::layoutPretty;
using internal::layoutSmart;
using internal::layoutWadlerLeijen;
using internal::remainingWidth;
using internal::SimpleDocStream;
using internal::SimpleDocStreamKind;
using internal::simpleDocStreamKindName;
// Fusion and the stream passes.
using internal::alterAnnotationsS;
using internal::fuse;
using internal::FusionDepth;
using internal::reAnnotateS;
using internal::removeTrailingWhitespace;
using internal::unAnnotateS;
// Plain rendering helpers.
using internal::renderShowS;
using internal::textSpaces;
// Order, and the folds over the annotations of a stream.
using internal::compare;
using internal::elem;
using internal::foldl;
using internal::foldl1;
using internal::foldl_;
using internal::foldr;
using internal::foldr1;
using internal::length;
using internal::max;
using internal::maximum;
using internal::min;
using internal::minimum;
using internal::null;
using internal::product;
using internal::sum;
using internal::toList;
// The brands of the class instances, and the function field of the generic form.
using internal::DocBrand;
using internal::DocFunction;
using internal::SimpleDocStreamBrand;
}  // namespace scrivana
