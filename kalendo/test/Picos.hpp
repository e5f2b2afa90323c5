#pragma once
// Picosecond amounts for the tests: whole seconds plus a fraction in picoseconds.
#include <cstdint>

#include <Platform/Integer.hpp>
#include <Platform/Time/LocalTime.hpp>

namespace kalendo_test {

inline platform::Pico ps(std::int64_t s, std::int64_t frac = 0) {
  using platform::Integer;
  using platform::Pico;
  return Pico::fromPicoseconds(Integer(s) * Integer(Pico::perSecond) + Integer(frac));
}

}  // namespace kalendo_test
