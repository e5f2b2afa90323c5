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
template <class A>
internal::Doc<A> squotes(const internal::Doc<A>& d) {
  using D = internal::Doc<A>;
  return D::Cat(squote, D::Cat(d, squote));
}
// dquotes(d): dquote, d, dquote.
template <class A>
internal::Doc<A> dquotes(const internal::Doc<A>& d) {
  using D = internal::Doc<A>;
  return D::Cat(dquote, D::Cat(d, dquote));
}
// parens(d): lparen, d, rparen.
template <class A>
internal::Doc<A> parens(const internal::Doc<A>& d) {
  using D = internal::Doc<A>;
  return D::Cat(lparen, D::Cat(d, rparen));
}
// angles(d): langle, d, rangle.
template <class A>
internal::Doc<A> angles(const internal::Doc<A>& d) {
  using D = internal::Doc<A>;
  return D::Cat(langle, D::Cat(d, rangle));
}
// brackets(d): lbracket, d, rbracket.
template <class A>
internal::Doc<A> brackets(const internal::Doc<A>& d) {
  using D = internal::Doc<A>;
  return D::Cat(lbracket, D::Cat(d, rbracket));
}
// braces(d): lbrace, d, rbrace.
template <class A>
internal::Doc<A> braces(const internal::Doc<A>& d) {
  using D = internal::Doc<A>;
  return D::Cat(lbrace, D::Cat(d, rbrace));
}

}  // namespace scrivana::symbols::ascii
