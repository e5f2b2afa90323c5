/*
 * Checks single-threaded behaviour of primitive variables and primitive arrays. The atomic
 * operations run from a table in which a fresh variable is built for each row, so the rows do not
 * depend on one another. Array failures run from a second table that compares the text of the
 * failure with the expected one, so rewording a message in the library breaks these tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/PrimVar.hpp"
#include "Data/Primitive.hpp"
#include "Failures.hpp"
#include "Platform/Error.hpp"

namespace pv = data::primitive::primvar;
namespace pa = data::primitive::primarray;

namespace {
constexpr std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minInt = std::numeric_limits<std::int64_t>::min();

TEST(PrimVar, AtomicOperationsTable) {
  using Op = std::function<std::int64_t(const pv::PrimVar<std::int64_t>&)>;
  // The value an operation returns and the value it leaves behind are checked separately, because
  // the fetch operations return the old value and not the new one.
  struct Case {
    const char* name;
    std::int64_t initial;
    Op op;
    std::int64_t result, after;
  };
  // Arithmetic wraps in two's complement: maxInt + 1 is minInt, and 0 - minInt is minInt again.
  // Nand stores ~(old & operand), so 0 with -1 gives -1, and -1 with -1 gives 0. A missed cas
  // returns the 6 it found and stores nothing. The write has no result, so its row returns a fixed
  // 0.
  const std::vector<Case> cases = {
      {"cas hit", 5, [](auto& v) { return pv::casInt(v, 5, 9); }, 5, 9},
      {"cas miss", 6, [](auto& v) { return pv::casInt(v, 5, 9); }, 6, 6},
      {"add wraps", maxInt, [](auto& v) { return pv::fetchAddInt(v, 1); }, maxInt, minInt},
      {"sub before", 10, [](auto& v) { return pv::fetchSubInt(v, 3); }, 10, 7},
      {"sub wraps", minInt, [](auto& v) { return pv::fetchSubInt(v, 1); }, minInt, maxInt},
      {"sub min", 0, [](auto& v) { return pv::fetchSubInt(v, minInt); }, 0, minInt},
      {"nand 0", 0, [](auto& v) { return pv::fetchNandInt(v, -1); }, 0, -1},
      {"nand -1", -1, [](auto& v) { return pv::fetchNandInt(v, -1); }, -1, 0},
      {"and", 0b1100, [](auto& v) { return pv::fetchAndInt(v, 0b1010); }, 0b1100, 0b1000},
      {"or", 0b1100, [](auto& v) { return pv::fetchOrInt(v, 0b1010); }, 0b1100, 0b1110},
      {"xor", 0b1100, [](auto& v) { return pv::fetchXorInt(v, 0b1010); }, 0b1100, 0b0110},
      {"read", 42, [](auto& v) { return pv::atomicReadInt(v); }, 42, 42},
      {"write", 42, [](auto& v) { pv::atomicWriteInt(v, -7); return std::int64_t(0); }, 0, -7},
  };
  for (const auto& c : cases) {
    auto v = pv::newPrimVar<std::int64_t>(c.initial);
    EXPECT_EQ(c.op(v), c.result) << c.name;
    EXPECT_EQ(pv::readPrimVar(v), c.after) << c.name;
  }
}

TEST(PrimVar, XorTwiceRestores) {
  auto v = pv::newPinnedPrimVar<std::int64_t>(0x1234);
  EXPECT_EQ(pv::fetchXorInt(v, 0xFF0F), 0x1234);
  // The second call returns what the first one stored, 0xED3B, and the same mask then restores
  // 0x1234.
  EXPECT_EQ(pv::fetchXorInt(v, 0xFF0F), 0x1234 ^ 0xFF0F);
  EXPECT_EQ(pv::readPrimVar(v), 0x1234);
}

TEST(PrimVar, PlainOperationsAndIdentity) {
  auto v = pv::newAlignedPinnedPrimVar<double>(1.5);
  EXPECT_EQ(pv::readPrimVar(v), 1.5);
  pv::modifyPrimVar(v, [](double x) { return x * 2; });
  EXPECT_EQ(pv::readPrimVar(v), 3.0);
  EXPECT_EQ(pa::sizeofMutablePrimArray(pv::primVarToMutablePrimArray(v)), 1);
  EXPECT_EQ(*pv::primVarContents(v), 3.0);
  auto a = pv::newPrimVar<std::int32_t>(1), b = pv::newPrimVar<std::int32_t>(1);
  // Equality is identity: both variables hold 1, yet they are different variables.
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a == a);
  // The contents start on an 8-byte boundary even though the element takes only 4 bytes.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pv::primVarContents(a)) % 8, 0u);
}

using primitive_test::failureOf;

TEST(PrimArray, ChecksAndContents) {
  auto m = pa::newPrimArray<std::uint16_t>(4);
  pa::setPrimArray<std::uint16_t>(m, 0, 4, 0xABCD);
  pa::writePrimArray<std::uint16_t>(m, 3, 1);
  auto f = pa::unsafeFreezePrimArray(m);
  EXPECT_EQ(pa::primArrayToList(f), (std::vector<std::uint16_t>{0xABCD, 0xABCD, 0xABCD, 1}));
  EXPECT_TRUE(f == pa::primArrayFromList<std::uint16_t>({0xABCD, 0xABCD, 0xABCD, 1}));
  struct Case {
    std::function<void()> op;
    std::string text;
  };
  // The range check covers offset plus count: setting 3 elements from index 2 would end at 5 in an
  // array of 4. For the size limit, maxInt / 4 elements of 8 bytes come to 2^64 - 8 bytes, more
  // than a signed 64-bit size can hold.
  const std::vector<Case> cases = {
      {[&] { pa::readPrimArray(m, 4); }, "Data.Primitive.PrimArray.readPrimArray: index out of bounds"},
      {[&] { pa::writePrimArray<std::uint16_t>(m, -1, 0); },
       "Data.Primitive.PrimArray.writePrimArray: index out of bounds"},
      {[&] { pa::indexPrimArray(f, 4); }, "Data.Primitive.PrimArray.indexPrimArray: index out of bounds"},
      {[&] { pa::setPrimArray<std::uint16_t>(m, 2, 3, 0); },
       "Data.Primitive.PrimArray.setPrimArray: index out of bounds"},
      {[&] { pa::newPrimArray<std::int64_t>(-1); }, "Data.Primitive.PrimArray.newPrimArray: negative size"},
      {[&] { pa::newPrimArray<std::int64_t>(maxInt / 4); }, "Data.Primitive.PrimArray.newPrimArray: size too large"},
  };
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.op), c.text);
}

}  // namespace
