#pragma once
// Scrivana.Render.String: a laid-out stream as a string.
#include <string>

#include "Scrivana/Internal.hpp"
#include "Scrivana/Internal/Layout.hpp"

namespace scrivana::render::string {

// The stream's plain text (annotations write nothing). An SFail raises panicUncaughtFail.
template <class A>
std::string renderString(internal::SimpleDocStream<A> s) {
  std::string out;
  internal::renderShowS(std::move(s), out);
  return out;
}

}  // namespace scrivana::render::string
