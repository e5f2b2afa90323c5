#include "Scrivana/Internal/Layout.hpp"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>

#include "Platform/TextBuilder.hpp"
#include "Platform/Utf8.hpp"
#include "Scrivana/Internal/PlainRender.hpp"
#include "Scrivana/Render/Util/Panic.hpp"

namespace scrivana::internal {

using detail::Node;
using detail::NodeRef;
using Kind = SimpleDocStreamKind;

// ---- Page width order ----

platform::Ordering compare(const PageWidth& a, const PageWidth& b) noexcept {
  const auto* x = std::get_if<AvailablePerLine>(&a);
  const auto* y = std::get_if<AvailablePerLine>(&b);
  if (!x) return y ? platform::Ordering::GT : platform::Ordering::EQ;
  if (!y) return platform::Ordering::LT;
  if (x->lineLength != y->lineLength) return x->lineLength < y->lineLength ? platform::Ordering::LT : platform::Ordering::GT;
  if (x->ribbonFraction < y->ribbonFraction) return platform::Ordering::LT;
  if (x->ribbonFraction == y->ribbonFraction) return platform::Ordering::EQ;
  return platform::Ordering::GT;
}
bool operator<(const PageWidth& a, const PageWidth& b) noexcept {
  const auto* x = std::get_if<AvailablePerLine>(&a);
  const auto* y = std::get_if<AvailablePerLine>(&b);
  if (!x) return false;
  if (!y) return true;
  return x->lineLength < y->lineLength || (x->lineLength == y->lineLength && x->ribbonFraction < y->ribbonFraction);
}

const char* simpleDocStreamKindName(SimpleDocStreamKind k) noexcept {
  static constexpr const char* names[] = {"SFail", "SEmpty", "SChar", "SText", "SLine", "SAnnPush", "SAnnPop"};
  auto i = static_cast<std::size_t>(k);
  return i < 7 ? names[i] : "?";
}

template SimpleDocStream<> layoutPretty(const LayoutOptions&, Doc<>);
template SimpleDocStream<> layoutSmart(const LayoutOptions&, Doc<>);
template SimpleDocStream<> layoutCompact(Doc<>);

namespace sdetail {

void wrongStreamKind(const char* field, SimpleDocStreamKind k) {
  platform::fatal(std::string("SimpleDocStream.") + field + ": not defined for " + simpleDocStreamKindName(k));
}

Raw cons(Elem e, Raw rest) { return Raw::cons(std::move(e), std::move(rest)); }

Raw failStream() { return Raw::cons(Elem{Kind::SFail, 0, 0, {}, {}}, Raw()); }

namespace {
using RNode = Raw::Node;
using Step = Raw::Step;

Elem charElem(char32_t c) { return Elem{Kind::SChar, c, 0, {}, {}}; }
Elem textElem(std::int64_t n, platform::Text t) { return Elem{Kind::SText, 0, n, std::move(t), {}}; }
Elem lineElem(std::int64_t i) { return Elem{Kind::SLine, 0, i, {}, {}}; }
Elem popElem() { return Elem{Kind::SAnnPop, 0, 0, {}, {}}; }
Step failStep() { return RNode{Elem{Kind::SFail, 0, 0, {}, {}}, Raw()}; }

// ---- The work list of the best-fit engine: (indentation, document) entries and annotation
// ends. Its innermost entries are held in the engine's state itself (moved from one element's
// state to the next, so a Cat costs no allocation); below them is a persistent list shared by
// both candidates of a choice and freed iteratively.
//
// A document in the work list is a plain pointer with an owner: a reference to a node whose
// subtree holds it (the document laid out, the result of a deferred node, or what a function
// node returned). Going down a node's fields keeps the owner, so children are neither counted
// nor touched before they are laid out; the owner moves on at each deferred node and each
// function call, so a document built on demand is freed as the layout passes it.
struct Pipe {
  std::atomic<std::size_t> refs{1};
  bool undo;
  std::int64_t i;
  const Node* doc;
  NodeRef owner;
  Pipe* rest;  // owned reference
};
class PipeRef {
 public:
  PipeRef() noexcept = default;
  explicit PipeRef(Pipe* p) noexcept : p_(p) {}  // adopts
  PipeRef(const PipeRef& o) noexcept : p_(o.p_) {
    if (p_) p_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  PipeRef(PipeRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  PipeRef& operator=(PipeRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~PipeRef() { release(p_); }
  Pipe* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  static PipeRef cons(bool undo, std::int64_t i, const Node* d, NodeRef owner, PipeRef rest) {
    return PipeRef(new Pipe{{1}, undo, i, d, std::move(owner), std::exchange(rest.p_, nullptr)});
  }
  // Drops the head entry, handing its document to `doc` and `owner`: the owner is taken from
  // the entry when this is its only holder (no reference-count traffic), shared otherwise.
  void popHead(const Node*& doc, NodeRef& owner) noexcept {
    Pipe* h = p_;
    doc = h->doc;
    if (h->refs.load(std::memory_order_acquire) == 1) {
      owner = std::move(h->owner);
      p_ = h->rest;
      delete h;
      return;
    }
    owner = h->owner;
    Pipe* r = h->rest;
    if (r) r->refs.fetch_add(1, std::memory_order_relaxed);
    p_ = r;
    release(h);
  }

 private:
  static void release(Pipe* p) noexcept {
    while (p && p->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      Pipe* next = p->rest;
      delete p;
      p = next;
    }
  }
  Pipe* p_ = nullptr;
};

struct Ctx {
  PageWidth pw;
  std::shared_ptr<const Fitter> fit;
};

// An inline work-list entry; `owner` holds one counted reference (or is null).
struct Entry {
  bool undo;
  std::int64_t i;
  const Node* doc;
  const Node* owner;
};
// The number of work-list entries held in the state before they move to the shared list.
constexpr std::uint8_t kInlineEntries = 8;

// A new counted reference to r's node, as a plain pointer.
const Node* share(const NodeRef& r) noexcept {
  const Node* p = r.get();
  if (p) p->retain();
  return p;
}

// The engine's state: line indentation, column, the document at the head (when `hasCur`) at
// indentation `ci`, then the work list: top[depth - 1] ... top[0], then p. Moving a state
// copies only its live entries.
struct St {
  std::shared_ptr<const Ctx> ctx;
  std::int64_t n = 0, c = 0;
  bool hasCur = false;
  std::uint8_t depth = 0;
  std::int64_t ci = 0;
  const Node* cur = nullptr;  // null is Empty
  NodeRef owner;              // holds cur
  PipeRef p;
  Entry top[kInlineEntries];  // [0, depth) are live

  St() noexcept = default;
  St(St&& o) noexcept
      : ctx(std::move(o.ctx)), n(o.n), c(o.c), hasCur(o.hasCur), depth(o.depth), ci(o.ci), cur(o.cur),
        owner(std::move(o.owner)), p(std::move(o.p)) {
    for (std::uint8_t k = 0; k < depth; ++k) top[k] = o.top[k];
    o.depth = 0;
  }
  St(const St& o) noexcept
      : ctx(o.ctx), n(o.n), c(o.c), hasCur(o.hasCur), depth(o.depth), ci(o.ci), cur(o.cur), owner(o.owner), p(o.p) {
    for (std::uint8_t k = 0; k < depth; ++k) {
      top[k] = o.top[k];
      if (top[k].owner) top[k].owner->retain();
    }
  }
  St& operator=(const St&) = delete;
  ~St() {
    for (std::uint8_t k = 0; k < depth; ++k)
      if (top[k].owner) detail::releaseNode(top[k].owner);
  }
};

// Pushes an entry; `owner` is a counted reference handed to the work list.
void push(St& s, bool undo, std::int64_t i, const Node* d, const Node* owner) {
  if (s.depth == kInlineEntries) {
    for (std::uint8_t k = 0; k < kInlineEntries; ++k) {
      Entry& e = s.top[k];
      s.p = PipeRef::cons(e.undo, e.i, e.doc, NodeRef(e.owner, NodeRef::Adopt{}), std::move(s.p));
    }
    s.depth = 0;
  }
  s.top[s.depth++] = Entry{undo, i, d, owner};
}

Step run(St& s);
Raw cell(St&& s) {
  return Raw::fromStep([s = std::move(s)]() mutable -> Step { return run(s); });
}
Step emit(Elem e, St& s) { return RNode{std::move(e), cell(std::move(s))}; }

enum class Head { End, Undo, Doc };

// Takes the silent steps (Empty, FlatAlt, Cat, Nest and the function nodes) until the head
// emits something or needs a choice; the node at the head is then `nd`, held by s.cur. At an
// annotation end the entry stays in the work list.
Head advance(St& s, const Node*& nd) {
  for (;;) {
    if (!s.hasCur) {
      if (s.depth > 0) {
        Entry& e = s.top[s.depth - 1];
        if (e.undo) return Head::Undo;
        s.ci = e.i;
        s.cur = e.doc;
        s.owner = NodeRef(e.owner, NodeRef::Adopt{});
        --s.depth;
      } else {
        Pipe* h = s.p.get();
        if (!h) return Head::End;
        if (h->undo) return Head::Undo;
        s.ci = h->i;
        s.p.popHead(s.cur, s.owner);
      }
      s.hasCur = true;
    }
    nd = s.cur ? s.cur : &detail::emptyNode;
    if (nd->isDeferred()) {
      // The computed document is held from here on, so the deferred node may go.
      nd = detail::resolve(nd);
      s.owner = NodeRef(nd);
      s.cur = nd;
    }
    switch (nd->kind()) {
      case DocKind::Empty:
        s.hasCur = false;
        s.cur = nullptr;
        continue;
      case DocKind::FlatAlt:
        s.cur = static_cast<const detail::PairNode*>(nd)->a.get();
        continue;
      case DocKind::Cat: {
        const auto* pn = static_cast<const detail::PairNode*>(nd);
        push(s, false, s.ci, pn->b.get(), share(s.owner));
        s.cur = pn->a.get();
        continue;
      }
      case DocKind::Nest: {
        const auto* nn = static_cast<const detail::NestNode*>(nd);
        s.ci = platform::wrapAdd(s.ci, nn->i);
        s.cur = nn->d.get();
        continue;
      }
      case DocKind::Column:
        s.owner = static_cast<const detail::IntFnNode*>(nd)->call(s.c);
        s.cur = s.owner.get();
        continue;
      case DocKind::Nesting:
        s.owner = static_cast<const detail::IntFnNode*>(nd)->call(s.ci);
        s.cur = s.owner.get();
        continue;
      case DocKind::WithPageWidth:
        s.owner = static_cast<const detail::PageWidthFnNode*>(nd)->call(s.ctx->pw);
        s.cur = s.owner.get();
        continue;
      default:
        return Head::Doc;
    }
  }
}

// Removes the annotation end at the head of the work list.
void popUndo(St& s) {
  if (s.depth > 0) {
    --s.depth;
    return;
  }
  const Node* doc = nullptr;
  NodeRef none;
  s.p.popHead(doc, none);
}

// The two candidates of a Union at the head of `s`, decided by the predicate.
Raw choose(const St& s, const detail::PairNode* u) {
  St sx = s, sy = s;
  sx.cur = u->a.get();
  sy.cur = u->b.get();
  Raw x = cell(std::move(sx));
  Raw y = cell(std::move(sy));
  return s.ctx->fit->fits(s.n, s.c, y, x) ? x : y;
}

// A line break at indentation i: the state after it is laid out as far as its first element,
// which decides whether the break carries its indentation.
Step lineStep(St& s) {
  const std::int64_t i = s.ci;
  s.n = i;
  s.c = i;
  s.hasCur = false;
  s.cur = nullptr;
  const Node* nd = nullptr;
  Head h = advance(s, nd);
  if (h == Head::End) return RNode{lineElem(0), cell(std::move(s))};
  if (h == Head::Doc && nd->kind() == DocKind::Line) return RNode{lineElem(0), cell(std::move(s))};
  if (h == Head::Doc && nd->kind() == DocKind::Union) {
    Raw chosen = choose(s, static_cast<const detail::PairNode*>(nd));
    bool blank = chosen.empty() || chosen.head().kind == Kind::SLine;
    return RNode{lineElem(blank ? 0 : i), std::move(chosen)};
  }
  return RNode{lineElem(i), cell(std::move(s))};
}

Step run(St& s) {
  const Node* nd = nullptr;
  switch (advance(s, nd)) {
    case Head::End:
      return std::monostate{};
    case Head::Undo:
      popUndo(s);
      return emit(popElem(), s);
    case Head::Doc:
      break;
  }
  switch (nd->kind()) {
    case DocKind::Fail:
      return failStep();
    case DocKind::Char: {
      Elem e = charElem(static_cast<const detail::CharNode*>(nd)->c);
      s.c = platform::wrapAdd<std::int64_t>(s.c, 1);
      s.hasCur = false;
      s.cur = nullptr;
      return emit(std::move(e), s);
    }
    case DocKind::Text: {
      const auto* t = static_cast<const detail::TextNode*>(nd);
      Elem e = textElem(t->length, detail::handedOut(t->text));
      s.c = platform::wrapAdd(s.c, t->length);
      s.hasCur = false;
      s.cur = nullptr;
      return emit(std::move(e), s);
    }
    case DocKind::Line:
      return lineStep(s);
    case DocKind::Union:
      return choose(s, static_cast<const detail::PairNode*>(nd));
    case DocKind::Annotated: {
      Elem e{Kind::SAnnPush, 0, 0, {}, NodeRef(nd)};
      push(s, true, 0, nullptr, nullptr);
      push(s, false, s.ci, static_cast<const detail::AnnotatedNodeBase*>(nd)->d.get(), share(s.owner));
      s.hasCur = false;
      s.cur = nullptr;
      return emit(std::move(e), s);
    }
    default:
      platform::fatal("layoutWadlerLeijen: unexpected node");
  }
}

}  // namespace

std::optional<std::int64_t> initialIndentation(const Raw& s) {
  for (const Elem& e : s) {
    if (e.kind == Kind::SAnnPush || e.kind == Kind::SAnnPop) continue;
    if (e.kind == Kind::SLine) return e.n;
    return std::nullopt;
  }
  return std::nullopt;
}

Raw layoutWL(std::shared_ptr<const Fitter> fit, const PageWidth& pw, NodeRef doc) {
  detail::resolve(doc.get());  // the outermost constructor is evaluated at once
  St s;
  s.ctx = std::make_shared<const Ctx>(Ctx{pw, std::move(fit)});
  s.hasCur = true;
  s.cur = doc.get();
  s.owner = std::move(doc);
  return cell(std::move(s));
}

}  // namespace sdetail

std::int64_t remainingWidth(std::int64_t w, double r, std::int64_t n, std::int64_t c) noexcept {
  const double prod = std::floor(static_cast<double>(w) * r);
  std::int64_t ribbon;
  if (std::isnan(prod)) ribbon = 0;
  else if (prod >= 9223372036854775807.0) ribbon = std::numeric_limits<std::int64_t>::max();
  else if (prod <= -9223372036854775808.0) ribbon = std::numeric_limits<std::int64_t>::min();
  else ribbon = static_cast<std::int64_t>(prod);
  if (ribbon > w) ribbon = w;
  if (ribbon < 0) ribbon = 0;
  const std::int64_t page = platform::wrapSub(w, c);
  const std::int64_t rib = platform::wrapSub(platform::wrapAdd(n, ribbon), c);
  return std::min(page, rib);
}

// ---- textSpaces and rendering ----

namespace {
// Indentation of up to this many columns is a slice of one shared run of spaces.
constexpr std::int64_t kSharedSpaces = 512;
const platform::Text& sharedSpaces() {
  static const platform::Text t = platform::Text::replicateChar(kSharedSpaces, U' ');
  return t;
}
}  // namespace

platform::Text textSpaces(std::int64_t n) {
  if (n <= 0) return platform::Text();
  if (n <= kSharedSpaces) return sharedSpaces().unsafeSlice(0, static_cast<std::size_t>(n));
  return platform::Text::replicateChar(n, U' ');
}

namespace sdetail {

void renderAppend(Source s, std::string& out) {
  struct Sink {
    std::string& out;
    void putChar(char32_t c) { platform::appendUtf8(out, c); }
    void putText(const platform::Text& t) { out.append(t.utf8()); }
    void putLine(std::int64_t i) {
      out.push_back('\n');
      if (i > 0) out.append(static_cast<std::size_t>(i), ' ');
    }
  } sink{out};
  renderPlain(std::move(s), sink);
}

void showStream(int d, const Raw& s, std::string& out,
                const std::function<void(const NodeRef&, std::string&)>& showAnn) {
  std::size_t open = 0;
  bool paren = d >= 11;
  for (const Elem& e : s) {
    if (e.kind == Kind::SFail) {
      out.append("SFail");
      out.append(open, ')');
      return;
    }
    if (paren) {
      out.push_back('(');
      ++open;
    }
    paren = true;
    out.append(simpleDocStreamKindName(e.kind));
    out.push_back(' ');
    switch (e.kind) {
      case Kind::SChar:
        platform::showsPrec(11, e.c, out);
        out.push_back(' ');
        break;
      case Kind::SText:
        platform::showsPrec(11, e.n, out);
        out.push_back(' ');
        platform::showStringLiteralUtf8(e.t.utf8(), out);
        out.push_back(' ');
        break;
      case Kind::SLine:
        platform::showsPrec(11, e.n, out);
        out.push_back(' ');
        break;
      case Kind::SAnnPush:
        showAnn(e.ann, out);
        out.push_back(' ');
        break;
      default:
        break;
    }
  }
  out.append("SEmpty");
  out.append(open, ')');
}

namespace {
platform::Ordering cmpInt(std::int64_t a, std::int64_t b) {
  return a < b ? platform::Ordering::LT : (a == b ? platform::Ordering::EQ : platform::Ordering::GT);
}
}  // namespace

platform::Ordering compareRaw(const Raw& a, const Raw& b,
                              const std::function<platform::Ordering(const NodeRef&, const NodeRef&)>& cmpAnn) {
  auto x = a.begin();
  auto y = b.begin();
  for (;;) {
    // SEmpty is constructor 1: after SFail (0), before the rest.
    auto kindOf = [](auto& it, const Raw& r) { return it == r.end() ? Kind::SEmpty : it->kind; };
    Kind kx = kindOf(x, a), ky = kindOf(y, b);
    if (kx != ky) return kx < ky ? platform::Ordering::LT : platform::Ordering::GT;
    if (kx == Kind::SEmpty || kx == Kind::SFail) return platform::Ordering::EQ;
    platform::Ordering o = platform::Ordering::EQ;
    switch (kx) {
      case Kind::SChar:
        o = x->c < y->c ? platform::Ordering::LT : (x->c == y->c ? platform::Ordering::EQ : platform::Ordering::GT);
        break;
      case Kind::SText:
        o = platform::thenCompare(cmpInt(x->n, y->n), platform::toOrdering(x->t <=> y->t));
        break;
      case Kind::SLine:
        o = cmpInt(x->n, y->n);
        break;
      case Kind::SAnnPush:
        o = cmpAnn(x->ann, y->ann);
        break;
      default:
        break;
    }
    if (o != platform::Ordering::EQ) return o;
    ++x;
    ++y;
  }
}

bool equalRaw(const Raw& a, const Raw& b, const std::function<bool(const NodeRef&, const NodeRef&)>& eqAnn) {
  auto x = a.begin();
  auto y = b.begin();
  for (;;) {
    bool ex = x == a.end(), ey = y == b.end();
    if (ex || ey) return ex && ey;
    if (x->kind != y->kind) return false;
    switch (x->kind) {
      case Kind::SFail:
        return true;
      case Kind::SChar:
        if (x->c != y->c) return false;
        break;
      case Kind::SText:
        if (x->n != y->n || !(x->t == y->t)) return false;
        break;
      case Kind::SLine:
        if (x->n != y->n) return false;
        break;
      case Kind::SAnnPush:
        if (!eqAnn(x->ann, y->ann)) return false;
        break;
      default:
        break;
    }
    ++x;
    ++y;
  }
}

}  // namespace sdetail
}  // namespace scrivana::internal
