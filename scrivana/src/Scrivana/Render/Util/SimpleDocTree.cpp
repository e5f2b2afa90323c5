/*
 * Holds the parts of the tree code that do not depend on the annotation type: kind names, two
 * fatal errors and the per-thread queue used when pending computations are destroyed. Between
 * enterGraveyard and leaveGraveyard the busy flag tells nested releases to queue themselves
 * through buryLater.
 */
#include "Scrivana/Render/Util/SimpleDocTree.hpp"

#include <memory>
#include <string>
#include <vector>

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
  // Reached only by a value that is none of the six enumerators.
  return "?";
}

namespace tdetail {
void wrongKind(const char* field, SimpleDocTreeKind k) {
  platform::fatal(std::string("SimpleDocTree.") + field + ": not defined for " + simpleDocTreeKindName(k));
}
void selfDependent() { platform::fatal("<<loop>>"); }

namespace {
struct Graveyard {
  bool busy = false;
  // shared_ptr<void> keeps the right deleter for each computation, so one queue holds closures of
  // different types.
  std::vector<std::shared_ptr<void>> queue;
};
// Used on every tree's release; in the static thread-local block, as the library is loaded
// with the program.
__attribute__((tls_model("initial-exec"))) thread_local Graveyard graveyard;
}  // namespace

bool graveyardBusy() noexcept { return graveyard.busy; }
void buryLater(std::shared_ptr<void> p) { graveyard.queue.push_back(std::move(p)); }
void enterGraveyard() noexcept { graveyard.busy = true; }
void leaveGraveyard() noexcept {
  // The flag stays set while the queue drains. If A captures B and B captures C, destroying B here
  // queues C for the next turn instead of recursing.
  while (!graveyard.queue.empty()) {
    std::shared_ptr<void> p = std::move(graveyard.queue.back());
    // Popped before the reset, because the reset may push onto this same vector.
    graveyard.queue.pop_back();
    p.reset();  // may queue more
  }
  graveyard.busy = false;
}
}  // namespace tdetail

}  // namespace scrivana::render::util::simpledoctree
