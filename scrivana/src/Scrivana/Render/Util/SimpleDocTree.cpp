#include "Scrivana/Render/Util/SimpleDocTree.hpp"

#include <string>

namespace scrivana::render::util::simpledoctree {

const char* simpleDocTreeKindName(SimpleDocTreeKind k) noexcept {
  switch (k) {
    case SimpleDocTreeKind::STEmpty:
      return "STEmpty";
    case SimpleDocTreeKind::STChar:
      return "STChar";
    case SimpleDocTreeKind::STText:
      return "STText";
    case SimpleDocTreeKind::STLine:
      return "STLine";
    case SimpleDocTreeKind::STAnn:
      return "STAnn";
    case SimpleDocTreeKind::STConcat:
      return "STConcat";
  }
  return "?";
}

namespace tdetail {
void wrongKind(const char* field, SimpleDocTreeKind k) {
  platform::fatal(std::string("SimpleDocTree.") + field + ": not defined for " + simpleDocTreeKindName(k));
}
void selfDependent() { platform::fatal("<<loop>>"); }
}  // namespace tdetail

}  // namespace scrivana::render::util::simpledoctree
