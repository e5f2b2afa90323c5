// The strict producers of layoutPretty, layoutSmart and layoutCompact, the chunked lazy stream
// built on them, and the stream source of the whole-stream consumers.
//
// The best-fit producer walks the document with an explicit work list (a vector) and hands on
// one element per call. A choice is decided by a fitting check that walks the first
// alternative from the current state without building anything: a cursor over the work list
// (read in place) and a list of its own entries in a scratch arena. A choice met inside a
// check is decided by a nested check; nested checks are frames of an explicit stack, so no
// check recurses on the native stack, however deep the choices nest or however many lines a
// check follows.
//
// Everything a check computes on the path it walks (the result of each Column, Nesting and
// WithPageWidth function, the decision of each choice) is recorded in order; the walk that
// follows the same path later (an enclosing check, or the output once the alternative is
// taken) replays the record instead of computing again, so each function is called and each
// choice decided at most once per candidate, as with memoised lazy candidates.
#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Platform/TextBuilder.hpp"
#include "Scrivana/Internal/Layout.hpp"

namespace scrivana::internal::sdetail {

namespace {

using detail::Node;
using detail::NodeRef;
using Kind = SimpleDocStreamKind;

// A new counted reference to r's node, as a plain pointer.
const Node* retained(const NodeRef& r) noexcept {
  const Node* p = r.get();
  if (p) p->retain();
  return p;
}
void drop(const Node* p) noexcept {
  if (p) detail::releaseNode(p);
}

// ---- Records of a walked path ----

// A decision of a choice, or the document a function returned (a counted reference).
struct Event {
  bool decision;
  bool first;
  const Node* fn;
};
class Path {
 public:
  Path() = default;
  Path(const Path&) = delete;
  Path& operator=(const Path&) = delete;
  ~Path() { truncate(0); }
  std::size_t size() const noexcept { return ev_.size(); }
  Event& operator[](std::size_t k) noexcept { return ev_[k]; }
  void pushDecision() { ev_.push_back(Event{true, false, nullptr}); }
  void pushFn(const Node* counted) {
    try {
      ev_.push_back(Event{false, false, counted});
    } catch (...) {
      drop(counted);
      throw;
    }
  }
  void truncate(std::size_t n) noexcept {
    for (std::size_t k = n; k < ev_.size(); ++k) drop(ev_[k].fn);
    ev_.resize(std::min(n, ev_.size()));
  }
  // Moves o's events to the end of this record.
  void appendFrom(Path& o) {
    ev_.insert(ev_.end(), o.ev_.begin(), o.ev_.end());
    o.ev_.clear();
  }

 private:
  std::vector<Event> ev_;
};

[[noreturn]] void replayMismatch() { platform::fatal("layout: a replayed path does not match the document"); }

// ---- The work list ----

// An entry of the producer's work list: a document at an indentation, or an annotation end.
// `owner` is a counted reference to a node that holds `doc`, or null when an entry below
// holds it.
struct Entry {
  std::int64_t i;
  const Node* doc;
  const Node* owner;
  bool undo;
};

// An entry that a check pushed, in the check's scratch arena; `next` is the entry below. A
// mark closes a concatenation the check entered at column `i`: when the check gets past it
// (at the same epoch, so with nothing between but characters, texts, annotations and silent
// steps), the concatenation's width is recorded on its node.
enum LinkType : std::uint8_t { kDocLink, kUndoLink, kMarkLink };
struct Link {
  std::int64_t i;
  const Node* doc;
  LinkType type;
  std::uint32_t epoch;
  const Link* next;
};

// A node's fitting summary (Node::fitSummary, encoded as Node.hpp says). A concatenation's
// walk depends only on the node, so what one check learns serves every later check that meets
// the node, whatever surrounds it; a group's flat form gets its width when it is built.
constexpr std::uint32_t kImpure = detail::kFitImpure;
std::uint32_t atLeastSummary(std::int64_t l) noexcept { return detail::fitAtLeast(l); }
std::uint32_t pureSummary(std::int64_t w) noexcept { return detail::fitPure(w); }
class Arena {
 public:
  const Link* make(std::int64_t i, const Node* doc, LinkType type, std::uint32_t epoch, const Link* next) {
    if (block_ == blocks_.size()) blocks_.push_back(std::make_unique<Link[]>(kBlock));
    Link* l = &blocks_[block_][used_];
    *l = Link{i, doc, type, epoch, next};
    if (++used_ == kBlock) {
      ++block_;
      used_ = 0;
    }
    return l;
  }
  // Everything made so far is gone; a few blocks are kept for the next check.
  void reset() noexcept {
    block_ = used_ = 0;
    if (blocks_.size() > kKept) blocks_.resize(kKept);
  }

 private:
  static constexpr std::size_t kBlock = 1024;
  static constexpr std::size_t kKept = 16;
  std::vector<std::unique_ptr<Link[]>> blocks_;
  std::size_t block_ = 0, used_ = 0;
};

// A check's position in a candidate: its own entries, then the producer's entries [0, base),
// the line indentation, the column, and the document at the head (when `hasCur`) at
// indentation `ci`; `path` and `pos` say which record it reads and extends, and where.
struct Cursor {
  const Link* top = nullptr;
  std::size_t base = 0;
  std::int64_t n = 0, c = 0, ci = 0;
  const Node* cur = nullptr;
  bool hasCur = false;
  std::uint32_t path = 0;
  std::size_t pos = 0;
  std::uint32_t epoch = 0;  // advanced at every choice, function, line break
};

enum class Head : std::uint8_t { End, Undo, Doc, Decide, Skip, Exhausted };

enum class Pred : std::uint8_t { Pretty, Smart, Unbounded };

constexpr std::uint32_t kNoPath = 0xffffffffU;

// Where a break stands: the rest of the work list after it (valid when nothing of the line
// after it was looked at yet).
struct BreakAt {
  const Link* top = nullptr;
  std::size_t base = 0;
  bool valid = false;
};

// A check in progress: a fitting check of a choice's first alternative, or the initial
// indentation of a second alternative (for the minimum nesting level of layoutSmart).
//
// At a line break of nesting lineI the smart rule compares the minimum nesting level m with
// the break's emitted indentation j, which is 0 or lineI (0 when the line stays empty). m is
// at most c0, and the second alternative's initial indentation k, when present, is 0 or its
// own break's nesting. The check settles the comparison from these bounds first and looks at
// what follows a break (in either candidate) only when the bounds leave the answer open, or
// when it goes on after the break (whose first element it then walks anyway).
struct Frame {
  bool indent = false;
  // Walk: the candidate's elements; LinePeek: the first element after a break (j); NeedM: a
  // break met, to be compared with m; Ended: answered true at the end of the stream.
  enum Phase : std::uint8_t { Walk, LinePeek, NeedM, Ended } phase = Walk;
  Cursor w;  // the walk
  // Fitting checks: the choice decided, where its decision is recorded, the second
  // alternative (whose walk, when its initial indentation is needed, records into y.path; it
  // stops after the alternative's first break until that break's indentation is needed).
  const detail::PairNode* u = nullptr;
  std::size_t slot = 0;
  Cursor y;
  std::int64_t width = 0, startWidth = 0, c0 = 0, lineI = 0, j = 0;
  // The least emitted indentation of the breaks the walk went on after (its own, and those of
  // the nested checks whose walks it took over).
  std::int64_t passMin = std::numeric_limits<std::int64_t>::max();
  bool jKnown = false;
  // The rest of the work list after the break that LinePeek looks after.
  BreakAt peekAt;
  bool peekDecided = false;  // LinePeek met a choice: what it learns is worth keeping
  // k: haveK once the second alternative's first element is known; kPresent when it is a
  // break, of nesting kLine; kExact once its emitted indentation kVal is known.
  bool haveK = false, kPresent = false, kExact = false;
  std::int64_t kVal = 0, kLine = 0;
  // A nested decision just delivered: its result and whether its check had this one's width.
  bool resumed = false, lastDecision = false, sameWidth = false;
  // The result.
  bool result = false;
  const detail::PairNode* waitingOn = nullptr;
};

enum class Res : std::uint8_t { Done, Decide, NeedK, NeedKPeek };

// ---- The best-fit producer ----

class BestFit final : public Producer {
 public:
  BestFit(Pred p, const PageWidth& pw, NodeRef doc) : pred_(p), pw_(pw) {
    if (const auto* a = std::get_if<AvailablePerLine>(&pw)) {
      w_ = a->lineLength;
      r_ = a->ribbonFraction;
    }
    paths_.push_back(std::make_unique<Path>());  // before the count is taken: it may throw
    hasCur_ = true;
    cur_ = doc.get();
    reg_ = retained(doc);
  }
  BestFit(const BestFit&) = delete;
  BestFit& operator=(const BestFit&) = delete;
  ~BestFit() override {
    drop(reg_);
    for (const Entry& e : stack_) drop(e.owner);
  }

  bool next(Out& o) override {
    if (done_) return false;
    const Node* nd = nullptr;
    switch (peek(nd)) {
      case Head::End:
        done_ = true;
        return false;
      case Head::Undo:
        stack_.pop_back();
        o = Out{Kind::SAnnPop};
        return true;
      default:
        break;
    }
    switch (nd->kind()) {
      case DocKind::Fail:
        done_ = true;
        o = Out{Kind::SFail};
        return true;
      case DocKind::Char:
        o = Out{Kind::SChar, static_cast<const detail::CharNode*>(nd)->c};
        c_ = platform::wrapAdd<std::int64_t>(c_, 1);
        hasCur_ = false;
        return true;
      case DocKind::Text: {
        const auto* t = static_cast<const detail::TextNode*>(nd);
        o = Out{Kind::SText, 0, t->length, &t->text};
        c_ = platform::wrapAdd(c_, t->length);
        hasCur_ = false;
        return true;
      }
      case DocKind::Annotated:
        o = Out{Kind::SAnnPush, 0, 0, nullptr, nd};
        stack_.push_back(Entry{0, nullptr, nullptr, true});
        cur_ = static_cast<const detail::AnnotatedNodeBase*>(nd)->d.get();
        return true;
      case DocKind::Line: {
        // What follows decides whether the break carries its indentation.
        const std::int64_t i = ci_;
        n_ = c_ = i;
        hasCur_ = false;
        const Node* after = nullptr;
        const Head h = peek(after);
        const bool blank = h == Head::End || (h == Head::Doc && after->kind() == DocKind::Line);
        o = Out{Kind::SLine, 0, blank ? 0 : i};
        return true;
      }
      default:
        platform::fatal("layoutWadlerLeijen: unexpected node");
    }
  }

 private:
  // ---- The output's walk

  void setReg(const Node* counted) noexcept {
    const Node* old = reg_;
    reg_ = counted;
    drop(old);
  }
  Path& path(std::uint32_t k) noexcept { return *paths_[k]; }
  // The output has read its whole record: it starts afresh.
  void settle() noexcept {
    if (pos_ == paths_[0]->size()) {
      paths_[0]->truncate(0);
      pos_ = 0;
    }
  }
  const Node* fnResult(const Node* nd, std::int64_t arg, bool pageWidth) {
    Path& p = path(0);
    if (pos_ < p.size()) {
      Event& ev = p[pos_++];
      if (ev.decision) replayMismatch();
      const Node* r = std::exchange(ev.fn, nullptr);
      settle();
      return r;
    }
    NodeRef r = pageWidth ? static_cast<const detail::PageWidthFnNode*>(nd)->call(pw_)
                          : static_cast<const detail::IntFnNode*>(nd)->call(arg);
    return retained(r);
  }

  // Takes the silent steps until the head emits something; a choice is decided and its
  // candidate followed. The head node is then `nd`, held by cur_.
  Head peek(const Node*& nd) {
    for (;;) {
      if (!hasCur_) {
        if (stack_.empty()) return Head::End;
        Entry& e = stack_.back();
        if (e.undo) return Head::Undo;
        ci_ = e.i;
        cur_ = e.doc;
        if (e.owner) setReg(e.owner);
        stack_.pop_back();
        hasCur_ = true;
      }
      nd = cur_ ? cur_ : &detail::emptyNode;
      if (nd->isDeferred()) {
        nd = detail::resolve(nd);
        nd->retain();
        setReg(nd);
        cur_ = nd;
      }
      switch (nd->kind()) {
        case DocKind::Empty:
          hasCur_ = false;
          continue;
        case DocKind::FlatAlt:
          cur_ = static_cast<const detail::PairNode*>(nd)->a.get();
          continue;
        case DocKind::Cat: {
          const auto* pn = static_cast<const detail::PairNode*>(nd);
          // The right child is read once the left one is done: fetch its line meanwhile.
          __builtin_prefetch(pn->b.get());
          // Room first: the entry takes over the register's count, which a failed growth
          // would otherwise lose.
          if (stack_.size() == stack_.capacity()) stack_.reserve(stack_.empty() ? 16 : 2 * stack_.size());
          stack_.push_back(Entry{ci_, pn->b.get(), std::exchange(reg_, nullptr), false});
          cur_ = pn->a.get();
          continue;
        }
        case DocKind::Nest: {
          const auto* nn = static_cast<const detail::NestNode*>(nd);
          ci_ = platform::wrapAdd(ci_, nn->i);
          cur_ = nn->d.get();
          continue;
        }
        case DocKind::Column:
          if (nd->isAlign()) {  // nest(c - ci, d) at nesting ci: d at indentation c
            ci_ = c_;
            cur_ = static_cast<const detail::AlignNode*>(nd)->d.get();
            continue;
          }
          setReg(fnResult(nd, c_, false));
          cur_ = reg_;
          continue;
        case DocKind::Nesting:
          setReg(fnResult(nd, ci_, false));
          cur_ = reg_;
          continue;
        case DocKind::WithPageWidth:
          setReg(fnResult(nd, 0, true));
          cur_ = reg_;
          continue;
        case DocKind::Union: {
          const auto* u = static_cast<const detail::PairNode*>(nd);
          cur_ = decideHere(u) ? u->a.get() : u->b.get();
          continue;
        }
        default:
          return Head::Doc;
      }
    }
  }

  bool decideHere(const detail::PairNode* u) {
    Path& p = path(0);
    if (pos_ < p.size()) {
      Event& ev = p[pos_++];
      if (!ev.decision) replayMismatch();
      const bool first = ev.first;
      settle();
      return first;
    }
    Cursor at;
    at.base = stack_.size();
    at.n = n_;
    at.c = c_;
    at.ci = ci_;
    at.hasCur = true;
    at.path = 0;
    at.pos = p.size();
    const bool first = decide(at, u);
    pos_ = at.pos + 1;
    settle();
    return first;
  }

  // ---- Checks

  std::int64_t widthAt(const Cursor& k) const noexcept { return remainingWidth(w_, r_, k.n, k.c); }

  std::uint32_t newPath() {
    if (!freePaths_.empty()) {
      const std::uint32_t k = freePaths_.back();
      freePaths_.pop_back();
      return k;
    }
    // Room for every path on the free list, so that freeing one never allocates.
    if (freePaths_.capacity() <= paths_.size())
      freePaths_.reserve(std::max<std::size_t>(2 * freePaths_.capacity(), paths_.size() + 1));
    paths_.push_back(std::make_unique<Path>());
    return static_cast<std::uint32_t>(paths_.size() - 1);
  }
  void freePath(std::uint32_t k) noexcept {
    paths_[k]->truncate(0);
    freePaths_.push_back(k);
  }

  // A check of u's first alternative from `at` (at a choice not yet decided on its record).
  void pushFit(const Cursor& at, const detail::PairNode* u) {
    Path& p = path(at.path);
    if (at.pos != p.size()) replayMismatch();
    Frame f;
    f.u = u;
    f.slot = p.size();
    p.pushDecision();
    f.w = at;
    f.w.cur = u->a.get();
    f.w.hasCur = true;
    f.w.pos = f.slot + 1;
    f.y = at;
    f.y.cur = u->b.get();
    f.y.hasCur = true;
    f.y.path = kNoPath;
    f.y.pos = 0;
    f.c0 = at.c;
    if (pred_ != Pred::Unbounded) f.width = f.startWidth = widthAt(at);
    frames_.push_back(f);
  }
  void pushIndent(const Cursor& at) {
    Frame f;
    f.indent = true;
    f.w = at;
    frames_.push_back(f);
  }

  // Decides the choice u at `at`, on the explicit stack of checks.
  bool decide(const Cursor& at, const detail::PairNode* u) {
    struct Reset {
      BestFit& e;
      ~Reset() {
        if (e.frames_.empty()) return;
        for (const Frame& f : e.frames_)
          if (!f.indent && f.y.path != kNoPath) e.freePath(f.y.path);
        e.frames_.clear();
        e.arena_.reset();
        e.forgetBreaks();
      }
    } reset{*this};
    pushFit(at, u);
    for (;;) {
      Frame& f = frames_.back();
      const Res res = f.indent ? runIndent(f) : runFit(f);
      if (res == Res::Decide) {
        const Cursor w = f.w;
        const detail::PairNode* v = f.waitingOn;
        pushFit(w, v);
        continue;
      }
      if (res == Res::NeedK) {
        Cursor yy = f.y;
        yy.path = newPath();
        yy.pos = 0;
        f.y.path = yy.path;
        pushIndent(yy);
        continue;
      }
      if (res == Res::NeedKPeek) {
        const Cursor yy = f.y;
        const std::int64_t line = f.kLine;
        const BreakAt at = breakAt(yy);
        if (const auto j = knownBreak(line, at)) {
          f.kExact = true;
          f.kVal = *j;
          continue;
        }
        pushIndent(yy);
        frames_.back().phase = Frame::LinePeek;
        frames_.back().lineI = line;
        frames_.back().peekAt = at;
        continue;
      }
      Frame done = frames_.back();
      frames_.pop_back();
      if (done.indent) {
        Frame& p = frames_.back();
        p.y = done.w;
        if (done.phase == Frame::LinePeek) {
          p.kExact = true;
          p.kVal = done.kVal;
        } else {
          p.haveK = true;
          p.kPresent = done.result;
          p.kLine = done.lineI;
        }
        continue;
      }
      const bool r = done.result;
      Path& p = path(done.w.path);
      p[done.slot].first = r;
      if (!r) {
        p.truncate(done.slot + 1);
        if (done.y.path != kNoPath) p.appendFrom(path(done.y.path));
      }
      if (done.y.path != kNoPath) freePath(done.y.path);
      if (frames_.empty()) {
        arena_.reset();
        forgetBreaks();
        return r;
      }
      Frame& parent = frames_.back();
      if (r && takeOver(parent, done)) continue;
      parent.w.cur = r ? done.u->a.get() : done.u->b.get();
      parent.w.hasCur = true;
      parent.w.pos = done.slot + 1;
      parent.resumed = true;
      parent.lastDecision = r;
      parent.sameWidth = done.startWidth == parent.width;
    }
  }

  // A smart check that took its first alternative walked, from where its enclosing check
  // stands, the elements the enclosing one walks next, with no more width on its first line
  // and the same width on the later ones: the enclosing check continues where it stopped
  // (at the end of the stream, or at a break not yet compared with its own m), with the
  // breaks it went on after.
  bool takeOver(Frame& parent, const Frame& done) noexcept {
    if (pred_ != Pred::Smart || parent.indent || parent.phase != Frame::Walk || done.startWidth > parent.width)
      return false;
    parent.passMin = std::min(parent.passMin, done.passMin);
    if (done.phase == Frame::Ended) {
      parent.phase = Frame::Ended;
      return true;
    }
    parent.w = done.w;
    parent.phase = Frame::NeedM;
    parent.lineI = done.lineI;
    parent.jKnown = done.jKnown;
    parent.j = done.j;
    return true;
  }

  // What follows a break depends only on the break's nesting and on the rest of the work
  // list: the checks' own entries (immutable lists whose tails nested checks share) above the
  // output's entries [0, base), which stay put during one decision. So the first element after
  // a break is looked at once per rest and nesting in a decision, however many checks meet it.
  struct BreakKey {
    std::int64_t line;
    const Link* top;
    std::size_t base;
    bool operator==(const BreakKey&) const = default;
  };
  struct BreakHash {
    std::size_t operator()(const BreakKey& k) const noexcept {
      return (std::hash<std::int64_t>()(k.line) * 31 + std::hash<const Link*>()(k.top)) * 31 + k.base;
    }
  };
  static BreakAt breakAt(const Cursor& k) noexcept { return BreakAt{k.top, k.base, !k.hasCur}; }
  // The emitted indentation of the break of nesting `line` before `at`, when known.
  std::optional<std::int64_t> knownBreak(std::int64_t line, const BreakAt& at) const {
    if (!at.valid) return std::nullopt;
    const auto it = breaks_.find(BreakKey{line, at.top, at.base});
    if (it == breaks_.end()) return std::nullopt;
    return it->second ? 0 : line;
  }
  // Clearing costs the table's size: a large one is let go instead.
  void forgetBreaks() noexcept {
    if (breaks_.empty()) return;
    if (breaks_.bucket_count() > 1024) breaks_ = std::unordered_map<BreakKey, bool, BreakHash>();
    else breaks_.clear();
  }
  void learnBreak(std::int64_t line, const BreakAt& at, std::int64_t j) {
    if (at.valid) breaks_.emplace(BreakKey{line, at.top, at.base}, j == 0);
  }

  // A check's silent steps, as peek does them for the output, on the cursor. A choice whose
  // decision is on the record is followed; one that is not stops the walk (Head::Decide, nd
  // the choice).
  //
  // With `budget` (the width a fitting check has left; kNoBudget elsewhere) a concatenation
  // whose summary is known is not walked: Head::Skip when it is crossed purely (skip_ is its
  // width), Head::Exhausted when it runs out of the budget (skip_ is the least width it needs).
  static constexpr std::int64_t kNoBudget = std::numeric_limits<std::int64_t>::min();
  Head walk(Cursor& k, const Node*& nd, std::int64_t budget = kNoBudget) {
    for (;;) {
      if (!k.hasCur) {
        if (k.top) {
          const Link* l = k.top;
          if (l->type == kMarkLink) {
            l->doc->setFitSummary(l->epoch == k.epoch ? pureSummary(platform::wrapSub(k.c, l->i)) : kImpure);
            k.top = l->next;
            continue;
          }
          if (l->type == kUndoLink) return Head::Undo;
          k.ci = l->i;
          k.cur = l->doc;
          k.top = l->next;
        } else if (k.base > 0) {
          const Entry& e = stack_[k.base - 1];
          if (e.undo) return Head::Undo;
          k.ci = e.i;
          k.cur = e.doc;
          --k.base;
        } else {
          return Head::End;
        }
        k.hasCur = true;
      }
      nd = detail::resolve(k.cur);
      switch (nd->kind()) {
        case DocKind::Empty:
          k.hasCur = false;
          continue;
        case DocKind::FlatAlt:
          k.cur = static_cast<const detail::PairNode*>(nd)->a.get();
          continue;
        case DocKind::Cat: {
          const auto* pn = static_cast<const detail::PairNode*>(nd);
          if (budget != kNoBudget) {
            const std::uint32_t sum = nd->fitSummary();
            if ((sum & 3U) == 2U) {
              skip_ = sum >> 2;
              return Head::Skip;
            }
            if ((sum & 3U) == 3U && static_cast<std::int64_t>(sum >> 2) > budget) {
              skip_ = sum >> 2;
              return Head::Exhausted;
            }
            if (sum != kImpure) k.top = arena_.make(k.c, nd, kMarkLink, k.epoch, k.top);
          }
          k.top = arena_.make(k.ci, pn->b.get(), kDocLink, k.epoch, k.top);
          k.cur = pn->a.get();
          continue;
        }
        case DocKind::Nest: {
          const auto* nn = static_cast<const detail::NestNode*>(nd);
          k.ci = platform::wrapAdd(k.ci, nn->i);
          k.cur = nn->d.get();
          continue;
        }
        case DocKind::Column:
        case DocKind::Nesting:
        case DocKind::WithPageWidth: {
          if (nd->isAlign()) {  // as peek does: nothing called, nothing recorded
            k.ci = k.c;
            k.cur = static_cast<const detail::AlignNode*>(nd)->d.get();
            continue;
          }
          ++k.epoch;
          Path& p = path(k.path);
          if (k.pos < p.size()) {
            const Event& ev = p[k.pos++];
            if (ev.decision) replayMismatch();
            k.cur = ev.fn;
            continue;
          }
          NodeRef r = nd->kind() == DocKind::WithPageWidth
                          ? static_cast<const detail::PageWidthFnNode*>(nd)->call(pw_)
                          : static_cast<const detail::IntFnNode*>(nd)->call(nd->kind() == DocKind::Column ? k.c : k.ci);
          p.pushFn(retained(r));
          ++k.pos;
          k.cur = r.get();
          continue;
        }
        case DocKind::Union: {
          const auto* u = static_cast<const detail::PairNode*>(nd);
          ++k.epoch;
          Path& p = path(k.path);
          if (k.pos < p.size()) {
            const Event& ev = p[k.pos++];
            if (!ev.decision) replayMismatch();
            k.cur = ev.first ? u->a.get() : u->b.get();
            continue;
          }
          return Head::Decide;
        }
        default:
          return Head::Doc;
      }
    }
  }
  // A check ran out of width `extra` columns after the cursor: every concatenation it entered
  // since the last choice, function or line break needs more than it was given.
  void recordExhausted(const Cursor& k, std::int64_t extra) noexcept {
    for (const Link* l = k.top; l && l->epoch == k.epoch; l = l->next)
      if (l->type == kMarkLink) l->doc->setFitSummary(atLeastSummary(platform::wrapAdd(platform::wrapSub(k.c, l->i), extra)));
  }
  void popUndo(Cursor& k) noexcept {
    if (k.top) k.top = k.top->next;
    else --k.base;
  }
  void enterAnnotated(Cursor& k, const Node* nd) {
    k.top = arena_.make(0, nullptr, kUndoLink, k.epoch, k.top);
    k.cur = static_cast<const detail::AnnotatedNodeBase*>(nd)->d.get();
  }
  Res done(Frame& f, bool r) noexcept {
    f.result = r;
    return Res::Done;
  }

  // The fitting check of the frame's first alternative (the predicate of layoutPretty,
  // layoutSmart or the unbounded page), run until it answers or needs something.
  Res runFit(Frame& f) {
    if (f.resumed) {
      f.resumed = false;
      // A nested check with this check's width that took its first alternative walked exactly
      // what this one walks next, to the same answer.
      if (f.lastDecision && pred_ != Pred::Smart && (pred_ == Pred::Unbounded || f.sameWidth)) return done(f, true);
    }
    for (;;) {
      if (f.phase == Frame::Walk) {
        const bool bounded = pred_ != Pred::Unbounded;
        if (bounded && f.width < 0) {
          recordExhausted(f.w, 0);
          return done(f, false);
        }
        const Node* nd = nullptr;
        const Head h = walk(f.w, nd, bounded ? f.width : kNoBudget);
        if (h == Head::Decide) {
          f.waitingOn = static_cast<const detail::PairNode*>(nd);
          return Res::Decide;
        }
        if (h == Head::Skip) {
          f.width = platform::wrapSub(f.width, skip_);
          f.w.c = platform::wrapAdd(f.w.c, skip_);
          f.w.hasCur = false;
          continue;
        }
        if (h == Head::Exhausted) {
          recordExhausted(f.w, skip_);
          return done(f, false);
        }
        if (h == Head::End) {
          f.phase = Frame::Ended;
          return done(f, true);
        }
        if (h == Head::Undo) {
          popUndo(f.w);
          continue;
        }
        switch (nd->kind()) {
          case DocKind::Fail:
            return done(f, false);
          case DocKind::Char:
            f.width = platform::wrapSub<std::int64_t>(f.width, 1);
            f.w.c = platform::wrapAdd<std::int64_t>(f.w.c, 1);
            f.w.hasCur = false;
            continue;
          case DocKind::Text: {
            const std::int64_t l = static_cast<const detail::TextNode*>(nd)->length;
            if (l < 0) ++f.w.epoch;  // widths that grow back break what summaries assume
            f.width = platform::wrapSub(f.width, l);
            f.w.c = platform::wrapAdd(f.w.c, l);
            f.w.hasCur = false;
            continue;
          }
          case DocKind::Annotated:
            enterAnnotated(f.w, nd);
            continue;
          case DocKind::Line:
            if (pred_ != Pred::Smart) return done(f, true);
            ++f.w.epoch;
            f.lineI = f.w.ci;
            f.w.n = f.w.c = f.lineI;
            f.w.hasCur = false;
            f.jKnown = false;
            f.phase = Frame::NeedM;
            continue;
          default:
            platform::fatal("layoutWadlerLeijen: unexpected node");
        }
      }
      if (f.phase == Frame::Ended) return done(f, true);
      if (f.phase == Frame::LinePeek) {
        const Node* nd = nullptr;
        const Head h = walk(f.w, nd);
        if (h == Head::Decide) {
          f.waitingOn = static_cast<const detail::PairNode*>(nd);
          f.peekDecided = true;
          return Res::Decide;
        }
        f.j = (h == Head::End || (h == Head::Doc && nd->kind() == DocKind::Line)) ? 0 : f.lineI;
        f.jKnown = true;
        if (std::exchange(f.peekDecided, false)) learnBreak(f.lineI, f.peekAt, f.j);
        f.phase = Frame::NeedM;
      }
      // NeedM: the check ends (true) at the first break whose emitted indentation is not above
      // the minimum nesting level m; passMin stands for the breaks taken over from nested checks.
      const std::int64_t jLow = f.jKnown ? f.j : std::min<std::int64_t>(0, f.lineI);
      const std::int64_t jHigh = f.jKnown ? f.j : std::max<std::int64_t>(0, f.lineI);
      const std::int64_t eLow = std::min(f.passMin, jLow), eHigh = std::min(f.passMin, jHigh);
      bool goOn = f.c0 < eLow;  // m <= c0
      if (!goOn) {
        if (!f.haveK) return Res::NeedK;
        std::int64_t mLow = f.c0, mHigh = f.c0;
        if (f.kPresent) {
          const std::int64_t kLow = f.kExact ? f.kVal : std::min<std::int64_t>(0, f.kLine);
          const std::int64_t kHigh = f.kExact ? f.kVal : std::max<std::int64_t>(0, f.kLine);
          mLow = std::min(kLow, f.c0);
          mHigh = std::min(kHigh, f.c0);
        }
        if (mLow >= eHigh) return done(f, true);
        goOn = mHigh < eLow;
        if (!goOn) {
          if (!f.jKnown) {
            peekAfterBreak(f);
            continue;
          }
          return Res::NeedKPeek;  // j is known, so k alone is open
        }
      }
      if (!f.jKnown) {  // the walk goes on after the break: it looks at the next element itself
        f.peekAt = BreakAt{};
        f.phase = Frame::LinePeek;
        continue;
      }
      f.passMin = std::min(f.passMin, f.j);
      f.width = platform::wrapSub(w_, f.j);
      f.phase = Frame::Walk;
    }
  }

  // j of the break just met, for the comparison with m: known already, or looked at by LinePeek.
  void peekAfterBreak(Frame& f) const {
    f.peekAt = breakAt(f.w);
    if (const auto j = knownBreak(f.lineI, f.peekAt)) {
      f.j = *j;
      f.jKnown = true;
      return;
    }
    f.phase = Frame::LinePeek;
  }

  // The initial indentation of a second alternative: the indentation its first line break is
  // emitted with, when that break comes before anything but annotation starts and ends. The
  // walk stops after the break (result true, lineI its nesting); a frame started in LinePeek
  // then looks at what follows it (kVal).
  Res runIndent(Frame& f) {
    for (;;) {
      const Node* nd = nullptr;
      const Head h = walk(f.w, nd);
      if (h == Head::Decide) {
        f.waitingOn = static_cast<const detail::PairNode*>(nd);
        f.peekDecided = f.phase == Frame::LinePeek;
        return Res::Decide;
      }
      if (f.phase == Frame::LinePeek) {
        f.kVal = (h == Head::End || (h == Head::Doc && nd->kind() == DocKind::Line)) ? 0 : f.lineI;
        if (f.peekDecided) learnBreak(f.lineI, f.peekAt, f.kVal);
        return done(f, true);
      }
      if (h == Head::End) return done(f, false);
      if (h == Head::Undo) {
        popUndo(f.w);
        continue;
      }
      if (nd->kind() == DocKind::Annotated) {
        enterAnnotated(f.w, nd);
        continue;
      }
      if (nd->kind() != DocKind::Line) return done(f, false);
      ++f.w.epoch;
      f.lineI = f.w.ci;
      f.w.n = f.w.c = f.lineI;
      f.w.hasCur = false;
      return done(f, true);
    }
  }

  Pred pred_;
  PageWidth pw_;
  std::int64_t w_ = 0;
  double r_ = 0;
  // The output's state: line indentation, column, the head document (when hasCur_) at
  // indentation ci_, the work list; reg_ holds the head document when no entry does.
  std::int64_t n_ = 0, c_ = 0, ci_ = 0;
  const Node* cur_ = nullptr;
  bool hasCur_ = false;
  bool done_ = false;
  const Node* reg_ = nullptr;
  std::vector<Entry> stack_;
  // Records: paths_[0] is the output's, read from pos_; the others belong to checks.
  std::vector<std::unique_ptr<Path>> paths_;
  std::vector<std::uint32_t> freePaths_;
  std::size_t pos_ = 0;
  std::vector<Frame> frames_;
  Arena arena_;
  std::int64_t skip_ = 0;  // the width of walk's Head::Skip or Head::Exhausted
  std::unordered_map<BreakKey, bool, BreakHash> breaks_;  // per decision: empty line after the break
};

// ---- layoutCompact: a stack of pending documents and a column.

class Compact final : public Producer {
 public:
  explicit Compact(NodeRef doc) { stack_.push_back(std::move(doc)); }
  bool next(Out& o) override {
    static const PageWidth unbounded{Unbounded{}};
    while (!stack_.empty()) {
      NodeRef d = std::move(stack_.back());
      stack_.pop_back();
      const Node* nd = detail::resolve(d.get());
      switch (nd->kind()) {
        case DocKind::Fail:
          stack_.clear();
          o = Out{Kind::SFail};
          return true;
        case DocKind::Empty:
          break;
        case DocKind::Char:
          col_ = platform::wrapAdd<std::int64_t>(col_, 1);
          o = Out{Kind::SChar, static_cast<const detail::CharNode*>(nd)->c};
          last_ = std::move(d);
          return true;
        case DocKind::Text: {
          const auto* t = static_cast<const detail::TextNode*>(nd);
          col_ = platform::wrapAdd(col_, t->length);
          o = Out{Kind::SText, 0, t->length, &t->text};
          last_ = std::move(d);  // holds the text until the next element
          return true;
        }
        case DocKind::Line:
          col_ = 0;
          o = Out{Kind::SLine, 0, 0};
          return true;
        case DocKind::FlatAlt:
          stack_.push_back(static_cast<const detail::PairNode*>(nd)->a);
          break;
        case DocKind::Cat: {
          const auto* pn = static_cast<const detail::PairNode*>(nd);
          stack_.push_back(pn->b);
          stack_.push_back(pn->a);
          break;
        }
        case DocKind::Nest:
          stack_.push_back(static_cast<const detail::NestNode*>(nd)->d);
          break;
        case DocKind::Union:
          stack_.push_back(static_cast<const detail::PairNode*>(nd)->b);
          break;
        case DocKind::Column:
          stack_.push_back(static_cast<const detail::IntFnNode*>(nd)->call(col_));
          break;
        case DocKind::Nesting:
          stack_.push_back(static_cast<const detail::IntFnNode*>(nd)->call(0));
          break;
        case DocKind::WithPageWidth:
          stack_.push_back(static_cast<const detail::PageWidthFnNode*>(nd)->call(unbounded));
          break;
        case DocKind::Annotated:
          stack_.push_back(static_cast<const detail::AnnotatedNodeBase*>(nd)->d);
          break;
      }
    }
    return false;
  }

 private:
  std::int64_t col_ = 0;
  std::vector<NodeRef> stack_;
  NodeRef last_;
};

// ---- Chunks of cells

constexpr std::size_t kMaxChunk = 256;

Elem toElem(const Out& o) {
  switch (o.kind) {
    case Kind::SText:
      return Elem{o.kind, 0, o.n, *o.t, {}};
    case Kind::SAnnPush:
      return Elem{o.kind, 0, 0, {}, NodeRef(o.ann)};
    default:
      return Elem{o.kind, o.c, o.n, {}, {}};
  }
}

Raw chunkOf(std::shared_ptr<ProducerBox> box, std::size_t size);

// The texts of a chunk whose bytes lie in a block are handed out as slices of fresh texts of up
// to kSharedTextBytes bytes each (one allocation for a run of them, not one per text), so that
// a cell kept after its document went keeps at most that much of it, never the block.
constexpr std::size_t kSharedTextBytes = 4096;
void copyOutOfBlocks(std::vector<Elem>& es) {
  auto inBlock = [](const Elem& e) { return e.kind == Kind::SText && e.t.inForeignStorage(); };
  std::size_t k = 0;
  while (k < es.size()) {
    std::size_t total = 0, end = k;
    for (; end < es.size(); ++end) {
      if (!inBlock(es[end])) continue;
      const std::size_t n = es[end].t.sizeBytes();
      if (total != 0 && total + n > kSharedTextBytes) break;
      total += n;
    }
    if (total != 0) {
      platform::TextBuilder b(total);
      for (std::size_t i = k; i < end; ++i)
        if (inBlock(es[i])) b.add(es[i].t);
      const platform::Text all = b.toText();
      std::size_t at = 0;
      for (std::size_t i = k; i < end; ++i) {
        if (!inBlock(es[i])) continue;
        const std::size_t n = es[i].t.sizeBytes();
        es[i].t = all.unsafeSlice(at, n);
        at += n;
      }
    }
    k = end;
  }
}

// `size` elements of p (fewer at the end) as evaluated cells, then the pending next chunk. An
// error after the first element ends the chunk before it; the cell after the chunk raises it.
Raw::Step runChunk(std::unique_ptr<Producer> p, std::size_t size) {
  Out o;
  if (!p->next(o)) return std::monostate{};
  std::vector<Elem> es;
  es.reserve(size);
  es.push_back(toElem(o));
  bool ended = o.kind == Kind::SFail;
  std::exception_ptr err;
  while (!ended && es.size() < size) {
    try {
      if (!p->next(o)) {
        ended = true;
        break;
      }
    } catch (...) {
      err = std::current_exception();
      break;
    }
    es.push_back(toElem(o));
    ended = o.kind == Kind::SFail;
  }
  copyOutOfBlocks(es);
  Raw tail;
  if (err) {
    tail = Raw::fromStep([err]() -> Raw::Step { std::rethrow_exception(err); });
  } else if (!ended) {
    auto next = std::make_shared<ProducerBox>();
    next->p = std::move(p);
    tail = chunkOf(std::move(next), std::min(size * 2, kMaxChunk));
  }
  for (std::size_t k = es.size(); k-- > 1;) tail = Raw::cons(std::move(es[k]), std::move(tail));
  return Raw::Node{std::move(es[0]), std::move(tail)};
}

Raw chunkOf(std::shared_ptr<ProducerBox> box, std::size_t size) {
  return Raw::fromStep([box = std::move(box), size]() -> Raw::Step {
    std::unique_ptr<Producer> p = std::move(box->p);
    if (!p) platform::fatal("layout: a stream's producer was taken twice");
    return runChunk(std::move(p), size);
  });
}

}  // namespace

Raw chunkedStream(std::shared_ptr<ProducerBox> box) { return chunkOf(std::move(box), 1); }

std::shared_ptr<ProducerBox> boxed(std::unique_ptr<Producer> p) {
  auto b = std::make_shared<ProducerBox>();
  b->p = std::move(p);
  return b;
}

Source::Source(Raw raw, std::shared_ptr<ProducerBox> head) {
  // The stream's pending first cell and its box are held by this source and the cell alone,
  // and the cells were never handed out: nothing else can ever read them.
  if (head && head.use_count() == 2 && !head->shared.load(std::memory_order_relaxed) && head->p) {
    prod_ = std::move(head->p);
    return;
  }
  range_.emplace(std::move(raw).consume());
}

bool Source::nextCell(Out& o) {
  if (!started_) {
    it_ = range_->begin();
    started_ = true;
  } else {
    ++it_;
  }
  if (it_ == std::default_sentinel) return false;
  const Elem& e = *it_;
  o = Out{e.kind, e.c, e.n, &e.t, e.ann.get()};
  return true;
}

std::unique_ptr<Producer> prettyProducer(const LayoutOptions& o, NodeRef doc) {
  detail::resolve(doc.get());  // the outermost constructor is evaluated at once
  const bool bounded = std::holds_alternative<AvailablePerLine>(o.layoutPageWidth);
  return std::make_unique<BestFit>(bounded ? Pred::Pretty : Pred::Unbounded, o.layoutPageWidth, std::move(doc));
}

std::unique_ptr<Producer> smartProducer(const LayoutOptions& o, NodeRef doc) {
  detail::resolve(doc.get());
  const bool bounded = std::holds_alternative<AvailablePerLine>(o.layoutPageWidth);
  return std::make_unique<BestFit>(bounded ? Pred::Smart : Pred::Unbounded, o.layoutPageWidth, std::move(doc));
}

std::unique_ptr<Producer> compactProducer(NodeRef doc) {
  detail::resolve(doc.get());
  return std::make_unique<Compact>(std::move(doc));
}

}  // namespace scrivana::internal::sdetail
