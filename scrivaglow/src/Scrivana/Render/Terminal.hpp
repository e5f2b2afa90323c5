#pragma once
// Scrivana.Render.Terminal: the public module of the terminal renderer. It re-exports
// Scrivana.Render.Terminal.Internal name by name.
#include "Scrivana/Render/Terminal/Internal.hpp"

namespace scrivana::render::terminal {
// Style values.
using internal::AnsiStyle;
using internal::Bold;
using internal::Color;
using internal::Intensity;
using internal::Italicized;
using internal::Layer;
using internal::SetAnsiStyle;
using internal::Underlined;
using internal::bgColor;
using internal::bgColorDull;
using internal::bold;
using internal::color;
using internal::colorDull;
using internal::italicized;
using internal::underlined;
using internal::mappend;
using internal::operator+;
using internal::operator+=;
using internal::compare;
using internal::max;
using internal::min;
// Rendering.
using internal::hPutDoc;
using internal::panicStyleStackFullyConsumed;
using internal::putDoc;
using internal::renderIO;
using internal::renderLazy;
using internal::renderStrict;
using internal::styleToRawText;
}  // namespace scrivana::render::terminal
