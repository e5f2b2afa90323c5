#include "Data/HashMap/Internal/Strict.hpp"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

namespace data::hashmap::internal {

namespace {
platform::SrcLoc raisedAt(int line, int startColumn, int endColumn) {
  return platform::SrcLoc{"error", "hamtory", "Data.HashMap.Internal", "./Data/HashMap/Internal", line, startColumn, endColumn};
}
}  // namespace

void keyNotFound(const platform::CallStack& callers) {
  platform::fatal("Data.HashMap.Internal.(!): key not found", callers.push(raisedAt(774, 16, 21)));
}

void nodeKindError(const char* wanted) {
  platform::fatal(std::string("Data.HashMap.Internal: the node is not ") + wanted);
}

void nodeShapeError(const char* what) { platform::fatal(std::string("Data.HashMap.Internal.") + what); }

void detail::tooDeep() { nodeShapeError("iterator: the trie is deeper than its hash allows"); }

void test_bottom() {
  platform::fatal("Data.HashMap.alterF internal error: hit test_bottom", platform::CallStack().push(raisedAt(1349, 15, 20)));
}

void bogusFail() {
  platform::fatal("Data.HashMap.alterF internal error: hit bogus#", platform::CallStack().push(raisedAt(1354, 12, 17)));
}


}  // namespace data::hashmap::internal

namespace data::hashmap::internal::array {

namespace detail {
// A node or array referenced 2^31 times: the count would wrap and free it while in use.
void refCountOverflow() noexcept { std::abort(); }
}  // namespace detail

void undefinedElem() {
  platform::fatal("Data.HashMap.Internal.Array: Undefined element",
                  platform::CallStack().push(platform::SrcLoc{"error", "hamtory", "Data.HashMap.Internal.Array",
                                                              "./Data/HashMap/Internal/Array", 432, 17, 17}));
}

}  // namespace data::hashmap::internal::array

namespace data::hashmap::internal {

namespace detail {
// A node block above the 48-bit addresses its pair handles can name.
void addressOutOfReach() noexcept { std::abort(); }

// Drawn once from the operating system's random source; should that fail, from the clock and
// an address (which still differ between processes).
std::uint64_t collisionSecret() noexcept {
  static const std::uint64_t secret = [] {
    std::uint64_t x = 0;
    std::size_t got = 0;
    while (got < sizeof x) {
      const ssize_t r = getrandom(reinterpret_cast<char*>(&x) + got, sizeof x - got, 0);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    if (got < sizeof x) {
      x ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
      x ^= reinterpret_cast<std::uintptr_t>(&x) * 0x9E3779B97F4A7C15ULL;
    }
    return x;
  }();
  return secret;
}
}  // namespace detail

void stimesNegative() { platform::fatal("stimes: negative multiplier"); }
void emptyStructure(const char* what) { platform::fatal(what); }

const platform::DataType& hashMapDataType() {
  static const platform::DataType t = platform::DataType::algebraic("Data.HashMap.Internal.HashMap", {{"fromList"}});
  return t;
}
const platform::Constr& fromListConstr() {
  static const platform::Constr c = hashMapDataType().constrs().at(0);
  return c;
}

}  // namespace data::hashmap::internal

namespace data::hashmap::internal::strict {
void impossibleAdjust() {
  platform::fatal("Data.HashMap.alterF internal error: impossible adjust");
}
}  // namespace data::hashmap::internal::strict
