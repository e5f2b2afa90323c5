// fuse: merges adjacent characters and texts, drops Empty from concatenations, sums nestings.
// Each call does the work of the rule for its outermost node; the parts a rule leaves for
// later are deferred nodes, fused when a walk first inspects them. Re-association of runs of
// characters and texts is a loop, so runs of any length take constant stack.
#include "Scrivana/Internal/Layout.hpp"

namespace scrivana::internal::sdetail {

using detail::Node;
using detail::NodeRef;

namespace {

struct Fuser {
  FusionDepth depth;
};

bool isCharOrText(const Node* n) { return n->kind() == DocKind::Char || n->kind() == DocKind::Text; }
std::int64_t lengthOf(const Node* n) {
  return n->kind() == DocKind::Char ? 1 : static_cast<const detail::TextNode*>(n)->length;
}
platform::Text textOf(const Node* n) {
  if (n->kind() == DocKind::Char) return platform::Text::singleton(static_cast<const detail::CharNode*>(n)->c);
  // Handed out: the sum keeps this text as it is when the other piece is empty.
  return detail::handedOut(static_cast<const detail::TextNode*>(n)->text);
}
// Two characters or texts as one Text; the length is the sum of the pieces' lengths.
NodeRef merge(const Node* x, const Node* y) {
  return detail::make<detail::TextNode>(platform::wrapAdd(lengthOf(x), lengthOf(y)), textOf(x) + textOf(y));
}
NodeRef cat(NodeRef x, NodeRef y) { return detail::make<detail::PairNode>(DocKind::Cat, std::move(x), std::move(y)); }

NodeRef fuseNode(const Fuser& f, NodeRef d);

// The fused form of d, computed when first inspected. Nodes that fuse to themselves are
// returned as they are.
NodeRef later(const Fuser& f, NodeRef d) {
  const Node* n = d.get();
  if (!n) return d;
  if (!n->isDeferred()) {
    switch (n->kind()) {
      case DocKind::Fail:
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
      case DocKind::Line:
        return d;
      default:
        break;
    }
  }
  return detail::make<detail::DeferredNodeOf<std::function<NodeRef()>>>(
      std::function<NodeRef()>([f, d = std::move(d)]() { return fuseNode(f, d); }));
}


NodeRef fuseNode(const Fuser& f, NodeRef d) {
  for (;;) {
    const Node* n = detail::resolve(d.get());
    switch (n->kind()) {
      case DocKind::Cat: {
        const auto* pn = static_cast<const detail::PairNode*>(n);
        NodeRef x = pn->a, y = pn->b;
        const Node* xn = detail::resolve(x.get());
        if (xn->kind() == DocKind::Empty) {  // C1
          d = std::move(y);
          continue;
        }
        const Node* yn = detail::resolve(y.get());
        if (yn->kind() == DocKind::Empty) {  // C2
          d = std::move(x);
          continue;
        }
        if (isCharOrText(xn) && isCharOrText(yn)) return merge(xn, yn);  // C3-C6
        if (isCharOrText(xn) && yn->kind() == DocKind::Cat) {           // C7
          const auto* yp = static_cast<const detail::PairNode*>(yn);
          NodeRef y1 = yp->a;
          const Node* y1n = detail::resolve(y1.get());
          if (isCharOrText(y1n)) {
            NodeRef m = merge(xn, y1n);
            NodeRef y2 = yp->b;
            d = cat(std::move(m), std::move(y2));
            continue;
          }
        }
        if (xn->kind() == DocKind::Cat) {  // C8
          const auto* xp = static_cast<const detail::PairNode*>(xn);
          NodeRef x2 = xp->b;
          if (isCharOrText(detail::resolve(x2.get()))) {
            NodeRef x1 = xp->a;
            NodeRef m = fuseNode(f, cat(std::move(x2), std::move(y)));
            d = cat(std::move(x1), std::move(m));
            continue;
          }
        }
        return cat(later(f, std::move(x)), later(f, std::move(y)));  // C9
      }
      case DocKind::Nest: {
        const auto* nn = static_cast<const detail::NestNode*>(n);
        const std::int64_t i = nn->i;
        NodeRef x = nn->d;
        const Node* xn = detail::resolve(x.get());
        if (xn->kind() == DocKind::Empty) return NodeRef(xn);  // N1
        if (isCharOrText(xn)) return NodeRef(xn);               // N2
        if (xn->kind() == DocKind::Nest) {                      // N3
          const auto* inner = static_cast<const detail::NestNode*>(xn);
          NodeRef y = inner->d;
          d = detail::make<detail::NestNode>(platform::wrapAdd(i, inner->i), std::move(y));
          continue;
        }
        if (i == 0) {  // N4
          d = std::move(x);
          continue;
        }
        return detail::make<detail::NestNode>(i, later(f, std::move(x)));  // N5
      }
      case DocKind::FlatAlt:
      case DocKind::Union: {
        const auto* pn = static_cast<const detail::PairNode*>(n);
        return detail::make<detail::PairNode>(n->kind(), later(f, pn->a), later(f, pn->b));
      }
      case DocKind::Annotated:
        {
        const auto* an = static_cast<const detail::AnnotatedNodeBase*>(n);
        return an->withDocument(later(f, an->d));
      }
      case DocKind::Column:
      case DocKind::Nesting: {
        if (f.depth == FusionDepth::Shallow) return NodeRef(n);
        auto g = [f, orig = NodeRef(n)](std::int64_t v) -> NodeRef {
          return fuseNode(f, static_cast<const detail::IntFnNode*>(orig.get())->call(v));
        };
        return detail::make<detail::IntFnNodeOf<decltype(g)>>(n->kind(), std::move(g));
      }
      case DocKind::WithPageWidth: {
        if (f.depth == FusionDepth::Shallow) return NodeRef(n);
        auto g = [f, orig = NodeRef(n)](const PageWidth& w) -> NodeRef {
          return fuseNode(f, static_cast<const detail::PageWidthFnNode*>(orig.get())->call(w));
        };
        return detail::make<detail::PageWidthFnNodeOf<decltype(g)>>(std::move(g));
      }
      default:  // Fail, Empty, Char, Text, Line
        return NodeRef(n);
    }
  }
}

}  // namespace

NodeRef fuse(FusionDepth depth, NodeRef doc) { return fuseNode(Fuser{depth}, std::move(doc)); }

}  // namespace scrivana::internal::sdetail
