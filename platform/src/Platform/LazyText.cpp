#include "Platform/LazyText.hpp"

namespace platform {

LazyList<Text> lazySplitOn(Text t, char32_t sep) {
  return LazyList<Text>::generate(TextSplitCursor(std::move(t), sep));
}

LazyList<Text> lazyWords(Text t) { return LazyList<Text>::generate(TextWordsCursor(std::move(t))); }

LazyList<Text> lazyLines(Text t) { return LazyList<Text>::generate(TextLinesCursor(std::move(t))); }

}  // namespace platform
