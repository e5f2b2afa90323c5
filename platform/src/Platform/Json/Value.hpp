#pragma once
// Platform/Json/Value.hpp: the JSON value, over a number type N chosen by its user (the JSON
// printers of the family use scientific's decimal numbers): objects (members in ascending
// key order, keys unique), arrays, strings, numbers, booleans and null. Values are immutable
// and share their members; destroying a value of any depth uses constant stack.
//
// The class ToJSON turns C++ values into JSON values: booleans, integers, floats, strings and
// texts, optionals (null when empty), vectors (arrays), maps keyed by strings or texts
// (objects), and values themselves. A number type supplies JsonNumberInstance<N>: fromInteger,
// fromDouble and its compact text.
//
//   using Value = platform::json::BasicValue<N>;
//   Value v = Value::object({{"a", Value::array({Value::boolean(true), Value()})}});
//   Value w = platform::json::toJSON<N>(std::map<std::string, std::vector<int>>{{"xs", {1, 2}}});
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Brand.hpp"
#include "Platform/Core.hpp"
#include "Platform/Integer.hpp"
#include "Platform/Text.hpp"

namespace platform::json {

template <class N> struct JsonNumberInstance : NoInstance {};

template <class N>
class BasicValue {
 public:
  // Constructors in declaration order.
  enum class Kind : std::uint8_t { Object, Array, String, Number, Bool, Null };
  using Member = std::pair<Text, BasicValue>;

  BasicValue() noexcept = default;  // null
  // Members sorted by key; of two members with one key, the later is kept.
  static BasicValue object(std::vector<Member> members) {
    // By key, and by position among equal keys.
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const auto c = members[a].first <=> members[b].first;
      return c < 0 || (c == 0 && a < b);
    });
    std::vector<Member> unique;
    unique.reserve(members.size());
    for (std::size_t i : order) {
      if (!unique.empty() && unique.back().first == members[i].first) unique.back() = std::move(members[i]);
      else unique.push_back(std::move(members[i]));
    }
    BasicValue v(Kind::Object);
    v.compound_ = std::make_shared<Compound>();
    v.compound_->members = std::move(unique);
    return v;
  }
  static BasicValue array(std::vector<BasicValue> elements) {
    BasicValue v(Kind::Array);
    v.compound_ = std::make_shared<Compound>();
    v.compound_->elements = std::move(elements);
    return v;
  }
  static BasicValue string(Text t) {
    BasicValue v(Kind::String);
    v.text_ = std::move(t);
    return v;
  }
  static BasicValue number(N x) {
    BasicValue v(Kind::Number);
    v.number_ = std::make_shared<const N>(std::move(x));
    return v;
  }
  static BasicValue boolean(bool b) {
    BasicValue v(Kind::Bool);
    v.bool_ = b;
    return v;
  }
  static BasicValue null() noexcept { return BasicValue(); }

  BasicValue(const BasicValue&) = default;
  BasicValue(BasicValue&&) noexcept = default;
  BasicValue& operator=(const BasicValue&) = default;
  BasicValue& operator=(BasicValue&&) noexcept = default;
  ~BasicValue() {
    if (compound_ && compound_.use_count() == 1) destroy(std::move(compound_));
  }

  Kind kind() const noexcept { return kind_; }
  // Object members in ascending key order; empty for other kinds.
  std::span<const Member> members() const noexcept {
    return kind_ == Kind::Object && compound_ ? std::span<const Member>(compound_->members) : std::span<const Member>();
  }
  // Array elements in index order; empty for other kinds.
  std::span<const BasicValue> elements() const noexcept {
    return kind_ == Kind::Array && compound_ ? std::span<const BasicValue>(compound_->elements) : std::span<const BasicValue>();
  }
  const Text& string() const noexcept { return text_; }
  // Precondition: kind() == Number.
  const N& number() const noexcept { return *number_; }
  bool boolean() const noexcept { return bool_; }

 private:
  struct Compound {
    std::vector<Member> members;
    std::vector<BasicValue> elements;
    std::shared_ptr<Compound> nextReleased;  // the link of destroy's list
  };
  explicit BasicValue(Kind k) noexcept : kind_(k) {}

  // Takes apart a tree held only here in a loop: every child compound held only by its parent
  // is moved out before the parent goes, onto a list linked through the compounds themselves,
  // so that nothing is allocated.
  static void destroy(std::shared_ptr<Compound> top) noexcept {
    std::shared_ptr<Compound> pending = std::move(top);
    auto take = [&pending](std::shared_ptr<Compound>& c) {
      if (c && c.use_count() == 1) {
        c->nextReleased = std::move(pending);
        pending = std::move(c);
      }
    };
    while (pending) {
      std::shared_ptr<Compound> c = std::move(pending);
      pending = std::move(c->nextReleased);
      for (auto& m : c->members) take(m.second.compound_);
      for (auto& e : c->elements) take(e.compound_);
    }
  }

  Kind kind_ = Kind::Null;
  bool bool_ = false;
  Text text_;
  std::shared_ptr<const N> number_;
  std::shared_ptr<Compound> compound_;
};

// ---- ToJSON ----

template <class T> struct ToJSONInstance : NoInstance {};

// The value of x for the number type N. An instance gives either
// `template <class N> static BasicValue<N> toJSON(const T&)` or, for one number type,
// `static BasicValue<N> toJSON(const T&)`.
template <class N, class T>
BasicValue<N> toJSON(const T& x) {
  using I = ToJSONInstance<std::remove_cvref_t<T>>;
  if constexpr (requires { I::template toJSON<N>(x); }) return I::template toJSON<N>(x);
  else return I::toJSON(x);
}

template <class N> struct ToJSONInstance<BasicValue<N>> {
  static BasicValue<N> toJSON(const BasicValue<N>& v) { return v; }
};
template <> struct ToJSONInstance<bool> {
  template <class N> static BasicValue<N> toJSON(bool b) { return BasicValue<N>::boolean(b); }
};
template <FixedWidthInteger T> struct ToJSONInstance<T> {
  template <class N> static BasicValue<N> toJSON(T x) { return BasicValue<N>::number(JsonNumberInstance<N>::fromInteger(Integer(x))); }
};
template <> struct ToJSONInstance<Integer> {
  template <class N> static BasicValue<N> toJSON(const Integer& x) { return BasicValue<N>::number(JsonNumberInstance<N>::fromInteger(x)); }
};
// NaN and the infinities have no JSON number: they become null.
template <class F>
  requires std::is_floating_point_v<F>
struct ToJSONInstance<F> {
  template <class N> static BasicValue<N> toJSON(F x) {
    if (x != x || x - x != F(0)) return BasicValue<N>::null();
    return BasicValue<N>::number(JsonNumberInstance<N>::fromDouble(static_cast<double>(x)));
  }
};
template <> struct ToJSONInstance<Text> {
  template <class N> static BasicValue<N> toJSON(const Text& t) { return BasicValue<N>::string(t); }
};
// UTF-8 text; invalid UTF-8 throws UnicodeException.
template <> struct ToJSONInstance<std::string> {
  template <class N> static BasicValue<N> toJSON(const std::string& s) { return BasicValue<N>::string(Text::fromUtf8(s)); }
};
template <> struct ToJSONInstance<std::string_view> {
  template <class N> static BasicValue<N> toJSON(std::string_view s) { return BasicValue<N>::string(Text::fromUtf8(s)); }
};
template <> struct ToJSONInstance<const char*> {
  template <class N> static BasicValue<N> toJSON(const char* s) { return BasicValue<N>::string(Text::fromUtf8(s)); }
};
template <class T> struct ToJSONInstance<std::optional<T>> {
  template <class N> static BasicValue<N> toJSON(const std::optional<T>& x) {
    return x ? platform::json::toJSON<N>(*x) : BasicValue<N>::null();
  }
};
template <class T> struct ToJSONInstance<std::vector<T>> {
  template <class N> static BasicValue<N> toJSON(const std::vector<T>& xs) {
    std::vector<BasicValue<N>> out;
    out.reserve(xs.size());
    for (const T& x : xs) out.push_back(platform::json::toJSON<N>(x));
    return BasicValue<N>::array(std::move(out));
  }
};
template <class K, class V, class C>
  requires std::is_same_v<K, std::string> || std::is_same_v<K, Text>
struct ToJSONInstance<std::map<K, V, C>> {
  template <class N> static BasicValue<N> toJSON(const std::map<K, V, C>& m) {
    std::vector<typename BasicValue<N>::Member> out;
    out.reserve(m.size());
    for (const auto& [k, v] : m) {
      if constexpr (std::is_same_v<K, Text>) out.emplace_back(k, platform::json::toJSON<N>(v));
      else out.emplace_back(Text::fromUtf8(k), platform::json::toJSON<N>(v));
    }
    return BasicValue<N>::object(std::move(out));
  }
};

}  // namespace platform::json
