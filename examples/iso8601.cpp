// ISO 8601 text read and written.
#include <Data/Time/FromText.hpp>
#include <Data/Time/ToText.hpp>

#include <iostream>
#include <string>

namespace ft = data::time_::fromtext;
namespace tt = data::time_::totext;

int main() {
  auto t = ft::parseUTCTime("2024-02-29T13:34:56.789+01:00");  // 12:34:56.789 UTC
  // fromRight relies on the parse having succeeded. The offset is already applied, so the text
  // ends in Z.
  std::string back(tt::buildUTCTime(t.fromRight()).toText().utf8());
  // 2023 is not a leap year, so the parse yields the error message on the left.
  std::string bad = ft::parseDay("2023-02-29").fromLeft();
  std::cout << back << "\n" << bad << "\n";
  return back == "2024-02-29T12:34:56.789Z" && bad == "invalid day:(2023,2,29)" ? 0 : 1;
}
