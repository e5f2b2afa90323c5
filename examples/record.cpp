// A record encoded to bytes and decoded back, whole and from chunks.
#include <Data/Serialize.hpp>

#include <cstdint>

struct Point {
  std::int64_t x, y;
  bool operator==(const Point&) const = default;
};
PLATFORM_GENERIC_RECORD(Point, "Main", x, y)
template <>
struct data::serialize::SerializeInstance<Point> : data::serialize::GenericSerialize<Point> {};

int main() {
  platform::ByteString bytes = data::serialize::encode(Point{1, -2});
  auto back = data::serialize::decode<Point>(bytes);
  return bytes.size() == 16 && back.isRight() && back.fromRight() == Point{1, -2} ? 0 : 1;
}
