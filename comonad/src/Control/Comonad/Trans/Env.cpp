// The reflection constants of EnvT and its gunfold failure.
#include "Control/Comonad/Trans/Env.hpp"

#include "Platform/Error.hpp"

namespace control::comonad::trans::env {

// Builds EnvT's reflection values on first use and keeps them as function-local statics, so
// callers can hold the returned references; asking for the constructor builds the data type first.
const platform::DataType& envTDataType() {
  static const platform::DataType dt = platform::DataType::algebraic("Control.Comonad.Trans.Env.EnvT", {{"EnvT"}});
  return dt;
}
const platform::Constr& envTConstr() {
  // Indices start at 1, matching gunfold's check.
  static const platform::Constr c = envTDataType().indexConstr(1);
  return c;
}

namespace detail {
// Must not return: gunfold would otherwise go on to build an EnvT for a wrong index.
void gunfoldFailed() {
  platform::CallStack stack;
  stack = stack.push(platform::SrcLoc{"error", "comonad", "Control.Comonad.Trans.Env", "src/Control/Comonad/Trans/Env", 0, 0, 0});
  platform::fatal("gunfold", std::move(stack));
}
}  // namespace detail

}  // namespace control::comonad::trans::env
