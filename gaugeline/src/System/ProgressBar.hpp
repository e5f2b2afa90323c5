#pragma once
// A progress bar: its records, labels, the bar line, and a thread-safe, rate-limited bar
// drawn on a text handle.
//
// The custom data type S is carried in every progress value and passed to labels and escape
// functions. Texts are platform::Text; lengths count code points.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Clock.hpp"
#include "Platform/Functional.hpp"
#include "Platform/Handle.hpp"
#include "Platform/Monoid.hpp"
#include "Platform/NFData.hpp"
#include "Platform/NonEmpty.hpp"
#include "Platform/Semigroup.hpp"
#include "Platform/SharedNode.hpp"
#include "Platform/Text.hpp"

namespace system_::progressbar {

using platform::Handle;
using platform::NominalDiffTime;
using platform::Text;
using platform::UTCTime;

template <class S>
struct Progress {
  std::int64_t progressDone;
  std::int64_t progressTodo;
  S progressCustom;
};

// The line width policy: the number held is the width of the line in both cases.
struct ConstantWidth {
  std::int64_t width;
  friend bool operator==(const ConstantWidth&, const ConstantWidth&) = default;
};
// Taken from the terminal when a bar is created; `width` is the fallback.
struct TerminalWidth {
  std::int64_t width;
  friend bool operator==(const TerminalWidth&, const TerminalWidth&) = default;
};
using ProgressBarWidth = std::variant<ConstantWidth, TerminalWidth>;
// The number a width policy holds.
inline std::int64_t widthOf(const ProgressBarWidth& w) noexcept {
  return std::visit([](const auto& x) { return x.width; }, w);
}

// What the drawing of completed work leaves behind.
enum class OnComplete { WriteNewline, Clear };

struct Timing {
  UTCTime timingStart;
  UTCTime timingLastUpdate;
};

// A text shown before or after the bar, computed from the progress value and the timing.
template <class S>
struct Label {
  std::function<Text(const Progress<S>&, const Timing&)> runLabel;

  Label() : runLabel([](const Progress<S>&, const Timing&) { return Text(); }) {}
  template <class F>
    requires std::is_invocable_r_v<Text, const F&, const Progress<S>&, const Timing&>
  explicit Label(F f) : runLabel(std::move(f)) {}
  // A constant label from a string literal (UTF-8, validated).
  Label(const char* utf8)  // NOLINT: implicit, as a string literal denotes a label
      : Label(Text::fromUtf8(utf8), 0) {}
  Label(std::string_view utf8)  // NOLINT
      : Label(Text::fromUtf8(utf8), 0) {}
  // A label of no custom data (a `Label<std::monostate>`, such as `percentage()`) is a label of
  // every state: it is run on the counts of the progress, the custom value left unread.
  template <class L>
    requires(std::is_same_v<std::remove_cvref_t<L>, Label<std::monostate>> && !std::is_same_v<S, std::monostate>)
  Label(L&& l)  // NOLINT: implicit, as such a label fits every bar
      : runLabel([l = std::remove_cvref_t<L>(std::forward<L>(l))](const Progress<S>& p, const Timing& t) {
          return l.runLabel(Progress<std::monostate>{p.progressDone, p.progressTodo, {}}, t);
        }) {}

  Text operator()(const Progress<S>& p, const Timing& t) const { return runLabel(p, t); }

 private:
  Label(Text t, int) : runLabel([t = std::move(t)](const Progress<S>&, const Timing&) { return t; }) {}
};

template <class S>
using EscapeFn = std::function<Text(const Progress<S>&)>;

template <class S>
struct Style {
  Text styleOpen;
  Text styleClose;
  char32_t styleDone;
  char32_t styleCurrent;
  char32_t styleTodo;
  Label<S> stylePrefix;
  Label<S> stylePostfix;
  ProgressBarWidth styleWidth;
  EscapeFn<S> styleEscapeOpen;
  EscapeFn<S> styleEscapeClose;
  EscapeFn<S> styleEscapeDone;
  EscapeFn<S> styleEscapeCurrent;
  EscapeFn<S> styleEscapeTodo;
  EscapeFn<S> styleEscapePrefix;
  EscapeFn<S> styleEscapePostfix;
  OnComplete styleOnComplete;
};

template <class S>
struct State {
  Progress<S> stProgress;
  UTCTime stRenderTime;
};

namespace detail {
// The lock and the state it guards, shared by every copy of a bar.
template <class S>
struct SharedState {
  std::mutex lock;
  State<S> state;
};

// Label texts, independent of the custom type.
Text percentageText(std::int64_t done, std::int64_t todo);
Text exactText(std::int64_t done, std::int64_t todo);
// The estimated total duration, or nothing when it cannot be estimated (see the docs).
std::optional<NominalDiffTime> estimatedTotal(std::int64_t done, std::int64_t todo, const NominalDiffTime& dt);
bool moreThanOneSecond(const NominalDiffTime& dt);

// The cell counts of a bar of `barWidth` cells at done / todo.
struct Cells {
  std::int64_t done, current, todo;
};
Cells cells(std::int64_t done, std::int64_t todo, std::int64_t barWidth) noexcept;
// The bar width left after the fixed parts of the line, at least zero.
std::int64_t barWidth(std::int64_t lineWidth, std::size_t fixedLength) noexcept;

// The terminal's width in columns when `h` is a terminal.
std::optional<std::int64_t> windowWidth(const Handle& h);
// x + n, held at the 64-bit limits.
std::int64_t saturatingAdd(std::int64_t x, std::int64_t n) noexcept;

inline const Text& space() {
  static const Text t = Text::fromUtf8(" ");
  return t;
}
}  // namespace detail

// A bar drawn on a handle. Copies share one state and its lock.
template <class S>
struct ProgressBar {
  Style<S> pbStyle;
  std::shared_ptr<detail::SharedState<S>> pbStateMv;
  double pbRefreshDelay;
  UTCTime pbStartTime;
  Handle pbHandle;
};

// ---------------------------------------------------------------------------------------------
// Labels

// A constant label.
template <class S = std::monostate>
Label<S> msg(Text t) {
  return Label<S>([t = std::move(t)](const Progress<S>&, const Timing&) { return t; });
}

// The completion percentage, right-aligned in four characters ("100%" when nothing is to do).
template <class S = std::monostate>
Label<S> percentage() {
  return Label<S>([](const Progress<S>& p, const Timing&) { return detail::percentageText(p.progressDone, p.progressTodo); });
}

// The done count, "/" and the to-do count, the done count padded to the to-do count's width.
template <class S = std::monostate>
Label<S> exact() {
  return Label<S>([](const Progress<S>& p, const Timing&) { return detail::exactText(p.progressDone, p.progressTodo); });
}

// The time since the bar was created, through the formatter.
template <class S = std::monostate>
Label<S> elapsedTime(std::function<Text(const NominalDiffTime&)> f) {
  return Label<S>([f = std::move(f)](const Progress<S>&, const Timing& t) {
    return f(platform::diffUTCTime(t.timingLastUpdate, t.timingStart));
  });
}

// The estimated time still needed, or `alt` while nothing is done, within the first second,
// or when the done fraction is too small to estimate from.
template <class S = std::monostate>
Label<S> remainingTime(std::function<Text(const NominalDiffTime&)> f, Text alt) {
  return Label<S>([f = std::move(f), alt = std::move(alt)](const Progress<S>& p, const Timing& t) {
    if (p.progressDone <= 0) return alt;
    NominalDiffTime dt = platform::diffUTCTime(t.timingLastUpdate, t.timingStart);
    if (!detail::moreThanOneSecond(dt)) return alt;
    auto total = detail::estimatedTotal(p.progressDone, p.progressTodo, dt);
    if (!total) return alt;
    return f(*total - dt);
  });
}

// The estimated total duration of the work, or `alt` as for remainingTime.
template <class S = std::monostate>
Label<S> totalTime(std::function<Text(const NominalDiffTime&)> f, Text alt) {
  return Label<S>([f = std::move(f), alt = std::move(alt)](const Progress<S>& p, const Timing& t) {
    if (p.progressDone <= 0) return alt;
    NominalDiffTime dt = platform::diffUTCTime(t.timingLastUpdate, t.timingStart);
    if (!detail::moreThanOneSecond(dt)) return alt;
    auto total = detail::estimatedTotal(p.progressDone, p.progressTodo, dt);
    if (!total) return alt;
    return f(*total);
  });
}

// Two-digit decimal field: at least two characters, zero-padded ("07", "-5", "123").
Text renderDecimal(std::int64_t k);
// Seconds, minutes and seconds, or hours, minutes and seconds, joined by ":"; each field left
// out when zero except the seconds; rounded to whole seconds, an exact half to even.
Text renderDuration(const NominalDiffTime& d);

namespace detail {
// The two labels of a concatenation, shared by every copy of it and freed through
// platform::dropNode.
template <class S>
struct LabelJoin final : platform::SharedNode {
  LabelJoin(Label<S> a, Label<S> b) : SharedNode(&destroy), first(std::move(a)), second(std::move(b)) {}
  static void destroy(platform::SharedNode* n) noexcept { delete static_cast<LabelJoin*>(n); }
  Label<S> first;
  Label<S> second;
};

// The function of a concatenation. Copying it shares the join; running it walks the joins
// beneath it on an explicit stack and joins the texts of the other labels once, in order.
// However the labels are nested, concatenating costs constant time, running costs the labels'
// own work and one join of their texts, and dropping takes constant stack and allocates
// nothing.
template <class S>
class JoinedLabel {
 public:
  explicit JoinedLabel(const LabelJoin<S>* j) noexcept : join_(j) {}
  JoinedLabel(const JoinedLabel& o) noexcept : join_(o.join_) { platform::retainNode(join_); }
  JoinedLabel& operator=(const JoinedLabel&) = delete;
  ~JoinedLabel() { platform::dropNode(join_); }

  Text operator()(const Progress<S>& p, const Timing& t) const {
    std::vector<Text> parts;
    std::vector<const Label<S>*> todo{&join_->second, &join_->first};
    while (!todo.empty()) {
      const Label<S>* l = todo.back();
      todo.pop_back();
      if (const JoinedLabel* j = l->runLabel.template target<JoinedLabel>()) {
        todo.push_back(&j->join_->second);
        todo.push_back(&j->join_->first);
        continue;
      }
      Text x = l->runLabel(p, t);
      if (!x.empty()) parts.push_back(std::move(x));
    }
    if (parts.empty()) return Text();
    if (parts.size() == 1) return std::move(parts.front());
    return Text::concat(parts);
  }

 private:
  const LabelJoin<S>* join_;
};
}  // namespace detail

// Concatenation of labels.
template <class S>
Label<S> operator+(Label<S> a, Label<S> b) {
  return Label<S>(detail::JoinedLabel<S>(new detail::LabelJoin<S>(std::move(a), std::move(b))));
}
// A label of no custom data joins a label of any state.
template <class S>
  requires(!std::is_same_v<S, std::monostate>)
Label<S> operator+(Label<std::monostate> a, Label<S> b) {
  return Label<S>(std::move(a)) + std::move(b);
}
template <class S>
  requires(!std::is_same_v<S, std::monostate>)
Label<S> operator+(Label<S> a, Label<std::monostate> b) {
  return std::move(a) + Label<S>(std::move(b));
}

// ---------------------------------------------------------------------------------------------
// The default style

template <class S = std::monostate>
const Style<S>& defStyle() {
  static const Style<S> style = [] {
    EscapeFn<S> none = [](const Progress<S>&) { return Text(); };
    return Style<S>{Text::fromUtf8("["), Text::fromUtf8("]"), U'=', U'>', U'.', Label<S>(), percentage<S>(),
                    TerminalWidth{50}, none, none, none, none, none, none, none, OnComplete::WriteNewline};
  }();
  return style;
}

// ---------------------------------------------------------------------------------------------
// The bar line

namespace detail {
// Calls `emit` with each of the line's sixteen pieces in order, as each is produced.
template <class S, class Emit>
void renderPieces(const Style<S>& s, const Progress<S>& p, const Timing& t, Emit&& emit) {
  Text prefix = s.stylePrefix.runLabel(p, t);
  Text postfix = s.stylePostfix.runLabel(p, t);
  std::size_t fixed = s.styleOpen.length() + s.styleClose.length() + prefix.length() + postfix.length() +
                      (prefix.empty() ? 0 : 1) + (postfix.empty() ? 0 : 1);
  std::int64_t b = barWidth(widthOf(s.styleWidth), fixed);
  Cells c = cells(p.progressDone, p.progressTodo, b);
  emit(s.styleEscapePrefix(p));
  emit(prefix);
  emit(prefix.empty() ? Text() : space());
  emit(s.styleEscapeOpen(p));
  emit(s.styleOpen);
  emit(s.styleEscapeDone(p));
  emit(Text::replicateChar(c.done, s.styleDone));
  emit(s.styleEscapeCurrent(p));
  emit(Text::replicateChar(c.current, s.styleCurrent));
  emit(s.styleEscapeTodo(p));
  emit(Text::replicateChar(c.todo, s.styleTodo));
  emit(s.styleEscapeClose(p));
  emit(s.styleClose);
  emit(s.styleEscapePostfix(p));
  emit(postfix.empty() ? Text() : space());
  emit(postfix);
}

template <class S>
void draw(const Handle& h, const Style<S>& s, const Progress<S>& p, const Timing& t) {
  renderPieces(s, p, t, [&](const Text& piece) {
    if (!piece.empty()) h.putText(piece);
  });
  if (p.progressDone < p.progressTodo)
    h.putStr("\r");
  else
    h.putStr(s.styleOnComplete == OnComplete::WriteNewline ? "\n" : "\r\033[K");
  h.flush();
}
}  // namespace detail

// The text of one bar line (no carriage return or newline).
template <class S>
Text renderProgressBar(const Style<S>& s, const Progress<S>& p, const Timing& t) {
  std::vector<Text> pieces;
  pieces.reserve(16);
  detail::renderPieces(s, p, t, [&](const Text& piece) { pieces.push_back(piece); });
  return Text::concat(pieces);
}

// ---------------------------------------------------------------------------------------------
// Creating and updating a bar

// A bar on `h`, drawn once before it is returned. With TerminalWidth, the terminal's width is
// used when `h` is a terminal. `refreshRate` is in drawings per second.
template <class S>
ProgressBar<S> hNewProgressBar(const Handle& h, const Style<S>& style, double refreshRate, const Progress<S>& initial) {
  Style<S> used = style;
  if (std::holds_alternative<TerminalWidth>(style.styleWidth))
    if (auto w = detail::windowWidth(h)) used.styleWidth = TerminalWidth{*w};
  UTCTime start = platform::getCurrentTime();
  detail::draw(h, used, initial, Timing{start, start});
  auto shared = std::make_shared<detail::SharedState<S>>();
  shared->state = State<S>{initial, start};
  return ProgressBar<S>{std::move(used), std::move(shared), 1.0 / refreshRate, start, h};
}

// hNewProgressBar on standard error.
template <class S>
ProgressBar<S> newProgressBar(const Style<S>& style, double refreshRate, const Progress<S>& initial) {
  return hNewProgressBar(platform::stdErr(), style, refreshRate, initial);
}

// Applies `f` to the progress under the bar's lock and draws the line when more than the
// refresh delay has passed since the last drawing, or when the work is complete. If `f` or
// the drawing throws, the state stays as it was and the exception propagates.
template <class S, class F>
void updateProgress(const ProgressBar<S>& bar, F&& f) {
  UTCTime now = platform::getCurrentTime();
  std::lock_guard<std::mutex> guard(bar.pbStateMv->lock);
  State<S>& st = bar.pbStateMv->state;
  Progress<S> next = platform::invoke(f, static_cast<const Progress<S>&>(st.stProgress));
  double elapsed = platform::diffUTCTime(now, st.stRenderTime).toDouble();
  bool due = !(elapsed <= bar.pbRefreshDelay);  // also when either is not a number
  if (due || next.progressDone >= next.progressTodo) {
    detail::draw(bar.pbHandle, bar.pbStyle, next, Timing{bar.pbStartTime, now});
    st = State<S>{std::move(next), std::move(now)};
  } else {
    st.stProgress = std::move(next);
  }
}

// Adds `n` to the done count (held at the 64-bit limits).
template <class S>
void incProgress(const ProgressBar<S>& bar, std::int64_t n) {
  updateProgress(bar, [n](const Progress<S>& p) {
    Progress<S> q = p;
    q.progressDone = detail::saturatingAdd(p.progressDone, n);
    return q;
  });
}

}  // namespace system_::progressbar

// Labels form a monoid under concatenation.
template <class S>
struct platform::SemigroupInstance<system_::progressbar::Label<S>> {
  static system_::progressbar::Label<S> sappend(const system_::progressbar::Label<S>& a,
                                                const system_::progressbar::Label<S>& b) {
    return a + b;
  }
};
template <class S>
struct platform::MonoidInstance<system_::progressbar::Label<S>> {
  static system_::progressbar::Label<S> mempty() { return {}; }
};
