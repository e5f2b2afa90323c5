// A vector round trip through its wire form.
#include <Data/Vector/Serialize.hpp>

#include <cstdint>

int main() {
  platform::UnboxedVector<std::int64_t> v{1, 2, 3};
  platform::ByteString bytes = data::serialize::encode(v);  // 8-byte big-endian count, then each element
  auto back = data::serialize::decode<platform::UnboxedVector<std::int64_t>>(bytes);
  return bytes.size() == 32 && back.isRight() && back.fromRight() == v ? 0 : 1;
}
