#pragma once
// The compile-time reflection records as plain data: names, type expressions, type-variable
// binders, declarations, constructors, fixities and reified information. A caller builds these
// values (or a declaration environment hands them out, see Quasi.hpp) and the datatype
// reflection library reads them.
//
// Types are immutable nodes behind a shared handle, so a substitution that changes nothing
// shares the old nodes. Every walk over a type here (equality, the text forms, destruction)
// runs on an explicit stack, so a type nested a million levels deep is handled without
// growing the call stack.
//
//   using namespace platform::reflect;
//   Type t = AppT(AppT(ArrowT(), VarT(mkName("a"))), ConT(mkName("Int")));
//   pprint(t);      // "a -> Int"
//   show(t);        // "AppT (AppT ArrowT (VarT a)) (ConT Int)"
#include <Platform/Core.hpp>

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace platform::reflect {

// A name: its occurrence text, an optional module qualification, and a unique number (0 for a
// name made from text alone; the fresh-name operation hands out numbers above 0). Equality and
// order take all three, in that order.
struct Name {
  std::string base;
  std::string module;
  std::uint64_t unique = 0;
  bool operator==(const Name&) const = default;
  auto operator<=>(const Name&) const = default;
};
Name mkName(std::string text);                 // text to name; "M.x" is qualified by M
const std::string& nameBase(const Name& n);    // the text without qualification
std::string showName(const Name& n);           // "M.x", "x", or "x_7" for a fresh name
std::ostream& operator<<(std::ostream& os, const Name& n);

enum class Specificity : std::uint8_t { SpecifiedSpec, InferredSpec };

class Type;

// A type-variable binder: `PlainTV` (no kind) or `KindedTV` (with a kind). The flag type is
// platform::Unit or Specificity.
template <class Flag>
struct TyVarBndr {
  Name name;
  Flag flag{};
  std::shared_ptr<const Type> kindPtr;  // empty for PlainTV
  bool isKinded() const noexcept { return kindPtr != nullptr; }
  const Type& kind() const { return *kindPtr; }
  bool operator==(const TyVarBndr& o) const;
};

enum class TypeTag : std::uint8_t {
  ForallT, ForallVisT, AppT, AppKindT, SigT, VarT, ConT, PromotedT, InfixT, UInfixT,
  PromotedInfixT, PromotedUInfixT, ParensT, TupleT, ArrowT, EqualityT, ListT, StarT,
  ConstraintT, NumTyLit, StrTyLit, WildCardT, ImplicitParamT, PromotedConsT, PromotedNilT
};

struct TypeNode;

class Type {
 public:
  Type();  // StarT
  explicit Type(std::shared_ptr<TypeNode> node) : node_(std::move(node)) {}
  Type(const Type&) = default;
  Type(Type&&) noexcept = default;
  Type& operator=(const Type& o);
  Type& operator=(Type&& o) noexcept;
  ~Type();

  TypeTag tag() const;
  const TypeNode& node() const { return *node_; }
  bool sameNode(const Type& o) const noexcept { return node_ == o.node_; }
  // Components: the name of VarT/ConT/PromotedT and of the infix operator; the type
  // components (AppT f x; AppKindT t k; SigT t k; infix l r; ParensT t; ImplicitParamT t;
  // ForallT/ForallVisT: the body); the context of ForallT; the binders of the two foralls.
  const Name& name() const;
  const Type& left() const;    // first component
  const Type& right() const;   // second component
  const std::vector<Type>& context() const;
  const std::vector<TyVarBndr<Specificity>>& forallBinders() const;
  const std::vector<TyVarBndr<Unit>>& forallVisBinders() const;
  std::int64_t number() const;      // TupleT arity, NumTyLit value
  const std::string& text() const;  // StrTyLit, ImplicitParamT parameter name

  friend bool operator==(const Type& a, const Type& b);

 private:
  std::shared_ptr<TypeNode> node_;
  friend struct TypeNode;
};
using Pred = Type;
using Kind = Type;

// A field that most nodes leave empty (the binders of the two foralls, the text of a string
// literal or an implicit parameter), held behind one pointer that stays null while it is
// empty, so that the nodes of the common kinds (applications, variables, constructors) carry
// one word for it. Reads see the value as a const T&; writes go through assignment or mut().
template <class T>
class RareField {
 public:
  RareField() noexcept = default;
  RareField(const RareField& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  RareField(RareField&&) noexcept = default;
  RareField& operator=(const RareField& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  RareField& operator=(RareField&&) noexcept = default;
  RareField& operator=(T v) {
    if (v.empty()) p_.reset();
    else p_ = std::make_unique<T>(std::move(v));
    return *this;
  }
  const T& get() const noexcept { return p_ ? *p_ : none(); }
  operator const T&() const noexcept { return get(); }
  T& mut() {
    if (!p_) p_ = std::make_unique<T>();
    return *p_;
  }
  auto begin() const noexcept { return get().begin(); }
  auto end() const noexcept { return get().end(); }
  std::size_t size() const noexcept { return get().size(); }
  bool empty() const noexcept { return get().empty(); }
  decltype(auto) operator[](std::size_t i) const { return get()[i]; }
  template <class X>
  void push_back(X&& x) {
    mut().push_back(std::forward<X>(x));
  }
  friend bool operator==(const RareField& a, const RareField& b) { return a.get() == b.get(); }

 private:
  static const T& none() noexcept {
    static const T empty;
    return empty;
  }
  std::unique_ptr<T> p_;
};

struct TypeNode {
  TypeTag tag;
  Name name;
  std::vector<Type> kids;  // components in order; ForallT: context..., body
  RareField<std::vector<TyVarBndr<Specificity>>> specBinders;
  RareField<std::vector<TyVarBndr<Unit>>> unitBinders;
  std::int64_t number = 0;
  RareField<std::string> text;
  // Links the children held only here in front of `pending` (through their nextReleased), so
  // that a destructor can free a deep tree from a loop without allocating.
  void releaseInto(std::shared_ptr<TypeNode>& pending);
  std::shared_ptr<TypeNode> nextReleased;  // the link of that list
};

// Constructors of Type, named as the record constructors.
Type ForallT(std::vector<TyVarBndr<Specificity>> binders, std::vector<Type> context, Type body);
Type ForallVisT(std::vector<TyVarBndr<Unit>> binders, Type body);
Type AppT(Type f, Type x);
Type AppKindT(Type t, Type k);
Type SigT(Type t, Type k);
Type VarT(Name n);
Type ConT(Name n);
Type PromotedT(Name n);
Type InfixT(Type l, Name op, Type r);
Type UInfixT(Type l, Name op, Type r);
Type PromotedInfixT(Type l, Name op, Type r);
Type PromotedUInfixT(Type l, Name op, Type r);
Type ParensT(Type t);
Type TupleT(std::int64_t arity);
Type ArrowT();
Type EqualityT();
Type ListT();
Type StarT();
Type ConstraintT();
Type LitT_Num(std::int64_t n);       // documented `LitT (NumTyLit n)`
Type LitT_Str(std::string s);        // documented `LitT (StrTyLit s)`
Type WildCardT();
Type ImplicitParamT(std::string param, Type t);
// The promoted list constructors: PromotedConsT applied to an element and a list, PromotedNilT.
Type PromotedConsT();
Type PromotedNilT();

// Binders.
template <class Flag>
TyVarBndr<Flag> PlainTV(Name n, Flag f) { return TyVarBndr<Flag>{std::move(n), f, nullptr}; }
template <class Flag>
TyVarBndr<Flag> KindedTV(Name n, Flag f, Type k) {
  return TyVarBndr<Flag>{std::move(n), f, std::shared_ptr<const Type>(std::make_shared<Type>(std::move(k)))};
}
template <class Flag>
bool TyVarBndr<Flag>::operator==(const TyVarBndr& o) const {
  if (name != o.name || !(flag == o.flag) || isKinded() != o.isKinded()) return false;
  return !isKinded() || *kindPtr == *o.kindPtr;
}

// Structural text form (showsPrec at precedence d), and the source-like text.
void showsPrec(int d, const Type& t, std::string& out);
std::string show(const Type& t);
std::string pprint(const Type& t);
std::ostream& operator<<(std::ostream& os, const Type& t);
void showsPrec(int d, const TyVarBndr<Unit>& b, std::string& out);
void showsPrec(int d, const TyVarBndr<Specificity>& b, std::string& out);
void showsPrec(int d, const Name& n, std::string& out);
void showsPrec(int d, Specificity s, std::string& out);
template <class T>
void showList(const std::vector<T>& xs, std::string& out) {
  out.push_back('[');
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (i) out.push_back(',');
    showsPrec(0, xs[i], out);
  }
  out.push_back(']');
}

// Fixities.
enum class FixityDirection : std::uint8_t { InfixL, InfixR, InfixN };
struct Fixity {
  std::int64_t precedence;
  FixityDirection direction;
  bool operator==(const Fixity&) const = default;
};
inline constexpr Fixity defaultFixity{9, FixityDirection::InfixL};

// Written field annotations.
enum class SourceUnpackedness : std::uint8_t { NoSourceUnpackedness, SourceNoUnpack, SourceUnpack };
enum class SourceStrictness : std::uint8_t { NoSourceStrictness, SourceLazy, SourceStrict };
struct Bang {
  SourceUnpackedness unpackedness = SourceUnpackedness::NoSourceUnpackedness;
  SourceStrictness strictness = SourceStrictness::NoSourceStrictness;
  bool operator==(const Bang&) const = default;
};
using BangType = std::pair<Bang, Type>;
struct VarBangType {
  Name name;
  Bang bang;
  Type type;
  bool operator==(const VarBangType&) const = default;
};

// Data constructors.
struct Con;
struct NormalC { Name name; std::vector<BangType> fields; bool operator==(const NormalC&) const = default; };
struct RecC { Name name; std::vector<VarBangType> fields; bool operator==(const RecC&) const = default; };
struct InfixC { BangType left; Name name; BangType right; bool operator==(const InfixC&) const = default; };
struct ForallC {
  std::vector<TyVarBndr<Specificity>> binders;
  std::vector<Pred> context;
  std::shared_ptr<const Con> con;
  bool operator==(const ForallC& o) const;
};
struct GadtC { std::vector<Name> names; std::vector<BangType> fields; Type result; bool operator==(const GadtC&) const = default; };
struct RecGadtC { std::vector<Name> names; std::vector<VarBangType> fields; Type result; bool operator==(const RecGadtC&) const = default; };
struct Con {
  std::variant<NormalC, RecC, InfixC, ForallC, GadtC, RecGadtC> value;
  bool operator==(const Con&) const = default;
};
inline bool ForallC::operator==(const ForallC& o) const {
  return binders == o.binders && context == o.context && *con == *o.con;
}
Con makeForallC(std::vector<TyVarBndr<Specificity>> binders, std::vector<Pred> context, Con con);

struct DerivClause {
  std::vector<Pred> preds;  // no deriving strategy is modelled
  bool operator==(const DerivClause&) const = default;
};
struct TySynEqn {
  std::optional<std::vector<TyVarBndr<Unit>>> binders;
  Type lhs;
  Type rhs;
  bool operator==(const TySynEqn&) const = default;
};

// Declarations.
struct DataD {
  std::vector<Pred> context; Name name; std::vector<TyVarBndr<Unit>> binders;
  std::optional<Kind> kind; std::vector<Con> cons; std::vector<DerivClause> deriving;
  bool operator==(const DataD&) const = default;
};
struct NewtypeD {
  std::vector<Pred> context; Name name; std::vector<TyVarBndr<Unit>> binders;
  std::optional<Kind> kind; Con con; std::vector<DerivClause> deriving;
  bool operator==(const NewtypeD&) const = default;
};
struct TypeDataD {
  Name name; std::vector<TyVarBndr<Unit>> binders; std::optional<Kind> kind; std::vector<Con> cons;
  bool operator==(const TypeDataD&) const = default;
};
struct DataInstD {
  std::vector<Pred> context; std::optional<std::vector<TyVarBndr<Unit>>> binders; Type head;
  std::optional<Kind> kind; std::vector<Con> cons; std::vector<DerivClause> deriving;
  bool operator==(const DataInstD&) const = default;
};
struct NewtypeInstD {
  std::vector<Pred> context; std::optional<std::vector<TyVarBndr<Unit>>> binders; Type head;
  std::optional<Kind> kind; Con con; std::vector<DerivClause> deriving;
  bool operator==(const NewtypeInstD&) const = default;
};
struct DataFamilyD {
  Name name; std::vector<TyVarBndr<Unit>> binders; std::optional<Kind> kind;
  bool operator==(const DataFamilyD&) const = default;
};
struct OpenTypeFamilyD {  // a type family head (its equations are instances)
  Name name; std::vector<TyVarBndr<Unit>> binders; std::optional<Kind> kind;
  bool operator==(const OpenTypeFamilyD&) const = default;
};
struct TySynD {
  Name name; std::vector<TyVarBndr<Unit>> binders; Type rhs;
  bool operator==(const TySynD&) const = default;
};
struct TySynInstD { TySynEqn eqn; bool operator==(const TySynInstD&) const = default; };
struct ClassD {
  std::vector<Pred> context; Name name; std::vector<TyVarBndr<Unit>> binders;
  bool operator==(const ClassD&) const = default;
};
struct LineP { std::int64_t line; std::string file; bool operator==(const LineP&) const = default; };
struct PragmaD { LineP pragma; bool operator==(const PragmaD&) const = default; };
struct Dec {
  std::variant<DataD, NewtypeD, TypeDataD, DataInstD, NewtypeInstD, DataFamilyD, OpenTypeFamilyD,
               TySynD, TySynInstD, ClassD, PragmaD>
      value;
  bool operator==(const Dec&) const = default;
};

// Reified information about a name.
struct ClassI { Dec dec; std::vector<Dec> instances; };
struct ClassOpI { Name name; Type type; Name parent; };
struct TyConI { Dec dec; };
struct FamilyI { Dec dec; std::vector<Dec> instances; };
struct PrimTyConI { Name name; std::int64_t arity; bool unlifted; };
struct DataConI { Name name; Type type; Name parent; };
struct PatSynI { Name name; Type type; };
struct VarI { Name name; Type type; std::optional<Dec> dec; };
struct TyVarI { Name name; Type type; };
using Info = std::variant<ClassI, ClassOpI, TyConI, FamilyI, PrimTyConI, DataConI, PatSynI, VarI, TyVarI>;

}  // namespace platform::reflect
