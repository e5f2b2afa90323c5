#pragma once
// The operations of a reflection context: reify a name, ask for its fixity, make fresh names,
// fail and recover. `Quasi` is the interface; `DeclEnv` is an implementation over declarations
// that a caller registers, and it records the requests it answers, in order.
//
//   platform::reflect::DeclEnv env;
//   env.addType(DataD{...});                 // the type, its constructors and fields
//   env.addFixity(mkName(":+"), Fixity{6, FixityDirection::InfixL});
//   Info i = env.qReify(mkName("T"));        // TyConI of the declaration
//
// A failure of the context is the exception `QFailure` (its message is the failure text);
// `qRecover` catches it and nothing else.
#include <Platform/Reflect/Syntax.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::reflect {

class QFailure : public std::runtime_error {
 public:
  explicit QFailure(const std::string& message) : std::runtime_error(message) {}
};

class Quasi {
 public:
  virtual ~Quasi() = default;
  virtual Info qReify(const Name& n) = 0;
  virtual std::optional<Fixity> qReifyFixity(const Name& n) = 0;
  virtual Name qNewName(const std::string& base) = 0;
  // Ends the current reflection computation with a message.
  [[noreturn]] void fail(const std::string& message) { throw QFailure(message); }
};

// qRecover(handler, action): the action's result, or the handler's when the action fails.
// The handler runs after the failure's exception is gone, so nested recoveries keep no
// exception alive per level.
template <class H, class A>
auto qRecover(H&& handler, A&& action) -> decltype(action()) {
  try {
    return action();
  } catch (const QFailure&) {
  }
  return handler();
}

class DeclEnv : public Quasi {
 public:
  // A data, newtype or type-data declaration: the type, and each constructor and record field
  // (as a DataConI and a VarI with their signatures).
  void addType(Dec dec);
  // A data family with its instances (each constructor and field of an instance is registered
  // with the family as parent).
  void addDataFamily(DataFamilyD family, std::vector<Dec> instances);
  // Any other information under a name (synonyms, classes, type families, variables, ...).
  void addInfo(Name n, Info info);
  void addFixity(Name n, Fixity f);

  Info qReify(const Name& n) override;
  std::optional<Fixity> qReifyFixity(const Name& n) override;
  Name qNewName(const std::string& base) override;

  // The requests answered so far, in order: "reify X", "fixity X" and "newName x".
  const std::vector<std::string>& requests() const { return log_; }
  void clearRequests() { log_.clear(); }

 private:
  void addConstructors(const std::vector<Con>& cons, const Name& parent, const Type& result);
  std::map<Name, Info> infos_;
  std::map<Name, Fixity> fixities_;
  std::vector<std::string> log_;
  std::uint64_t next_ = 1;
};

}  // namespace platform::reflect
