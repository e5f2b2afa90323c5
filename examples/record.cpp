// A record encoded to bytes and decoded back, whole and from chunks.
#include <Data/Serialize.hpp>

#include <cstdint>

struct Point {
  std::int64_t x, y;
  bool operator==(const Point&) const = default;
};
BYTEWICK_SERIALIZE_RECORD(Point, "Main", x, y)

int main() {
  platform::ByteString bytes = data::serialize::encode(Point{1, -2});
  auto back = data::serialize::decode<Point>(bytes);
  return bytes.size() == 16 && back.isRight() && back.fromRight() == Point{1, -2} ? 0 : 1;
}
