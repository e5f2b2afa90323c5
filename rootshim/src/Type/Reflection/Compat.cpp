#include "Type/Reflection/Compat.hpp"

#include "Platform/Error.hpp"

namespace type::reflection::compat::detail {

void impossibleProof(const platform::TypeRep& a, const platform::TypeRep& b) {
  // An error that carries only its message (no call stack).
  throw platform::FatalError("decTypeRep: Impossible equality proof " + a.show() + " :~: " + b.show());
}

}  // namespace type::reflection::compat::detail
