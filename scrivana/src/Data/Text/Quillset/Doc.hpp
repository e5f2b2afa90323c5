#pragma once
// Data.Text.Quillset.Doc: the second name of the Scrivana modules.
#include "Scrivana.hpp"

namespace data::text::quillset {
namespace doc = ::scrivana;
}  // namespace data::text::quillset
