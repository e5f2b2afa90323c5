#pragma once
// Scrivana.Symbols.Ascii: one-character documents, shared constant nodes, and functions that
// enclose a document in a pair of them.
#include "Scrivana/Internal.hpp"

namespace scrivana::symbols::ascii {

extern constinit const internal::Doc<> squote;  // U+0027
extern constinit const internal::Doc<> dquote;  // U+0022
extern constinit const internal::Doc<> lparen;  // U+0028
extern constinit const internal::Doc<> rparen;  // U+0029
extern constinit const internal::Doc<> langle;  // U+003C
extern constinit const internal::Doc<> rangle;  // U+003E
extern constinit const internal::Doc<> lbracket;  // U+005B
extern constinit const internal::Doc<> rbracket;  // U+005D
extern constinit const internal::Doc<> lbrace;  // U+007B
extern constinit const internal::Doc<> rbrace;  // U+007D
extern constinit const internal::Doc<> semi;  // U+003B
extern constinit const internal::Doc<> colon;  // U+003A
extern constinit const internal::Doc<> comma;  // U+002C
extern constinit const internal::Doc<> space;  // U+0020
extern constinit const internal::Doc<> dot;  // U+002E
extern constinit const internal::Doc<> slash;  // U+002F
extern constinit const internal::Doc<> equals;  // U+003D
extern constinit const internal::Doc<> pipe;  // U+007C
extern constinit const internal::Doc<> backslash;  // U+005C

// squotes(d): squote, d, squote.
template <internal::DocArgument X>
internal::DocOf<X> squotes(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(squote, D::Cat(D(d), squote));
}
// dquotes(d): dquote, d, dquote.
template <internal::DocArgument X>
internal::DocOf<X> dquotes(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(dquote, D::Cat(D(d), dquote));
}
// parens(d): lparen, d, rparen.
template <internal::DocArgument X>
internal::DocOf<X> parens(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(lparen, D::Cat(D(d), rparen));
}
// angles(d): langle, d, rangle.
template <internal::DocArgument X>
internal::DocOf<X> angles(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(langle, D::Cat(D(d), rangle));
}
// brackets(d): lbracket, d, rbracket.
template <internal::DocArgument X>
internal::DocOf<X> brackets(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(lbracket, D::Cat(D(d), rbracket));
}
// braces(d): lbrace, d, rbrace.
template <internal::DocArgument X>
internal::DocOf<X> braces(const X& d) {
  using D = internal::DocOf<X>;
  return D::Cat(lbrace, D::Cat(D(d), rbrace));
}

}  // namespace scrivana::symbols::ascii
