#include "Data/Jsonyx/Encode/Pretty.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "Platform/Json/Encode.hpp"

namespace platform::json {

void JsonNumberInstance<data::scientific::Scientific>::encode(TextBuilder& out, const data::scientific::Scientific& x) {
  namespace sc = data::scientific;
  // The common case without normalising through Integer: a one-word coefficient at an
  // exponent of 0 or below, whose integral values fit in 64 bits.
  if (x.coefficient.isSmall() && x.base10Exponent <= 0 && x.base10Exponent > -19) {
    std::int64_t c = x.coefficient.smallValue();
    std::int64_t e = x.base10Exponent;
    while (e < 0 && c % 10 == 0) {
      c /= 10;
      ++e;
    }
    if (e == 0) {
      out.addDecimal(c);
      return;
    }
    // Scientific's generic form of c × 10^e with e < 0 and no trailing zero in c: for n digits
    // at a digit exponent d = n + e (value = 0.digits × 10^d), "0.digits" when d is 0,
    // "int.frac" when d is 1 to 7 (d < n always), and the exponent form otherwise.
    char digits[24];
    const std::uint64_t magnitude = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    const auto n = static_cast<std::int64_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    const std::int64_t d = n + e;
    char text[48];
    char* o = text;
    if (c < 0) *o++ = '-';
    const auto put = [&o](const char* from, std::int64_t k) {
      std::memcpy(o, from, static_cast<std::size_t>(k));
      o += k;
    };
    if (d == 0) {
      put("0.", 2);
      put(digits, n);
    } else if (d > 0 && d <= 7) {
      put(digits, d);
      *o++ = '.';
      put(digits + d, n - d);
    } else {
      *o++ = digits[0];
      *o++ = '.';
      if (n == 1) *o++ = '0';
      else put(digits + 1, n - 1);
      *o++ = 'e';
      o = std::to_chars(o, text + sizeof text, d - 1).ptr;
    }
    out.unsafeAddUtf8(std::string_view(text, static_cast<std::size_t>(o - text)));
    return;
  }
  static const sc::Scientific limit{1, 20};
  if (sc::isInteger(x) && sc::compare(sc::abs(x), limit) == Ordering::LT) {
    out.add(sc::truncate<Integer>(x).toString());
    return;
  }
  out << data::text::lazy::builder::scientific::scientificBuilder(x);
}

}  // namespace platform::json

namespace data::jsonyx::encode::pretty {

namespace sc = data::scientific;
using platform::Ordering;
using platform::Text;
using platform::TextBuilder;

namespace {

Ordering keepOrder(const Text&, const Text&) { return Ordering::EQ; }

// A stable bottom-up merge sort: n log n comparisons, ties keep their order.
template <class T, class Less>
void mergeSort(std::vector<T>& v, Less less) {
  const std::size_t n = v.size();
  if (n < 2) return;
  std::vector<T> buf(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::merge(v.begin() + static_cast<std::ptrdiff_t>(lo), v.begin() + static_cast<std::ptrdiff_t>(mid),
                 v.begin() + static_cast<std::ptrdiff_t>(mid), v.begin() + static_cast<std::ptrdiff_t>(hi),
                 buf.begin() + static_cast<std::ptrdiff_t>(lo), less);
    }
    v.swap(buf);
  }
}

bool reorders(const KeyCompare& compare) {
  if (!compare) return false;
  const auto* f = compare.target<Ordering (*)(const Text&, const Text&)>();
  return f == nullptr || *f != &keepOrder;
}

// The bounds of the library's own number text under Generic: 10^19 and -10^19.
const sc::Scientific& upperBound() {
  static const sc::Scientific b = sc::fromRationalRepetendUnlimited(platform::Rational(platform::pow(platform::Integer(10), 19))).first;
  return b;
}
const sc::Scientific& lowerBound() {
  static const sc::Scientific b{-upperBound().coefficient, upperBound().base10Exponent};
  return b;
}

void prettyNumber(TextBuilder& out, const NumberFormat& format, const sc::Scientific& x) {
  namespace tb = data::text::lazy::builder::scientific;
  switch (format.index()) {
    case 0:  // Generic
      // A one-word coefficient at an exponent of 0 or below lies within +-10^19.
      if (!(x.coefficient.isSmall() && x.base10Exponent <= 0) &&
          (sc::compare(x, upperBound()) == Ordering::GT || sc::compare(lowerBound(), x) == Ordering::GT))
        out << tb::formatScientificBuilder(platform::FPFormat::Exponent, std::nullopt, x);
      else
        platform::json::JsonNumberInstance<sc::Scientific>::encode(out, x);
      break;
    case 1: out << tb::formatScientificBuilder(platform::FPFormat::Exponent, std::nullopt, x); break;
    case 2: out << tb::formatScientificBuilder(platform::FPFormat::Fixed, std::nullopt, x); break;
    default: std::get<Custom>(format).write(out, x); break;
  }
}

// The printer: an explicit stack of open objects and arrays, each with the index of its next
// item. It can stop after any item and go on later, which the lazy byte form uses.
class Printer {
 public:
  Printer(const Config& config, Value root) : root_(std::move(root)), state_(initialState(config)) {
    if (const auto* s = std::get_if<Spaces>(&config.confIndent)) {
      unitChar_ = U' ';
      unitWidth_ = std::max<std::int64_t>(s->n, 0);
    } else {
      unitChar_ = U'\t';
      unitWidth_ = 1;
    }
    newline_ = !state_.pNewline.empty();
    run_ = Text::replicateChar(256, unitChar_);
    // The first levels' texts before an item after the first (separator, line break and
    // indentation) and before a closing bracket (line break and indentation), each one piece.
    if (unitWidth_ <= 64)
      for (std::int64_t level = 0; level < 32; ++level) {
        TextBuilder lead, close;
        lead.add(state_.pItemSep);
        if (newline_) {
          lead.add(U'\n');
          close.add(U'\n');
        }
        lead.addReplicated(unitWidth_ * level, unitChar_);
        close.addReplicated(unitWidth_ * level, unitChar_);
        leads_.push_back(lead.toText());
        closeLeads_.push_back(close.toText());
      }
    reorder_ = reorders(config.confCompare);
    trailingNewline_ = config.confTrailingNewline;
  }

  bool finished() const noexcept { return finished_; }

  // Writes until the whole text is out or `out` holds at least `budget` bytes.
  void run(TextBuilder& out, std::size_t budget) {
    if (!started_) {
      started_ = true;
      open(out, root_, 0);
    }
    while (depth_ > 0) {
      if (out.sizeBytes() >= budget) return;
      Frame& f = frames_[depth_ - 1];
      if (f.next < f.count) {
        const std::size_t i = f.next++;
        const std::int64_t level = f.level + 1;
        if (level < static_cast<std::int64_t>(leads_.size())) {
          const std::string_view lead = leads_[static_cast<std::size_t>(level)].utf8();
          out.unsafeAddUtf8(i > 0 ? lead : lead.substr(state_.pItemSep.utf8().size() + newline_));
        } else {
          if (i > 0) {
            out.add(state_.pItemSep);
            if (newline_) out.add(U'\n');
          }
          indent(out, level);
        }
        const Value* item;
        if (f.object) {
          const Member* m = f.order.empty() ? &f.value->members()[i] : f.order[i];
          platform::json::encodeString(out, m->first);
          out.add(state_.pKeyValSep);
          item = &m->second;
        } else {
          item = &f.value->elements()[i];
        }
        open(out, *item, level);  // may push a frame: f is not used after this
      } else {
        if (f.level < static_cast<std::int64_t>(closeLeads_.size())) {
          out.add(closeLeads_[static_cast<std::size_t>(f.level)]);
        } else {
          if (newline_) out.add(U'\n');
          indent(out, f.level);
        }
        out.add(f.object ? U'}' : U']');
        --depth_;
      }
    }
    if (!finished_) {
      finished_ = true;
      if (trailingNewline_) out.add(U'\n');
    }
  }

 private:
  struct Frame {
    const Value* value = nullptr;
    bool object = false;
    std::size_t next = 0, count = 0;
    std::int64_t level = 0;
    std::vector<const Member*> order;  // a reordered object's members in printing order
  };

  // unit × level characters, appended from a run of 256.
  void indent(TextBuilder& out, std::int64_t level) {
    if (level <= 0 || unitWidth_ <= 0) return;
    platform::Int128 n = platform::Int128(unitWidth_) * level;
    for (; n > 256; n -= 256) out.add(run_);
    out.addReplicated(static_cast<std::int64_t>(n), unitChar_);
  }

  // Writes a scalar, an empty compound, or the opening of a compound whose items follow.
  void open(TextBuilder& out, const Value& v, std::int64_t level) {
    using K = Value::Kind;
    switch (v.kind()) {
      case K::Object:
      case K::Array: {
        const bool object = v.kind() == K::Object;
        const std::size_t count = object ? v.members().size() : v.elements().size();
        if (count == 0) {
          out.add(object ? "{}" : "[]");
          return;
        }
        out.add(object ? U'{' : U'[');
        if (newline_) out.add(U'\n');
        if (depth_ == frames_.size()) frames_.emplace_back();
        Frame& f = frames_[depth_++];
        f.value = &v;
        f.object = object;
        f.next = 0;
        f.count = count;
        f.level = level;
        f.order.clear();  // empty: the members in the object's own order
        if (object && reorder_) {
          for (const Member& m : v.members()) f.order.push_back(&m);
          state_.pSort(f.order);
        }
        return;
      }
      case K::Number: prettyNumber(out, state_.pNumFormat, v.number()); return;
      default: platform::json::encodeScalar(out, v); return;
    }
  }

  Value root_;
  PState state_;
  Text run_;
  std::vector<Text> leads_, closeLeads_;
  char32_t unitChar_ = U' ';
  std::int64_t unitWidth_ = 0;
  bool newline_ = true, reorder_ = false, trailingNewline_ = false;
  bool started_ = false, finished_ = false;
  std::vector<Frame> frames_;  // frames_[0, depth_) are open; the rest keep their storage
  std::size_t depth_ = 0;
};

}  // namespace

const Config defConfig{Spaces{4}, KeyCompare(&keepOrder), Generic{}, false};

namespace detail {

thread_local std::uint64_t keyProbes = 0;

std::uint64_t keyOrderProbes() noexcept { return keyProbes; }

}  // namespace detail

namespace {

// The rank table of keyOrder: each listed key's first position, looked up by hash. The
// equality counts the key texts each lookup examines.
struct KeyEqual {
  bool operator()(const Text& a, const Text& b) const noexcept {
    ++detail::keyProbes;
    return a == b;
  }
};
using KeyRanks = std::unordered_map<Text, std::int64_t, std::hash<Text>, KeyEqual>;

}  // namespace

KeyCompare keyOrder(std::vector<Text> keys) {
  auto ranks = std::make_shared<KeyRanks>(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) ranks->try_emplace(std::move(keys[i]), static_cast<std::int64_t>(i));
  return [ranks = std::shared_ptr<const KeyRanks>(std::move(ranks))](const Text& a, const Text& b) {
    const auto position = [&](const Text& k) -> std::int64_t {
      const auto it = ranks->find(k);
      return it == ranks->end() ? INT64_MAX : it->second;
    };
    const std::int64_t pa = position(a), pb = position(b);
    return pa < pb ? Ordering::LT : pa > pb ? Ordering::GT : Ordering::EQ;
  };
}

PState initialState(const Config& config) {
  PState s;
  s.pLevel = 0;
  const auto* spaces = std::get_if<Spaces>(&config.confIndent);
  if (spaces) s.pIndent = Text::replicateChar(std::max<std::int64_t>(spaces->n, 0), U' ');
  else s.pIndent = Text("\t");
  const bool compact = spaces && spaces->n == 0;
  s.pNewline = compact ? Text() : Text("\n");
  s.pItemSep = Text(",");
  s.pKeyValSep = compact ? Text(":") : Text(": ");
  s.pNumFormat = config.confNumFormat;
  KeyCompare compare = config.confCompare;
  s.pSort = [compare](std::vector<const Member*>& members) {
    if (!compare) return;
    mergeSort(members, [&](const Member* a, const Member* b) { return compare(a->first, b->first) == Ordering::LT; });
  };
  return s;
}

void prettyValueInto(TextBuilder& out, const Config& config, const Value& v) {
  Printer p(config, v);
  p.run(out, SIZE_MAX);
}

platform::LazyByteString prettyValueBytes(const Config& config, const Value& v) {
  constexpr std::size_t chunk = 32 * 1024 - 64;
  auto printer = std::make_shared<Printer>(config, v);
  auto chunks = platform::LazyByteString::Chunks::generate([printer]() -> std::optional<platform::ByteString> {
    if (printer->finished()) return std::nullopt;
    TextBuilder out(chunk + 256);
    printer->run(out, chunk);
    auto text = std::make_shared<const Text>(out.toText());
    if (text->utf8().empty()) return std::nullopt;
    const std::string_view bytes = text->utf8();
    return platform::ByteString::view(text, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  });
  return platform::LazyByteString(std::move(chunks));
}

}  // namespace data::jsonyx::encode::pretty
