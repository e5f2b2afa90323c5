/*
 * Runs a deferred rendering straight into a text builder: the call operator wraps the caller's
 * builder in a small sink, and the shared renderer sends characters and runs of zeros through that
 * sink.
 */
#include "Data/Text/Lazy/Builder/Scientific.hpp"

#include <string>

#include "Render.hpp"

namespace data::text::lazy::builder::scientific {

namespace {

struct TextSink {
  platform::TextBuilder& out;
  void chars(std::string_view s) { out.add(s); }  // ASCII
  void zeros(std::int64_t n) { out.addReplicated(n, U'0'); }
};

}  // namespace

}  // namespace data::text::lazy::builder::scientific

template <>
void data::scientific::detail::Rendering<platform::TextBuilder>::operator()(platform::TextBuilder& out) const {
  data::text::lazy::builder::scientific::TextSink sink{out};
  data::scientific::render::renderScientific(sink, format_, decimals_, value_, "formatScientificBuilder");
}
