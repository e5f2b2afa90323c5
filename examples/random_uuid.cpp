// A seeded draw, a shared generator handle, a version-4 UUID and a temporary directory.
#include <Data/Identa.hpp>
#include <System/IO/Temp.hpp>
#include <System/Random/Stateful.hpp>

#include <filesystem>
#include <iostream>
#include <string>

using namespace system_::random;

int main() {
  StdGen g = mkStdGen(2024);  // a seeded draw: the same values everywhere
  auto [die, g2] = randomR<int>({1, 6}, g);
  auto shared = stateful::newAtomicGenM(g2);  // a handle that threads may share
  double x = uniformRM<double>({0.0, 1.0}, shared);
  data::identa::UUID id = uniformM<data::identa::UUID>(shared);
  std::string kept;
  system_::io::temp::withSystemTempDirectory("job", [&](const std::string& dir) {
    kept = dir;
    system_::io::temp::writeTempFile(dir, data::identa::toString(id) + ".txt", "hello");
  });
  std::cout << die << " " << x << " " << data::identa::toString(id) << "\n";
  return die >= 1 && die <= 6 && x >= 0.0 && x <= 1.0 && !std::filesystem::exists(kept) ? 0 : 1;
}
