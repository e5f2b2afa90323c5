#pragma once
// Scrivana.Symbols.Unicode: one-character documents, shared constant nodes, and functions that
// enclose a document in a pair of them.
#include "Scrivana/Internal.hpp"

namespace scrivana::symbols::unicode {

extern constinit const internal::Doc<> b99dquote;  // U+201E
extern constinit const internal::Doc<> t66dquote;  // U+201C
extern constinit const internal::Doc<> t99dquote;  // U+201D
extern constinit const internal::Doc<> b9quote;  // U+201A
extern constinit const internal::Doc<> t6quote;  // U+2018
extern constinit const internal::Doc<> t9quote;  // U+2019
extern constinit const internal::Doc<> rdGuillemet;  // U+00BB
extern constinit const internal::Doc<> ldGuillemet;  // U+00AB
extern constinit const internal::Doc<> rsGuillemet;  // U+203A
extern constinit const internal::Doc<> lsGuillemet;  // U+2039
extern constinit const internal::Doc<> bullet;  // U+2022
extern constinit const internal::Doc<> endash;  // U+2013
extern constinit const internal::Doc<> euro;  // U+20AC
extern constinit const internal::Doc<> cent;  // U+00A2
extern constinit const internal::Doc<> yen;  // U+00A5
extern constinit const internal::Doc<> pound;  // U+00A3

// d9966quotes(d): b99dquote, d, t66dquote.
template <internal::DocArgument X>
internal::DocOf<X> d9966quotes(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(b99dquote, D::Cat(D(d), t66dquote));
}
// d6699quotes(d): t66dquote, d, t99dquote.
template <internal::DocArgument X>
internal::DocOf<X> d6699quotes(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(t66dquote, D::Cat(D(d), t99dquote));
}
// s96quotes(d): b9quote, d, t6quote.
template <internal::DocArgument X>
internal::DocOf<X> s96quotes(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(b9quote, D::Cat(D(d), t6quote));
}
// s69quotes(d): t6quote, d, t9quote.
template <internal::DocArgument X>
internal::DocOf<X> s69quotes(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(t6quote, D::Cat(D(d), t9quote));
}
// dGuillemetsIn(d): rdGuillemet, d, ldGuillemet.
template <internal::DocArgument X>
internal::DocOf<X> dGuillemetsIn(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(rdGuillemet, D::Cat(D(d), ldGuillemet));
}
// dGuillemetsOut(d): ldGuillemet, d, rdGuillemet.
template <internal::DocArgument X>
internal::DocOf<X> dGuillemetsOut(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(ldGuillemet, D::Cat(D(d), rdGuillemet));
}
// sGuillemetsIn(d): rsGuillemet, d, lsGuillemet.
template <internal::DocArgument X>
internal::DocOf<X> sGuillemetsIn(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(rsGuillemet, D::Cat(D(d), lsGuillemet));
}
// sGuillemetsOut(d): lsGuillemet, d, rsGuillemet.
template <internal::DocArgument X>
internal::DocOf<X> sGuillemetsOut(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(lsGuillemet, D::Cat(D(d), rsGuillemet));
}

}  // namespace scrivana::symbols::unicode
