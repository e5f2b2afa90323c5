/*
 * Raises the fatal errors for broken stream and style-stack invariants. Each public function
 * supplies a fixed text and position, and raise builds the source location and throws, so none of
 * them returns.
 */
#include "Scrivana/Render/Util/Panic.hpp"

#include <string>

namespace scrivana::render::util::panic {

namespace {
// The position is what the caller passes and does not follow the lines of this C++ source. The
// message may point into a temporary string, as it does from emptyStyleStack, so the pointer is
// good only during the call.
[[noreturn]] void raise(const char* message, int line, int startColumn, int endColumn) {
  platform::SrcLoc loc{"error", "scrivana", "Scrivana.Render.Util.Panic", "src/Scrivana/Render/Util/Panic",
                       line, startColumn, endColumn};
  throw platform::FatalError(message, platform::CallStack().push(std::move(loc)));
}
// The two style-stack errors share one raising site.
[[noreturn]] void emptyStyleStack(const char* verb) {
  // With "Peeked" the text begins "Peeked an empty style stack!"; both verbs report the same
  // position.
  raise((std::string(verb) + " an empty style stack! Please report this as a bug.").c_str(), 38, 15, 20);
}
}  // namespace

void panicUncaughtFail() {
  raise("\u00bbSFail\u00ab must not appear in a rendered \u00bbSimpleDocStream\u00ab. This is a bug in the layout "
        "algorithm! Please report this as a bug",
        13, 21, 26);
}
void panicUnpairedPop() {
  raise("An unpaired style terminator was encountered. This is a bug in the layout algorithm! Please report "
        "this as a bug",
        18, 20, 25);
}
void panicSimpleDocTreeConversionFailed() {
  raise("Conversion from SimpleDocStream to SimpleDocTree failed! Please report this as a bug", 24, 38, 43);
}
void panicInputNotFullyConsumed() {
  raise("Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report this as a bug", 30,
        30, 35);
}
void panicPeekedEmpty() { emptyStyleStack("Peeked"); }
void panicPoppedEmpty() { emptyStyleStack("Popped"); }

}  // namespace scrivana::render::util::panic
