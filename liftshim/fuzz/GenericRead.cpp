// Reads generic values (records, infix and prefix constructors, a type that contains itself)
// from arbitrary text; a value read back from its own text must be the same value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Data/Functor/Classes/Generic.hpp"
#include "Platform/Utf8.hpp"

namespace fz {
using Int = std::int64_t;
template <class A> struct Leaf {};
// kids places the parameter inside two containers, so reading and showing it goes through nested
// lifted instances.
template <class A> struct Node { A v; std::optional<std::vector<A>> kids; };
template <class A> struct Plus { A l; A r; };
template <class A> struct Cons { A h; A t; };
// n does not depend on the parameter, so it uses Int's own reader and printer.
template <class A> struct Rec { A x; Int n; };
template <class A> using Shape = std::variant<Leaf<A>, Node<A>, Plus<A>, Cons<A>, Rec<A>>;
struct ShapeBrand { template <class A> using apply = Shape<A>; };
}  // namespace fz
// Shape is only an alias for a variant, so this specialization names the brand that its instances
// are found by.
template <class A> struct platform::Brand1Of<fz::Shape<A>> { using type = fz::ShapeBrand; };
PLATFORM_GENERIC1_CON(fz::Leaf, "Leaf", ::platform::generic::prefix, false)
PLATFORM_GENERIC1_CON(fz::Node, "Node", ::platform::generic::prefix, false, v, kids)
PLATFORM_GENERIC1_CON(fz::Plus, ":+:", ::platform::generic::infixl(6), false, l, r)
PLATFORM_GENERIC1_CON(fz::Cons, "Cons", ::platform::generic::infixr(5), false, h, t)
PLATFORM_GENERIC1_CON(fz::Rec, "Rec", ::platform::generic::prefix, true, x, n)
PLATFORM_GENERIC1_VARIANT(fz::ShapeBrand, "Fz", "Shape")

namespace {
namespace gen = data::functor::classes::generic;
template <class A> using W = gen::FunctorClassesDefault<fz::ShapeBrand, A>;

template <class T>
void roundTrip(std::string_view s) {
  // At 0 infix constructors may stand bare; at 11, above application at 10, infix ones and prefix
  // ones with fields need parentheses.
  for (int d : {0, 11}) {
    for (auto& [x, rest] : platform::readsPrec<T>(d, s)) {
      // readMaybe returns an optional, so a text that show wrote but the reader rejects fails the
      // check as well.
      const auto again = platform::readMaybe<T>(platform::show(x));
      if (!again || !(*again == x)) __builtin_trap();
      (void)rest;
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  if (!platform::isValidUtf8(s)) return 0;
  roundTrip<W<fz::Int>>(s);
  // Here each element is itself a wrapped Shape, which exercises nested precedences and
  // parentheses.
  roundTrip<W<W<fz::Int>>>(s);
  return 0;
}
