// What a document's nodes hold in the allocator: the bytes in use, as the allocator counts
// them (its own statistics under the sanitizers, mallinfo2's chunks otherwise), never a timing.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator statistics (their interface header ships with clang, not g++).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "Scrivana/Render/String.hpp"
#include "Scrivana/Render/Text.hpp"
#include "Scrivana/Render/Util/SimpleDocTree.hpp"
#include "Support.hpp"

namespace {
using namespace scrivana::internal;
using D = Doc<>;
using scrivana::render::util::simpledoctree::SimpleDocTree;
using scrivana::render::util::simpledoctree::SimpleDocTreeKind;
using scrivana::render::util::simpledoctree::treeForm;

std::size_t heapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;  // heap chunks in use and mapped chunks
#endif
}

// Keeping one in 1,024 of a million two-node documents once held every 64 KiB block that a
// kept node sat in (132 MB of heap for 135 KB of nodes): a node's memory must go with the node.
TEST(NodeStorage, KeptDocumentsHoldOnlyTheirOwnNodes) {
  constexpr int kDocs = 1'000'000;
  constexpr int kKeepEvery = 1024;
  std::vector<D> kept;
  kept.reserve(kDocs / kKeepEvery + 1);
  const std::size_t before = heapBytesInUse();
  for (int i = 0; i < kDocs; ++i) {
    D d = D::Nest(1, D::Char(U'x'));
    if (i % kKeepEvery == 0) kept.push_back(std::move(d));
  }
  const std::size_t held = heapBytesInUse() - before;
  const std::size_t own = kept.size() * (sizeof(detail::NestNode) + sizeof(detail::CharNode));
  EXPECT_LE(held, 2 * own) << kept.size() << " documents of " << own / kept.size() << " bytes";
  for (const D& d : kept) ASSERT_EQ(d.document().charValue(), U'x');
  kept.clear();
  // The C library's per-thread cache keeps a few freed chunks of each size, counted in use.
  constexpr std::size_t kCacheSlack = 4096;
  EXPECT_LE(heapBytesInUse(), before + kCacheSlack) << "dropping the kept documents frees their nodes";
}

// A bracketed list of n members of three texts each, one member per line, as a group whose
// flat form is too wide: every part built as a temporary, the way documents are written.
D bracketed(int n) {
  std::vector<D> items;
  for (int i = 0; i < n; ++i) items.push_back(D("\"key " + std::to_string(i) + "\"") + D(": ") + D(std::to_string(i * 7)));
  return group(D("[") + nest(4, line + vsep(punctuate(D(","), std::move(items)))) + line + D("]"));
}

// The nodes of a document in the order the layouts read them (a node, its first part, its
// second), without computing deferred parts.
std::vector<const detail::Node*> walkOrder(const D& d) {
  std::vector<const detail::Node*> out, todo{detail::ref(d).get()};
  while (!todo.empty()) {
    const detail::Node* n = todo.back();
    todo.pop_back();
    if (!n || n->isDeferred()) continue;
    out.push_back(n);
    switch (n->kind()) {
      case DocKind::FlatAlt:
      case DocKind::Cat:
      case DocKind::Union:
        todo.push_back(static_cast<const detail::PairNode*>(n)->b.get());
        todo.push_back(static_cast<const detail::PairNode*>(n)->a.get());
        break;
      case DocKind::Nest:
        todo.push_back(static_cast<const detail::NestNode*>(n)->d.get());
        break;
      default:
        break;
    }
  }
  return out;
}

// A group made of a document nothing else holds lies in two blocks (the choice with its flat
// form, and the document): every node the group made or was given is in one, and a block's
// nodes lie in the order the walk first reaches them. The same document built from parts that
// are kept elsewhere stays as it is, and both lay out alike.
TEST(NodeStorage, GroupsOfHeldDocumentsLieInWalkOrder) {
  const D grouped = bracketed(500);
  // The choice's two sides walked one after the other: the flat form shares the document's
  // nodes where flattening leaves them as they are, reaching them in the document's order.
  std::set<const detail::NodeBlock*> blocks{detail::ref(grouped).get()->blockOf()};
  std::set<const detail::Node*> outside;
  std::size_t inBlocks = 0, outOfOrder = 0;
  for (const D& side : {grouped.first(), grouped.second()}) {
    std::map<const detail::NodeBlock*, const detail::Node*> last;  // the last node reached of each
    for (const detail::Node* n : walkOrder(side)) {
      if (n->immortal()) continue;
      const detail::NodeBlock* b = n->blockOf();
      if (!b) {
        outside.insert(n);
        continue;
      }
      ++inBlocks;
      blocks.insert(b);
      auto [it, fresh] = last.try_emplace(b, n);
      if (!fresh) {
        if (std::less<>()(n, it->second)) ++outOfOrder;
        it->second = n;
      }
    }
  }
  EXPECT_EQ(outside.size(), 1U) << "only the comma, which every member shares, is outside";
  EXPECT_GT(inBlocks, 500U * 6);
  EXPECT_EQ(blocks.size(), 2U);
  EXPECT_EQ(outOfOrder, 0U) << "a block's nodes are read in address order";

  std::vector<D> items;
  for (int i = 0; i < 500; ++i) {
    const D key("\"key " + std::to_string(i) + "\""), colon(": "), value(std::to_string(i * 7));
    const D member = key + colon + value;
    items.push_back(member);
  }
  const D body = D("[") + nest(4, line + vsep(punctuate(D(","), items))) + line + D("]");
  const D kept = group(body);
  ASSERT_FALSE(detail::ref(kept).get()->inBlock());
  using scrivana::render::string::renderString;
  for (int width : {10, 80, 100000}) {
    const LayoutOptions o{PageWidth{AvailablePerLine{width, 1.0}}};
    EXPECT_EQ(renderString(layoutPretty(o, grouped)), renderString(layoutPretty(o, kept))) << width;
    EXPECT_EQ(renderString(layoutSmart(o, grouped)), renderString(layoutSmart(o, kept))) << width;
  }
  EXPECT_EQ(renderString(layoutCompact(grouped)), renderString(layoutCompact(kept)));
}

// A part taken out of a document in blocks keeps its block: it outlives the whole, and the
// memory goes when the last of them does.
TEST(NodeStorage, APartKeepsTheBlockItLiesIn) {
  const std::size_t before = heapBytesInUse();
  {
    D whole = bracketed(200);
    D body = whole.second();  // the choice's second side: the document itself
    ASSERT_TRUE(detail::ref(body).get()->inBlock());
    const std::string expected = scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, whole));
    whole = D();
    EXPECT_EQ(scrivana::render::string::renderString(layoutPretty(defaultLayoutOptions, body)), expected);
    // ((("[" + nest(4, line + members)) + line) + "]"): the first member, with its comma
    D member = body.first().first().second().document().second().first();
    body = D();
    EXPECT_EQ(scrivana::render::string::renderString(layoutCompact(member)), "\"key 0\": 0,");
  }
  constexpr std::size_t kCacheSlack = 4096;
  EXPECT_LE(heapBytesInUse(), before + kCacheSlack) << "the blocks go with their last part";
}


// A group of n lines of 200-byte texts, built with temporaries: its nodes and the texts' bytes
// lie in a block that grows with n.
D longTextLines(int n) {
  std::vector<D> items;
  for (int i = 0; i < n; ++i) items.push_back(D(std::string(200, 'a') + std::to_string(i)));
  return group(D("[") + nest(4, line + vsep(std::move(items))) + line + D("]"));
}

// The texts a caller can take out of a document: the node accessor, a stream cell, a tree's
// leaf, a chunk of lazy text (a long text is a chunk of its own). Once the document and what
// was made of it go, each text must hold its own bytes, not the block its bytes lay in (a
// two-byte text once kept a 1.2 MB block alive). Measured at two sizes of the block.
TEST(NodeStorage, TextsTakenOutHoldOnlyTheirOwnBytes) {
  auto heldByTextsOf = [](int n) {
    std::vector<platform::Text> taken;
    taken.reserve(8);
    const std::size_t before = heapBytesInUse();
    {
      D d = longTextLines(n);
      // The accessor: the first text in a block, found through the document's parts.
      std::vector<D> todo{d.second()};
      while (!todo.empty()) {
        const D x = todo.back();
        todo.pop_back();
        if (x.kind() == DocKind::Text && detail::ref(x).get()->inBlock() && x.text().sizeBytes() > 100) {
          taken.push_back(x.text());
          break;
        }
        if (x.kind() == DocKind::Cat || x.kind() == DocKind::FlatAlt || x.kind() == DocKind::Union) {
          todo.push_back(x.second());
          todo.push_back(x.first());
        } else if (x.kind() == DocKind::Nest) {
          todo.push_back(x.document());
        }
      }
      EXPECT_EQ(taken.size(), 1U) << "a text in a block";
      // A stream cell, and a leaf of the tree of the stream.
      SimpleDocStream<> s = layoutPretty(defaultLayoutOptions, d);
      const SimpleDocTree<platform::Void> tree = treeForm(s);
      while (s.kind() != SimpleDocStreamKind::SEmpty && !(s.kind() == SimpleDocStreamKind::SText && s.text().sizeBytes() > 100))
        s = s.rest();
      taken.push_back(s.text());
      std::vector<SimpleDocTree<platform::Void>> trees{tree};
      while (!trees.empty()) {
        const SimpleDocTree<platform::Void> t = trees.back();
        trees.pop_back();
        if (t.kind() == SimpleDocTreeKind::STText && t.text().sizeBytes() > 100) {
          taken.push_back(t.text());
          break;
        }
        if (t.kind() == SimpleDocTreeKind::STConcat)
          for (auto it = t.children().rbegin(); it != t.children().rend(); ++it) trees.push_back(*it);
        else if (t.kind() == SimpleDocTreeKind::STAnn)
          trees.push_back(t.subtree());
      }
      // A chunk of lazy text.
      const platform::LazyText lazy = scrivana::render::text::renderLazy(layoutPretty(defaultLayoutOptions, d));
      for (platform::LazyList<platform::Text> c = lazy.chunks(); !c.empty(); c = c.tail()) {
        if (c.head().sizeBytes() > 100) {
          taken.push_back(c.head());
          break;
        }
      }
    }
    EXPECT_EQ(taken.size(), 4U);
    for (const platform::Text& t : taken) EXPECT_EQ(t.utf8().substr(0, 200), std::string(200, 'a'));
    const std::size_t held = heapBytesInUse() - before;
    taken.clear();
    return held;
  };
  // Four texts of about 200 bytes, each in an allocation of its own but the stream cell's, which
  // may share up to 4 KiB with the texts of the cells made with it; the vector that keeps them
  // and the C library's per-thread cache of freed chunks.
  constexpr std::size_t kBound = 4 * 256 + 4096 + 8 * sizeof(platform::Text) + 16384;
  const std::size_t small = heldByTextsOf(500), large = heldByTextsOf(5000);
  EXPECT_LE(small, kBound);
  EXPECT_LE(large, kBound) << "the bytes held do not grow with the document";
}

// A text made from a string lies right after its node, outside any block. Every way a caller
// takes it out copies it, so that it outlives the document (the sanitizers see a read of freed
// memory otherwise) and holds its own bytes; so does a document fused from it and an empty text,
// whose text is the string's alone.
TEST(NodeStorage, TextsAfterTheirNodeOutliveTheirDocument) {
  const std::string bytes = "a text after its node, ünïcode included";
  using Later = std::function<platform::Text()>;  // read once the document is gone
  auto kept = [](platform::Text t) -> Later { return [t] { return t; }; };
  struct Case {
    const char* how;
    std::function<Later(const D&)> take;
  } cases[] = {
      {"accessor", [&](const D& d) { return kept(d.text()); }},
      {"stream cell", [&](const D& d) { return kept(layoutPretty(defaultLayoutOptions, d).text()); }},
      {"tree leaf", [&](const D& d) { return kept(treeForm(layoutCompact(d)).text()); }},
      {"lazy chunk", [&](const D& d) { return kept(scrivana::render::text::renderLazy(layoutCompact(d)).chunks().head()); }},
      {"fused with an empty text",
       [](const D& d) -> Later {
         const D fused = fuse(FusionDepth::Shallow, D::Cat(D::Text(0, platform::Text()), d));
         return [fused] { return fused.text(); };
       }},
  };
  for (const Case& c : cases) {
    Later taken;
    {
      const D d(bytes);
      ASSERT_EQ(d.kind(), DocKind::Text);
      ASSERT_FALSE(detail::ref(d).get()->inBlock());
      EXPECT_EQ(d.textLength(), static_cast<std::int64_t>(platform::utf8Length(bytes)));
      taken = c.take(d);
    }
    const platform::Text t = taken();
    EXPECT_EQ(t.utf8(), bytes) << c.how;
    EXPECT_FALSE(t.inForeignStorage()) << c.how;
  }
}

}  // namespace
