// Substitution, free variables, freshening, the well-scoped order and unification. Every walk
// runs on an explicit stack.
#include <Language/Lumo/Vexil/Datatype.hpp>
#include <Language/Lumo/Vexil/Datatype/Internal.hpp>

#include <algorithm>
#include <list>
#include <memory>
#include <set>
#include <unordered_map>

namespace language::lumo::vexil::datatype {

using platform::reflect::ForallT;
using platform::reflect::KindedTV;
using platform::reflect::mkName;
using platform::reflect::nameBase;
using platform::reflect::PlainTV;
using platform::reflect::TypeNode;
using platform::reflect::TypeTag;
using platform::reflect::VarT;

namespace {

// ---- free variables ----

// Collects free variables in order of first free occurrence. A forall's binder names are in
// scope over its kinds, context and body.
class FreeCollector {
 public:
  std::vector<Name> result;

  void add(const Type& t) {
    struct Task {
      const Type* type;
      const std::vector<Name>* unbind;  // when set: leave the scope of these names
    };
    std::vector<Task> stack{{&t, nullptr}};
    std::vector<std::unique_ptr<std::vector<Name>>> scopes;
    while (!stack.empty()) {
      Task task = stack.back();
      stack.pop_back();
      if (task.unbind) {
        for (const Name& n : *task.unbind)
          if (--bound_[n] == 0) bound_.erase(n);
        continue;
      }
      const TypeNode& n = task.type->node();
      switch (n.tag) {
        case TypeTag::VarT:
          emit(n.name);
          break;
        case TypeTag::ForallT: case TypeTag::ForallVisT: {
          auto names = std::make_unique<std::vector<Name>>();
          std::vector<const Type*> kinds;
          auto collect = [&](const auto& bs) {
            for (const auto& b : bs) {
              names->push_back(b.name);
              if (b.isKinded()) kinds.push_back(&b.kind());
            }
          };
          collect(n.specBinders);
          collect(n.unitBinders);
          for (const Name& x : *names) ++bound_[x];
          stack.push_back({nullptr, names.get()});
          for (std::size_t i = n.kids.size(); i-- > 0;) stack.push_back({&n.kids[i], nullptr});
          for (std::size_t i = kinds.size(); i-- > 0;) stack.push_back({kinds[i], nullptr});
          scopes.push_back(std::move(names));
          break;
        }
        default:
          for (std::size_t i = n.kids.size(); i-- > 0;) stack.push_back({&n.kids[i], nullptr});
          break;
      }
    }
  }
  // Binds names around a sequence of add calls (a constructor's own variables).
  void bind(const std::vector<Name>& names) {
    for (const Name& x : names) ++bound_[x];
  }

 private:
  void emit(const Name& n) {
    if (bound_.count(n) || !seen_.insert(n).second) return;
    result.push_back(n);
  }
  std::map<Name, int> bound_;
  std::set<Name> seen_;
};

std::set<Name> freeSet(const Type& t) {
  FreeCollector c;
  c.add(t);
  return {c.result.begin(), c.result.end()};
}

// ---- substitution ----

using SubstPtr = std::shared_ptr<const Map>;

template <class Flag>
TyVarBndr<Flag> withKind(const TyVarBndr<Flag>& b, Name name, const Type* kind) {
  if (!kind) return PlainTV(std::move(name), b.flag);
  return KindedTV(std::move(name), b.flag, *kind);
}

// The names the binder step must not capture: those free in the values of the substitution
// being applied, counted per value mentioning them. The binder step changes the set for the
// scope of one forall (a renamed binder's fresh name joins it; a shadowed key's value leaves
// it); the walk undoes the change when it leaves that forall. Empty, it renames nothing.
class Avoid {
 public:
  // Counts every name free in the values of s.
  static Avoid ofValues(const Map& s) {
    Avoid a;
    for (const auto& [k, v] : s) a.addValue(v, 1, nullptr);
    return a;
  }
  bool empty() const { return count_.empty(); }
  bool has(const Name& n) const { return count_.count(n) != 0; }

  using Undo = std::vector<std::pair<Name, int>>;
  void add(const Name& n, int d, Undo* undo) {
    auto it = count_.try_emplace(n, 0).first;
    it->second += d;
    if (it->second <= 0) count_.erase(it);
    if (undo) undo->emplace_back(n, d);
  }
  // A key's value leaves the substitution under a binder that shadows it.
  void shadow(const Type& value, Undo& undo) { addValue(value, -1, &undo); }
  void revert(Undo& undo) {
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) add(it->first, -it->second, nullptr);
    undo.clear();
  }

 private:
  void addValue(const Type& v, int d, Undo* undo) {
    if (v.tag() == TypeTag::VarT) return add(v.name(), d, undo);
    if (v.node().kids.empty()) return;
    FreeCollector c;
    c.add(v);
    for (const Name& n : c.result) add(n, d, undo);
  }
  std::map<Name, int> count_;
};

// The binder step over one forall's binders: the substitution for the context and body, the
// substitution for each binder's kind, and the new names. A binder is renamed when its name is
// free in a value of the substitution (`avoid`); the fresh name avoids those names and the
// free variables of the forall's scope (its kinds, context and body) and its binders, so no
// variable is ever captured.
template <class Flag>
struct BinderPlan {
  std::vector<SubstPtr> kindSubst;  // per binder
  std::vector<Name> names;          // per binder
  SubstPtr inner;
  bool renamed = false;
};

template <class Flag>
BinderPlan<Flag> planBinders(const SubstPtr& s0, const std::vector<TyVarBndr<Flag>>& bs, const TypeNode& n, Avoid& avoid,
                             Avoid::Undo& undo) {
  BinderPlan<Flag> plan;
  SubstPtr c = s0;
  std::optional<std::set<Name>> scope;  // computed on demand
  for (const auto& b : bs) {
    plan.kindSubst.push_back(c);
    auto key = c->find(b.name);
    const bool shadows = key != c->end();
    if (shadows) avoid.shadow(key->second, undo);
    if (!avoid.has(b.name)) {
      plan.names.push_back(b.name);
      if (shadows) {
        Map next = *c;
        next.erase(b.name);
        c = std::make_shared<const Map>(std::move(next));
      }
      continue;
    }
    if (!scope) {
      FreeCollector fc;
      for (const auto& k : n.kids) fc.add(k);
      for (const auto& x : n.specBinders) if (x.isKinded()) fc.add(x.kind());
      for (const auto& x : n.unitBinders) if (x.isKinded()) fc.add(x.kind());
      scope.emplace(fc.result.begin(), fc.result.end());
      for (const auto& x : n.specBinders) scope->insert(x.name);
      for (const auto& x : n.unitBinders) scope->insert(x.name);
    }
    std::string text = b.name.base;
    Name fresh;
    do {
      text = "f" + text;
      fresh = mkName(text);
    } while (avoid.has(fresh) || scope->count(fresh) ||
             std::find(plan.names.begin(), plan.names.end(), fresh) != plan.names.end());
    scope->insert(fresh);
    avoid.add(fresh, 1, &undo);
    Map next = *c;
    next.insert_or_assign(b.name, VarT(fresh));
    plan.names.push_back(fresh);
    plan.renamed = true;
    c = std::make_shared<const Map>(std::move(next));
  }
  plan.inner = c;
  return plan;
}

thread_local std::uint64_t stepCount = 0;

// s0 applied to t0, renaming the binders whose names `avoid` holds. A node being rebuilt waits
// on the stack as a few words (its children's results wait on a stack of their own); a forall
// adds its binder plan.
Type substitute(const SubstPtr& s0, const Type& t0, Avoid& avoid) {
  if (s0->empty() && avoid.empty()) return t0;
  struct Forall {
    std::vector<std::pair<const Type*, SubstPtr>> tasks;  // the kinds, context and body, in order
    std::vector<Name> names;                              // the binders' new names
    Avoid::Undo undo;                                     // the forall's change to `avoid`
    bool renamed = false;
  };
  struct Frame {
    const Type* type;
    const SubstPtr* s;  // for the children of a node that is no forall (held below it)
    std::size_t next;   // the next child to substitute
    std::unique_ptr<Forall> forall;
  };
  std::vector<Frame> stack;
  std::vector<Type> done;  // the results of the children of the nodes on the stack, in order
  // Substitutes t: a leaf at once onto `done`, else a frame.
  auto start = [&](const Type& t, const SubstPtr* sp) {
    ++stepCount;
    const Map* s = sp->get();
    const TypeNode& n = t.node();
    if (n.tag == TypeTag::VarT) {
      auto it = s->find(n.name);
      done.push_back(it == s->end() ? t : it->second);
      return;
    }
    if (n.kids.empty() || (s->empty() && avoid.empty())) {
      done.push_back(t);
      return;
    }
    Frame f{&t, sp, 0, nullptr};
    if (n.tag == TypeTag::ForallT || n.tag == TypeTag::ForallVisT) {
      f.forall = std::make_unique<Forall>();
      Forall& fa = *f.forall;
      auto run = [&](const auto& bs) {
        auto plan = planBinders(*sp, bs, n, avoid, fa.undo);
        for (std::size_t i = 0; i < bs.size(); ++i)
          if (bs[i].isKinded()) fa.tasks.emplace_back(&bs[i].kind(), plan.kindSubst[i]);
        for (const auto& k : n.kids) fa.tasks.emplace_back(&k, plan.inner);
        fa.names = std::move(plan.names);
        fa.renamed = plan.renamed;
      };
      if (n.tag == TypeTag::ForallT) run(n.specBinders.get());
      else run(n.unitBinders.get());
    }
    stack.push_back(std::move(f));
  };
  start(t0, &s0);
  while (!stack.empty()) {
    Frame& f = stack.back();
    const TypeNode& n = f.type->node();
    const std::size_t count = f.forall ? f.forall->tasks.size() : n.kids.size();
    if (f.next < count) {
      const std::size_t i = f.next++;
      if (f.forall) {
        const auto& [child, sp] = f.forall->tasks[i];
        start(*child, &sp);
      } else {
        start(n.kids[i], f.s);
      }
      continue;
    }
    // Assemble from the last `count` results: the node itself when nothing changed.
    const std::size_t base = done.size() - count;
    bool same = !(f.forall && f.forall->renamed);
    std::size_t i = base;
    auto kindsThen = [&](const auto& bs) {
      for (const auto& b : bs)
        if (b.isKinded() && !done[i++].sameNode(b.kind())) same = false;
    };
    if (f.forall) {
      kindsThen(n.specBinders.get());
      kindsThen(n.unitBinders.get());
    }
    for (const auto& k : n.kids)
      if (!done[i++].sameNode(k)) same = false;
    if (same) {
      const Type out = *f.type;
      if (f.forall) avoid.revert(f.forall->undo);
      stack.pop_back();
      done.erase(done.begin() + static_cast<std::ptrdiff_t>(base), done.end());
      done.push_back(out);
      continue;
    }
    i = base;
    auto node = std::make_shared<TypeNode>();
    node->tag = n.tag;
    node->name = n.name;
    node->number = n.number;
    node->text = n.text;
    auto rebind = [&](const auto& bs, auto& out) {
      for (std::size_t j = 0; j < bs.size(); ++j) {
        const Name& name = f.forall->names[j];
        if (bs[j].isKinded()) {
          const Type& k = done[i++];
          out.push_back(withKind(bs[j], name, &k));
        } else {
          out.push_back(withKind(bs[j], name, nullptr));
        }
      }
    };
    if (f.forall) {
      rebind(n.specBinders.get(), node->specBinders);
      rebind(n.unitBinders.get(), node->unitBinders);
    }
    node->kids.reserve(n.kids.size());
    for (std::size_t j = 0; j < n.kids.size(); ++j) node->kids.push_back(std::move(done[i++]));
    Type out(std::move(node));
    if (f.forall) avoid.revert(f.forall->undo);
    stack.pop_back();
    done.erase(done.begin() + static_cast<std::ptrdiff_t>(base), done.end());
    done.push_back(std::move(out));
  }
  return std::move(done.back());
}

}  // namespace

std::uint64_t internal::substitutionSteps() noexcept { return stepCount; }

Type applySubstitution(const Map& s, const Type& t) {
  if (s.empty()) return t;
  Avoid avoid = Avoid::ofValues(s);
  return substitute(std::make_shared<const Map>(s), t, avoid);
}

ConstructorInfo applySubstitution(const Map& s, const ConstructorInfo& c) {
  Map s2 = s;
  for (const auto& b : c.constructorVars) s2.erase(b.name);
  Avoid avoid = Avoid::ofValues(s2);
  auto p = std::make_shared<const Map>(std::move(s2));
  ConstructorInfo out = c;
  for (auto& b : out.constructorVars)
    if (b.isKinded()) b = KindedTV(b.name, b.flag, substitute(p, b.kind(), avoid));
  for (auto& t : out.constructorContext) t = substitute(p, t, avoid);
  for (auto& t : out.constructorFields) t = substitute(p, t, avoid);
  return out;
}

std::vector<Name> freeVariables(const Type& t) {
  FreeCollector c;
  c.add(t);
  return std::move(c.result);
}
std::vector<Name> freeVariables(const std::vector<Type>& ts) {
  FreeCollector c;
  for (const Type& t : ts) c.add(t);
  return std::move(c.result);
}
namespace {
void addConstructor(FreeCollector& fc, const ConstructorInfo& c) {
  std::vector<Name> names;
  for (const auto& b : c.constructorVars) names.push_back(b.name);
  // Each constructor is its own scope: collect it separately, then merge.
  FreeCollector inner;
  inner.bind(names);
  for (const auto& b : c.constructorVars)
    if (b.isKinded()) inner.add(b.kind());
  for (const auto& t : c.constructorContext) inner.add(t);
  for (const auto& t : c.constructorFields) inner.add(t);
  for (const Name& n : inner.result) fc.add(VarT(n));
}
}  // namespace
std::vector<Name> freeVariables(const ConstructorInfo& c) {
  FreeCollector fc;
  addConstructor(fc, c);
  return std::move(fc.result);
}
std::vector<Name> freeVariables(const std::vector<ConstructorInfo>& cs) {
  FreeCollector fc;
  for (const auto& c : cs) addConstructor(fc, c);
  return std::move(fc.result);
}

Map combineSubstitutions(const Map& a, const Map& b) {
  Map out = b;
  auto p = std::make_shared<const Map>(b);
  Avoid avoid = Avoid::ofValues(b);
  for (const auto& [k, v] : a) out.insert_or_assign(k, substitute(p, v, avoid));
  return out;
}

// ---- freshening, quantification, well-scoped order ----

Type freshenFreeVariables(Quasi& q, const Type& t) {
  std::vector<Name> fv = freeVariables(t);
  std::set<Name> keys(fv.begin(), fv.end());
  Map s;
  for (const Name& n : keys) s.insert_or_assign(n, VarT(q.qNewName(nameBase(n))));
  return applySubstitution(s, t);
}

namespace {
// The kind signature map of a list of types: the first signature met in a pre-order walk wins;
// a signature of a forall-bound name inside that forall does not count.
std::map<Name, Type> kindSignatures(const std::vector<Type>& types) {
  std::map<Name, Type> out;
  std::map<Name, int> bound;
  struct Task {
    const Type* type;
    const TypeNode* unbind;
  };
  std::vector<Task> stack;
  for (std::size_t i = types.size(); i-- > 0;) stack.push_back({&types[i], nullptr});
  auto names = [](const TypeNode& n) {
    std::vector<Name> v;
    for (const auto& b : n.specBinders) v.push_back(b.name);
    for (const auto& b : n.unitBinders) v.push_back(b.name);
    return v;
  };
  while (!stack.empty()) {
    Task task = stack.back();
    stack.pop_back();
    if (task.unbind) {
      for (const Name& x : names(*task.unbind))
        if (--bound[x] == 0) bound.erase(x);
      continue;
    }
    const TypeNode& n = task.type->node();
    switch (n.tag) {
      case TypeTag::SigT:
        if (n.kids[0].tag() == TypeTag::VarT) {
          const Name& v = n.kids[0].name();
          if (!bound.count(v)) out.emplace(v, n.kids[1]);
          stack.push_back({&n.kids[1], nullptr});
        } else {
          stack.push_back({&n.kids[1], nullptr});
          stack.push_back({&n.kids[0], nullptr});
        }
        break;
      case TypeTag::AppT: case TypeTag::AppKindT:
        stack.push_back({&n.kids[1], nullptr});
        stack.push_back({&n.kids[0], nullptr});
        break;
      case TypeTag::ImplicitParamT:
        stack.push_back({&n.kids[0], nullptr});
        break;
      case TypeTag::ForallT: case TypeTag::ForallVisT:
        for (const Name& x : names(n)) ++bound[x];
        stack.push_back({nullptr, &n});
        for (std::size_t i = n.kids.size(); i-- > 0;) stack.push_back({&n.kids[i], nullptr});
        break;
      default:
        break;
    }
  }
  return out;
}
}  // namespace

std::vector<TyVarBndr<Unit>> freeVariablesWellScoped(const std::vector<Type>& types) {
  std::vector<Name> vars = freeVariables(types);
  std::map<Name, Type> sigs = kindSignatures(types);
  // A variable goes directly before the first placed variable whose kind mentions it, else at
  // the end. mentionedBy[u]: the placed variables whose kinds mention u.
  std::list<Name> placed;
  std::map<Name, std::set<Name>> mentionedBy;
  for (const Name& v : vars) {
    auto it = placed.end();
    auto m = mentionedBy.find(v);
    if (m != mentionedBy.end() && !m->second.empty()) {
      for (it = placed.begin(); it != placed.end() && !m->second.count(*it); ++it) {
      }
    }
    placed.insert(it, v);
    auto s = sigs.find(v);
    if (s != sigs.end())
      for (const Name& u : freeVariables(s->second)) mentionedBy[u].insert(v);
  }
  std::vector<TyVarBndr<Unit>> out;
  for (const Name& n : placed) {
    auto s = sigs.find(n);
    out.push_back(s == sigs.end() ? PlainTV(n, Unit{}) : KindedTV(n, Unit{}, s->second));
  }
  return out;
}

Type quantifyType(const Type& t) {
  std::vector<TyVarBndr<Specificity>> bs;
  for (const auto& b : freeVariablesWellScoped({t})) bs.push_back(TyVarBndr<Specificity>{b.name, Specificity::SpecifiedSpec, b.kindPtr});
  if (bs.empty()) return t;
  if (t.tag() == TypeTag::ForallT) {
    const auto& inner = t.forallBinders();
    bs.insert(bs.end(), inner.begin(), inner.end());
    std::vector<Type> ctx(t.context().begin(), t.context().end() - 1);
    return ForallT(std::move(bs), std::move(ctx), t.context().back());
  }
  return ForallT(std::move(bs), {}, t);
}

// ---- unification ----
//
// The pairwise rules compose substitutions: for two applications, the unifier s1 of the
// functions is applied to the arguments, and their unifier s2 to the values of s1. Applying a
// substitution renames a forall's binder whose name is free in any of its values, so where a
// forall is involved the binder names depend on every one of those steps, in their order.
// Without a forall nothing is ever renamed, and the steps are what one substitution gives:
// every value with every binding applied. So unification follows the rules step by step at a
// pair of types that holds a forall, and a pair without one goes to the triangular
// unification below, whose work is linear in the bindings.
//
// Triangular unification: the pairs still to unify wait on a stack. The bindings found are
// kept as found, a variable bound to a type that may mention variables bound later, so a new
// binding costs no pass over the earlier ones; a variable is looked up through its chain of
// bindings, and the chain is shortened to its end as it is followed. The substitution is what
// the bindings resolve to: each binding is resolved once, after those its value mentions,
// where a pair is reported or compared whole and at the end.

namespace {

// Substitution without renaming, for types that hold no forall.
Type substitutePlain(Map s, const Type& t) {
  Avoid none;
  return substitute(std::make_shared<const Map>(std::move(s)), t, none);
}

class Bindings {
 public:
  bool bound(const Name& n) const { return map_.count(n) != 0; }
  // Binds the variable `var` (a VarT) to t.
  void bind(const Type& var, Type t) {
    map_.insert_or_assign(var, Entry{std::move(t), {}, 0});
    ++epoch_;  // what was resolved before may mention its name
  }

  // t when it is no variable or an unbound one; else the end of its chain of bindings.
  Type walk(const Type& t) {
    if (t.tag() != TypeTag::VarT) return t;
    Type cur = t;
    std::vector<Type*> chain;
    for (auto it = map_.find(cur.name()); it != map_.end(); it = map_.find(cur.name())) {
      ++stepCount;
      chain.push_back(&it->second.value);
      cur = it->second.value;
      if (cur.tag() != TypeTag::VarT) break;
    }
    for (Type* p : chain) *p = cur;
    return cur;
  }

  // Whether x occurs free in t with the bindings applied. Each binding is looked into at most
  // once; a forall is resolved and searched whole, its binders shadowing.
  bool occurs(const Name& x, const Type& t) {
    ++stepCount;
    if (t.tag() == TypeTag::VarT && !bound(t.name())) return t.name() == x;
    if (t.node().kids.empty() && t.tag() != TypeTag::VarT) return false;
    std::set<Name> seen;
    std::vector<const Type*> stack{&t};
    while (!stack.empty()) {
      const Type& u = *stack.back();
      stack.pop_back();
      ++stepCount;
      const TypeNode& n = u.node();
      switch (n.tag) {
        case TypeTag::VarT: {
          if (n.name == x) return true;
          auto it = map_.find(n.name);
          if (it != map_.end() && seen.insert(n.name).second) stack.push_back(&it->second.value);
          break;
        }
        case TypeTag::ForallT: case TypeTag::ForallVisT:
          if (freeSet(resolve(u)).count(x)) return true;
          break;
        default:
          for (const auto& k : n.kids) stack.push_back(&k);
      }
    }
    return false;
  }

  // t with every binding applied.
  Type resolve(const Type& t) {
    Map s;
    for (const Name& v : freeVariables(t))
      if (auto it = map_.find(v); it != map_.end()) s.insert_or_assign(v, resolved(*it));
    return substitutePlain(std::move(s), t);
  }

  // Every binding with every binding applied: the idempotent substitution. The bindings are
  // resolved first, then each is moved into the result and freed, so that the bindings and the
  // result are not both held whole.
  Map resolveAll() {
    for (auto& e : map_) (void)resolved(e);
    Map out;
    while (!map_.empty()) {
      auto slot = map_.extract(map_.begin());
      out.emplace_hint(out.end(), slot.key().name(), std::move(slot.mapped().resolved));
    }
    return out;
  }

 private:
  struct Entry {
    Type value;     // as bound
    Type resolved;  // with every binding applied, when epoch is the bindings' epoch
    std::uint64_t epoch;
  };
  // Bindings are keyed by the variable's node, ordered by its name: a binding holds one handle
  // rather than a copy of the name.
  struct ByName {
    using is_transparent = void;
    bool operator()(const Type& a, const Type& b) const { return a.name() < b.name(); }
    bool operator()(const Type& a, const Name& b) const { return a.name() < b; }
    bool operator()(const Name& a, const Type& b) const { return a < b.name(); }
  };
  using Slot = std::pair<const Type, Entry>;

  // The value of a binding with the bindings applied, memoised until the next binding: the
  // bindings its value mentions first, on an explicit stack (the occurs check keeps them
  // acyclic).
  const Type& resolved(Slot& root) {
    struct Frame {
      Slot* slot;
      std::vector<Slot*> deps;  // the bindings of the variables free in its value
      std::size_t next = 0;
    };
    auto frame = [&](Slot& slot) {
      Frame f{&slot, {}, 0};
      const Type& t = slot.second.value;
      ++stepCount;
      auto add = [&](const Name& d) {
        if (auto it = map_.find(d); it != map_.end()) f.deps.push_back(&*it);
      };
      if (t.tag() == TypeTag::VarT) add(t.name());
      else if (!t.node().kids.empty())
        for (const Name& d : freeVariables(t)) add(d);
      return f;
    };
    if (root.second.epoch == epoch_) return root.second.resolved;
    std::vector<Frame> stack{frame(root)};
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next < f.deps.size()) {
        Slot* d = f.deps[f.next++];
        if (d->second.epoch != epoch_) stack.push_back(frame(*d));
        continue;
      }
      Entry& e = f.slot->second;
      if (e.value.tag() == TypeTag::VarT) {
        // A variable: its binding's value, or itself.
        e.resolved = f.deps.empty() ? e.value : f.deps.front()->second.resolved;
      } else if (e.value.node().kids.empty()) {
        e.resolved = e.value;
      } else {
        Map s;
        for (Slot* d : f.deps) s.insert_or_assign(d->first.name(), d->second.resolved);
        e.resolved = substitutePlain(std::move(s), e.value);
      }
      e.epoch = epoch_;
      stack.pop_back();
    }
    return root.second.resolved;
  }

  std::map<Type, Entry, ByName> map_;
  std::uint64_t epoch_ = 1;
};

// unify' of two types that hold no forall.
UnifyResult unifyTriangular(const Type& a, const Type& b) {
  Bindings s;
  std::vector<std::pair<Type, Type>> stack{{a, b}};
  while (!stack.empty()) {
    auto [x0, y0] = std::move(stack.back());
    stack.pop_back();
    ++stepCount;
    Type x = s.walk(x0), y = s.walk(y0);
    if (x.tag() == TypeTag::VarT) {
      if (y.tag() == TypeTag::VarT && y.name() == x.name()) continue;
      if (s.occurs(x.name(), y)) return std::pair{x, s.resolve(y)};
      s.bind(x, std::move(y));
      continue;
    }
    if (y.tag() == TypeTag::VarT) {
      if (s.occurs(y.name(), x)) return std::pair{y, s.resolve(x)};
      s.bind(y, std::move(x));
      continue;
    }
    if (x.tag() == TypeTag::AppT && y.tag() == TypeTag::AppT) {
      stack.emplace_back(x.right(), y.right());
      stack.emplace_back(x.left(), y.left());
      continue;
    }
    if (x.tag() == TypeTag::SigT) {
      stack.emplace_back(x.left(), y);
      continue;
    }
    if (y.tag() == TypeTag::SigT) {
      stack.emplace_back(x, y.left());
      continue;
    }
    if (x.node().kids.empty() && y.node().kids.empty()) {
      if (!(x == y)) return std::pair{x, y};
      continue;
    }
    Type x2 = s.resolve(x), y2 = s.resolve(y);
    if (!(x2 == y2)) return std::pair{x2, y2};
  }
  return s.resolveAll();
}

// Whether a type holds a forall anywhere, kinds included. Each node is looked at once: the
// answer is kept by node, and the node with it, so that its address is not reused.
class ForallScan {
 public:
  bool has(const Type& t) {
    std::vector<std::pair<const Type*, bool>> stack{{&t, false}};  // (type, children done)
    while (!stack.empty()) {
      auto [u, after] = stack.back();
      const TypeNode& n = u->node();
      if (n.tag == TypeTag::ForallT || n.tag == TypeTag::ForallVisT || n.kids.empty()) {
        stack.pop_back();
        continue;
      }
      if (after) {
        bool any = false;
        for (const auto& k : n.kids) any = any || holds(k);
        memo_.emplace(&n, Seen{*u, any});
        stack.pop_back();
        continue;
      }
      if (memo_.count(&n)) {
        stack.pop_back();
        continue;
      }
      ++stepCount;
      stack.back().second = true;
      for (const auto& k : n.kids)
        if (!k.node().kids.empty() && !memo_.count(&k.node())) stack.emplace_back(&k, false);
    }
    return holds(t);
  }

 private:
  // For a node whose children are known.
  bool holds(const Type& t) const {
    const TypeNode& n = t.node();
    if (n.tag == TypeTag::ForallT || n.tag == TypeTag::ForallVisT) return true;
    if (n.kids.empty()) return false;
    return memo_.at(&n).any;
  }
  struct Seen {
    Type keep;
    bool any;
  };
  std::unordered_map<const TypeNode*, Seen> memo_;
};

bool occursIn(const Name& n, const Type& t) {
  if (t.tag() == TypeTag::VarT) return t.name() == n;
  const std::vector<Name> fv = freeVariables(t);
  return std::find(fv.begin(), fv.end(), n) != fv.end();
}

}  // namespace

// The rules step by step, on an explicit stack, down to the pairs without a forall.
UnifyResult unify_(const Type& a, const Type& b) {
  ForallScan scan;
  struct Frame {
    Type x, y;
    int state;  // 0: not started; 1: the functions unified; 2: the arguments unified too
    Map s1;
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{a, b, 0, {}});
  UnifyResult last;  // the result of the frame popped last
  // s applied to t: where t holds no forall, nothing is renamed and only the values of its
  // variables are needed.
  auto apply = [&](const Map& s, const Type& t) {
    if (s.empty() || scan.has(t)) return applySubstitution(s, t);
    Map used;
    for (const Name& v : freeVariables(t))
      if (auto it = s.find(v); it != s.end()) used.emplace(v, it->second);
    return substitutePlain(std::move(used), t);
  };
  auto finish = [&](UnifyResult r) {
    last = std::move(r);
    stack.pop_back();
  };
  while (!stack.empty()) {
    Frame& f = stack.back();
    ++stepCount;
    if (f.state == 1 || f.state == 2) {
      Map* s = std::get_if<Map>(&last);
      if (!s) return last;  // a failure is passed on unchanged
      if (f.state == 1) {
        f.s1 = std::move(*s);
        f.state = 2;
        Type x = apply(f.s1, f.x.right()), y = apply(f.s1, f.y.right());
        stack.push_back(Frame{std::move(x), std::move(y), 0, {}});
      } else {
        // Composing with an empty substitution, on either side, changes nothing.
        if (s->empty()) finish(std::move(f.s1));
        else if (f.s1.empty()) finish(std::move(*s));
        else finish(combineSubstitutions(f.s1, *s));
      }
      continue;
    }
    const Type& x = f.x;
    const Type& y = f.y;
    if (x.tag() == TypeTag::VarT) {
      if (y.tag() == TypeTag::VarT && y.name() == x.name()) finish(Map{});
      else if (occursIn(x.name(), y)) finish(std::pair{x, y});
      else finish(Map{{x.name(), y}});
      continue;
    }
    if (y.tag() == TypeTag::VarT) {
      if (occursIn(y.name(), x)) finish(std::pair{y, x});
      else finish(Map{{y.name(), x}});
      continue;
    }
    if (!scan.has(x) && !scan.has(y)) {
      finish(unifyTriangular(x, y));
      continue;
    }
    if (x.tag() == TypeTag::AppT && y.tag() == TypeTag::AppT) {
      f.state = 1;
      Type l = x.left(), r = y.left();
      stack.push_back(Frame{std::move(l), std::move(r), 0, {}});
      continue;
    }
    if (x.tag() == TypeTag::SigT) {
      f.x = Type(x.left());
      continue;
    }
    if (y.tag() == TypeTag::SigT) {
      f.y = Type(y.left());
      continue;
    }
    if (x == y) finish(Map{});
    else finish(std::pair{x, y});
  }
  return last;
}

Map unifyTypes(Quasi& q, const std::vector<Type>& types) {
  if (types.empty()) return {};
  std::vector<Type> ts;
  for (const Type& t : types) ts.push_back(resolveTypeSynonyms(q, t));
  Map s;
  for (std::size_t i = 1; i < ts.size(); ++i) {
    UnifyResult r = unify_(applySubstitution(s, ts[0]), applySubstitution(s, ts[i]));
    if (auto* p = std::get_if<std::pair<Type, Type>>(&r)) {
      std::string msg = "Unable to unify types ";
      showsPrec(11, p->first, msg);
      msg += " and ";
      showsPrec(11, p->second, msg);
      q.fail(msg);
    }
    s = combineSubstitutions(s, std::get<Map>(r));
  }
  return s;
}

}  // namespace language::lumo::vexil::datatype
