/*
 * Builds names from module and occurrence with unique number 0; the package argument plays no part
 * in the result.
 */
#include "Platform/Reflect/Quote.hpp"

namespace platform::reflect {

Name mkNameG_d(const std::string&, const std::string& module, const std::string& occurrence) {
  return Name{occurrence, module, 0};
}
Name mkNameG_tc(const std::string&, const std::string& module, const std::string& occurrence) {
  return Name{occurrence, module, 0};
}

}  // namespace platform::reflect
