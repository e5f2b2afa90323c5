/*
 * Answers reification requests from declarations registered beforehand. The add methods store one
 * entry for a type and further entries for its constructors and record fields, with signatures
 * rebuilt here from the field types and the result type. Types, constructors and fields share one
 * map keyed by name, so a later registration under a name replaces the earlier one. A request sees
 * what the maps hold at that moment, so registration has to come first.
 */
#include <Platform/Reflect/Quasi.hpp>

namespace platform::reflect {

namespace {
// Folds from the last argument back: args {a, b} and result r become a -> (b -> r). Without
// arguments the result comes back unchanged.
Type arrows(const std::vector<Type>& args, Type result) {
  for (std::size_t i = args.size(); i-- > 0;) result = AppT(AppT(ArrowT(), args[i]), std::move(result));
  return result;
}
// The binders' kinds are dropped: T with (a :: k) and b gives T a b.
Type headOf(const Name& n, const std::vector<TyVarBndr<Unit>>& bs) {
  Type t = ConT(n);
  for (const auto& b : bs) t = AppT(std::move(t), VarT(b.name));
  return t;
}
}  // namespace

void DeclEnv::addConstructors(const std::vector<Con>& cons, const Name& parent, const Type& result) {
  for (const Con& c0 : cons) {
    // Nested ForallC layers are peeled off, so the stored signature carries neither their binders
    // nor their context.
    const Con* c = &c0;
    while (auto* f = std::get_if<ForallC>(&c->value)) c = f->con.get();
    auto addCon = [&](const Name& n, const std::vector<Type>& fields, const Type& res) {
      infos_.insert_or_assign(n, Info{DataConI{n, arrows(fields, res), parent}});
    };
    auto addFields = [&](const std::vector<VarBangType>& fs, const Type& res) {
      // A field is stored as its selector: x :: Int in T a becomes T a -> Int. When constructors
      // share a field name, the last one's entry stays.
      for (const auto& f : fs) infos_.insert_or_assign(f.name, Info{VarI{f.name, arrows({res}, f.type), std::nullopt}});
    };
    auto types = [](const auto& fs) {
      std::vector<Type> ts;
      for (const auto& f : fs) {
        if constexpr (requires { f.second; }) ts.push_back(f.second);
        else ts.push_back(f.type);
      }
      return ts;
    };
    std::visit(
        [&](const auto& k) {
          using K = std::decay_t<decltype(k)>;
          if constexpr (std::is_same_v<K, NormalC>) addCon(k.name, types(k.fields), result);
          else if constexpr (std::is_same_v<K, RecC>) {
            addCon(k.name, types(k.fields), result);
            addFields(k.fields, result);
          } else if constexpr (std::is_same_v<K, InfixC>) addCon(k.name, {k.left.second, k.right.second}, result);
          else if constexpr (std::is_same_v<K, GadtC>) {
            // A GADT constructor states its own result type, so the head passed in is unused here.
            for (const auto& n : k.names) addCon(n, types(k.fields), k.result);
          } else if constexpr (std::is_same_v<K, RecGadtC>) {
            for (const auto& n : k.names) addCon(n, types(k.fields), k.result);
            addFields(k.fields, k.result);
          }
        },
        c->value);
  }
}

void DeclEnv::addType(Dec dec) {
  std::visit(
      [&](const auto& d) {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, DataD> || std::is_same_v<D, TypeDataD>) {
          addConstructors(d.cons, d.name, headOf(d.name, d.binders));
          // d refers into dec, so dec is copied, not moved. For data T = T the type's entry,
          // written last, is the one that stays.
          infos_.insert_or_assign(d.name, Info{TyConI{dec}});
        } else if constexpr (std::is_same_v<D, NewtypeD>) {
          addConstructors({d.con}, d.name, headOf(d.name, d.binders));
          infos_.insert_or_assign(d.name, Info{TyConI{dec}});
        } else if constexpr (std::is_same_v<D, TySynD> || std::is_same_v<D, ClassD>) {
          infos_.insert_or_assign(d.name, Info{TyConI{dec}});
        } else {
          // This is not a QFailure, so qRecover does not catch it.
          throw std::invalid_argument("DeclEnv::addType: not a type declaration");
        }
      },
      dec.value);
}

void DeclEnv::addDataFamily(DataFamilyD family, std::vector<Dec> instances) {
  for (const Dec& i : instances) {
    if (auto* d = std::get_if<DataInstD>(&i.value)) addConstructors(d->cons, family.name, d->head);
    else if (auto* n = std::get_if<NewtypeInstD>(&i.value)) addConstructors({n->con}, family.name, n->head);
  }
  Name name = family.name;
  infos_.insert_or_assign(name, Info{FamilyI{Dec{std::move(family)}, std::move(instances)}});
}

void DeclEnv::addInfo(Name n, Info info) { infos_.insert_or_assign(std::move(n), std::move(info)); }
void DeclEnv::addFixity(Name n, Fixity f) { fixities_.insert_or_assign(std::move(n), f); }

Info DeclEnv::qReify(const Name& n) {
  // Logged before the lookup, so a request that fails is recorded too.
  log_.push_back("reify " + showName(n));
  auto it = infos_.find(n);
  if (it == infos_.end()) fail("‘" + showName(n) + "’ is not in scope at a reify");
  return it->second;
}
std::optional<Fixity> DeclEnv::qReifyFixity(const Name& n) {
  log_.push_back("fixity " + showName(n));
  auto it = fixities_.find(n);
  if (it == fixities_.end()) return std::nullopt;
  return it->second;
}
Name DeclEnv::qNewName(const std::string& base) {
  log_.push_back("newName " + base);
  Name n;
  n.base = base;
  // Counting starts at 1 because showName reads 0 as "no suffix"; the first fresh x prints as x_1.
  n.unique = next_++;
  return n;
}

}  // namespace platform::reflect
