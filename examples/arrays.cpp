// A boxed array written, frozen without a copy, shown, and read out of bounds.
#include <Data/Primitive.hpp>

#include <cstdint>
#include <iostream>

namespace pa = data::primitive::array;

int main() {
  auto m = pa::newArray<std::int64_t>(3, 0);
  pa::writeArray(m, 1, 7);
  auto a = pa::unsafeFreezeArray(m);  // no copy
  std::cout << platform::show(a) << "\n";  // "[0,7,0]"
  try {
    (void)pa::readArray(m, 3);
    return 1;
  } catch (const platform::FatalError& e) {
    std::cout << e.what() << "\n";  // "Data.Primitive.Array.readArray: index out of bounds"
  }
  return platform::show(a) == "[0,7,0]" ? 0 : 1;
}
