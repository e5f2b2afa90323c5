#pragma once
// Scrivana.Render.Util.Panic: the fatal errors that renderers and stream passes raise when a
// laid-out stream breaks an invariant the layouts and passes guarantee. Each throws
// platform::FatalError with its fixed text and the call-site entry of its raising call
// (package "scrivana", module Scrivana.Render.Util.Panic, file "src/Scrivana/Render/Util/Panic").
#include "Platform/Error.hpp"

namespace scrivana::render::util::panic {

// "»SFail« must not appear in a rendered »SimpleDocStream«. This is a bug in the layout
// algorithm! Please report this as a bug"
[[noreturn]] void panicUncaughtFail();
// "An unpaired style terminator was encountered. This is a bug in the layout algorithm!
// Please report this as a bug"
[[noreturn]] void panicUnpairedPop();
// "Conversion from SimpleDocStream to SimpleDocTree failed! Please report this as a bug"
[[noreturn]] void panicSimpleDocTreeConversionFailed();
// "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report this
// as a bug"
[[noreturn]] void panicInputNotFullyConsumed();
// "Peeked an empty style stack! Please report this as a bug."
[[noreturn]] void panicPeekedEmpty();
// "Popped an empty style stack! Please report this as a bug."
[[noreturn]] void panicPoppedEmpty();

}  // namespace scrivana::render::util::panic
