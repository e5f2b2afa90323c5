#pragma once
// Type.Reflection.Compat: equality of run-time type representations and its decision.
//
//   sameTypeRep(platform::typeRep<int>(), platform::typeRep<double>())   // false
//   auto d = decTypeRep<A, B>(platform::typeRep<A>(), platform::typeRep<B>());
//   d.isRight()   // the types are equal: a proof HRefl<A, B>
#include <string>

#include "Platform/Core.hpp"
#include "Platform/Either.hpp"
#include "Platform/Functional.hpp"
#include "Platform/TypeName.hpp"

namespace type::reflection::compat {

// The proof that a and b are one type (a ≅ b). `proof()` exists only for equal types;
// `unsafeProof()` makes one regardless (what a refutation must never be given).
template <class A, class B>
struct HRefl {
  static HRefl proof() requires std::is_same_v<A, B> { return HRefl(); }
  static HRefl unsafeProof() { return HRefl(); }

 private:
  HRefl() = default;
};
// A refutation: given a proof, fails.
template <class A, class B> using HRefuted = std::function<platform::Void(const HRefl<A, B>&)>;

// Whether two representations have equal fingerprints.
inline bool sameTypeRep(const platform::TypeRep& a, const platform::TypeRep& b) {
  return platform::typeRepFingerprint(a) == platform::typeRepFingerprint(b);
}

namespace detail {
// The failure of a refutation applied to a proof.
[[noreturn]] void impossibleProof(const platform::TypeRep& a, const platform::TypeRep& b);
}  // namespace detail

// Right HRefl when the representations are of one type, else Left a refutation that fails
// with "decTypeRep: Impossible equality proof <a> :~: <b>" when given a proof.
template <class A, class B>
platform::Either<HRefuted<A, B>, HRefl<A, B>> decTypeRep(const platform::TypeRep& ra, const platform::TypeRep& rb) {
  using E = platform::Either<HRefuted<A, B>, HRefl<A, B>>;
  if (sameTypeRep(ra, rb)) return E::right(HRefl<A, B>::unsafeProof());
  return E::left([ra, rb](const HRefl<A, B>&) -> platform::Void { detail::impossibleProof(ra, rb); });
}

}  // namespace type::reflection::compat
