/*
 * Bit-casts floats to unsigned integers of the same width and leaves the byte order to the integer
 * append and load routines. The writers wrap the f functions in FixedWriter, so calling one gives
 * a deferred Put while its write member appends at once. The r functions go the other way and are
 * what the getters declared at the end run on.
 */
#pragma once
// Data.Serialize.IEEE754: floats as their IEEE-754 bit patterns, big- or little-endian. Bits
// travel unchanged (negative zero, infinities, subnormals, every NaN payload).
#include <bit>
#include <cstdint>

#include "Data/Serialize/Get.hpp"
#include "Data/Serialize/Put.hpp"

namespace data::serialize::ieee754 {

namespace detail {
// A value conversion would turn 1.5 into 1; bit_cast keeps the pattern, so 1.0f becomes 0x3F800000
// and is written as 3F 80 00 00.
inline void f32be(platform::ByteBuilder& o, float x) { o.appendBE32(std::bit_cast<std::uint32_t>(x)); }
inline void f32le(platform::ByteBuilder& o, float x) { o.appendLE32(std::bit_cast<std::uint32_t>(x)); }
inline void f64be(platform::ByteBuilder& o, double x) { o.appendBE64(std::bit_cast<std::uint64_t>(x)); }
inline void f64le(platform::ByteBuilder& o, double x) { o.appendLE64(std::bit_cast<std::uint64_t>(x)); }
// Takes no length, so p must have 4 readable bytes, the count getFloat32be passes to getWith.
inline float r32be(const std::uint8_t* p) noexcept { return std::bit_cast<float>(get::detail::loadBE<std::uint32_t>(p)); }
inline float r32le(const std::uint8_t* p) noexcept { return std::bit_cast<float>(get::detail::loadLE<std::uint32_t>(p)); }
inline double r64be(const std::uint8_t* p) noexcept { return std::bit_cast<double>(get::detail::loadBE<std::uint64_t>(p)); }
inline double r64le(const std::uint8_t* p) noexcept { return std::bit_cast<double>(get::detail::loadLE<std::uint64_t>(p)); }
}  // namespace detail

struct PutFloat32be : put::detail::FixedWriter<float, &detail::f32be> {};
inline constexpr PutFloat32be putFloat32be{};
struct PutFloat32le : put::detail::FixedWriter<float, &detail::f32le> {};
inline constexpr PutFloat32le putFloat32le{};
struct PutFloat64be : put::detail::FixedWriter<double, &detail::f64be> {};
inline constexpr PutFloat64be putFloat64be{};
struct PutFloat64le : put::detail::FixedWriter<double, &detail::f64le> {};
inline constexpr PutFloat64le putFloat64le{};

const get::Get<float>& getFloat32be();
const get::Get<float>& getFloat32le();
const get::Get<double>& getFloat64be();
const get::Get<double>& getFloat64le();

}  // namespace data::serialize::ieee754
