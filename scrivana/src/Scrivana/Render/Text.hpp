#pragma once
// Scrivana.Render.Text: a laid-out stream as text or written to a handle, and the
// convenience operations that lay a document out first.
#include "Platform/Handle.hpp"
#include "Platform/LazyText.hpp"
#include "Platform/Text.hpp"
#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"

namespace scrivana::render::text {

namespace detail {
platform::LazyText renderLazy(internal::sdetail::Source s);
platform::Text renderStrict(internal::sdetail::Source s);
void renderIO(const platform::Handle& h, internal::sdetail::Source s);
}  // namespace detail

// The stream's text as lazy text, its chunks produced as they are read.
template <class A>
platform::LazyText renderLazy(internal::SimpleDocStream<A> s) {
  return detail::renderLazy(internal::sdetail::StreamAccess::source(std::move(s)));
}
// The stream's text as one text (the whole stream is consumed first).
template <class A>
platform::Text renderStrict(internal::SimpleDocStream<A> s) {
  return detail::renderStrict(internal::sdetail::StreamAccess::source(std::move(s)));
}
// Writes the stream's text to `h` as it is laid out: one call per character or text, and
// per line break a newline then its indentation. Nothing is flushed. The stream is consumed:
// elements already written are let go, so memory does not grow with the document.
template <class A>
void renderIO(const platform::Handle& h, internal::SimpleDocStream<A> s) {
  detail::renderIO(h, internal::sdetail::StreamAccess::source(std::move(s)));
}
// Lays `d` out with layoutPretty under defaultLayoutOptions and writes it to `h`.
template <internal::DocArgument X>
void hPutDoc(const platform::Handle& h, X d) {
  // Qualified: an annotation type's own namespace may declare a renderIO for its styled form.
  text::renderIO(h, internal::layoutPretty(internal::defaultLayoutOptions, std::move(d)));
}
// hPutDoc on standard output.
template <internal::DocArgument X>
void putDoc(X d) {
  text::hPutDoc(platform::stdOut(), std::move(d));
}

// The annotation-free forms are compiled once in the library.
extern template platform::LazyText renderLazy(internal::SimpleDocStream<>);
extern template platform::Text renderStrict(internal::SimpleDocStream<>);
extern template void renderIO(const platform::Handle&, internal::SimpleDocStream<>);
extern template void hPutDoc(const platform::Handle&, internal::Doc<>);
extern template void putDoc(internal::Doc<>);

}  // namespace scrivana::render::text
