/*
 * Holds the compiled half of the SGR module: the palette index functions with their range errors,
 * the parsers for enumeration names, and the text form and reader of SGR. Enumerations are read as
 * positions in a name table and then cast to their type. Commands are read by running a list of
 * field parsers that share one result type, after which a small builder function picks the fields
 * out by index. Writer and reader must agree on constructor names, field order and precedence, or
 * a value's text will not read back as the same value.
 */
#include "System/Console/ANSI/Types.hpp"

namespace system_::console::ansi::types {

namespace detail {
// Starts from an empty call stack and pushes one frame, so the error shows a single "error" entry
// at the given position. It must not return, since callers carry on as if their arguments were in
// range.
void raise(std::string message, int line, int startColumn, int endColumn) {
  platform::CallStack stack = platform::CallStack().push(platform::SrcLoc{
      "error", "chromaset", "System.Console.ANSI.Types", "src/System/Console/ANSI/Types", line, startColumn, endColumn});
  platform::fatal(std::move(message), std::move(stack));
}
}  // namespace detail

// The enumerators' order supplies the numbers, so reordering Color would change the palette. Vivid
// Red is 1 + 8 = 9, and the highest result is 7 + 8 = 15.
std::uint8_t xtermSystem(ColorIntensity intensity, Color color) noexcept {
  auto n = static_cast<std::uint8_t>(color);
  return intensity == ColorIntensity::Vivid ? static_cast<std::uint8_t>(n + 8) : n;
}

std::uint8_t xterm6LevelRGB(std::int64_t r, std::int64_t g, std::int64_t b) {
  // The check has to come before the narrowing cast. A red level of 6 would give 16 + 216 = 232,
  // which is already a gray entry; the top of the cube, 5 5 5, gives 16 + 180 + 30 + 5 = 231.
  if (r < 0 || r > 5 || g < 0 || g > 5 || b < 0 || b > 5)
    detail::raise(std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) +
                      " (r g b) is outside of a 6 level (6x6x6) color cube.",
                  165, 5, 10);
  return static_cast<std::uint8_t>(16 + 36 * r + 6 * g + b);
}

std::uint8_t xterm24LevelGray(std::int64_t y) {
  // A level of 24 would make 256, which wraps to 0 in eight bits.
  if (y < 0 || y > 23) detail::raise(std::to_string(y) + " (gray) is outside of the range 0 to 23.", 182, 5, 10);
  return static_cast<std::uint8_t>(232 + y);
}

namespace detail {
namespace {
// The position of the name read among `names`, optionally in parentheses: one parser over
// numbers serves every enumeration.
platform::ReadPrec<std::int64_t> readEnumIndex(const std::string_view* names, std::size_t count) {
  using P = platform::ReadPrec<std::int64_t>;
  std::vector<P> alts;
  alts.reserve(count);
  // The position k becomes the enumerator's value, so the name table must keep the order of the
  // enum's declaration.
  for (std::size_t k = 0; k < count; ++k)
    alts.push_back(platform::expectIdent(std::string(names[k])).then(P::pure(static_cast<std::int64_t>(k))));
  return platform::parens(platform::choice(std::move(alts)));
}
}  // namespace

// The body is visible only here, while the header merely declares the template. Each enumeration
// therefore needs its line in the list below, or its readEnum has no definition to link to.
template <StyleEnum T> platform::ReadPrec<T> readEnum() {
  return readEnumIndex(EnumInfo<T>::names.data(), EnumInfo<T>::names.size()).fmap([](std::int64_t k) {
    return fromNum<T>(k);
  });
}

#define CHROMASET_ENUM_INSTANTIATE(T)                                                  \
  template platform::LazyList<T> stepList<T>(std::int64_t, std::int64_t, std::int64_t); \
  template platform::ReadPrec<T> readEnum<T>();
CHROMASET_ENUM_INSTANTIATE(ConsoleIntensity)
CHROMASET_ENUM_INSTANTIATE(Underlining)
CHROMASET_ENUM_INSTANTIATE(BlinkSpeed)
CHROMASET_ENUM_INSTANTIATE(ConsoleLayer)
CHROMASET_ENUM_INSTANTIATE(ColorIntensity)
CHROMASET_ENUM_INSTANTIATE(Color)
#undef CHROMASET_ENUM_INSTANTIATE
}  // namespace detail

}  // namespace system_::console::ansi::types

namespace platform {

namespace t = system_::console::ansi::types;

void ShowInstance<t::SGR>::showsPrec(int d, const t::SGR& x, std::string& out) {
  // Reset has no fields, so it is written without parentheses at every precedence and returns
  // before they are considered.
  if (std::holds_alternative<t::Reset>(x)) {
    out.append("Reset");
    return;
  }
  // A command with fields needs parentheses when it is itself an argument: at precedence 11 the
  // text is "(SetColor Foreground Vivid Red)", at 10 or less the same without them.
  const bool paren = d >= appPrec1;
  if (paren) out.push_back('(');
  auto field = [&out](const auto& v) {
    out.push_back(' ');
    platform::showsPrec(appPrec1, v, out);
  };
  // The branches are chosen at compile time and there is no final else. An alternative without a
  // branch would compile and add no text; Reset is the one such case and has already returned.
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, t::SetConsoleIntensity>) {
          out.append("SetConsoleIntensity");
          field(c.intensity);
        } else if constexpr (std::is_same_v<C, t::SetItalicized>) {
          out.append("SetItalicized");
          field(c.on);
        } else if constexpr (std::is_same_v<C, t::SetUnderlining>) {
          out.append("SetUnderlining");
          field(c.underlining);
        } else if constexpr (std::is_same_v<C, t::SetBlinkSpeed>) {
          out.append("SetBlinkSpeed");
          field(c.speed);
        } else if constexpr (std::is_same_v<C, t::SetVisible>) {
          out.append("SetVisible");
          field(c.visible);
        } else if constexpr (std::is_same_v<C, t::SetSwapForegroundBackground>) {
          out.append("SetSwapForegroundBackground");
          field(c.swap);
        } else if constexpr (std::is_same_v<C, t::SetColor>) {
          out.append("SetColor");
          field(c.layer);
          field(c.intensity);
          field(c.color);
        } else if constexpr (std::is_same_v<C, t::SetRGBColor>) {
          out.append("SetRGBColor");
          field(c.layer);
          field(c.color);
        } else if constexpr (std::is_same_v<C, t::SetPaletteColor>) {
          out.append("SetPaletteColor");
          field(c.layer);
          field(c.index);
        } else if constexpr (std::is_same_v<C, t::SetDefaultColor>) {
          out.append("SetDefaultColor");
          field(c.layer);
        }
      },
      x.asVariant());
  if (paren) out.push_back(')');
}

namespace {
// A field of a command, whatever its type: an enumeration's number, a flag, a palette index or
// a colour. Every field parser has this one type, so that one run function reads the fields
// of every constructor.
struct Field {
  // Only one of the two members carries the value, depending on which field parser made it. The
  // other keeps its default.
  std::int64_t n = 0;
  Colour colour{};
};
using FieldPrec = ReadPrec<Field>;

template <class E>
FieldPrec enumField() {
  return platform::readPrec<E>().fmap([](E e) { return Field{static_cast<std::int64_t>(e), {}}; });
}
FieldPrec flagField() {
  return platform::readPrec<bool>().fmap([](bool b) { return Field{b ? 1 : 0, {}}; });
}
FieldPrec indexField() {
  return platform::readPrec<std::uint8_t>().fmap([](std::uint8_t i) { return Field{i, {}}; });
}
FieldPrec colourField() {
  return platform::readPrec<Colour>().fmap([](Colour c) { return Field{0, c}; });
}

using Build = t::SGR (*)(const Field*);

// A constructor with fields: at precedence 10 or less, its name, then its fields at 11. The
// parses come in the order of the fields' parses, the first field's varying slowest.
ReadPrec<t::SGR> con(std::string name, std::vector<FieldPrec> fields, Build build) {
  ReadPrec<Unit> start = expectIdent(std::move(name));
  return ReadPrec<t::SGR>([start = std::move(start), fields = std::move(fields), build](ReadState& s, int d,
                                                                                        std::size_t pos) {
    ReadResults<t::SGR> out;
    // Above precedence 10 there is no parse at all, so a command used as an argument is accepted
    // only inside parentheses.
    if (d > appPrec) return out;
    // Each state: the fields read so far and the position after them.
    std::vector<std::pair<std::vector<Field>, std::size_t>> states, next;
    for (auto& r : start.run(s, appPrec, pos)) states.emplace_back(std::vector<Field>{}, r.second);
    // Every state is extended by every parse of the next field, and a state whose field does not
    // parse drops out. Two states with two parses each give four, ordered 1a, 1b, 2a, 2b.
    for (const FieldPrec& f : fields) {
      next.clear();
      for (auto& [acc, q] : states) {
        for (auto& [x, r] : f.run(s, appPrec1, q)) {
          // Copied, not moved, because the same prefix may be extended again by another parse.
          std::vector<Field> grown = acc;
          grown.push_back(x);
          next.emplace_back(std::move(grown), r);
        }
      }
      std::swap(states, next);
    }
    // The builder indexes this array without a length, so it may use only as many entries as the
    // constructor's field list has.
    for (auto& [acc, q] : states) out.emplace_back(build(acc.data()), q);
    return out;
  });
}

// Undoes the cast made by enumField. E must be the type that the parser at this index was made
// for, since nothing checks it.
template <class E> E as(const Field& f) { return static_cast<E>(f.n); }
}  // namespace

ReadPrec<t::SGR> ReadInstance<t::SGR>::readPrec() {
  using L = t::ConsoleLayer;
  const FieldPrec layer = enumField<L>();
  const FieldPrec flag = flagField();
  std::vector<ReadPrec<t::SGR>> alts;
  // Built without con, so it has no precedence limit and also reads as a bare argument, just as it
  // is written.
  alts.push_back(expectIdent("Reset").then(ReadPrec<t::SGR>::pure(t::SGR(t::Reset{}))));
  alts.push_back(con("SetConsoleIntensity", {enumField<t::ConsoleIntensity>()},
                     [](const Field* f) { return t::SGR(t::SetConsoleIntensity{as<t::ConsoleIntensity>(f[0])}); }));
  alts.push_back(con("SetItalicized", {flag}, [](const Field* f) { return t::SGR(t::SetItalicized{f[0].n != 0}); }));
  alts.push_back(con("SetUnderlining", {enumField<t::Underlining>()},
                     [](const Field* f) { return t::SGR(t::SetUnderlining{as<t::Underlining>(f[0])}); }));
  alts.push_back(con("SetBlinkSpeed", {enumField<t::BlinkSpeed>()},
                     [](const Field* f) { return t::SGR(t::SetBlinkSpeed{as<t::BlinkSpeed>(f[0])}); }));
  alts.push_back(con("SetVisible", {flag}, [](const Field* f) { return t::SGR(t::SetVisible{f[0].n != 0}); }));
  alts.push_back(con("SetSwapForegroundBackground", {flag},
                     [](const Field* f) { return t::SGR(t::SetSwapForegroundBackground{f[0].n != 0}); }));
  // The indexes 0, 1 and 2 follow the field list on this line, which is also the order in which
  // showsPrec writes them.
  alts.push_back(con("SetColor", {layer, enumField<t::ColorIntensity>(), enumField<t::Color>()}, [](const Field* f) {
    return t::SGR(t::SetColor{as<L>(f[0]), as<t::ColorIntensity>(f[1]), as<t::Color>(f[2])});
  }));
  alts.push_back(con("SetRGBColor", {layer, colourField()},
                     [](const Field* f) { return t::SGR(t::SetRGBColor{as<L>(f[0]), f[1].colour}); }));
  // The cast loses nothing, because indexField stored a number that was read as eight bits.
  alts.push_back(con("SetPaletteColor", {layer, indexField()}, [](const Field* f) {
    return t::SGR(t::SetPaletteColor{as<L>(f[0]), static_cast<std::uint8_t>(f[1].n)});
  }));
  alts.push_back(con("SetDefaultColor", {layer}, [](const Field* f) { return t::SGR(t::SetDefaultColor{as<L>(f[0])}); }));
  return parens(choice(std::move(alts)));
}

}  // namespace platform
