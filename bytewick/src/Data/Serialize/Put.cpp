#include "Data/Serialize/Put.hpp"

namespace data::serialize::put {

struct Builder::Node {
  enum class Kind : std::uint8_t { Step, Bytes, Flush, Append };
  explicit Node(Kind k) noexcept : kind(k) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();
  static void release(std::shared_ptr<const Node> n) noexcept;
  Kind kind;
  Step step;
  ByteString bytes;
  std::shared_ptr<const Node> left, right;
};

namespace {
using NodeRef = std::shared_ptr<const Builder::Node>;
Builder::Node* mut(const NodeRef& n) noexcept { return const_cast<Builder::Node*>(n.get()); }
}  // namespace

// Append trees are freed in a loop that allocates nothing: while the node in hand holds an
// append node of its own on the left, that one is rotated above it; otherwise its left side
// goes (a leaf, or shared) and its right side is taken in hand. Each rotation puts a node on a
// right spine for good, so the loop is linear in the nodes freed.
void Builder::Node::release(NodeRef cur) noexcept {
  while (cur && cur.use_count() == 1 && cur->kind == Kind::Append) {
    Node* c = mut(cur);
    if (c->left && c->left.use_count() == 1 && c->left->kind == Kind::Append) {
      NodeRef l = std::move(c->left);
      Node* top = mut(l);
      c->left = std::move(top->right);
      top->right = std::move(cur);
      cur = std::move(l);
    } else {
      c->left.reset();
      NodeRef next = std::move(c->right);
      cur = std::move(next);  // the node, without children, is destroyed here
    }
  }
}

Builder::Node::~Node() {
  if (kind != Kind::Append) return;
  release(std::move(left));
  release(std::move(right));
}

Builder Builder::step(Step s) {
  auto n = std::make_shared<Node>(Node::Kind::Step);
  n->step = std::move(s);
  return Builder(std::move(n));
}

Builder Builder::byteString(ByteString b) {
  if (b.empty()) return Builder();
  auto n = std::make_shared<Node>(Node::Kind::Bytes);
  n->bytes = std::move(b);
  return Builder(std::move(n));
}

Builder Builder::flush() {
  static const std::shared_ptr<const Node> f = std::make_shared<Node>(Node::Kind::Flush);
  return Builder(f);
}

Builder operator+(const Builder& a, const Builder& b) {
  if (!a.n_) return b;
  if (!b.n_) return a;
  auto n = std::make_shared<Builder::Node>(Builder::Node::Kind::Append);
  n->left = a.n_;
  n->right = b.n_;
  return Builder(std::move(n));
}

void writeByteString(platform::ByteBuilder& out, const ByteString& b) {
  if (b.size() <= copyThreshold) out.append(b);
  else out.insertChunk(b);
}

void writeLazyByteString(platform::ByteBuilder& out, const platform::LazyByteString& b) {
  for (const ByteString& c : b.chunks()) writeByteString(out, c);
}

void Builder::run(platform::ByteBuilder& out) const {
  if (!n_) return;
  std::vector<const Node*> work;
  const Node* n = n_.get();
  for (;;) {
    switch (n->kind) {
      case Node::Kind::Append:
        work.push_back(n->right.get());
        n = n->left.get();
        continue;
      case Node::Kind::Step: n->step(out); break;
      case Node::Kind::Bytes: writeByteString(out, n->bytes); break;
      case Node::Kind::Flush: out.flush(); break;
    }
    if (work.empty()) return;
    n = work.back();
    work.pop_back();
  }
}

platform::LazyByteString Builder::toLazyByteString() const {
  platform::ByteBuilder out;
  run(out);
  return out.toLazyByteString();
}

ByteString Builder::toByteString() const {
  platform::ByteBuilder out;
  run(out);
  return out.toByteString();
}

Put flush() { return tell(Builder::flush()); }

const Put& mempty() {
  static const Put m = tell(Builder());
  return m;
}

const Put& putNothing() {
  static const Put m = tell(Builder::step([](platform::ByteBuilder& out) { out.append(std::uint8_t{0}); }));
  return m;
}

}  // namespace data::serialize::put
