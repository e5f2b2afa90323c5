/*
 * Defines the shared one-character documents that the enclosing functions in the header, such as
 * parens, build on. Storage comes in two layers: file-local nodes that hold a code point, then
 * public constants that point at those nodes. Both layers are initialized at compile time, so a
 * dynamic initializer in another source file can use the constants whatever order the files start
 * up in.
 */
#include "Scrivana/Symbols/Ascii.hpp"

#include "Platform/Text.hpp"

namespace scrivana::symbols::ascii {
namespace {
using internal::detail::CharNode;
using internal::detail::Forever;
using internal::detail::Node;
// constinit makes the build fail if this initializer stops being a constant expression, so a
// change to the node type cannot quietly turn it into start-up code. The nodes come before the
// constants because those take their addresses.
constinit Forever<CharNode> squoteNode{char32_t(0x0027), Node::kImmortal};
constinit Forever<CharNode> dquoteNode{char32_t(0x0022), Node::kImmortal};
constinit Forever<CharNode> lparenNode{char32_t(0x0028), Node::kImmortal};
constinit Forever<CharNode> rparenNode{char32_t(0x0029), Node::kImmortal};
// A closing character is not always its opener plus one. Parentheses are 0x28 and 0x29, but angle
// brackets are 0x3C and 0x3E with equals between them, square brackets skip the backslash at 0x5C,
// and braces skip the pipe at 0x7C.
constinit Forever<CharNode> langleNode{char32_t(0x003C), Node::kImmortal};
constinit Forever<CharNode> rangleNode{char32_t(0x003E), Node::kImmortal};
constinit Forever<CharNode> lbracketNode{char32_t(0x005B), Node::kImmortal};
constinit Forever<CharNode> rbracketNode{char32_t(0x005D), Node::kImmortal};
constinit Forever<CharNode> lbraceNode{char32_t(0x007B), Node::kImmortal};
constinit Forever<CharNode> rbraceNode{char32_t(0x007D), Node::kImmortal};
constinit Forever<CharNode> semiNode{char32_t(0x003B), Node::kImmortal};
constinit Forever<CharNode> colonNode{char32_t(0x003A), Node::kImmortal};
constinit Forever<CharNode> commaNode{char32_t(0x002C), Node::kImmortal};
constinit Forever<CharNode> dotNode{char32_t(0x002E), Node::kImmortal};
constinit Forever<CharNode> slashNode{char32_t(0x002F), Node::kImmortal};
constinit Forever<CharNode> equalsNode{char32_t(0x003D), Node::kImmortal};
constinit Forever<CharNode> pipeNode{char32_t(0x007C), Node::kImmortal};
constinit Forever<CharNode> backslashNode{char32_t(0x005C), Node::kImmortal};
}  // namespace

// A const at namespace scope has internal linkage by default. The extern declaration in the
// included header is what makes these names visible to other source files, so a new constant needs
// its declaration there too.
constinit const internal::Doc<> backslash = internal::detail::DocAccess::shared<platform::Void>(&backslashNode.value);
constinit const internal::Doc<> squote = internal::detail::DocAccess::shared<platform::Void>(&squoteNode.value);
constinit const internal::Doc<> dquote = internal::detail::DocAccess::shared<platform::Void>(&dquoteNode.value);
constinit const internal::Doc<> lparen = internal::detail::DocAccess::shared<platform::Void>(&lparenNode.value);
constinit const internal::Doc<> rparen = internal::detail::DocAccess::shared<platform::Void>(&rparenNode.value);
constinit const internal::Doc<> langle = internal::detail::DocAccess::shared<platform::Void>(&langleNode.value);
constinit const internal::Doc<> rangle = internal::detail::DocAccess::shared<platform::Void>(&rangleNode.value);
constinit const internal::Doc<> lbracket = internal::detail::DocAccess::shared<platform::Void>(&lbracketNode.value);
constinit const internal::Doc<> rbracket = internal::detail::DocAccess::shared<platform::Void>(&rbracketNode.value);
constinit const internal::Doc<> lbrace = internal::detail::DocAccess::shared<platform::Void>(&lbraceNode.value);
constinit const internal::Doc<> rbrace = internal::detail::DocAccess::shared<platform::Void>(&rbraceNode.value);
constinit const internal::Doc<> semi = internal::detail::DocAccess::shared<platform::Void>(&semiNode.value);
constinit const internal::Doc<> colon = internal::detail::DocAccess::shared<platform::Void>(&colonNode.value);
constinit const internal::Doc<> comma = internal::detail::DocAccess::shared<platform::Void>(&commaNode.value);
// The one constant without a node in this file: it points at the space node owned by the internal
// namespace, so both share one node.
constinit const internal::Doc<> space = internal::detail::DocAccess::shared<platform::Void>(&internal::detail::spaceStorage.value);
constinit const internal::Doc<> dot = internal::detail::DocAccess::shared<platform::Void>(&dotNode.value);
constinit const internal::Doc<> slash = internal::detail::DocAccess::shared<platform::Void>(&slashNode.value);
constinit const internal::Doc<> equals = internal::detail::DocAccess::shared<platform::Void>(&equalsNode.value);
constinit const internal::Doc<> pipe = internal::detail::DocAccess::shared<platform::Void>(&pipeNode.value);

}  // namespace scrivana::symbols::ascii
