#include "System/Console/ANSI/Types.hpp"

namespace system_::console::ansi::types {

namespace detail {
void raise(std::string message, int line, int startColumn, int endColumn) {
  platform::CallStack stack = platform::CallStack().push(platform::SrcLoc{
      "error", "chromaset", "System.Console.ANSI.Types", "src/System/Console/ANSI/Types", line, startColumn, endColumn});
  platform::fatal(std::move(message), std::move(stack));
}
}  // namespace detail

std::uint8_t xtermSystem(ColorIntensity intensity, Color color) noexcept {
  auto n = static_cast<std::uint8_t>(color);
  return intensity == ColorIntensity::Vivid ? static_cast<std::uint8_t>(n + 8) : n;
}

std::uint8_t xterm6LevelRGB(std::int64_t r, std::int64_t g, std::int64_t b) {
  if (r < 0 || r > 5 || g < 0 || g > 5 || b < 0 || b > 5)
    detail::raise(std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) +
                      " (r g b) is outside of a 6 level (6x6x6) color cube.",
                  165, 5, 10);
  return static_cast<std::uint8_t>(16 + 36 * r + 6 * g + b);
}

std::uint8_t xterm24LevelGray(std::int64_t y) {
  if (y < 0 || y > 23) detail::raise(std::to_string(y) + " (gray) is outside of the range 0 to 23.", 182, 5, 10);
  return static_cast<std::uint8_t>(232 + y);
}

}  // namespace system_::console::ansi::types

namespace platform {

namespace t = system_::console::ansi::types;

void ShowInstance<t::SGR>::showsPrec(int d, const t::SGR& x, std::string& out) {
  if (std::holds_alternative<t::Reset>(x)) {
    out.append("Reset");
    return;
  }
  const bool paren = d >= appPrec1;
  if (paren) out.push_back('(');
  auto field = [&out](const auto& v) {
    out.push_back(' ');
    platform::showsPrec(appPrec1, v, out);
  };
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
template <class F>
ReadPrec<F> arg() {
  return step(platform::readPrec<F>());
}
// A constructor with fields: at precedence 10 or less, its name, then its fields at 11.
template <class... Fs, class Build>
ReadPrec<t::SGR> con(std::string name, Build build) {
  ReadPrec<std::tuple<>> start = expectIdent(std::move(name)).then(ReadPrec<std::tuple<>>::pure({}));
  auto fields = [&]<class... Acc>(auto self, ReadPrec<std::tuple<Acc...>> p) {
    constexpr std::size_t k = sizeof...(Acc);
    if constexpr (k == sizeof...(Fs)) {
      return p.fmap([build](std::tuple<Acc...> xs) { return t::SGR(std::apply(build, std::move(xs))); });
    } else {
      using F = std::tuple_element_t<k, std::tuple<Fs...>>;
      auto next = p.bind([](std::tuple<Acc...> xs) {
        return arg<F>().fmap([xs](F f) { return std::tuple_cat(xs, std::tuple<F>(std::move(f))); });
      });
      return self(self, std::move(next));
    }
  };
  return prec(appPrec, fields(fields, std::move(start)));
}
}  // namespace

ReadPrec<t::SGR> ReadInstance<t::SGR>::readPrec() {
  using L = t::ConsoleLayer;
  std::vector<ReadPrec<t::SGR>> alts;
  alts.push_back(expectIdent("Reset").then(ReadPrec<t::SGR>::pure(t::SGR(t::Reset{}))));
  alts.push_back(con<t::ConsoleIntensity>(
      "SetConsoleIntensity", [](t::ConsoleIntensity v) { return t::SetConsoleIntensity{v}; }));
  alts.push_back(con<bool>(
      "SetItalicized", [](bool v) { return t::SetItalicized{v}; }));
  alts.push_back(con<t::Underlining>(
      "SetUnderlining", [](t::Underlining v) { return t::SetUnderlining{v}; }));
  alts.push_back(con<t::BlinkSpeed>(
      "SetBlinkSpeed", [](t::BlinkSpeed v) { return t::SetBlinkSpeed{v}; }));
  alts.push_back(con<bool>(
      "SetVisible", [](bool v) { return t::SetVisible{v}; }));
  alts.push_back(con<bool>(
      "SetSwapForegroundBackground", [](bool v) { return t::SetSwapForegroundBackground{v}; }));
  alts.push_back(con<L,
                     t::ColorIntensity, t::Color>(
      "SetColor", [](L l, t::ColorIntensity i, t::Color c) { return t::SetColor{l, i, c}; }));
  alts.push_back(con<L, Colour>(
      "SetRGBColor", [](L l, Colour c) { return t::SetRGBColor{l, c}; }));
  alts.push_back(con<L, std::uint8_t>(
      "SetPaletteColor", [](L l, std::uint8_t i) { return t::SetPaletteColor{l, i}; }));
  alts.push_back(con<L>(
      "SetDefaultColor", [](L l) { return t::SetDefaultColor{l}; }));
  return parens(choice(std::move(alts)));
}

}  // namespace platform
