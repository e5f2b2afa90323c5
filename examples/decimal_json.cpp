// A decimal number printed in fixed form, and a value printed as indented JSON.
#include <Data/Jsonyx/Encode/Pretty.hpp>
#include <Data/Scientific.hpp>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace sc = data::scientific;
namespace P = data::jsonyx::encode::pretty;

int main() {
  // The last parse is the one that consumed the whole text. The trailing zero stays in the
  // coefficient: 1250 * 10^-3 is 1.25.
  auto x = sc::scientificP("12.50e-1").back().first;  // {1250, -3}
  // With one decimal, 1.25 lies halfway and comes out as 1.2, not 1.3.
  std::string fixed = sc::formatScientific(platform::FPFormat::Fixed, 1, x);
  P::Config config = P::defConfig;
  config.confIndent = P::Spaces{2};
  config.confCompare = P::keyOrder({"name"});
  std::map<std::string, std::vector<double>> doc{{"values", {0.5, 1e21}}, {"name", {}}};
  std::string json(P::encodePrettyToTextBuilder_(config, doc).utf8());
  std::cout << fixed << "\n" << json << "\n";
  // The empty list stays on its key's line, while the filled one takes a line per element.
  return fixed == "1.2" && json == "{\n  \"name\": [],\n  \"values\": [\n    0.5,\n    1.0e21\n  ]\n}" ? 0 : 1;
}
