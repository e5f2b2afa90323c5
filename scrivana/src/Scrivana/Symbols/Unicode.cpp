/*
 * Defines the shared documents for typographic quotes, guillemets, a bullet, a dash and currency
 * signs. File-local nodes hold the code points, and the public constants refer to them by address,
 * so the quoting functions in the header reuse these nodes as delimiters. Everything here is
 * constant-initialized and therefore ready before any dynamic initializer runs.
 */
#include "Scrivana/Symbols/Unicode.hpp"

#include "Platform/Text.hpp"

namespace scrivana::symbols::unicode {
namespace {
using internal::detail::CharNode;
using internal::detail::Forever;
using internal::detail::Node;
// Nodes store whole code points, not encoded bytes: the euro sign is the single value 0x20AC here,
// although it takes three bytes in UTF-8.
constinit Forever<CharNode> b99dquoteNode{char32_t(0x201E), Node::kImmortal};
// This mark plays both roles: d6699quotes opens with it and d9966quotes closes with it. Changing
// its code point alters both styles. The single mark 0x2018 is shared by s69quotes and s96quotes
// in the same way.
constinit Forever<CharNode> t66dquoteNode{char32_t(0x201C), Node::kImmortal};
constinit Forever<CharNode> t99dquoteNode{char32_t(0x201D), Node::kImmortal};
constinit Forever<CharNode> b9quoteNode{char32_t(0x201A), Node::kImmortal};
constinit Forever<CharNode> t6quoteNode{char32_t(0x2018), Node::kImmortal};
constinit Forever<CharNode> t9quoteNode{char32_t(0x2019), Node::kImmortal};
// The first letter tells which way the mark points, not which side it stands on. dGuillemetsIn
// puts 0x00BB before the document and 0x00AB after it, while dGuillemetsOut swaps them.
constinit Forever<CharNode> rdGuillemetNode{char32_t(0x00BB), Node::kImmortal};
constinit Forever<CharNode> ldGuillemetNode{char32_t(0x00AB), Node::kImmortal};
constinit Forever<CharNode> rsGuillemetNode{char32_t(0x203A), Node::kImmortal};
constinit Forever<CharNode> lsGuillemetNode{char32_t(0x2039), Node::kImmortal};
constinit Forever<CharNode> bulletNode{char32_t(0x2022), Node::kImmortal};
constinit Forever<CharNode> endashNode{char32_t(0x2013), Node::kImmortal};
constinit Forever<CharNode> euroNode{char32_t(0x20AC), Node::kImmortal};
constinit Forever<CharNode> centNode{char32_t(0x00A2), Node::kImmortal};
constinit Forever<CharNode> yenNode{char32_t(0x00A5), Node::kImmortal};
constinit Forever<CharNode> poundNode{char32_t(0x00A3), Node::kImmortal};
}  // namespace

// The pointer is to the node inside the wrapper, an address known at compile time, which constinit
// requires.
constinit const internal::Doc<> b99dquote = internal::detail::DocAccess::shared<platform::Void>(&b99dquoteNode.value);
constinit const internal::Doc<> t66dquote = internal::detail::DocAccess::shared<platform::Void>(&t66dquoteNode.value);
constinit const internal::Doc<> t99dquote = internal::detail::DocAccess::shared<platform::Void>(&t99dquoteNode.value);
constinit const internal::Doc<> b9quote = internal::detail::DocAccess::shared<platform::Void>(&b9quoteNode.value);
constinit const internal::Doc<> t6quote = internal::detail::DocAccess::shared<platform::Void>(&t6quoteNode.value);
constinit const internal::Doc<> t9quote = internal::detail::DocAccess::shared<platform::Void>(&t9quoteNode.value);
constinit const internal::Doc<> rdGuillemet = internal::detail::DocAccess::shared<platform::Void>(&rdGuillemetNode.value);
constinit const internal::Doc<> ldGuillemet = internal::detail::DocAccess::shared<platform::Void>(&ldGuillemetNode.value);
constinit const internal::Doc<> rsGuillemet = internal::detail::DocAccess::shared<platform::Void>(&rsGuillemetNode.value);
constinit const internal::Doc<> lsGuillemet = internal::detail::DocAccess::shared<platform::Void>(&lsGuillemetNode.value);
constinit const internal::Doc<> bullet = internal::detail::DocAccess::shared<platform::Void>(&bulletNode.value);
constinit const internal::Doc<> endash = internal::detail::DocAccess::shared<platform::Void>(&endashNode.value);
constinit const internal::Doc<> euro = internal::detail::DocAccess::shared<platform::Void>(&euroNode.value);
constinit const internal::Doc<> cent = internal::detail::DocAccess::shared<platform::Void>(&centNode.value);
constinit const internal::Doc<> yen = internal::detail::DocAccess::shared<platform::Void>(&yenNode.value);
constinit const internal::Doc<> pound = internal::detail::DocAccess::shared<platform::Void>(&poundNode.value);

}  // namespace scrivana::symbols::unicode
