// The environment, store and traced transformers, the capability classes through every layer,
// lowering, hoisting and composition.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Control/Comonad.hpp"
#include "Control/Comonad/Env/Class.hpp"
#include "Control/Comonad/Hoist/Class.hpp"
#include "Control/Comonad/Store/Class.hpp"
#include "Control/Comonad/Trans/Class.hpp"
#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"
#include "Control/Comonad/Traced/Class.hpp"
#include "Data/Functor/Composition.hpp"
#include "Platform/Error.hpp"

namespace {

namespace cm = control::comonad;
namespace te = control::comonad::trans::env;
namespace ts = control::comonad::trans::store;
namespace tt = control::comonad::trans::traced;
namespace envc = control::comonad::env::class_;
namespace storec = control::comonad::store::class_;
namespace tracedc = control::comonad::traced::class_;
using control::comonad::trans::class_::lower;
using platform::NonEmpty;
using V = std::vector<int>;
using S = std::string;

// An Env is an EnvT over Identity: a value paired with an environment that mapping, duplicating
// and extending carry along untouched. Only `local` replaces it here. The second half repeats the
// reads over a non-empty list, where the inner structure has more than one position.
TEST(EnvT, EnvironmentTravelsUnchanged) {
  auto e = te::env(S("cfg"), 5);
  EXPECT_EQ(cm::extract(e), 5);
  EXPECT_EQ(te::ask(e), "cfg");
  EXPECT_EQ(te::asks([](const S& s) { return s.size(); }, e), 3u);
  EXPECT_EQ(te::runEnv(e), (std::pair<S, int>{"cfg", 5}));
  auto f = platform::fmap([](int x) { return x * 2; }, e);
  EXPECT_EQ(te::runEnv(f), (std::pair<S, int>{"cfg", 10}));
  // Duplicating wraps the whole structure, so "cfg" is found twice: on the outside, and again in
  // the copy held at the focus, which equals e itself.
  auto d = cm::duplicate(e);
  EXPECT_EQ(d.environment, "cfg");
  EXPECT_EQ(d.inner.runIdentity, e);
  // The function receives the full Env and not just the 5, which is why it can measure the
  // environment: "cfg" has 3 characters, plus 1 gives 4.
  EXPECT_EQ(cm::extend([](const te::Env<S, int>& v) { return v.environment.size() + 1; }, e).inner.runIdentity, 4u);
  // `local` may change the environment's type as well as its value, here from a string to its
  // length 3, while the inner value stays equal to the one in e.
  auto l = te::local([](const S& s) { return s.size(); }, e);
  EXPECT_EQ(l.environment, 3u);
  EXPECT_EQ(l.inner, e.inner);
  te::EnvT<S, platform::NonEmptyBrand, int> t{"e", {1, {2}}};
  EXPECT_EQ(te::runEnvT(t).second, (NonEmpty<int>{1, {2}}));
  EXPECT_EQ(te::lowerEnvT(t), (NonEmpty<int>{1, {2}}));
  EXPECT_EQ(lower(t), (NonEmpty<int>{1, {2}}));
  // Each position of the duplicate holds an EnvT over the suffix starting there. The second
  // position of {1, 2} therefore holds {2} with an empty tail.
  EXPECT_EQ(cm::duplicate(t).inner.tail[0].inner, (NonEmpty<int>{2, {}}));
  // The target brand is spelled out because the lambda's return type, a plain vector, does not
  // name the functor. Hoisting replaces the inner container and keeps its elements in order.
  auto h = control::comonad::hoist::class_::cohoist<platform::VectorBrand>([](const NonEmpty<int>& n) { return n.toVector(); }, t);
  EXPECT_EQ(h.inner, (V{1, 2}));
}

// Vectors and strings serve as environments because concatenation is not commutative: swapped
// operands would show up as {2, 1} or "cdab", which a sum would hide.
TEST(EnvT, ApplicativeAndComonadApplyCombineFirstOnTheLeft) {
  using T = te::EnvT<V, platform::IdentityBrand, int>;
  using F = te::EnvT<V, platform::IdentityBrand, std::function<int(int)>>;
  // `pure` is given no environment, so it takes the monoid's empty value, the one that leaves the
  // other side unchanged when the two are combined.
  T pure = platform::pure<te::EnvTBrand<V, platform::IdentityBrand>>(7);
  EXPECT_EQ(pure.environment, V{});
  F f{{1}, {[](int x) { return x + 1; }}};
  T x{{2}, {3}};
  EXPECT_EQ(platform::ap(f, x), (T{{1, 2}, {4}}));
  // Dropping one side's value does not drop its environment: {2} and {9} combine to {2, 9} in both
  // directions, and just the surviving value, 0 or 3, differs.
  EXPECT_EQ(platform::apRight(x, T{{9}, {0}}), (T{{2, 9}, {0}}));
  EXPECT_EQ(platform::apLeft(x, T{{9}, {0}}), (T{{2, 9}, {3}}));
  using SS = te::EnvT<S, platform::IdentityBrand, int>;
  auto w = cm::apW(te::EnvT<S, platform::IdentityBrand, std::function<int(int)>>{"ab", {[](int v) { return -v; }}}, SS{"cd", {1}});
  EXPECT_EQ(w, (SS{"abcd", {-1}}));
  EXPECT_EQ(cm::apRightW(SS{"a", {1}}, SS{"b", {2}}), (SS{"ab", {2}}));
}

// The environment is a string and the elements are ints, so the folds must skip it: the length is
// 3, the sum is 3 + 1 + 3 = 7, and an empty inner vector counts as null although "x" is present.
TEST(EnvT, FoldsSeeOnlyTheInnerElements) {
  using T = te::EnvT<S, platform::VectorBrand, int>;
  T t{"not an element", {3, 1, 3}};
  EXPECT_EQ(platform::length(t), 3);
  EXPECT_EQ(platform::sum(t), 7);
  EXPECT_EQ(platform::toList(t), (V{3, 1, 3}));
  EXPECT_TRUE(platform::null(T{"x", {}}));
  EXPECT_EQ(platform::maximum(t), 3);
  try {
    // foldr1 has no starting value, so an empty inner vector leaves it nothing to return.
    // ADD_FAILURE is reached just when the call returns instead of throwing.
    platform::foldr1([](int a, int b) { return a + b; }, T{"x", {}});
    ADD_FAILURE() << "no error";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "foldr1: empty structure");
  }
  // Each element is positive, so no step yields nullopt and the effect succeeds as a whole. The
  // assertion after it ends the test before an empty optional could be dereferenced.
  auto tr = platform::traverse([](int v) { return v > 0 ? std::optional<int>(v) : std::nullopt; }, t);
  ASSERT_TRUE(tr.has_value());
  EXPECT_EQ(tr->environment, "not an element");
  EXPECT_EQ(tr->inner, (V{3, 1, 3}));
}

TEST(EnvT, Reflection) {
  using T = te::EnvT<S, platform::IdentityBrand, int>;
  T t{"e", {1}};
  EXPECT_EQ(te::toConstr(t).name(), "EnvT");
  EXPECT_EQ(te::dataTypeOf(t).name(), "Control.Comonad.Trans.Env.EnvT");
  EXPECT_EQ(platform::toConstr(t).index(), 1);
  // gfoldl visits the environment, then the inner value.
  std::vector<std::string> seen;
  // g is the constructor applied to the fields seen so far, and g(x) supplies the next one. x is
  // bound by const reference, so its type must be decayed before it can compare equal to S.
  auto step = [&seen](auto g, const auto& x) {
    seen.push_back(std::is_same_v<std::decay_t<decltype(x)>, S> ? "env" : "inner");
    return g(x);
  };
  T back = te::gfoldl(step, [](auto c) { return c; }, t);
  EXPECT_EQ(seen, (std::vector<std::string>{"env", "inner"}));
  EXPECT_EQ(back, t);
  // gunfold rebuilds from two fields, the environment first.
  int field = 0;
  // c still waits for its next field, and whether it accepts a string tells which field that is.
  // `if constexpr` is needed because each call gets a different c, and the other branch would not
  // compile for it. The counter stands at 2 when the Identity is built, hence the {2} expected
  // below.
  auto k = [&field](auto c) {
    ++field;
    if constexpr (std::is_invocable_v<decltype(c), S>) return c(S("built"));
    else return c(platform::Identity<int>{field});
  };
  T built = te::gunfold<S, platform::IdentityBrand, int>(k, [](auto c) { return c; }, te::envTConstr());
  EXPECT_EQ(built, (T{"built", {2}}));
  // Constructor 2 of an unrelated type: gunfold knows one constructor for EnvT, so this one has to
  // end in an error.
  auto other = platform::DataType::algebraic("X", {{"A"}, {"B"}}).indexConstr(2);
  try {
    te::gunfold<S, platform::IdentityBrand, int>(k, [](auto c) { return c; }, other);
    ADD_FAILURE() << "no error";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "gunfold");
    // The count is asserted first because the next two lines index entry 0, which must exist.
    ASSERT_EQ(e.callStack().entries().size(), 1u);
    EXPECT_EQ(e.callStack().entries()[0].module, "Control.Comonad.Trans.Env");
    EXPECT_EQ(e.callStack().entries()[0].file, "src/Control/Comonad/Trans/Env");
  }
}

// A store is a lookup function with a current position. Peeking reads elsewhere and returns a
// value; seeking returns a store at the new position. s is never reassigned, so each line starts
// again from position 3.
TEST(StoreT, CursorMovesAndLooks) {
  auto s = ts::store([](int p) { return p * 10; }, 3);
  EXPECT_EQ(cm::extract(s), 30);
  EXPECT_EQ(ts::pos(s), 3);
  EXPECT_EQ(ts::runStore(s).first(4), 40);
  EXPECT_EQ(ts::runStore(s).second, 3);
  EXPECT_EQ(ts::peek(5, s), 50);
  EXPECT_EQ(ts::peeks([](int p) { return p + 1; }, s), 40);
  EXPECT_EQ(cm::extract(ts::seek(7, s)), ts::peek(7, s));
  EXPECT_EQ(ts::pos(ts::seeks([](int p) { return p + 1; }, s)), 4);
  // The positions come back in the container the function chose, duplicates included: 3 gives {2,
  // 4, 4}, which reads as {20, 40, 40}.
  EXPECT_EQ(ts::experiment([](int p) { return V{p - 1, p + 1, p + 1}; }, s), (V{20, 40, 40}));
  auto d = cm::duplicate(s);
  EXPECT_EQ(ts::pos(d), 3);
  EXPECT_EQ(ts::pos(cm::extract(d)), 3);
  // In a duplicated store, looking up 8 yields a store positioned at 8, not at the original 3, so
  // extracting from it gives 80.
  EXPECT_EQ(cm::extract(ts::peek(8, d)), 80);
  // The function reads one step to the left of whatever position it is handed: at 3 it looks up 2
  // and gets 20.
  EXPECT_EQ(cm::extract(cm::extend([](const ts::Store<int, int>& v) { return ts::peeks([](int p) { return p - 1; }, v); }, s)), 20);
  EXPECT_EQ(cm::extract(platform::fmap([](int x) { return x + 1; }, s)), 31);
  // lower over a non-empty list of lookups reads each at the current position.
  ts::StoreT<int, platform::NonEmptyBrand, int> ls{{[](int p) { return p; }, {[](int p) { return -p; }}}, 2};
  EXPECT_EQ(lower(ls), (NonEmpty<int>{2, {-2}}));
  // The lambda is generic because the hoisted container holds lookup functions, not ints. Hoisting
  // with the identity must leave both the lookups and the position 2 as they were.
  auto h = control::comonad::hoist::class_::cohoist<platform::NonEmptyBrand>([](const auto& n) { return n; }, ls);
  EXPECT_EQ(lower(h), (NonEmpty<int>{2, {-2}}));
}

TEST(StoreT, ApplicativeCombinesPositions) {
  using B = ts::StoreTBrand<platform::Sum<int>, platform::IdentityBrand>;
  using P = platform::Sum<int>;
  // The position of `pure` is the monoid's zero and its lookup ignores the argument, so even 42
  // reads 9.
  auto x = platform::pure<B>(9);
  EXPECT_EQ(ts::pos(x).getSum, 0);
  EXPECT_EQ(ts::peek(P{42}, x), 9);
  ts::Store<P, std::function<int(int)>> f{{[](P p) { return std::function<int(int)>([p](int v) { return v + p.getSum; }); }}, P{2}};
  ts::Store<P, int> a{{[](P p) { return p.getSum * 10; }}, P{3}};
  // Both lookups are read at the combined position 2 + 3 = 5. Reading each at its own position
  // would give 30 + 2 = 32 instead of 55.
  auto r = platform::ap(f, a);
  EXPECT_EQ(ts::pos(r).getSum, 5);
  EXPECT_EQ(cm::extract(r), 55);  // at 5: (5 * 10) + 5
  EXPECT_EQ(ts::pos(platform::apRight(a, a)).getSum, 6);
  EXPECT_EQ(ts::pos(platform::apLeft(a, a)).getSum, 6);
  // x sits at position 0, so combining leaves a at 3 and its value at 30; with a on both sides, as
  // above, the position moves to 6.
  EXPECT_EQ(cm::extract(platform::apLeft(a, x)), 30);
  ts::Store<S, int> u{{[](S p) { return static_cast<int>(p.size()); }}, "ab"};
  auto w = cm::apRightW(u, ts::Store<S, int>{{[](S p) { return static_cast<int>(p.size()) * 2; }}, "cd"});
  EXPECT_EQ(ts::pos(w), "abcd");
  // The second lookup is read at "abcd", not at its own "cd": 4 characters times 2 is 8.
  EXPECT_EQ(cm::extract(w), 8);
}

TEST(TracedT, ReadsAtAppendedMonoidValues) {
  std::vector<V> calls;
  // The function logs each argument it receives, so the test can check where it was read as well
  // as the result. It holds the log by reference, so `calls` has to outlive t and whatever is
  // derived from it. The log is cleared before each check to drop earlier reads.
  auto t = tt::traced<V>([&calls](V m) {
    calls.push_back(m);
    return static_cast<int>(m.size());
  });
  EXPECT_EQ(cm::extract(t), 0);
  EXPECT_EQ(tt::trace(V{1, 2}, t), 2);
  calls.clear();
  auto d = cm::duplicate(t);
  // Reading the duplicate at {1} and then at {2} must reach the original function once, with the
  // joined argument {1, 2}.
  tt::runTraced(tt::runTraced(d)(V{1}))(V{2});
  EXPECT_EQ(calls, (std::vector<V>{{1, 2}}));
  auto e = cm::extend([](const tt::Traced<V, int>& v) { return tt::trace(V{7}, v); }, t);
  calls.clear();
  // The outer argument comes first and the extending function's own {7} is appended to it, so the
  // original sees {1, 2, 7} and returns its size, 3.
  EXPECT_EQ(tt::runTraced(e)(V{1, 2}), 3);
  EXPECT_EQ(calls, (std::vector<V>{{1, 2, 7}}));
  EXPECT_EQ(tt::runTraced(tt::listen(t))(V{4}), (std::pair<int, V>{1, V{4}}));
  EXPECT_EQ(tt::runTraced(tt::listens([](const V& m) { return m.size() * 2; }, t))(V{4}), (std::pair<int, std::size_t>{1, 2}));
  // `censor` edits the argument before the function reads it: {4} becomes {4, 0}, so the size is
  // 2.
  EXPECT_EQ(tt::runTraced(tt::censor([](V m) { m.push_back(0); return m; }, t))(V{4}), 2);
  EXPECT_EQ(tt::runTraced(platform::replaceAll(S("y"), t))(V{1}), "y");
  // pure reads the same everywhere; <*> reads both at the same value.
  using B = tt::TracedTBrand<V, platform::IdentityBrand>;
  EXPECT_EQ(tt::runTraced(platform::pure<B>(5))(V{1, 2, 3}), 5);
  auto g = tt::traced<V>([](V m) { return std::function<int(int)>([n = m.size()](int x) { return x * static_cast<int>(n); }); });
  // At {1, 2} the function side multiplies by 2 and the value side gives 2, hence 4. The next line
  // does the same with three elements: 3 * 3 = 9.
  EXPECT_EQ(tt::runTraced(platform::ap(g, t))(V{1, 2}), 4);
  EXPECT_EQ(tt::runTraced(cm::apW(g, t))(V{1, 2, 3}), 9);
  // lower over a non-empty list applies each function to mempty.
  tt::TracedT<V, platform::NonEmptyBrand, std::size_t> lt{{[](V m) { return m.size(); }, {[](V m) { return m.size() + 10; }}}};
  EXPECT_EQ(lower(lt), (NonEmpty<std::size_t>{0, {10}}));
  // distribute of a list of traced values over Identity reads each at x, in order.
  std::vector<tt::Traced<V, int>> many{tt::traced<V>([](V m) { return static_cast<int>(m.size()); }),
                                       tt::traced<V>([](V m) { return static_cast<int>(m.size()) * 100; })};
  // The list of functions turns into one function returning a list: at {1, 2} the two entries give
  // 2 and 2 * 100.
  auto dist = data::distributive::distribute<B>(many);
  EXPECT_EQ(tt::runTraced(dist)(V{1, 2}), (V{2, 200}));
  // imap over a traced list: the index is (monoid argument, list position), the argument first.
  tt::TracedT<V, platform::VectorBrand, std::size_t> tl{{[](V m) { return m.size(); }, [](V m) { return m.size() * 10; }}};
  auto indexed = platform::imap([](const std::pair<V, std::int64_t>& ix, std::size_t a) { return std::tuple{ix.first, ix.second, a}; }, tl);
  ASSERT_EQ(indexed.runTracedT.size(), 2u);
  EXPECT_EQ(indexed.runTracedT[0](V{7}), (std::tuple{V{7}, std::int64_t{0}, std::size_t{1}}));
  EXPECT_EQ(indexed.runTracedT[1](V{7, 8}), (std::tuple{V{7, 8}, std::int64_t{1}, std::size_t{20}}));
}

// A store focused at 3 whose value at p is p * 10, under each wrapper.
TEST(Capabilities, ThroughEveryLayer) {
  // The wrappers below are built from this store. Moving one returns a new structure, so later
  // lines still find position 3.
  auto s = ts::store([](int p) { return p * 10; }, 3);
  using SB = decltype(s)::Brand1;
  EXPECT_EQ(storec::peeks([](int p) { return p + 1; }, s), 40);
  EXPECT_EQ(ts::pos(storec::seeks([](int p) { return p + 1; }, s)), 4);
  EXPECT_EQ(storec::experiment([](int p) { return V{p - 1, p + 1}; }, s), (V{20, 40}));
  platform::IdentityT<SB, int> id{s};
  te::EnvT<char, SB, int> env{'e', s};
  tt::TracedT<V, SB, std::function<int(V)>> none{};  // unused: traced over a store needs function lookups
  (void)none;
  EXPECT_EQ(storec::pos(id), 3);
  EXPECT_EQ(storec::pos(env), 3);
  EXPECT_EQ(storec::lowerPos(env), 3);
  EXPECT_EQ(storec::lowerPeek(5, env), 50);
  // The seek passes through the environment layer to the store inside: the position becomes 5 and
  // 'e' stays in place.
  auto moved = storec::seek(5, env);
  EXPECT_EQ(moved.environment, 'e');
  EXPECT_EQ(cm::extract(moved), 50);
  EXPECT_EQ(storec::pos(moved), 5);
  EXPECT_EQ(cm::extract(storec::seek(6, id)), 60);
  EXPECT_EQ(storec::peeks([](int p) { return p * 2; }, id), 60);
  EXPECT_EQ(storec::experiment([](int p) { return V{p}; }, env), (V{30}));
  // Env: pairs, Arg, EnvT, and through StoreT and IdentityT.
  EXPECT_EQ(envc::ask(std::pair{1, 'x'}), 1);
  EXPECT_EQ(envc::asks([](int e) { return e + 1; }, std::pair{1, 'x'}), 2);
  EXPECT_EQ(envc::ask(platform::Arg<int, char>{4, 'v'}), 4);
  EXPECT_EQ(envc::ask(env), 'e');
  ts::StoreT<int, te::EnvTBrand<char, platform::IdentityBrand>, int> overEnv{{'q', {[](int p) { return p; }}}, 1};
  // The environment lies beneath the lookup function, so the position 1 has no bearing on the
  // answer.
  EXPECT_EQ(envc::ask(overEnv), 'q');
  EXPECT_EQ(envc::ask(platform::IdentityT<te::EnvTBrand<char, platform::IdentityBrand>, int>{{'r', {1}}}), 'r');
  tt::TracedT<V, te::EnvTBrand<char, platform::IdentityBrand>, int> tracedEnv{{'t', {[](V m) { return static_cast<int>(m.size()); }}}};
  EXPECT_EQ(envc::ask(tracedEnv), 't');
  // Traced: functions from a monoid, TracedT, and through EnvT, StoreT and IdentityT.
  std::function<int(V)> g = [](V m) { return static_cast<int>(m.size()) + 1; };
  EXPECT_EQ(tracedc::trace(V{1, 2}, g), 3);
  // The parentheses matter: V(1, 0) is one zero, giving 1 + 1 = 2, whereas braces would make the
  // two elements 1 and 0 and give 3.
  EXPECT_EQ(tracedc::traces([](int a) { return V(static_cast<std::size_t>(a), 0); }, g), 2);  // g (h (g mempty)) = g [0]
  auto t = tt::traced<V>(g);
  EXPECT_EQ(tracedc::trace(V{1}, t), 2);
  te::EnvT<char, platform::FunctionBrand<V>, int> envFn{'e', g};
  EXPECT_EQ(tracedc::trace(V{1, 2, 3}, envFn), 4);
  EXPECT_EQ(tracedc::trace(V{1}, platform::IdentityT<platform::FunctionBrand<V>, int>{g}), 2);
  ts::StoreT<int, platform::FunctionBrand<V>, int> storeFn{
      std::function<std::function<int(int)>(V)>([](V m) { return std::function<int(int)>([n = m.size()](int p) { return p + static_cast<int>(n); }); }), 10};
  // The argument {1, 2} selects the lookup that adds 2, which is then read at the store's own
  // position: 10 + 2 = 12.
  EXPECT_EQ(tracedc::trace(V{1, 2}, storeFn), 12);
}

TEST(Composition, RoundTrip) {
  namespace fc = data::functor::composition;
  using C = platform::Compose<platform::OptionalBrand, platform::VectorBrand, int>;
  C c{std::optional<V>(V{1, 2})};
  EXPECT_EQ(fc::decompose(c), std::optional<V>(V{1, 2}));
  // The composed brand cannot be deduced from a plain optional of a vector, so it is given
  // explicitly. The extra parentheses keep the commas between template arguments from splitting
  // the macro's arguments.
  EXPECT_EQ((fc::compose<platform::ComposeBrand<platform::OptionalBrand, platform::VectorBrand>, int>(fc::decompose(c))), c);
  // IdentityT lowering and hoisting.
  platform::IdentityT<platform::VectorBrand, int> t{{1, 2}};
  EXPECT_EQ(lower(t), (V{1, 2}));
  EXPECT_EQ(control::comonad::hoist::class_::cohoist<platform::VectorBrand>([](const V& v) { return v; }, t), t);
}

}  // namespace
