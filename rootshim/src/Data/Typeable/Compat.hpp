#pragma once
// Data.Typeable.Compat: decisions of type equality from the types' representations.
//
//   hdecT<int, int>()     // Right HRefl
//   decT<int, double>()   // Left: a refutation of int :~: double

#include "Platform/Functional.hpp"
#include "Type/Reflection/Compat.hpp"

namespace data::typeable::compat {

using type::reflection::compat::HRefl;
using type::reflection::compat::HRefuted;

// The proof that a and b are one type, within one kind (a :~: b).
template <class A, class B>
struct Refl {
  static Refl proof() requires std::is_same_v<A, B> { return Refl(); }
  static Refl unsafeProof() { return Refl(); }

 private:
  Refl() = default;
};
template <class A, class B> using Refuted = std::function<platform::Void(const Refl<A, B>&)>;

// decTypeRep of the representations of a and b.
template <class A, class B>
auto hdecT() {
  return type::reflection::compat::decTypeRep<A, B>(platform::typeRep<A>(), platform::typeRep<B>());
}
// As hdecT, with the proof and the refutation of a :~: b.
template <class A, class B>
platform::Either<Refuted<A, B>, Refl<A, B>> decT() {
  using E = platform::Either<Refuted<A, B>, Refl<A, B>>;
  auto d = hdecT<A, B>();
  if (d.isRight()) return E::right(Refl<A, B>::unsafeProof());
  HRefuted<A, B> r = d.fromLeft();
  return E::left([r](const Refl<A, B>&) -> platform::Void { return r(HRefl<A, B>::unsafeProof()); });
}

}  // namespace data::typeable::compat
