/*
 * Builds, destroys, compares and prints reflected names and type trees. A Type is a handle to a
 * reference-counted TypeNode whose tag decides which of its fields carry meaning; the factory
 * functions fill those fields, and the accessors, the equality test and the printers rely on the
 * same layout. Types can nest very deeply, so destruction, comparison and printing keep their
 * pending work in a list or a vector instead of recursing. Both printers drive a stack of work
 * items: a type popped from it is replaced by its text pieces and children, pushed in reverse so
 * that they come off in output order.
 */
#include <Platform/Reflect/Syntax.hpp>

#include <utility>

namespace platform::reflect {

Name mkName(std::string text) {
  Name n;
  // "M.N.x" is x qualified by M.N; an operator such as "." or ":+" stays whole.
  auto dot = text.rfind('.');
  // The split is at the last dot, so "Data.Map.lookup" gives module "Data.Map" and base "lookup".
  // Text that does not start with an ASCII capital, or that ends in its last dot, stays whole.
  if (dot != std::string::npos && dot > 0 && dot + 1 < text.size() &&
      ((text[0] >= 'A' && text[0] <= 'Z'))) {
    n.module = text.substr(0, dot);
    n.base = text.substr(dot + 1);
  } else {
    n.base = std::move(text);
  }
  return n;
}
const std::string& nameBase(const Name& n) { return n.base; }
std::string showName(const Name& n) {
  std::string s = n.module.empty() ? n.base : n.module + "." + n.base;
  // A unique number of 0 marks an ordinary name and prints nothing; base x in module M with unique
  // 3 prints as "M.x_3".
  if (n.unique != 0) s += "_" + std::to_string(n.unique);
  return s;
}
std::ostream& operator<<(std::ostream& os, const Name& n) { return os << showName(n); }
void showsPrec(int, const Name& n, std::string& out) { out += showName(n); }
void showsPrec(int, Specificity s, std::string& out) {
  out += s == Specificity::SpecifiedSpec ? "SpecifiedSpec" : "InferredSpec";
}

// ---- nodes, handles and iterative destruction ----

void TypeNode::releaseInto(std::shared_ptr<TypeNode>& pending) {
  auto take = [&](Type& t) {
    if (t.node_ && t.node_.use_count() == 1) {
      t.node_->nextReleased = std::move(pending);
      pending = std::move(t.node_);
    }
  };
  for (Type& k : kids) take(k);
  auto takeKind = [&](auto& b) {
    // A binder's kind sits behind a second shared pointer. Both that pointer and the node inside
    // must be unshared before the node may be taken, as another binder could still read the kind.
    // The const_cast is needed because taking the node empties the handle.
    if (b.kindPtr && b.kindPtr.use_count() == 1) take(const_cast<Type&>(*b.kindPtr));
  };
  for (auto& b : specBinders) takeKind(b);
  for (auto& b : unitBinders) takeKind(b);
}

// Only the last owner does the work; otherwise the member's own destructor lowers the count. The
// loop frees one node per round, after its unshared children have moved to the list, so a chain of
// a million levels uses constant call depth.
Type::~Type() {
  if (!node_ || node_.use_count() != 1) return;
  std::shared_ptr<TypeNode> pending = std::move(node_);
  while (pending) {
    std::shared_ptr<TypeNode> n = std::move(pending);
    // The rest of the list must be taken off n before releaseInto puts children in front of it; in
    // the other order those children would be overwritten and destroyed recursively. It also
    // leaves n without a successor, so freeing n does not run down the list.
    pending = std::move(n->nextReleased);
    n->releaseInto(pending);
  }
}
Type& Type::operator=(const Type& o) {
  // The copy holds the new node before the old one is let go, so a type can be assigned from
  // itself or from one of its own parts. The old node leaves through tmp's destructor, and with it
  // through the iterative release.
  Type tmp(o);
  std::swap(node_, tmp.node_);
  return *this;
}
Type& Type::operator=(Type&& o) noexcept {
  Type tmp(std::move(o));
  std::swap(node_, tmp.node_);
  return *this;
}

namespace {
std::shared_ptr<TypeNode> node(TypeTag tag) {
  auto n = std::make_shared<TypeNode>();
  n->tag = tag;
  return n;
}
Type leaf(TypeTag tag) { return Type(node(tag)); }
Type named(TypeTag tag, Name name) {
  auto n = node(tag);
  n->name = std::move(name);
  return Type(std::move(n));
}
// The order of the kids is fixed: the function or left operand is kids[0], the argument or right
// operand kids[1]. The accessors and both printers index by it.
Type two(TypeTag tag, Type a, Type b) {
  auto n = node(tag);
  n->kids.reserve(2);
  n->kids.push_back(std::move(a));
  n->kids.push_back(std::move(b));
  return Type(std::move(n));
}
Type infix(TypeTag tag, Type l, Name op, Type r) {
  auto n = node(tag);
  n->name = std::move(op);
  n->kids.reserve(2);
  n->kids.push_back(std::move(l));
  n->kids.push_back(std::move(r));
  return Type(std::move(n));
}
// A function-local static is built on first use, so types created during the start-up of other
// files find it ready. It also serves the default constructor, and StarT() returns this same node.
const Type& starConstant() {
  static const Type star = leaf(TypeTag::StarT);
  return star;
}
// The types without components are shared constants: a million-level arrow chain holds one
// ArrowT node, not a million.
template <TypeTag Tag>
const Type& constant() {
  static const Type t = leaf(Tag);
  return t;
}
}  // namespace

// A default-made Type is the kind *, sharing the constant node, so the accessors work on it
// without a null check and no node is allocated.
Type::Type() : node_(starConstant().node_) {}
TypeTag Type::tag() const { return node_->tag; }
const Name& Type::name() const { return node_->name; }
// Needs a tag that has kids, as front() on an empty vector is undefined. For a ForallT this is the
// first constraint, or the body when the context is empty.
const Type& Type::left() const { return node_->kids.front(); }
// With a single kid, as in ParensT, this is the same child as left(). Like left(), it must not be
// called on a type without kids.
const Type& Type::right() const { return node_->kids.size() > 1 ? node_->kids[1] : node_->kids.back(); }
const std::vector<Type>& Type::context() const { return node_->kids; }  // body is the last kid
const std::vector<TyVarBndr<Specificity>>& Type::forallBinders() const { return node_->specBinders; }
const std::vector<TyVarBndr<Unit>>& Type::forallVisBinders() const { return node_->unitBinders; }
std::int64_t Type::number() const { return node_->number; }
const std::string& Type::text() const { return node_->text; }

Type ForallT(std::vector<TyVarBndr<Specificity>> binders, std::vector<Type> context, Type body) {
  auto n = node(TypeTag::ForallT);
  n->specBinders = std::move(binders);
  // Context and body share one vector, with the body last: forall a. (Show a, Eq a) => t has kids
  // [Show a, Eq a, t]. Readers of the context therefore stop one short of the end, and an empty
  // context leaves just the body.
  n->kids = std::move(context);
  n->kids.push_back(std::move(body));
  return Type(std::move(n));
}
Type ForallVisT(std::vector<TyVarBndr<Unit>> binders, Type body) {
  auto n = node(TypeTag::ForallVisT);
  n->unitBinders = std::move(binders);
  n->kids.push_back(std::move(body));
  return Type(std::move(n));
}
Type AppT(Type f, Type x) { return two(TypeTag::AppT, std::move(f), std::move(x)); }
Type AppKindT(Type t, Type k) { return two(TypeTag::AppKindT, std::move(t), std::move(k)); }
Type SigT(Type t, Type k) { return two(TypeTag::SigT, std::move(t), std::move(k)); }
Type VarT(Name n) { return named(TypeTag::VarT, std::move(n)); }
Type ConT(Name n) { return named(TypeTag::ConT, std::move(n)); }
Type PromotedT(Name n) { return named(TypeTag::PromotedT, std::move(n)); }
Type InfixT(Type l, Name op, Type r) { return infix(TypeTag::InfixT, std::move(l), std::move(op), std::move(r)); }
Type UInfixT(Type l, Name op, Type r) { return infix(TypeTag::UInfixT, std::move(l), std::move(op), std::move(r)); }
Type PromotedInfixT(Type l, Name op, Type r) {
  return infix(TypeTag::PromotedInfixT, std::move(l), std::move(op), std::move(r));
}
Type PromotedUInfixT(Type l, Name op, Type r) {
  return infix(TypeTag::PromotedUInfixT, std::move(l), std::move(op), std::move(r));
}
Type ParensT(Type t) {
  auto n = node(TypeTag::ParensT);
  n->kids.push_back(std::move(t));
  return Type(std::move(n));
}
Type TupleT(std::int64_t arity) {
  auto n = node(TypeTag::TupleT);
  n->number = arity;
  return Type(std::move(n));
}
// Constants come back as handles to one shared node, so making them costs a count increase, and
// equality between two of them ends at the pointer test.
Type ArrowT() { return constant<TypeTag::ArrowT>(); }
Type EqualityT() { return constant<TypeTag::EqualityT>(); }
Type ListT() { return constant<TypeTag::ListT>(); }
Type PromotedConsT() { return constant<TypeTag::PromotedConsT>(); }
Type PromotedNilT() { return constant<TypeTag::PromotedNilT>(); }
Type StarT() { return starConstant(); }
Type ConstraintT() { return constant<TypeTag::ConstraintT>(); }
Type LitT_Num(std::int64_t v) {
  auto n = node(TypeTag::NumTyLit);
  n->number = v;
  return Type(std::move(n));
}
Type LitT_Str(std::string s) {
  auto n = node(TypeTag::StrTyLit);
  n->text = std::move(s);
  return Type(std::move(n));
}
Type WildCardT() { return constant<TypeTag::WildCardT>(); }
Type ImplicitParamT(std::string param, Type t) {
  auto n = node(TypeTag::ImplicitParamT);
  n->text = std::move(param);
  n->kids.push_back(std::move(t));
  return Type(std::move(n));
}

Con makeForallC(std::vector<TyVarBndr<Specificity>> binders, std::vector<Pred> context, Con con) {
  // The inner constructor goes behind a shared pointer because a Con can itself hold a ForallC,
  // and a value cannot contain its own type directly.
  return Con{ForallC{std::move(binders), std::move(context), std::make_shared<const Con>(std::move(con))}};
}

// ---- equality ----

bool operator==(const Type& a, const Type& b) {
  std::vector<std::pair<const TypeNode*, const TypeNode*>> stack{{a.node_.get(), b.node_.get()}};
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    // Shared nodes are equal without a look inside, which settles constants and common subtrees at
    // once.
    if (x == y) continue;
    // The sizes have to match before the loops below, because they index y's binders and kids by
    // x's counts.
    if (x->tag != y->tag || x->name != y->name || x->number != y->number || x->text != y->text ||
        x->kids.size() != y->kids.size() || x->specBinders.size() != y->specBinders.size() ||
        x->unitBinders.size() != y->unitBinders.size())
      return false;
    auto binders = [&](const auto& bx, const auto& by) {
      for (std::size_t i = 0; i < bx.size(); ++i) {
        if (bx[i].name != by[i].name || !(bx[i].flag == by[i].flag) || bx[i].isKinded() != by[i].isKinded())
          return false;
        // Kinds are queued like kids, so a deeply nested kind does not recurse either. The kind is
        // read only after both sides are known to have one.
        if (bx[i].isKinded()) stack.emplace_back(bx[i].kind().node_.get(), by[i].kind().node_.get());
      }
      return true;
    };
    if (!binders(x->specBinders, y->specBinders) || !binders(x->unitBinders, y->unitBinders)) return false;
    // Pushed from last to first so that the leftmost kids are compared first.
    for (std::size_t i = x->kids.size(); i-- > 0;) stack.emplace_back(x->kids[i].node_.get(), y->kids[i].node_.get());
  }
  return true;
}

// ---- text forms ----

namespace {

// A work item of the text walks: literal text, or a type at a precedence.
struct Item {
  const Type* type;
  int prec;
  std::string text;
};

// Escapes the double quote and the backslash and copies every other character as it is: a"b
// becomes "a\"b".
void quoteString(const std::string& s, std::string& out) {
  out.push_back('"');
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

const char* tagName(TypeTag t) {
  switch (t) {
    case TypeTag::ForallT: return "ForallT";
    case TypeTag::ForallVisT: return "ForallVisT";
    case TypeTag::AppT: return "AppT";
    case TypeTag::AppKindT: return "AppKindT";
    case TypeTag::SigT: return "SigT";
    case TypeTag::VarT: return "VarT";
    case TypeTag::ConT: return "ConT";
    case TypeTag::PromotedT: return "PromotedT";
    case TypeTag::InfixT: return "InfixT";
    case TypeTag::UInfixT: return "UInfixT";
    case TypeTag::PromotedInfixT: return "PromotedInfixT";
    case TypeTag::PromotedUInfixT: return "PromotedUInfixT";
    case TypeTag::ParensT: return "ParensT";
    case TypeTag::TupleT: return "TupleT";
    case TypeTag::ArrowT: return "ArrowT";
    case TypeTag::EqualityT: return "EqualityT";
    case TypeTag::ListT: return "ListT";
    case TypeTag::StarT: return "StarT";
    case TypeTag::ConstraintT: return "ConstraintT";
    // Both literal tags share the outer name; the printer adds the inner part, giving for instance
    // LitT (NumTyLit 3).
    case TypeTag::NumTyLit: return "LitT";
    case TypeTag::StrTyLit: return "LitT";
    case TypeTag::WildCardT: return "WildCardT";
    case TypeTag::ImplicitParamT: return "ImplicitParamT";
    case TypeTag::PromotedConsT: return "PromotedConsT";
    case TypeTag::PromotedNilT: return "PromotedNilT";
  }
  return "";
}

template <class Flag>
void pushBinderItems(const std::vector<TyVarBndr<Flag>>& bs, std::vector<Item>& items) {
  // Items are popped from the back, so push in reverse.
  items.push_back({nullptr, 0, "]"});
  for (std::size_t i = bs.size(); i-- > 0;) {
    const auto& b = bs[i];
    std::string flag;
    if constexpr (std::is_same_v<Flag, Unit>) flag = "()";
    else showsPrec(0, b.flag, flag);
    if (b.isKinded()) {
      // The kind is pushed before the text that precedes it in the output. Precedence 11 puts
      // parentheses around a kind with fields, while StarT stays bare.
      items.push_back({&b.kind(), 11, ""});
      items.push_back({nullptr, 0, "KindedTV " + showName(b.name) + " " + flag + " "});
    } else {
      items.push_back({nullptr, 0, "PlainTV " + showName(b.name) + " " + flag});
    }
    // Pushed after binder i, so it comes out in front of it; the first binder gets none. Two plain
    // binders read [PlainTV a (),PlainTV b ()].
    if (i) items.push_back({nullptr, 0, ","});
  }
  items.push_back({nullptr, 0, "["});
}

// Writes the constructor form of the queued items, such as AppT ListT (ConT Int). Each part list
// starts with its own space because the tag name is put directly in front of it.
void runShow(std::vector<Item>& items, std::string& out) {
  std::vector<Item> parts;  // one node's parts in output order, reused from node to node
  while (!items.empty()) {
    Item it = std::move(items.back());
    items.pop_back();
    if (!it.type) {
      out += it.text;
      continue;
    }
    const Type& t = *it.type;
    const TypeNode& n = t.node();
    bool fields = true;
    parts.clear();
    switch (n.tag) {
      case TypeTag::ArrowT: case TypeTag::EqualityT: case TypeTag::ListT: case TypeTag::StarT:
      case TypeTag::ConstraintT: case TypeTag::WildCardT: case TypeTag::PromotedConsT: case TypeTag::PromotedNilT:
        // A constructor without fields is never parenthesised, whatever the precedence.
        fields = false;
        break;
      case TypeTag::VarT: case TypeTag::ConT: case TypeTag::PromotedT:
        parts.push_back({nullptr, 0, " " + showName(n.name)});
        break;
      case TypeTag::TupleT:
        parts.push_back({nullptr, 0, " " + std::to_string(n.number)});
        break;
      case TypeTag::NumTyLit:
        parts.push_back({nullptr, 0, " (NumTyLit " + std::to_string(n.number) + ")"});
        break;
      case TypeTag::StrTyLit: {
        std::string s = " (StrTyLit ";
        quoteString(n.text, s);
        parts.push_back({nullptr, 0, s + ")"});
        break;
      }
      case TypeTag::AppT: case TypeTag::AppKindT: case TypeTag::SigT:
        parts.push_back({nullptr, 0, " "});
        parts.push_back({&n.kids[0], 11, ""});
        parts.push_back({nullptr, 0, " "});
        parts.push_back({&n.kids[1], 11, ""});
        break;
      case TypeTag::InfixT: case TypeTag::UInfixT: case TypeTag::PromotedInfixT: case TypeTag::PromotedUInfixT:
        parts.push_back({nullptr, 0, " "});
        parts.push_back({&n.kids[0], 11, ""});
        parts.push_back({nullptr, 0, " " + showName(n.name) + " "});
        parts.push_back({&n.kids[1], 11, ""});
        break;
      case TypeTag::ParensT:
        parts.push_back({nullptr, 0, " "});
        parts.push_back({&n.kids[0], 11, ""});
        break;
      case TypeTag::ImplicitParamT: {
        std::string s = " ";
        quoteString(n.text, s);
        parts.push_back({nullptr, 0, s + " "});
        parts.push_back({&n.kids[0], 11, ""});
        break;
      }
      case TypeTag::ForallT: case TypeTag::ForallVisT: {
        parts.push_back({nullptr, 0, " "});
        std::vector<Item> bs;
        if (n.tag == TypeTag::ForallT) pushBinderItems(n.specBinders.get(), bs);
        else pushBinderItems(n.unitBinders.get(), bs);
        // bs is in stack order, so reading it backwards gives output order, the order that parts
        // must have.
        parts.insert(parts.end(), bs.rbegin(), bs.rend());
        parts.push_back({nullptr, 0, " "});
        if (n.tag == TypeTag::ForallT) {
          parts.push_back({nullptr, 0, "["});
          // Stops before the last kid, which is the body. Constraints stand between brackets and
          // commas and so print at precedence 0. For forall a. Show a => a the whole text is
          // ForallT [PlainTV a SpecifiedSpec] [AppT (ConT Show) (VarT a)] (VarT a).
          for (std::size_t i = 0; i + 1 < n.kids.size(); ++i) {
            if (i) parts.push_back({nullptr, 0, ","});
            parts.push_back({&n.kids[i], 0, ""});
          }
          parts.push_back({nullptr, 0, "] "});
        }
        parts.push_back({&n.kids.back(), 11, ""});
        break;
      }
    }
    // 11 is one above the precedence of application, as in a derived Show instance: at 11 a form
    // with fields is an argument and needs parentheses, at 0 it does not.
    bool paren = fields && it.prec >= 11;
    if (paren) items.push_back({nullptr, 0, ")"});
    for (auto p = parts.rbegin(); p != parts.rend(); ++p) items.push_back(std::move(*p));
    // Pushed last, so the tag and its opening parenthesis come out before the parts.
    items.push_back({nullptr, 0, std::string(paren ? "(" : "") + tagName(n.tag)});
  }
}

}  // namespace

void showsPrec(int d, const Type& t, std::string& out) {
  std::vector<Item> items{{&t, d, ""}};
  runShow(items, out);
}
std::string show(const Type& t) {
  std::string s;
  showsPrec(0, t, s);
  return s;
}
std::ostream& operator<<(std::ostream& os, const Type& t) { return os << show(t); }
void showsPrec(int d, const TyVarBndr<Unit>& b, std::string& out) {
  std::vector<Item> items;
  if (d >= 11) items.push_back({nullptr, 0, ")"});
  std::vector<TyVarBndr<Unit>> one{b};
  std::vector<Item> list;
  pushBinderItems(one, list);  // "[", binder, "]" reversed
  // The list has "]" at its front and "[" at its back; skipping both ends leaves the binder alone.
  // The items are already in stack order and are copied without reversing. At precedence 11 a
  // plain a prints as (PlainTV a ()).
  for (std::size_t i = 1; i + 1 < list.size(); ++i) items.push_back(list[i]);
  if (d >= 11) items.push_back({nullptr, 0, "("});
  runShow(items, out);
}
void showsPrec(int d, const TyVarBndr<Specificity>& b, std::string& out) {
  std::vector<Item> items;
  if (d >= 11) items.push_back({nullptr, 0, ")"});
  std::vector<TyVarBndr<Specificity>> one{b};
  std::vector<Item> list;
  pushBinderItems(one, list);
  for (std::size_t i = 1; i + 1 < list.size(); ++i) items.push_back(list[i]);
  if (d >= 11) items.push_back({nullptr, 0, "("});
  runShow(items, out);
}

// pprint: source-like text. Precedence levels: 0 anywhere, 1 left of an arrow, 2 argument of
// an application.
std::string pprint(const Type& t) {
  std::string out;
  std::vector<Item> items{{&t, 0, ""}};
  std::vector<Item> parts;  // one node's parts in output order, reused from node to node
  while (!items.empty()) {
    Item it = std::move(items.back());
    items.pop_back();
    if (!it.type) {
      out += it.text;
      continue;
    }
    const TypeNode& n = it.type->node();
    parts.clear();
    int level = 3;  // the level at which this form needs no parentheses
    // Matches an arrow with both sides present, AppT(AppT(ArrowT, a), b). The tag of the inner
    // node is tested before its left() is read, as a leaf has no kids. An arrow with one argument
    // fails the test and prints as an ordinary application, (->) a.
    auto isArrowApp = [&](const TypeNode& x) {
      return x.tag == TypeTag::AppT && x.kids[0].tag() == TypeTag::AppT &&
             x.kids[0].left().tag() == TypeTag::ArrowT;
    };
    switch (n.tag) {
      case TypeTag::VarT: case TypeTag::ConT: parts.push_back({nullptr, 0, showName(n.name)}); break;
      case TypeTag::PromotedT: parts.push_back({nullptr, 0, "'" + showName(n.name)}); break;
      case TypeTag::TupleT:
        // An arity of 2 gives (,) and 3 gives (,,). The test for n > 1 keeps zero and negative
        // numbers from turning into a huge count in the cast.
        parts.push_back({nullptr, 0, n.number == 0 ? "()" : "(" + std::string(static_cast<std::size_t>(n.number > 1 ? n.number - 1 : 0), ',') + ")"});
        break;
      case TypeTag::ArrowT: parts.push_back({nullptr, 0, "(->)"}); break;
      case TypeTag::EqualityT: parts.push_back({nullptr, 0, "(~)"}); break;
      case TypeTag::ListT: parts.push_back({nullptr, 0, "[]"}); break;
      case TypeTag::PromotedConsT: parts.push_back({nullptr, 0, "'(:)"}); break;
      case TypeTag::PromotedNilT: parts.push_back({nullptr, 0, "'[]"}); break;
      case TypeTag::StarT: parts.push_back({nullptr, 0, "*"}); break;
      case TypeTag::ConstraintT: parts.push_back({nullptr, 0, "Constraint"}); break;
      case TypeTag::WildCardT: parts.push_back({nullptr, 0, "_"}); break;
      case TypeTag::NumTyLit: parts.push_back({nullptr, 0, std::to_string(n.number)}); break;
      case TypeTag::StrTyLit: {
        std::string s;
        quoteString(n.text, s);
        parts.push_back({nullptr, 0, s});
        break;
      }
      case TypeTag::AppT:
        if (isArrowApp(n)) {
          level = 0;
          // The left side prints at level 1 and the right side at 0, which makes arrows associate
          // to the right: a -> b -> c needs no parentheses, while (a -> b) -> c keeps them.
          parts.push_back({&n.kids[0].right(), 1, ""});
          parts.push_back({nullptr, 0, " -> "});
          parts.push_back({&n.kids[1], 0, ""});
        } else {
          level = 1;
          // The function side stays at level 1, so f a b is flat; the argument goes to 2, so f (g
          // a) keeps its parentheses. Lists and tuples get no special form: a list of a prints as
          // [] a.
          parts.push_back({&n.kids[0], 1, ""});
          parts.push_back({nullptr, 0, " "});
          parts.push_back({&n.kids[1], 2, ""});
        }
        break;
      case TypeTag::AppKindT:
        level = 1;
        parts.push_back({&n.kids[0], 1, ""});
        parts.push_back({nullptr, 0, " @"});
        parts.push_back({&n.kids[1], 2, ""});
        break;
      case TypeTag::SigT:
        // The form brings its own parentheses, so its level stays at 3 and no second pair is
        // added.
        parts.push_back({nullptr, 0, "("});
        parts.push_back({&n.kids[0], 0, ""});
        parts.push_back({nullptr, 0, " :: "});
        parts.push_back({&n.kids[1], 0, ""});
        parts.push_back({nullptr, 0, ")"});
        break;
      case TypeTag::InfixT: case TypeTag::UInfixT: case TypeTag::PromotedInfixT: case TypeTag::PromotedUInfixT: {
        level = 1;
        bool promoted = n.tag == TypeTag::PromotedInfixT || n.tag == TypeTag::PromotedUInfixT;
        // Both operands print at level 2, so a nested infix form or application is parenthesised,
        // as in (a :+ b) :+ c. Fixities are not consulted, and the grouping of the tree stays
        // visible.
        parts.push_back({&n.kids[0], 2, ""});
        parts.push_back({nullptr, 0, std::string(" ") + (promoted ? "'" : "") + showName(n.name) + " "});
        parts.push_back({&n.kids[1], 2, ""});
        break;
      }
      case TypeTag::ParensT:
        parts.push_back({nullptr, 0, "("});
        parts.push_back({&n.kids[0], 0, ""});
        parts.push_back({nullptr, 0, ")"});
        break;
      case TypeTag::ImplicitParamT:
        level = 0;
        parts.push_back({nullptr, 0, "?" + n.text.get() + " :: "});
        parts.push_back({&n.kids[0], 0, ""});
        break;
      case TypeTag::ForallT: case TypeTag::ForallVisT: {
        level = 0;
        parts.push_back({nullptr, 0, "forall"});
        // Prints names and kinds but not flags, so specified and inferred binders look alike here.
        auto addBinders = [&](const auto& bs) {
          for (const auto& b : bs) {
            if (b.isKinded()) {
              parts.push_back({nullptr, 0, " (" + showName(b.name) + " :: "});
              parts.push_back({&b.kind(), 0, ""});
              parts.push_back({nullptr, 0, ")"});
            } else {
              parts.push_back({nullptr, 0, " " + showName(b.name)});
            }
          }
        };
        if (n.tag == TypeTag::ForallT) addBinders(n.specBinders.get());
        else addBinders(n.unitBinders.get());
        parts.push_back({nullptr, 0, n.tag == TypeTag::ForallT ? " . " : " -> "});
        // An empty context prints nothing; a single constraint still gets parentheses, as in
        // forall a . (Show a) => a.
        if (n.tag == TypeTag::ForallT && n.kids.size() > 1) {
          parts.push_back({nullptr, 0, "("});
          for (std::size_t i = 0; i + 1 < n.kids.size(); ++i) {
            if (i) parts.push_back({nullptr, 0, ", "});
            parts.push_back({&n.kids[i], 0, ""});
          }
          parts.push_back({nullptr, 0, ") => "});
        }
        parts.push_back({&n.kids.back(), 0, ""});
        break;
      }
    }
    // A form is wrapped when its position demands more than its level. An arrow has level 0, so as
    // an argument at 2 it is wrapped; a name has level 3 and never is.
    bool paren = it.prec > level;
    if (paren) items.push_back({nullptr, 0, ")"});
    for (auto p = parts.rbegin(); p != parts.rend(); ++p) items.push_back(std::move(*p));
    if (paren) items.push_back({nullptr, 0, "("});
  }
  return out;
}

}  // namespace platform::reflect
