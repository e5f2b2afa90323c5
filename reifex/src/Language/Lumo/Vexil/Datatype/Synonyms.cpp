// Synonym expansion and infix resolution. Both run as task machines over an explicit stack of
// tasks and a stack of finished values, so the reflection requests happen in the order of the
// recursive definitions while the call stack stays flat.
#include <Language/Lumo/Vexil/Datatype.hpp>
#include <Language/Lumo/Vexil/Datatype/TyVarBndr.hpp>

#include <algorithm>
#include <list>
#include <set>
#include <unordered_map>

namespace language::lumo::vexil::datatype {

using platform::reflect::AppKindT;
using platform::reflect::AppT;
using platform::reflect::ConT;
using platform::reflect::FixityDirection;
using platform::reflect::ImplicitParamT;
using platform::reflect::KindedTV;
using platform::reflect::PromotedT;
using platform::reflect::QFailure;
using platform::reflect::SigT;
using platform::reflect::TyConI;
using platform::reflect::TySynD;
using platform::reflect::TypeNode;
using platform::reflect::TypeTag;

namespace {

// The value-building steps shared by both machines.
struct Task {
  enum Op : std::uint8_t { Walk, Apply, Rebuild2, ForallRebuild, Implicit, Prefix, Remember } op;
  const Type* type = nullptr;  // Walk: the type; Rebuild2/ForallRebuild/Implicit/Prefix: the original
  Type owned;                  // Walk of a type made on the way
  std::vector<bool> kindArgs;  // Apply: which arguments are kind arguments
  bool usesOwned = false;
};

Task walk(const Type& t) { return Task{Task::Walk, &t, {}, {}, false}; }
Task walkOwned(Type t) { return Task{Task::Walk, nullptr, std::move(t), {}, true}; }

Type popValue(std::vector<Type>& values) {
  Type t = std::move(values.back());
  values.pop_back();
  return t;
}

// Rebuilds a node of the same shape from finished components (binder kinds first, then the
// kids), taken from the top of the value stack.
Type rebuild(const TypeNode& n, std::vector<Type>& values) {
  std::size_t count = n.kids.size();
  for (const auto& b : n.specBinders) count += b.isKinded();
  for (const auto& b : n.unitBinders) count += b.isKinded();
  std::size_t base = values.size() - count;
  auto node = std::make_shared<TypeNode>();
  node->tag = n.tag;
  node->name = n.name;
  node->number = n.number;
  node->text = n.text;
  std::size_t i = base;
  for (const auto& b : n.specBinders)
    node->specBinders.push_back(b.isKinded() ? KindedTV(b.name, b.flag, values[i++]) : b);
  for (const auto& b : n.unitBinders)
    node->unitBinders.push_back(b.isKinded() ? KindedTV(b.name, b.flag, values[i++]) : b);
  for (std::size_t k = 0; k < n.kids.size(); ++k) node->kids.push_back(std::move(values[i++]));
  values.resize(base);
  return Type(std::move(node));
}

// Pushes, in reverse, the walks of a node's binder kinds and kids, and the rebuild after them.
void pushComponents(const Type& t, std::vector<Task>& tasks) {
  const TypeNode& n = t.node();
  tasks.push_back(Task{Task::ForallRebuild, &t, {}, {}, false});
  for (std::size_t i = n.kids.size(); i-- > 0;) tasks.push_back(walk(n.kids[i]));
  for (std::size_t i = n.unitBinders.size(); i-- > 0;)
    if (n.unitBinders[i].isKinded()) tasks.push_back(walk(n.unitBinders[i].kind()));
  for (std::size_t i = n.specBinders.size(); i-- > 0;)
    if (n.specBinders[i].isKinded()) tasks.push_back(walk(n.specBinders[i].kind()));
}

// The names a synonym's right-hand side refers to (type constructors and infix operators).
std::set<Name> referencedNames(const Type& t) {
  std::set<Name> out;
  std::vector<const Type*> stack{&t};
  while (!stack.empty()) {
    const TypeNode& n = stack.back()->node();
    stack.pop_back();
    switch (n.tag) {
      case TypeTag::ConT: case TypeTag::InfixT: case TypeTag::UInfixT: out.insert(n.name); break;
      default: break;
    }
    for (const auto& k : n.kids) stack.push_back(&k);
    for (const auto& b : n.specBinders) if (b.isKinded()) stack.push_back(&b.kind());
    for (const auto& b : n.unitBinders) if (b.isKinded()) stack.push_back(&b.kind());
  }
  return out;
}

class SynonymExpander {
 public:
  explicit SynonymExpander(Quasi& q) : q_(q) {}

  Type run(const Type& t) {
    std::vector<Task> tasks{walk(t)};
    std::vector<Type> values;
    while (!tasks.empty()) {
      Task task = std::move(tasks.back());
      tasks.pop_back();
      switch (task.op) {
        case Task::Walk: {
          const Type& t = task.usesOwned ? task.owned : *task.type;
          if (const Type* known = recall(t)) {
            values.push_back(*known);
            break;
          }
          tasks.push_back(Task{Task::Remember, nullptr, t, {}, true});
          expand(t, tasks, values);
          break;
        }
        case Task::Remember: remember(task.owned, values.back()); break;
        case Task::Apply: {
          std::size_t n = task.kindArgs.size();
          std::size_t base = values.size() - n - 1;
          Type h = std::move(values[base]);
          for (std::size_t i = 0; i < n; ++i)
            h = task.kindArgs[i] ? AppKindT(std::move(h), std::move(values[base + 1 + i]))
                                 : AppT(std::move(h), std::move(values[base + 1 + i]));
          values.resize(base);
          values.push_back(std::move(h));
          break;
        }
        default: values.push_back(rebuild(task.type->node(), values)); break;
      }
    }
    return std::move(values.back());
  }

 private:
  // The synonym definition of n, if any; a failing request counts as none.
  std::optional<TySynD> synonym(const Name& n) {
    std::optional<Info> info = platform::reflect::qRecover([]() -> std::optional<Info> { return std::nullopt; },
                                                           [&]() -> std::optional<Info> { return q_.qReify(n); });
    if (!info) return std::nullopt;
    auto* tc = std::get_if<TyConI>(&*info);
    if (!tc) return std::nullopt;
    auto* syn = std::get_if<TySynD>(&tc->dec.value);
    if (!syn) return std::nullopt;
    graph_.insert_or_assign(n, referencedNames(syn->rhs));
    return *syn;
  }

  // Whether n refers back to itself through the synonyms met so far.
  bool cyclic(const Name& n) const {
    std::set<Name> seen;
    std::vector<Name> stack;
    auto push = [&](const Name& x) {
      auto it = graph_.find(x);
      if (it == graph_.end()) return;
      for (const Name& y : it->second)
        if (seen.insert(y).second) stack.push_back(y);
    };
    push(n);
    while (!stack.empty()) {
      Name x = std::move(stack.back());
      stack.pop_back();
      if (x == n) return true;
      push(x);
    }
    return false;
  }

  void expand(const Type& t, std::vector<Task>& tasks, std::vector<Type>& values) {
    auto [head, args] = splitTypeApplication(t);
    std::vector<Type> normal;
    for (const TypeArg& a : args)
      if (auto* x = std::get_if<TANormal>(&a)) normal.push_back(x->type);
    if (head.tag() == TypeTag::ConT) {
      if (auto syn = synonym(head.name()); syn && syn->binders.size() <= normal.size()) {
        if (cyclic(head.name()))
          q_.fail("resolveTypeSynonyms: Cycle in type synonym declarations: " + platform::reflect::showName(head.name()));
        Map s;
        for (std::size_t i = 0; i < syn->binders.size(); ++i) s.insert_or_assign(syn->binders[i].name, normal[i]);
        Type e = applySubstitution(s, syn->rhs);
        for (std::size_t i = syn->binders.size(); i < normal.size(); ++i) e = AppT(std::move(e), normal[i]);
        tasks.push_back(walkOwned(std::move(e)));
        return;
      }
    }
    // The default rebuild: the head's own components, then the arguments, then the applications.
    Task apply{Task::Apply, nullptr, {}, {}, false};
    for (const TypeArg& a : args) apply.kindArgs.push_back(std::holds_alternative<TyArg>(a));
    tasks.push_back(std::move(apply));
    for (std::size_t i = args.size(); i-- > 0;) {
      if (auto* x = std::get_if<TANormal>(&args[i])) tasks.push_back(walkOwned(x->type));
      else tasks.push_back(walkOwned(std::get<TyArg>(args[i]).kind));
    }
    switch (head.tag()) {
      case TypeTag::InfixT: case TypeTag::UInfixT: case TypeTag::SigT: case TypeTag::ForallT:
      case TypeTag::ForallVisT: case TypeTag::PromotedInfixT: case TypeTag::PromotedUInfixT:
      case TypeTag::ImplicitParamT:
        heads_.push_back(head);
        pushComponents(heads_.back(), tasks);
        break;
      default:
        values.push_back(head);
        break;
    }
  }

  // What a type expands to depends only on the type: each node is expanded once, and a node
  // met again (a subtree shared, or a constructor named again) shares the first expansion,
  // so that synonyms defined through each other twice over expand in linear work.
  const Type* recall(const Type& t) const {
    if (t.tag() == TypeTag::ConT) {
      auto it = byName_.find(t.name());
      return it == byName_.end() ? nullptr : &it->second;
    }
    auto it = byNode_.find(&t.node());
    return it == byNode_.end() ? nullptr : &it->second.second;
  }
  void remember(const Type& t, const Type& expansion) {
    if (t.tag() == TypeTag::ConT) byName_.insert_or_assign(t.name(), expansion);
    else byNode_.insert_or_assign(&t.node(), std::pair{t, expansion});  // t keeps its node alive
  }

  Quasi& q_;
  std::map<Name, Type> byName_;
  std::unordered_map<const TypeNode*, std::pair<Type, Type>> byNode_;
  std::map<Name, std::set<Name>> graph_;
  std::list<Type> heads_;  // heads taken apart, kept alive for the tasks that point into them
};

}  // namespace

Type resolveTypeSynonyms(Quasi& q, const Type& t) { return SynonymExpander(q).run(t); }

// ---- infix resolution ----

std::optional<Fixity> reifyFixityCompat(Quasi& q, const Name& n) {
  return platform::reflect::qRecover([]() -> std::optional<Fixity> { return std::nullopt; },
                                     [&]() -> std::optional<Fixity> {
                                       return q.qReifyFixity(n).value_or(platform::reflect::defaultFixity);
                                     });
}

std::string showFixityDirection(FixityDirection d) {
  switch (d) {
    case FixityDirection::InfixL: return "infixl";
    case FixityDirection::InfixR: return "infixr";
    case FixityDirection::InfixN: return "infix";
  }
  return "";
}
std::string showFixity(const Fixity& f) { return showFixityDirection(f.direction) + " " + std::to_string(f.precedence); }

namespace {

struct Operator {
  Name name;
  bool promoted;
  Fixity fixity;
};

Type opHead(const Operator& o) { return o.promoted ? PromotedT(o.name) : ConT(o.name); }
Type combine(const Operator& o, Type l, Type r) { return AppT(AppT(opHead(o), std::move(l)), std::move(r)); }

// Groups a chain of unresolved infix applications by fixity.
Type resolveChain(Quasi& q, const Type& t) {
  // Flatten, left to right.
  std::vector<Type> operands;
  std::vector<Operator> ops;
  {
    struct Item {
      const Type* type;
      const TypeNode* op;  // when set: the operator of this node
    };
    std::vector<Item> stack{{&t, nullptr}};
    while (!stack.empty()) {
      Item it = stack.back();
      stack.pop_back();
      if (it.op) {
        ops.push_back({it.op->name, it.op->tag == TypeTag::PromotedUInfixT, platform::reflect::defaultFixity});
        continue;
      }
      TypeTag g = it.type->tag();
      if (g == TypeTag::UInfixT || g == TypeTag::PromotedUInfixT) {
        const TypeNode& n = it.type->node();
        stack.push_back({&n.kids[1], nullptr});
        stack.push_back({nullptr, &n});
        stack.push_back({&n.kids[0], nullptr});
      } else {
        operands.push_back(*it.type);
      }
    }
  }
  struct Entry {
    Type operand;
    Operator op;
  };
  std::vector<Entry> stack;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    Operator o = ops[i];
    o.fixity = reifyFixityCompat(q, o.name).value_or(platform::reflect::defaultFixity);
    Type cur = operands[i];
    while (!stack.empty()) {
      const Entry& top = stack.back();
      auto [p1, d1] = top.op.fixity;
      auto [p2, d2] = o.fixity;
      bool reduce;
      if (d1 == FixityDirection::InfixL && d2 == FixityDirection::InfixL) reduce = p1 >= p2;
      else if (d1 == FixityDirection::InfixR && d2 == FixityDirection::InfixR) reduce = p1 > p2;
      else if (p1 != p2) reduce = p1 > p2;
      else
        q.fail("Precedence parsing error: cannot mix \u2018" + nameBase(top.op.name) + "\u2019 [" +
               showFixity(top.op.fixity) + "] and \u2018" + nameBase(o.name) + "\u2019 [" + showFixity(o.fixity) +
               "] in the same infix type expression");
      if (!reduce) break;
      cur = combine(top.op, top.operand, std::move(cur));
      stack.pop_back();
    }
    stack.push_back({std::move(cur), std::move(o)});
  }
  Type acc = operands.back();
  for (std::size_t i = stack.size(); i-- > 0;) acc = combine(stack[i].op, stack[i].operand, std::move(acc));
  return acc;
}

}  // namespace

Type resolveInfixT(Quasi& q, const Type& t) {
  std::vector<Task> tasks{walk(t)};
  std::vector<Type> values;
  std::list<Type> made;  // types built on the way, kept alive for the tasks
  while (!tasks.empty()) {
    Task task = std::move(tasks.back());
    tasks.pop_back();
    if (task.op == Task::ForallRebuild) {
      values.push_back(rebuild(task.type->node(), values));
      continue;
    }
    if (task.op == Task::Prefix) {  // an infix node: operands on the stack
      Type r = popValue(values), l = popValue(values);
      const TypeNode& n = task.type->node();
      values.push_back(AppT(AppT(n.tag == TypeTag::InfixT ? ConT(n.name) : PromotedT(n.name), std::move(l)), std::move(r)));
      continue;
    }
    const Type& cur = task.usesOwned ? made.emplace_back(std::move(task.owned)) : *task.type;
    const TypeNode& n = cur.node();
    switch (n.tag) {
      case TypeTag::ForallT: case TypeTag::ForallVisT: case TypeTag::AppT: case TypeTag::AppKindT:
      case TypeTag::SigT: case TypeTag::ImplicitParamT:
        pushComponents(cur, tasks);
        break;
      case TypeTag::InfixT: case TypeTag::PromotedInfixT:
        tasks.push_back(Task{Task::Prefix, &cur, {}, {}, false});
        tasks.push_back(walk(n.kids[1]));
        tasks.push_back(walk(n.kids[0]));
        break;
      case TypeTag::UInfixT: case TypeTag::PromotedUInfixT:
        tasks.push_back(walkOwned(resolveChain(q, cur)));
        break;
      case TypeTag::ParensT:
        tasks.push_back(walk(n.kids[0]));
        break;
      default:
        values.push_back(cur);
        break;
    }
  }
  return std::move(values.back());
}

}  // namespace language::lumo::vexil::datatype
