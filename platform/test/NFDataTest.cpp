#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Platform/NFData.hpp"

namespace {
using platform::Lazy;
using platform::LazyList;

// A record with lazy fields, given its instance from the representation.
struct Pending {
  Lazy<std::int64_t> count;
  std::vector<Lazy<std::string>> names;
};

// A tree whose tags are computed when forced.
struct Node {
  Lazy<std::int64_t> tag;
  std::vector<Node> kids;
};

// A lazy stream of structs: each tail is computed when forced.
struct Stream;
using Tail = Lazy<std::optional<Stream>>;
struct Stream {
  std::int64_t head;
  Tail tail;
};
}  // namespace

PLATFORM_GENERIC_RECORD(Pending, "Test", count, names)
template <> struct platform::NFDataInstance<Pending> : platform::GenericNFData<Pending> {};
PLATFORM_GENERIC_RECORD(Node, "Test", tag, kids)
template <> struct platform::NFDataInstance<Node> : platform::GenericNFData<Node> {};
template <> struct platform::NFDataInstance<Stream> {
  static void rnf(const Stream& s) { platform::rnf(s.tail); }
};

namespace {
static_assert(platform::NFData<std::vector<std::optional<Lazy<int>>>>);
static_assert(platform::NFData<std::string> && platform::NFData<platform::Unit>);
struct Opaque {};
static_assert(!platform::NFData<Opaque>);  // a type without instance is not silently skipped
static_assert(platform::NFData1<platform::VectorBrand> && platform::NFData2<platform::EitherBrand>);

Lazy<std::int64_t> deferred(std::int64_t v, std::vector<std::int64_t>* log = nullptr) {
  return Lazy<std::int64_t>::defer([v, log] {
    if (log) log->push_back(v);
    return v;
  });
}

TEST(NFData, ForcesEveryReachableLazy) {
  auto inner = deferred(1);
  auto outer = Lazy<std::vector<Lazy<std::int64_t>>>::defer([inner] { return std::vector<Lazy<std::int64_t>>{inner, deferred(2)}; });
  std::pair<std::optional<Lazy<std::int64_t>>, platform::Either<Lazy<std::int64_t>, int>> mixed{deferred(3), platform::Left(deferred(4))};
  std::variant<int, Lazy<std::int64_t>> alt = deferred(5);
  EXPECT_FALSE(outer.isEvaluated());
  platform::rnf(outer);
  EXPECT_TRUE(outer.isEvaluated());
  EXPECT_TRUE(inner.isEvaluated());
  EXPECT_TRUE((*outer)[1].isEvaluated());
  platform::rnf(mixed);
  EXPECT_TRUE(mixed.first->isEvaluated());
  EXPECT_TRUE(mixed.second.fromLeft().isEvaluated());
  platform::rnf(alt);
  EXPECT_TRUE(std::get<1>(alt).isEvaluated());
}

TEST(NFData, GenericRecordAndLazyList) {
  Pending p{deferred(7), {Lazy<std::string>::defer([] { return std::string("a"); })}};
  platform::rnf(p);
  EXPECT_TRUE(p.count.isEvaluated());
  EXPECT_TRUE(p.names[0].isEvaluated());

  std::vector<std::int64_t> log;
  auto xs = LazyList<Lazy<std::int64_t>>::fromRange(std::vector<Lazy<std::int64_t>>{deferred(1, &log), deferred(2, &log), deferred(3, &log)});
  platform::rnf(xs);
  EXPECT_EQ(log, (std::vector<std::int64_t>{1, 2, 3}));  // left to right
}

TEST(NFData, MillionLongLazyStreamWithoutDeepRecursion) {
  constexpr std::int64_t n = 1000000;
  struct Next {
    static Tail after(std::int64_t i) {
      return Tail::defer([i]() -> std::optional<Stream> {
        if (i + 1 >= n) return std::nullopt;
        return Stream{i + 1, after(i + 1)};
      });
    }
  };
  Stream s{0, Next::after(0)};
  platform::rnf(s);
  std::int64_t last = 0;
  std::int64_t count = 1;
  for (const Stream* p = &s; p->tail.isEvaluated() && p->tail.force(); p = &*p->tail.force()) {
    last = p->tail.force()->head;
    ++count;
  }
  EXPECT_EQ(count, n);
  EXPECT_EQ(last, n - 1);
}

TEST(NFData, FailureOfAForcedValuePropagates) {
  auto bad = Lazy<std::int64_t>::defer([]() -> std::int64_t { throw std::runtime_error("boom"); });
  std::vector<Lazy<std::int64_t>> xs{deferred(1), bad, deferred(3)};
  EXPECT_THROW(platform::rnf(xs), std::runtime_error);
  EXPECT_TRUE(xs[0].isEvaluated());
  EXPECT_FALSE(xs[2].isEvaluated());  // the walk stops at the failure

  // A failure deep in a stream (past the depth at which parts are queued) leaves no queued
  // parts behind: the next rnf runs normally.
  struct Failing {
    static Tail after(std::int64_t i) {
      return Tail::defer([i]() -> std::optional<Stream> {
        if (i == 5000) throw std::runtime_error("deep");
        return Stream{i + 1, after(i + 1)};
      });
    }
  };
  Stream s{0, Failing::after(0)};
  EXPECT_THROW(platform::rnf(s), std::runtime_error);
  auto later = deferred(9);
  platform::rnf(later);
  EXPECT_TRUE(later.isEvaluated());
}

TEST(NFData, DeepStructuresAreForcedInOrder) {
  // A spine 400 levels deep, each level with a leaf beside the rest of the spine: far deeper
  // than the nesting at which parts are queued.
  std::vector<std::int64_t> log;
  std::int64_t next = 0;
  Node root{deferred(next++, &log), {}};
  Node* at = &root;
  for (int level = 0; level < 400; ++level) {
    at->kids.push_back(Node{deferred(next++, &log), {}});
    at->kids.push_back(Node{deferred(next++, &log), {}});
    at = &at->kids[0];
  }
  // The expected order: each node, then its children's subtrees left to right.
  std::vector<const Node*> order;
  std::vector<const Node*> stack{&root};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    order.push_back(n);
    for (auto k = n->kids.rbegin(); k != n->kids.rend(); ++k) stack.push_back(&*k);
  }
  platform::rnf(root);
  ASSERT_EQ(log.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(log[i], order[i]->tag.force()) << "at " << i;
}

TEST(NFData, RnfInsideAForcedValueCompletesBeforeItReturns) {
  // A thunk that forces a deep failing stream itself and recovers: the failure must reach the
  // thunk's own rnf, not the outer one.
  struct Failing {
    static Tail after(std::int64_t i) {
      return Tail::defer([i]() -> std::optional<Stream> {
        if (i == 3000) throw std::runtime_error("deep");
        return Stream{i + 1, after(i + 1)};
      });
    }
  };
  auto recovering = Lazy<std::int64_t>::defer([] {
    Stream s{0, Failing::after(0)};
    try {
      platform::rnf(s);
    } catch (const std::runtime_error&) {
      return std::int64_t(1);
    }
    return std::int64_t(0);
  });
  std::vector<Lazy<std::int64_t>> xs{recovering};
  EXPECT_NO_THROW(platform::rnf(xs));
  EXPECT_EQ(recovering.force(), 1);
}

TEST(NFData, LiftedFormsCallTheElementFunction) {
  std::vector<std::string> seen;
  auto record = [&](const std::string& s) { seen.push_back(s); };
  platform::liftRnf(record, std::vector<std::string>{"a", "b"});
  platform::liftRnf(record, std::optional<std::string>("c"));
  platform::liftRnf(record, platform::NonEmpty<std::string>{"d", {"e"}});
  platform::liftRnf(record, std::pair<int, std::string>{1, "f"});
  platform::liftRnf(record, platform::Const<std::string, std::string>{"never"});
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  seen.clear();
  auto other = [&](const std::string& s) { seen.push_back("2:" + s); };
  platform::liftRnf2(record, other, std::pair<std::string, std::string>{"x", "y"});
  platform::liftRnf2(record, other, platform::Either<std::string, std::string>(platform::Right(std::string("z"))));
  EXPECT_EQ(seen, (std::vector<std::string>{"x", "2:y", "2:z"}));
  // The fixed component of a pair is forced by rnf.
  auto first = deferred(1);
  platform::liftRnf([](const std::string&) {}, std::pair<Lazy<std::int64_t>, std::string>{first, "s"});
  EXPECT_TRUE(first.isEvaluated());
}
}  // namespace
